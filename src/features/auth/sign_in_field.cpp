/*
 * Draws a line edit whose icon and label are painted over the styled frame instead of being child
 * widgets. The style sheet pads the text down and to the right to leave them room. paintEvent()
 * then places the label by focus and content: centred like a placeholder, or small above the text.
 */
#include "features/auth/sign_in_field.h"

#include <QPainter>

#include "features/auth/sign_in_palette.h"

namespace tessaro {

namespace {

constexpr int fieldHeight = 56;
constexpr int iconSize = 20;
constexpr int iconLeft = 16;
// Text starts 48 px in: the icon's 16 px inset plus its 20 px width, with 12 px clear after it.
constexpr int textLeft = 48;

} // namespace

SignInField::SignInField(LineIcon icon, const QString &label, bool hidden, QWidget *parent)
    : QLineEdit(parent)
    , _icon(icon)
    , _label(label)
{
    setAccessibleName(label);
    setMinimumHeight(fieldHeight);
    if (hidden)
        setEchoMode(QLineEdit::Password);
    // The focus outline is one pixel thicker, so the padding shrinks by that pixel and the
    // text does not move.
    setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                       " padding: 16px 14px 0px %4px; font-size: 15px;"
                       " selection-background-color: %5; lineedit-password-character: 8226; }"
                       "QLineEdit:focus { border: 2px solid %6; padding: 15px 13px 0px %7px; }")
            .arg(signin::css(signin::fieldFill), signin::text.name(), signin::css(signin::fieldOutline))
            .arg(textLeft)
            .arg(signin::accentDeep.name(), signin::accent.name())
            .arg(textLeft - 1));
}

QSize SignInField::sizeHint() const
{
    // Only the height is fixed; the width hint stays the base class's.
    return {QLineEdit::sizeHint().width(), fieldHeight};
}

void SignInField::paintEvent(QPaintEvent *event)
{
    // The base draws the frame and text first, so the icon and label land on top of them.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    const QColor iconColor = focused ? signin::accent : signin::muted;
    // Centred vertically: at the 56 px height the icon's top is at 18.
    paintLineIcon(painter, _icon, QRectF(iconLeft, (height() - iconSize) / 2.0, iconSize, iconSize),
                  iconColor);

    QFont labelFont = font();
    if (focused || !text().isEmpty()) {
        // The label sits small above the text.
        labelFont.setPixelSize(12);
        painter.setFont(labelFont);
        painter.setPen(focused ? signin::accent : signin::muted);
        // A 16 px band from y 7, above the text that the 16 px top padding pushes down, leaving 12
        // px clear on the right.
        painter.drawText(QRectF(textLeft, 7, width() - textLeft - 12, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         _label);
    } else {
        // Same size as the typed text, so the empty field reads as a placeholder in the text's
        // place.
        labelFont.setPixelSize(15);
        painter.setFont(labelFont);
        painter.setPen(signin::muted);
        painter.drawText(QRectF(textLeft, 0, width() - textLeft - 12, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, _label);
    }
}

} // namespace tessaro
