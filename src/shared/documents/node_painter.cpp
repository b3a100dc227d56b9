/*
 * Paints laid-out nodes onto a QPainter. Positions arrive in points and are multiplied by the
 * shaper's scale _k into device units. paint dispatches on node kind and asks the NodeMeasurer for
 * the same widths and heights the planner used, so painted positions match the plan. Tables come
 * from the measurer's cached layout and are painted row range by row range, which lets the page
 * planner split a table across pages. The public paintLimit is set by the caller around a page's
 * painting and read here to skip nodes that start below it.
 */
#include "shared/documents/node_painter_p.h"

#include <QPainter>
#include <QPen>

#include "shared/documents/node_measurer_p.h"
#include "shared/documents/searchable_text_p.h"
#include "shared/documents/table_layout_p.h"
#include "shared/documents/text_shaper_p.h"

namespace tessaro::documents::detail {

namespace {

double alignOffset(Align align, double room)
{
    // A child wider or taller than its room starts at the start edge instead of spilling
    // backwards. Example: 40 points of room centred gives an offset of 20.
    if (room <= 0)
        return 0;
    switch (align) {
    case Align::Center:
        return room / 2;
    case Align::End:
        return room;
    case Align::Start:
        break;
    }
    return 0;
}

} // namespace

NodePainter::NodePainter(TextShaper &shaper, NodeMeasurer &measurer)
    : _shaper(shaper)
    , _measurer(measurer)
    , _k(shaper.scale())
{}

// Painting goes in three passes: the header and its background, then each row with its background,
// then the outline, column lines and (for a grid) row lines over them. Row heights and column
// widths are taken from the layout, not measured again.
void NodePainter::paintTable(QPainter &painter, const TableLayout &layout, const QPointF &topLeft,
                             bool withHeader, int from, int to)
{
    const Table &source = *layout.table;
    const double width = layout.width();
    double y = topLeft.y();
    QList<double> lineYs;
    // Each cell's content sits inside the padding at its measured height and is placed vertically
    // by the table's cellVertical within the row's spare height. x advances by the full column
    // width, padding included.
    const auto paintCells = [&](const QList<Node> &nodes, double rowHeight, const Edges &padding) {
        double x = topLeft.x();
        for (int c = 0; c < nodes.size(); ++c) {
            const double cellWidth = qMax(0.0, layout.widths.at(c) - padding.left - padding.right);
            const double contentHeight = _measurer.height(nodes.at(c), cellWidth);
            const double room = rowHeight - padding.top - padding.bottom - contentHeight;
            paint(painter, nodes.at(c),
                  QRectF(x + padding.left, y + padding.top + alignOffset(source.cellVertical, room),
                         cellWidth, contentHeight));
            x += layout.widths.at(c);
        }
    };
    if (withHeader && !layout.header.isEmpty()) {
        if (source.headerBackground.isValid())
            painter.fillRect(dev(QRectF(topLeft.x(), y, width, layout.headerHeight)),
                             source.headerBackground);
        paintCells(layout.header, layout.headerHeight, source.headerPadding);
        y += layout.headerHeight;
        // lineYs collects the bottom of the header and of each row as candidates for horizontal
        // lines.
        lineYs.append(y);
    }
    for (int r = from; r < to; ++r) {
        const double rowHeight = layout.rowHeights.at(r);
        if (source.rowBackground.isValid())
            painter.fillRect(dev(QRectF(topLeft.x(), y, width, rowHeight)), source.rowBackground);
        paintCells(layout.rows.at(r), rowHeight, source.cellPadding);
        y += rowHeight;
        lineYs.append(y);
    }
    // Without borders, only the backgrounds and cells are painted.
    if (source.borders == Table::Borders::None || source.borderWidth <= 0)
        return;
    if (!lineYs.isEmpty())
        lineYs.removeLast(); // the outline closes the last row
    painter.save();
    QPen pen(source.borderColor, source.borderWidth * _k);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The outline spans only what was painted in this call, so a table split over pages is boxed
    // on each page separately.
    const QRectF outline(topLeft.x(), topLeft.y(), width, y - topLeft.y());
    painter.drawRect(dev(outline));
    double x = topLeft.x();
    // Column lines fall between columns only; the outline draws the left and right edges.
    for (int c = 0; c + 1 < layout.widths.size(); ++c) {
        x += layout.widths.at(c);
        painter.drawLine(QLineF(x * _k, outline.top() * _k, x * _k, outline.bottom() * _k));
    }
    // Only a grid gets lines between rows; other bordered tables show the outline and column lines
    // alone.
    if (source.borders == Table::Borders::Grid) {
        for (double lineY : lineYs)
            painter.drawLine(QLineF(outline.left() * _k, lineY * _k, outline.right() * _k, lineY * _k));
    }
    painter.restore();
}

void NodePainter::paintBox(QPainter &painter, const NodeData &data, const QRectF &rect)
{
    const BoxStyle &style = data.box;
    // A pen strokes centred on its path, so the border is drawn half a width inside the rect to
    // keep the whole stroke within it. Example: width 2 is inset by 1.
    const double half = style.borderWidth / 2;
    if (style.background.isValid()) {
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(style.background);
        if (style.radius > 0)
            painter.drawRoundedRect(dev(rect), style.radius * _k, style.radius * _k);
        else
            painter.drawRect(dev(rect));
        painter.restore();
    }
    if (style.borderSides != NoSide && style.borderWidth > 0) {
        painter.save();
        painter.setPen(QPen(style.borderColor, style.borderWidth * _k, Qt::SolidLine, Qt::SquareCap));
        painter.setBrush(Qt::NoBrush);
        const QRectF edge = rect.adjusted(half, half, -half, -half);
        // Only a border on all sides follows the corner radius; partial borders are straight
        // lines.
        if (style.borderSides == AllSides) {
            if (style.radius > 0)
                painter.drawRoundedRect(dev(edge), style.radius * _k, style.radius * _k);
            else
                painter.drawRect(dev(edge));
        } else {
            if (style.borderSides & Left)
                painter.drawLine(QLineF(edge.topLeft() * _k, edge.bottomLeft() * _k));
            if (style.borderSides & Top)
                painter.drawLine(QLineF(edge.topLeft() * _k, edge.topRight() * _k));
            if (style.borderSides & Right)
                painter.drawLine(QLineF(edge.topRight() * _k, edge.bottomRight() * _k));
            if (style.borderSides & Bottom)
                painter.drawLine(QLineF(edge.bottomLeft() * _k, edge.bottomRight() * _k));
        }
        painter.restore();
    }
    QRectF inner = rect;
    // The child's rect loses the padding and the width of each side that has a border; sides
    // without one give up no border width.
    inner.adjust(style.padding.left + ((style.borderSides & Left) ? style.borderWidth : 0),
                 style.padding.top + ((style.borderSides & Top) ? style.borderWidth : 0),
                 -(style.padding.right + ((style.borderSides & Right) ? style.borderWidth : 0)),
                 -(style.padding.bottom + ((style.borderSides & Bottom) ? style.borderWidth : 0)));
    paint(painter, data.children.first(), inner);
}

void NodePainter::paint(QPainter &painter, const Node &node, const QRectF &rect)
{
    // A node that starts at, or within tolerance of, the limit is skipped whole. A node that
    // starts above it is painted and cut by the caller's clip.
    if (rect.top() >= paintLimit - fitTolerance)
        return;
    const NodeData &data = node.data();
    switch (data.kind) {
    case Kind::Text:
    case Kind::PageNumber: {
        const auto block = _shaper.shape(data, qMax(0.0, rect.width()));
        // The position is converted to device units because the block's layout is drawn in device
        // units.
        drawSearchable(painter, *block->layout, rect.topLeft() * _k);
        return;
    }
    case Kind::Rule:
        // A rule is a filled bar of thickness amount across the full width.
        painter.fillRect(dev(QRectF(rect.x(), rect.y(), rect.width(), data.amount)), data.color);
        return;
    case Kind::Column:
    case Kind::KeepTogether: {
        // Fill children share whatever height the column has beyond its content.
        int fills = 0;
        for (const Node &child : data.children)
            fills += child.data().kind == Kind::Fill ? 1 : 0;
        // height() counts Fill children as 0, so spare is the height beyond the content. Example:
        // a 300-point rect, 200 of content and two fills gives each fill 50.
        const double spare = fills > 0 ? qMax(0.0, rect.height() - _measurer.height(node, rect.width())) : 0;
        double y = rect.y();
        for (const Node &child : data.children) {
            const double h =
                child.data().kind == Kind::Fill ? spare / fills : _measurer.height(child, rect.width());
            paint(painter, child, QRectF(rect.x(), y, rect.width(), h));
            y += h + data.spacing;
        }
        return;
    }
    case Kind::Row: {
        const QList<double> widths = _measurer.rowWidths(data, rect.width());
        double x = rect.x();
        for (int i = 0; i < data.children.size(); ++i) {
            const Node &child = data.children.at(i);
            const NodeData &inner = child.data();
            // A box spans the row's height, so side-by-side panels share their borders.
            const bool stretch = inner.kind == Kind::Box && !inner.box.height;
            const double h = stretch ? rect.height() : _measurer.height(child, widths.at(i));
            const double y = stretch ? rect.y() : rect.y() + alignOffset(data.align, rect.height() - h);
            paint(painter, child, QRectF(x, y, widths.at(i), h));
            x += widths.at(i) + data.spacing;
        }
        return;
    }
    case Kind::Flex:
    case Kind::Sized:
        paint(painter, data.children.first(), rect);
        return;
    case Kind::Align: {
        const Node &child = data.children.first();
        // The child gets its natural width capped by the rect, offset by the node's align, and
        // keeps the full height.
        const double w = qMin(rect.width(), _measurer.naturalWidth(child));
        paint(painter, child,
              QRectF(rect.x() + alignOffset(data.align, rect.width() - w), rect.y(), w, rect.height()));
        return;
    }
    case Kind::Box:
        paintBox(painter, data, rect);
        return;
    case Kind::Table: {
        const TableLayout &layout = _measurer.tableLayout(data, rect.width());
        // A table painted as a node is painted whole, header and all rows.
        paintTable(painter, layout, rect.topLeft(), true, 0, int(layout.rows.size()));
        return;
    }
    case Kind::Empty:
    case Kind::Gap:
    case Kind::Fill:
        return;
    }
}

} // namespace tessaro::documents::detail
