#pragma once

// Table layout for the document painter: the column widths and row heights of a table
// at a given width.

#include <memory>

#include <QList>

#include "shared/documents/document_layout_p.h"

namespace tessaro::documents::detail {

class NodeMeasurer;

// A table laid out at one width: its cells as nodes, column widths and row heights in
// points. The page planner cuts it between rows.
struct TableLayout
{
    const Table *table = nullptr;
    QList<double> widths;
    QList<Node> header;
    QList<QList<Node>> rows;
    double headerHeight = 0;
    QList<double> rowHeights;

    double width() const
    {
        double sum = 0;
        for (double w : widths)
            sum += w;
        return sum;
    }
};

// Fixed and fraction columns take their share first, content columns their widest cell
// (narrowed down to their widest word when the room is short), flex columns share
// what is left; each row is as tall as its tallest cell.
std::shared_ptr<TableLayout> layOutTable(const NodeData &data, double width, NodeMeasurer &measurer);

} // namespace tessaro::documents::detail
