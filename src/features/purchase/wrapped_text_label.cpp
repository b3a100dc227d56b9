/*
 * Builds the note label for the import dialogs as plain text, so any markup in `text` shows as
 * written, wrapped and centred.
 */
#include "features/purchase/wrapped_text_label.h"

#include <QLabel>

#include "shared/widgets/plain_label.h"

namespace tessaro {

QLabel *wrappedTextLabel(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    return label;
}

} // namespace tessaro
