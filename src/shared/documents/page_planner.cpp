/*
 * Turns pages and flows into PagePlans, each holding a page format, an overflow flag and a paint
 * callback. A Page is measured once, its height optionally grown to fit, and painted into its
 * margin area. A Flow's body is flattened into pieces and placed top to bottom onto sheets, and a
 * table is split between its rows across sheets. Every sheet repeats the header and footer and may
 * draw a frame behind its body. The callbacks hold the NodePainter by reference, so it must
 * outlive the plans, and they set its paintLimit while painting.
 */
#include "shared/documents/page_planner_p.h"

#include <QPaintDevice>
#include <QPainter>

#include "shared/documents/node_measurer_p.h"
#include "shared/documents/node_painter_p.h"
#include "shared/documents/table_layout_p.h"

namespace tessaro::documents::detail {

namespace {

// A flow's body cut into the pieces a page break may fall between.
struct Piece
{
    // A node that is placed whole: a page break falls only between pieces.
    Node node;
    // Marks a piece that is only spacing, which is dropped at the top of a continued page.
    bool isGap = false;
};

// Columns are opened recursively, and their spacing becomes gap pieces between the children. Every
// other kind, KeepTogether included, stays one piece.
void flatten(const Node &node, QList<Piece> &out)
{
    const NodeData &data = node.data();
    if (data.kind == Kind::Column) {
        for (int i = 0; i < data.children.size(); ++i) {
            flatten(data.children.at(i), out);
            if (data.spacing > 0 && i + 1 < data.children.size())
                out.append(Piece{gap(data.spacing), true});
        }
        return;
    }
    out.append(Piece{node, data.kind == Kind::Gap});
}

} // namespace

void planPage(NodeMeasurer &measurer, NodePainter &nodePainter, const Page &page, QList<PagePlan> &plans)
{
    QRectF area(page.margins.left, page.margins.top,
                page.format.size.width() - page.margins.left - page.margins.right,
                page.format.size.height() - page.margins.top - page.margins.bottom);
    PagePlan plan;
    plan.format = page.format;
    const double needed = measurer.height(page.content, area.width());
    // Growing the page makes the area exactly as tall as the content, so such a page never reports
    // overflow.
    if (page.growToFit && needed > area.height()) {
        area.setHeight(needed);
        plan.format.size.setHeight(page.margins.top + needed + page.margins.bottom);
    }
    plan.overflow = needed > area.height() + fitTolerance;
    const Node content = page.content;
    // The area and content are captured by value and the painter by reference.
    plan.paint = [&nodePainter, content, area](QPainter &painter) {
        painter.save();
        // Points to device units, from the device's logical DPI at 72 points per inch.
        const double k = painter.device()->logicalDpiX() / 72.0;
        painter.setClipRect(QRectF(area.x() * k, area.y() * k, area.width() * k, area.height() * k));
        // Limits painting to the area's bottom; it is reset afterwards so later painting is not
        // cut.
        nodePainter.paintLimit = area.bottom();
        nodePainter.paint(painter, content, area);
        nodePainter.paintLimit = 1e9;
        painter.restore();
    };
    plans.append(plan);
}

void planFlow(NodeMeasurer &measurer, NodePainter &nodePainter, const Flow &flow, QList<PagePlan> &plans)
{
    const QSizeF size = flow.format.size;
    const double pageWidth = size.width() - flow.margins.left - flow.margins.right;
    const double headerHeight = measurer.height(flow.header, pageWidth);
    const double footerHeight = measurer.height(flow.footer, pageWidth);
    // A header or footer gap is kept only when that header or footer has height.
    const double bodyTop = flow.margins.top + headerHeight + (headerHeight > 0 ? flow.headerGap : 0);
    const double bodyBottom =
        size.height() - flow.margins.bottom - footerHeight - (footerHeight > 0 ? flow.footerGap : 0);
    // The body is set inside the frame's border and padding.
    const std::optional<BoxStyle> frame = flow.bodyFrame;
    const double frameLeft =
        frame ? frame->padding.left + ((frame->borderSides & Left) ? frame->borderWidth : 0) : 0;
    const double frameTop =
        frame ? frame->padding.top + ((frame->borderSides & Top) ? frame->borderWidth : 0) : 0;
    const double frameWidth = frame ? insetsHorizontal(*frame) : 0;
    const double frameHeight = frame ? insetsVertical(*frame) : 0;
    const double width = qMax(0.0, pageWidth - frameWidth);
    const double available = qMax(0.0, bodyBottom - bodyTop - frameHeight);

    struct Placed
    {
        double y;
        double height;
        Node node;
        const TableLayout *table = nullptr;
        bool withHeader = false;
        int from = 0;
        int to = 0;
    };
    struct Sheet
    {
        QList<Placed> items;
        bool overflow = false;
    };
    // y is the offset within the body area of the current sheet, starting at 0 on each new sheet.
    QList<Sheet> sheets(1);
    double y = 0;
    const auto newSheet = [&] {
        sheets.append(Sheet{});
        y = 0;
    };

    QList<Piece> pieces;
    for (const Node &item : flow.body)
        flatten(item, pieces);
    for (const Piece &piece : pieces) {
        const NodeData &data = piece.node.data();
        // A gap at the top of the first sheet is kept; only continued sheets drop it.
        if (piece.isGap && y <= 0 && sheets.size() > 1)
            continue; // a gap never opens a continued page
        if (data.kind == Kind::Table) {
            const TableLayout &layout = measurer.tableLayout(data, width);
            const int count = int(layout.rows.size());
            int next = 0;
            bool first = true;
            // Each pass places one part of the table on the current sheet. The loop runs at least
            // once, so a table with no rows still places its header.
            while (first || next < count) {
                // The header goes on the first part, and on later parts only when the table
                // repeats it.
                const bool withHeader = !layout.header.isEmpty() && (first || layout.table->repeatHeader);
                const double headerPart = withHeader ? layout.headerHeight : 0;
                const double firstRow = next < count ? layout.rowHeights.at(next) : 0;
                // A non-empty sheet that cannot take the header plus the next row is closed first,
                // so a header is never left at a page foot without a row.
                if (y > 0 && y + headerPart + firstRow > available + fitTolerance)
                    newSheet();
                double h = headerPart;
                const int from = next;
                // Every part takes at least one row, so a row taller than the page goes alone and
                // marks overflow. Example: available 500, header 20 and rows of 100 take four rows
                // (420); the fifth would make 520.
                while (next < count
                       && (next == from || y + h + layout.rowHeights.at(next) <= available + fitTolerance)) {
                    h += layout.rowHeights.at(next);
                    ++next;
                }
                if (y + h > available + fitTolerance)
                    sheets.last().overflow = true;
                sheets.last().items.append(Placed{y, h, piece.node, &layout, withHeader, from, next});
                y += h;
                first = false;
                // Rows are left, so the part filled its sheet and the next part starts a new one.
                if (next < count)
                    newSheet();
            }
            continue;
        }
        const double h = measurer.height(piece.node, width);
        // A piece that does not fit moves to a new sheet unless it already starts one. A piece
        // taller than the whole body is placed anyway, flagged as overflow and clipped.
        if (y > 0 && y + h > available + fitTolerance)
            newSheet();
        if (h > available + fitTolerance)
            sheets.last().overflow = true;
        sheets.last().items.append(Placed{y, h, piece.node});
        y += h;
    }

    const Node header = flow.header;
    const Node footer = flow.footer;
    const Edges margins = flow.margins;
    // An empty box in the frame's style, painted behind the body as its border and background.
    const Node frameNode = frame ? box(Node(), *frame) : Node();
    for (const Sheet &sheet : sheets) {
        PagePlan plan;
        plan.format = flow.format;
        plan.overflow = sheet.overflow;
        plan.paint = [&nodePainter, sheet, header, footer, margins, width, pageWidth, headerHeight,
                      footerHeight, bodyTop, bodyBottom, size, frame, frameNode, frameLeft, frameTop,
                      frameHeight](QPainter &painter) {
            nodePainter.paint(painter, header, QRectF(margins.left, margins.top, pageWidth, headerHeight));
            nodePainter.paint(
                painter, footer,
                QRectF(margins.left, size.height() - margins.bottom - footerHeight, pageWidth, footerHeight));
            if (frame) {
                double contentHeight = 0;
                for (const Placed &item : sheet.items)
                    contentHeight = qMax(contentHeight, item.y + item.height);
                // The frame ends below this sheet's content, never past the body bottom.
                const double frameBottom = qMin(bodyBottom, bodyTop + contentHeight + frameHeight);
                nodePainter.paint(painter, frameNode,
                                  QRectF(margins.left, bodyTop, pageWidth, frameBottom - bodyTop));
            }
            painter.save();
            const double k = painter.device()->logicalDpiX() / 72.0;
            // The clip spans the page's full width but only the body's height, so the body never
            // paints over the header or footer.
            painter.setClipRect(QRectF(0, bodyTop * k, size.width() * k, (bodyBottom - bodyTop) * k));
            nodePainter.paintLimit = bodyBottom;
            const double left = margins.left + frameLeft;
            const double top = bodyTop + frameTop;
            for (const Placed &item : sheet.items) {
                // Table parts paint only their row range, with the header when placed with one.
                if (item.table)
                    nodePainter.paintTable(painter, *item.table, QPointF(left, top + item.y), item.withHeader,
                                           item.from, item.to);
                else
                    nodePainter.paint(painter, item.node, QRectF(left, top + item.y, width, item.height));
            }
            nodePainter.paintLimit = 1e9;
            painter.restore();
        };
        plans.append(plan);
    }
}

} // namespace tessaro::documents::detail
