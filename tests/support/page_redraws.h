#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "shared/widgets/page_redraw.h"

namespace tessaro::test {

// One figure of every page under `root`, summed by the page's object name. The two
// counters of the billing page count as pages of their own.
inline QHash<QString, qint64> countsByPage(const QWidget &root, qint64 (PageRedraw::*figure)() const)
{
    QHash<QString, qint64> counts;
    for (const PageRedraw *redraw : root.findChildren<PageRedraw *>())
        counts[redraw->parent()->objectName()] += (redraw->*figure)();
    return counts;
}

// How many redraws each page under `root` has run: the redraws each page counts where it
// draws, not the signals that may ask for one.
inline QHash<QString, qint64> redrawsByPage(const QWidget &root)
{
    return countsByPage(root, &PageRedraw::count);
}

// How many times a change woke each page under `root`: a hidden page puts its redraw
// off until it shows, but was woken all the same.
inline QHash<QString, qint64> wakesByPage(const QWidget &root)
{
    return countsByPage(root, &PageRedraw::wakes);
}

} // namespace tessaro::test
