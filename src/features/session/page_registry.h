#pragma once

#include <QList>

#include "features/session/page_entry.h"

namespace tessaro {

// The main window's pages in sidebar order, one entry each: the window asks here what
// to show for an index, and adding a page is adding its entry.
class PageRegistry
{
public:
    static const QList<PageEntry> &pages();
    static int count() { return int(pages().size()); }
    // Page `index`; an index out of range gives the last page, the settings.
    static const PageEntry &at(int index);
};

} // namespace tessaro
