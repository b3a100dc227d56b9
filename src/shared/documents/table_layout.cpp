#include "shared/documents/table_layout_p.h"

#include "shared/documents/node_measurer_p.h"

namespace tessaro::documents::detail {

std::shared_ptr<TableLayout> layOutTable(const NodeData &data, double width, NodeMeasurer &measurer)
{
    auto layout = std::make_shared<TableLayout>();
    const Table &source = *data.table;
    layout->table = &source;
    const int columns = int(source.columns.size());
    const auto cellNode = [&](const Cell &cell, int column, bool header) {
        if (!cell.text)
            return cell.node;
        const Align align =
            header && source.headerAlign ? *source.headerAlign : source.columns.at(column).align;
        return text(*cell.text, (header ? source.headerStyle : source.bodyStyle).aligned(align));
    };
    for (int c = 0; c < qMin(columns, int(source.header.size())); ++c)
        layout->header.append(cellNode(source.header.at(c), c, true));
    for (const QList<Cell> &cells : source.rows) {
        QList<Node> nodes;
        for (int c = 0; c < qMin(columns, int(cells.size())); ++c)
            nodes.append(cellNode(cells.at(c), c, false));
        layout->rows.append(nodes);
    }

    // Each cell of column `c`, the header's first, with the padding it is set in.
    const auto eachCell = [&](int c, const auto &visit) {
        if (c < layout->header.size())
            visit(layout->header.at(c), source.headerPadding);
        for (const QList<Node> &nodes : layout->rows) {
            if (c < nodes.size())
                visit(nodes.at(c), source.cellPadding);
        }
    };

    // Column widths: fixed and fractions first, then content columns at their widest
    // cell, then flex columns share what is left.
    QList<double> widths(columns, 0);
    QList<double> natural(columns, 0);
    QList<double> narrowest(columns, 0);
    double taken = 0;
    double flexTotal = 0;
    double contentTotal = 0;
    double contentMinTotal = 0;
    for (int c = 0; c < columns; ++c) {
        const TableColumn &column = source.columns.at(c);
        switch (column.kind) {
        case TableColumn::Width::Fixed:
            widths[c] = column.value;
            taken += widths[c];
            break;
        case TableColumn::Width::Fraction:
            widths[c] = column.value * width;
            taken += widths[c];
            break;
        case TableColumn::Width::Flex:
            flexTotal += column.value;
            break;
        case TableColumn::Width::Content: {
            eachCell(c, [&](const Node &node, const Edges &padding) {
                const double pad = padding.left + padding.right;
                natural[c] = qMax(natural[c], measurer.naturalWidth(node) + pad);
                narrowest[c] = qMax(narrowest[c], measurer.minWidth(node) + pad);
            });
            contentTotal += natural[c];
            contentMinTotal += narrowest[c];
            break;
        }
        }
    }
    const double room = qMax(0.0, width - taken);
    for (int c = 0; c < columns; ++c) {
        if (source.columns.at(c).kind != TableColumn::Width::Content)
            continue;
        if (contentTotal <= room) {
            // Without flex columns the content columns stretch to span the table's width.
            widths[c] = flexTotal > 0 || contentTotal <= 0
                            ? natural[c]
                            : natural[c] + (room - contentTotal) * natural[c] / contentTotal;
        } else if (contentMinTotal >= room) {
            widths[c] = contentMinTotal > 0 ? room * narrowest[c] / contentMinTotal : 0;
        } else {
            // Every column keeps its widest word; the rest of the room goes by how much
            // more each would like.
            widths[c] =
                narrowest[c]
                + (room - contentMinTotal) * (natural[c] - narrowest[c]) / (contentTotal - contentMinTotal);
        }
    }
    const double rest = qMax(0.0, room - qMin(contentTotal, room));
    // Flex columns share the rest by their ratios, but a column of texts is never given
    // less than its widest word while the others can spare it: a name in a narrow column
    // would otherwise break inside a word. When the words cannot all fit, the ratios hold
    // and a word too long breaks between its letters.
    QList<double> wordWidths(columns, 0);
    double wordTotal = 0;
    for (int c = 0; c < columns; ++c) {
        if (source.columns.at(c).kind != TableColumn::Width::Flex)
            continue;
        eachCell(c, [&](const Node &node, const Edges &padding) {
            if (node.data().kind == Kind::Text)
                wordWidths[c] = qMax(wordWidths[c], measurer.minWidth(node) + padding.left + padding.right);
        });
        wordTotal += wordWidths[c];
    }
    QList<bool> held(columns, false);
    double shared = rest;
    double ratios = flexTotal;
    for (bool settled = wordTotal >= rest; !settled;) {
        settled = true;
        for (int c = 0; c < columns; ++c) {
            if (source.columns.at(c).kind != TableColumn::Width::Flex || held.at(c) || ratios <= 0)
                continue;
            if (shared * source.columns.at(c).value / ratios < wordWidths.at(c)) {
                held[c] = true;
                widths[c] = wordWidths.at(c);
                shared -= wordWidths.at(c);
                ratios -= source.columns.at(c).value;
                settled = false;
            }
        }
    }
    for (int c = 0; c < columns; ++c) {
        if (source.columns.at(c).kind != TableColumn::Width::Flex || held.at(c))
            continue;
        widths[c] = ratios > 0 ? shared * source.columns.at(c).value / ratios : 0;
    }
    layout->widths = widths;

    const auto rowHeight = [&](const QList<Node> &nodes, const Edges &padding) {
        double tallest = 0;
        for (int c = 0; c < nodes.size(); ++c)
            tallest = qMax(tallest, measurer.height(nodes.at(c),
                                                    qMax(0.0, widths.at(c) - padding.left - padding.right)));
        return tallest + padding.top + padding.bottom;
    };
    layout->headerHeight = layout->header.isEmpty() ? 0 : rowHeight(layout->header, source.headerPadding);
    for (const QList<Node> &nodes : layout->rows)
        layout->rowHeights.append(rowHeight(nodes, source.cellPadding));
    return layout;
}

} // namespace tessaro::documents::detail
