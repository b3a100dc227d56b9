#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "shared/widgets/page_redraw.h"

namespace tessaro::test {

// How many redraws each page under `root` has run, by the page's object name: the
// redraws each page counts where it draws, not the signals that may ask for one. The
// two counters of the billing page count as pages of their own.
inline QHash<QString, qint64> redrawsByPage(const QWidget &root)
{
    QHash<QString, qint64> counts;
    for (const PageRedraw *redraw : root.findChildren<PageRedraw *>())
        counts[redraw->parent()->objectName()] += redraw->count();
    return counts;
}

} // namespace tessaro::test
