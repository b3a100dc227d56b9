#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "shared/session/page_index.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

// One entry of the main window's sidebar. Its position in the list is the index of the
// page it opens.
struct ShellNavItem
{
    QString label;
    QString subtitle;
    LineIcon icon;
    // Whether the page area puts the common page header above the page.
    bool showHeader;

    // The twelve entries, in page order, with the billing entry as a pharmacy sees it.
    static const QList<ShellNavItem> &all();
    // Entry `index` as the business type shows it: the billing entry (3) is named after
    // the counters the business has. An index out of range gives the last entry, the
    // settings, which is also the page shown for it.
    static ShellNavItem at(int index, const std::optional<QString> &businessType);

    static constexpr int count = 12;
};

} // namespace tessaro
