#pragma once

// Painting for the document painter: draws laid-out nodes and table rows in points on
// the device's painter.

#include <QPointF>
#include <QRectF>

#include "shared/documents/document_layout_p.h"

class QPainter;

namespace tessaro::documents::detail {

class NodeMeasurer;
class TextShaper;
struct TableLayout;

class NodePainter
{
public:
    NodePainter(TextShaper &shaper, NodeMeasurer &measurer);

    // The bottom of the area being painted: what starts below it is left out altogether
    // (not merely clipped), so cut-off content leaves no hidden text in the file.
    double paintLimit = 1e9;

    void paint(QPainter &painter, const Node &node, const QRectF &rect);
    // The rows [from, to) of a laid-out table, under its header when `withHeader`.
    void paintTable(QPainter &painter, const TableLayout &layout, const QPointF &topLeft, bool withHeader,
                    int from, int to);

private:
    void paintBox(QPainter &painter, const NodeData &data, const QRectF &rect);
    // Points to device pixels.
    QRectF dev(const QRectF &rect) const
    {
        return {rect.x() * _k, rect.y() * _k, rect.width() * _k, rect.height() * _k};
    }

    TextShaper &_shaper;
    NodeMeasurer &_measurer;
    double _k;
};

} // namespace tessaro::documents::detail
