/*
 * Keeps a label's caption in a dynamic property and rebuilds its accessible name each time a
 * figure is shown.
 */
#include "shared/widgets/figure_label.h"

#include <QLabel>
#include <QVariant>

namespace tessaro {

namespace {

constexpr const char *captionProperty = "figureCaption";

} // namespace

void setFigureCaption(QLabel *label, const QString &caption)
{
    label->setProperty(captionProperty, caption);
    // Shows the current text again, so the accessible name picks up the new caption at once.
    showFigure(label, label->text());
}

void showFigure(QLabel *label, const QString &text)
{
    label->setText(text);
    const QString caption = label->property(captionProperty).toString();
    QString name = caption;
    // With caption "Subtotal" and text "₹ 120.00" the name is "Subtotal: ₹ 120.00". Empty text
    // leaves the caption alone.
    if (text.startsWith(caption))
        name = text;
    else if (!text.isEmpty())
        name = caption + QStringLiteral(": ") + text;
    if (label->accessibleName() != name)
        label->setAccessibleName(name);
}

} // namespace tessaro
