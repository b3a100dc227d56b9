/*
 * Helpers the counter's header, grid and footer share for card styling, captions and redraw-safe
 * text updates.
 */
#include "features/wholesale_counter/wholesale_counter_look.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

void makeB2BCard(QFrame *frame, const QString &objectName)
{
    frame->setObjectName(objectName);
    // The selector names only objectName, so the card's border and radius do not cascade into
    // frames inside it.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(objectName, theme::surface.name(), theme::border.name()));
}

QLabel *b2bCaption(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    // Plain text, so a caption is never read as rich-text markup.
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    label->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
    return label;
}

void setB2BFieldText(QLineEdit *field, const QString &text)
{
    // Unchanged text is left alone.
    if (field->text() != text)
        field->setText(text);
}

} // namespace tessaro
