#pragma once

// Pagination for the document painter: where each page's content goes, a flow's body
// cut into pages between its items and between the rows of its tables.

#include <functional>

#include <QList>

#include "shared/documents/document_layout_p.h"

class QPainter;

namespace tessaro::documents::detail {

class NodeMeasurer;
class NodePainter;

// One laid-out page: what goes where, painted once the page count is known.
struct PagePlan
{
    PageFormat format;
    bool overflow = false;
    std::function<void(QPainter &)> paint;
};

// The plans keep references to the measurer and the painter: both must outlive them.
void planPage(NodeMeasurer &measurer, NodePainter &painter, const Page &page, QList<PagePlan> &plans);
void planFlow(NodeMeasurer &measurer, NodePainter &painter, const Flow &flow, QList<PagePlan> &plans);

} // namespace tessaro::documents::detail
