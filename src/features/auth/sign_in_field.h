#pragma once

#include <QLineEdit>

#include "shared/widgets/line_icon.h"

namespace tessaro {

// A field of the sign-in cards: its label inside the field (it moves up small once the
// field has focus or text), an icon in front, a dark translucent fill and a faint cyan
// outline that turns bright and thicker with focus. A hidden field shows "•" for each
// character.
class SignInField : public QLineEdit
{
    Q_OBJECT

public:
    SignInField(LineIcon icon, const QString &label, bool hidden, QWidget *parent = nullptr);

    QString label() const { return _label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LineIcon _icon;
    QString _label;
};

} // namespace tessaro
