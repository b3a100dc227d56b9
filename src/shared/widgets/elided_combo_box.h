#pragma once

#include <QComboBox>

namespace tessaro {

// A drop-down whose closed box ends the chosen text in an ellipsis when the box is too
// narrow for it ("AM2427 (Stk: 1…"), where a plain one cuts it without a sign; the whole
// text is its tooltip. The open list shows every entry whole.
class ElidedComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ElidedComboBox(QWidget *parent = nullptr);

    // The text the closed box shows now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void followCurrentText();
};

} // namespace tessaro
