/*
 * Small helpers that the counter's panels share: making labels, updating label and field texts
 * only when they differ, and the panels' style string.
 */
#include "features/retail_counter/retail_counter_look.h"

#include <QLabel>
#include <QLineEdit>

#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"

namespace tessaro {

QLabel *posLabel(const QString &text, QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a name containing markup-like characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    label->setAccessibleName(text);
    return label;
}

void setPosLabelText(QLabel *label, const QString &text)
{
    // An ElidedLabel keeps its full text apart from the shortened text it shows, so the full text
    // is what gets compared.
    if (auto *elided = qobject_cast<ElidedLabel *>(label)) {
        if (elided->fullText() != text)
            elided->setFullText(text);
        return;
    }
    if (label->text() != text) {
        label->setText(text);
        label->setAccessibleName(text);
    }
}

void setPosFieldText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

QString posPanelStyle()
{
    return QStringLiteral("background: white; border: 1px solid %1;").arg(theme::border.name());
}

} // namespace tessaro
