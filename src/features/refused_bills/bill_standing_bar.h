#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;

namespace tessaro {

class BillStandingState;
class ElidedLabel;

// The counter's lasting notice of where each bill stands: the three newest notices,
// one line each (the whole text a tooltip and the accessible name), how many more
// there are (their texts its tooltip), "Refused Bills [F8]" with their count, and
// "Dismiss [Shift+F8]". Hidden while there is nothing to tell. It never grows taller than its
// three lines.
class BillStandingBar : public QFrame
{
    Q_OBJECT

public:
    static constexpr int shownNotices = 3;

    explicit BillStandingBar(BillStandingState &state, QWidget *parent = nullptr);

    QPushButton *refusedButton() const { return _refused; }
    QPushButton *dismissButton() const { return _dismiss; }
    // The notice lines as shown, for the page's tests.
    QStringList shownTexts() const;

signals:
    void refusedBillsWanted();

private:
    void render();

    BillStandingState &_state;
    QList<ElidedLabel *> _lines;
    QLabel *_more;
    QPushButton *_refused;
    QPushButton *_dismiss;
};

} // namespace tessaro
