/*
 * Paints the closed box itself so the chosen text, or the placeholder, ends in an ellipsis when
 * the edit field is too narrow. The tooltip follows the full current text.
 */
#include "shared/widgets/elided_combo_box.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tessaro {

ElidedComboBox::ElidedComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Runs on every change of the chosen text, so the tooltip always holds the whole of it.
    connect(this, &QComboBox::currentTextChanged, this, &ElidedComboBox::followCurrentText);
}

QString ElidedComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The width comes from the style's edit-field rectangle, the same one paintEvent uses.
    const QRect room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // A pixel each side, as the style draws the label.
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, qMax(0, room.width() - 2));
}

void ElidedComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame and arrow are drawn first; the label is drawn over them after its text is
    // shortened.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With nothing chosen, the placeholder is shown in the palette's placeholder colour. shownText
    // does not do this and reports the empty current text.
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    const QRect room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, qMax(0, room.width() - 2));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void ElidedComboBox::followCurrentText()
{
    setToolTip(currentText());
}

} // namespace tessaro
