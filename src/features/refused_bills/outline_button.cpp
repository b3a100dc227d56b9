#include "features/refused_bills/outline_button.h"

#include <QPushButton>

#include "shared/theme/app_theme.h"

namespace tessaro {

QPushButton *outlineButton(const QString &label, const QString &objectName, const QColor &colour,
                           QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 6px;"
                       " padding: 5px 12px; font-weight: 600; }"
                       "QPushButton:focus { border: 2px solid %1; }"
                       "QPushButton:disabled { color: %4; }")
            .arg(colour.name(), theme::surface.name(), theme::border.name(), theme::disabledText.name()));
    return button;
}

} // namespace tessaro
