#pragma once

#include <QWidget>

class QPushButton;
class QTimer;

namespace tessaro {

// The counter's Save & Print button. It reports its press; whether the invoice goes is
// the counter's. While an invoice is being saved the button is off and a turning circle
// stands in for its tick.
class WholesaleCounterActionBar : public QWidget
{
    Q_OBJECT

public:
    explicit WholesaleCounterActionBar(QWidget *parent = nullptr);

    QPushButton *saveButton() const { return _save; }

    void render(bool submitting);

signals:
    void saveClicked();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QPushButton *_save = nullptr;
    QTimer *_spinner = nullptr;
    int _spinnerAngle = 0;
};

} // namespace tessaro
