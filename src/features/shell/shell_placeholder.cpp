/*
 * Builds an empty-state widget with the icon in the muted text colour, the given title and a fixed
 * not-yet-available message, named for lookup and accessibility.
 */
#include "features/shell/shell_placeholder.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/empty_state.h"

namespace tessaro {

QWidget *makeShellPlaceholder(LineIcon icon, const QString &title, const QString &objectName, QWidget *parent)
{
    auto *page =
        new EmptyState(lineIconAsIcon(icon, theme::textMuted), title,
                       QObject::tr("This page is not available in this version yet."), nullptr, parent);
    page->setObjectName(objectName);
    page->setAccessibleName(title);
    return page;
}

} // namespace tessaro
