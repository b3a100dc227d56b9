#pragma once

#include <functional>
#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "features/session/shell_nav_item.h"

class QWidget;

namespace tessaro {

class SignedInSession;

// One page of the main window: where it sits in the sidebar, how it is named there,
// whether it is kept, how it is built and what its visits and "Refresh Screen" load.
struct PageEntry
{
    // Its place in the sidebar, one of shellpage.
    int index = 0;
    // Its sidebar entry and header.
    ShellNavItem nav;
    // The entry as a business of this type sees it; empty: `nav` for every business.
    std::function<ShellNavItem(const ShellNavItem &nav, const std::optional<QString> &businessType)> navFor;
    // Built once and kept for the session, with its work; otherwise built anew on every
    // visit and released when it leaves the screen.
    bool kept = false;
    // A new page on the session's states, without a parent.
    std::function<QWidget *(SignedInSession &session)> build;
    // What a tap on its sidebar entry starts besides the page's own loads; may be empty.
    std::function<void(SignedInSession &session)> visit;
    // What "Refresh Screen" reloads for it; empty: the page keeps what it loaded.
    std::function<QCoro::Task<void>(SignedInSession &session)> refresh;
    // What the page does when the books changed under it (a manual sync, a refresh):
    // reload at once when `onShow`, else on its next visit; empty: nothing it keeps
    // between visits is drawn from them.
    std::function<void(SignedInSession &session, bool onShow)> markStale;

    ShellNavItem navItem(const std::optional<QString> &businessType) const
    {
        return navFor ? navFor(nav, businessType) : nav;
    }
};

} // namespace tessaro
