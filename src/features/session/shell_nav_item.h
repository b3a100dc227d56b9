#pragma once

#include <QString>

#include "shared/widgets/line_icon.h"

namespace tessaro {

// How a page shows in the main window's sidebar and in the header above it.
struct ShellNavItem
{
    QString label;
    QString subtitle;
    LineIcon icon;
    // Whether the page area puts the common page header above the page.
    bool showHeader;
};

} // namespace tessaro
