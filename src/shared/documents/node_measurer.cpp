/*
 * Measures layout nodes in points, recursing through their children. naturalWidth and minWidth
 * give the widths a parent needs to share out room. rowWidths turns a row's width into one width
 * per child, and height measures a node at a given width. Text and page numbers are measured
 * through the shared TextShaper. Tables are laid out by layOutTable and cached per node serial and
 * width, so the painter and the page planner reuse the same layout.
 */
#include "shared/documents/node_measurer_p.h"

#include "shared/documents/text_shaper_p.h"

namespace tessaro::documents::detail {

// Example: padding 4 on each side plus a 1-point border on the left only gives 9.
double insetsHorizontal(const BoxStyle &style)
{
    double sum = style.padding.left + style.padding.right;
    if (style.borderSides & Left)
        sum += style.borderWidth;
    if (style.borderSides & Right)
        sum += style.borderWidth;
    return sum;
}

double insetsVertical(const BoxStyle &style)
{
    double sum = style.padding.top + style.padding.bottom;
    if (style.borderSides & Top)
        sum += style.borderWidth;
    if (style.borderSides & Bottom)
        sum += style.borderWidth;
    return sum;
}

NodeMeasurer::NodeMeasurer(TextShaper &shaper)
    : _shaper(shaper)
{}

double NodeMeasurer::naturalWidth(const Node &node)
{
    const NodeData &data = node.data();
    switch (data.kind) {
    case Kind::Text:
    case Kind::PageNumber:
        // Shaped at width -1, the width this measurer passes when nothing narrows the text.
        return _shaper.shape(data, -1)->naturalWidth;
    case Kind::Gap:
    case Kind::Sized:
        return data.amount;
    case Kind::Column:
    case Kind::KeepTogether: {
        double widest = 0;
        for (const Node &child : data.children)
            widest = qMax(widest, naturalWidth(child));
        return widest;
    }
    case Kind::Row: {
        // Spacing falls only between children: three children with spacing 4 add 8.
        double sum = data.children.isEmpty() ? 0 : data.spacing * (data.children.size() - 1);
        for (const Node &child : data.children)
            sum += naturalWidth(child);
        return sum;
    }
    case Kind::Flex:
    case Kind::Align:
        // Flex and Align measure their single child; the wrapper adds no width.
        return naturalWidth(data.children.first());
    case Kind::Box:
        // A fixed width wins over the content, which is not measured.
        if (data.box.width)
            return *data.box.width;
        return naturalWidth(data.children.first()) + insetsHorizontal(data.box);
    case Kind::Table: {
        const Table &source = *data.table;
        double sum = 0;
        // A Fixed column adds its stated width. Any other column adds its widest cell, header cell
        // included, each measured with its section's style plus its left and right padding. Rows
        // with fewer cells than columns are skipped for the missing ones.
        for (int i = 0; i < source.columns.size(); ++i) {
            const TableColumn &column = source.columns.at(i);
            if (column.kind == TableColumn::Width::Fixed) {
                sum += column.value;
                continue;
            }
            double widest = 0;
            const auto measureCell = [&](const Cell &cell, const TextStyle &style, const Edges &padding) {
                // A text cell is built into a text node with its section's style so that it is
                // shaped like the painted cell.
                const Node content = cell.text ? text(*cell.text, style) : cell.node;
                widest = qMax(widest, naturalWidth(content) + padding.left + padding.right);
            };
            if (i < source.header.size())
                measureCell(source.header.at(i), source.headerStyle, source.headerPadding);
            for (const QList<Cell> &cells : source.rows) {
                if (i < cells.size())
                    measureCell(cells.at(i), source.bodyStyle, source.cellPadding);
            }
            sum += widest;
        }
        return sum;
    }
    case Kind::Empty:
    case Kind::Fill:
    case Kind::Rule:
        break;
    }
    return 0;
}

double NodeMeasurer::minWidth(const Node &node)
{
    const NodeData &data = node.data();
    // The widest word: a wrapping text can be narrowed down to it.
    if (data.kind == Kind::Text && data.style.wrap && !data.style.ellipsis)
        return _shaper.widestWord(data);
    // A text that ends in an ellipsis can be cut down to nothing.
    if (data.kind == Kind::Text && data.style.ellipsis)
        return 0;
    // A box of free width is as narrow as its child can get, plus its insets. A box with a fixed
    // width falls through to naturalWidth and returns that width.
    if (data.kind == Kind::Box && !data.box.width)
        return minWidth(data.children.first()) + insetsHorizontal(data.box);
    return naturalWidth(node);
}

// Spacing comes off first, and fixed children (Sized, Gap, fixed-width Box) take their amount.
// Content children take their natural width, scaled down together when they exceed the room left.
// Flex and Fill share what remains in proportion, a Fill counting as 1. Example: width 300,
// spacing 10, children Sized 50, Text 100, Flex 2, Fill: available 270 and rest 120, so the widths
// are 50, 100, 80 and 40.
QList<double> NodeMeasurer::rowWidths(const NodeData &data, double width)
{
    const int count = int(data.children.size());
    QList<double> widths(count, 0);
    double available = width - (count > 1 ? data.spacing * (count - 1) : 0);
    double flexTotal = 0;
    double hardTotal = 0;
    double contentTotal = 0;
    QList<bool> isContent(count, false);
    for (int i = 0; i < count; ++i) {
        const NodeData &child = data.children.at(i).data();
        if (child.kind == Kind::Flex) {
            flexTotal += child.amount;
        } else if (child.kind == Kind::Fill) {
            flexTotal += 1;
        } else if (child.kind == Kind::Sized || child.kind == Kind::Gap) {
            widths[i] = child.amount;
            hardTotal += child.amount;
        } else if (child.kind == Kind::Box && child.box.width) {
            widths[i] = *child.box.width;
            hardTotal += widths[i];
        } else {
            widths[i] = naturalWidth(data.children.at(i));
            isContent[i] = true;
            contentTotal += widths[i];
        }
    }
    // Content-wide children narrow (and their texts wrap) when together they are too wide.
    const double contentRoom = qMax(0.0, available - hardTotal);
    if (contentTotal > contentRoom && contentTotal > 0) {
        // Scaling keeps the content children's proportions: 200 and 100 in a room of 220 become
        // about 146.7 and 73.3.
        const double scale = contentRoom / contentTotal;
        for (int i = 0; i < count; ++i) {
            if (isContent[i])
                widths[i] *= scale;
        }
        contentTotal = contentRoom;
    }
    const double rest = qMax(0.0, available - hardTotal - contentTotal);
    for (int i = 0; i < count; ++i) {
        const NodeData &child = data.children.at(i).data();
        if (child.kind == Kind::Flex)
            widths[i] = rest * child.amount / flexTotal;
        else if (child.kind == Kind::Fill)
            widths[i] = rest / flexTotal;
    }
    return widths;
}

double NodeMeasurer::height(const Node &node, double width)
{
    const NodeData &data = node.data();
    switch (data.kind) {
    case Kind::Text:
    case Kind::PageNumber:
        // A negative width from a too-narrow parent is shaped at 0.
        return _shaper.shape(data, qMax(0.0, width))->height;
    case Kind::Gap:
        return data.amount;
    case Kind::Rule:
        return data.amount;
    case Kind::Column:
    case Kind::KeepTogether: {
        double sum = data.children.size() > 1 ? data.spacing * (data.children.size() - 1) : 0;
        for (const Node &child : data.children)
            sum += height(child, width);
        return sum;
    }
    case Kind::Row: {
        const QList<double> widths = rowWidths(data, width);
        double tallest = 0;
        for (int i = 0; i < data.children.size(); ++i) {
            // In a row a Gap gives width, not height, so it is left out of the tallest child.
            if (data.children.at(i).data().kind != Kind::Gap)
                tallest = qMax(tallest, height(data.children.at(i), widths.at(i)));
        }
        return tallest;
    }
    case Kind::Flex:
    case Kind::Sized:
        return height(data.children.first(), width);
    case Kind::Align:
        // The child is laid out at its natural width, capped by the room, which is the same width
        // the painter gives it.
        return height(data.children.first(), qMin(width, naturalWidth(data.children.first())));
    case Kind::Box:
        // A fixed height is returned whatever the content needs.
        if (data.box.height)
            return *data.box.height;
        return height(data.children.first(), qMax(0.0, width - insetsHorizontal(data.box)))
               + insetsVertical(data.box);
    case Kind::Table: {
        const TableLayout &layout = tableLayout(data, width);
        double sum = layout.headerHeight;
        for (double h : layout.rowHeights)
            sum += h;
        return sum;
    }
    case Kind::Empty:
    case Kind::Fill:
        break;
    }
    return 0;
}

const TableLayout &NodeMeasurer::tableLayout(const NodeData &data, double width)
{
    // Widths are keyed in thousandths of a point, truncated, so 200.0004 and 200.0001 share one
    // layout. The reference returned points into the shared TableLayout rather than into the hash,
    // so it stays valid as the hash grows, for as long as this measurer holds it.
    const auto key = qMakePair(data.serial, qint64(width * 1000));
    auto found = _tables.constFind(key);
    if (found != _tables.constEnd())
        return **found;
    // The measurer is passed in so that cells are measured by the same rules and the same shaper.
    std::shared_ptr<TableLayout> layout = layOutTable(data, width, *this);
    _tables.insert(key, layout);
    return *layout;
}

} // namespace tessaro::documents::detail
