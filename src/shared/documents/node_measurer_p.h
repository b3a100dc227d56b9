#pragma once

// Measuring for the document painter: how wide a node would like to be, how narrow it
// can get, and how tall it is at a given width.

#include <memory>

#include <QHash>
#include <QList>
#include <QPair>

#include "shared/documents/document_layout_p.h"
#include "shared/documents/table_layout_p.h"

namespace tessaro::documents::detail {

class TextShaper;

// The width a box's padding and borders take, left and right.
double insetsHorizontal(const BoxStyle &style);
// The height a box's padding and borders take, top and bottom.
double insetsVertical(const BoxStyle &style);

// Sizes in points. Tables are laid out once per width and kept, for the painter too.
class NodeMeasurer
{
public:
    explicit NodeMeasurer(TextShaper &shaper);

    // The width the node takes when nothing narrows it.
    double naturalWidth(const Node &node);
    // The width below which the node cannot be narrowed: a wrapping text's widest word.
    double minWidth(const Node &node);
    double height(const Node &node, double width);
    // The widths a row gives its children within `width`.
    QList<double> rowWidths(const NodeData &data, double width);
    const TableLayout &tableLayout(const NodeData &data, double width);
    TextShaper &shaper() { return _shaper; }

private:
    TextShaper &_shaper;
    QHash<QPair<quint64, qint64>, std::shared_ptr<TableLayout>> _tables;
};

} // namespace tessaro::documents::detail
