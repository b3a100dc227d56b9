/*
 * Builds the two button styles the console's dialogs use, an outlined secondary button and a
 * filled main one, each parented, named and given its text as its accessible name.
 */
#include "features/customer_console/console_dialog_parts.h"

#include <QPushButton>

#include "shared/theme/app_theme.h"

namespace tessaro {

QPushButton *outlinedDialogButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    // Auto-default off keeps a focused button from turning itself into the dialog's default, so
    // Enter is not captured by it.
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1;"
                                         " border-radius: 8px; padding: 8px 18px; color: %2; }")
                              .arg(theme::border.name(), theme::textPrimary.name()));
    return button;
}

QPushButton *filledDialogButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    // The theme's primary fill with white, bolder text marks this as the dialog's main action.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 8px; padding: 9px 20px; font-weight: 600; }")
                              .arg(theme::primary.name()));
    return button;
}

} // namespace tessaro
