#include "shared/documents/document_painter.h"

#include <functional>
#include <memory>

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include "shared/documents/document_fonts.h"
#include "shared/documents/document_layout_p.h"

namespace tessaro::documents {

using detail::Kind;
using detail::NodeData;

namespace {

// Float comparisons of laid-out heights allow this much, so a row that fits exactly is
// not pushed to the next page by a rounding error.
constexpr double fitTolerance = 0.01;

struct TextBlock
{
    std::unique_ptr<QTextLayout> layout;
    double height = 0;       // points
    double naturalWidth = 0; // points
};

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

Qt::Alignment qtAlignment(Align align)
{
    switch (align) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::End:
        return Qt::AlignRight;
    case Align::Start:
        break;
    }
    return Qt::AlignLeft;
}

double alignOffset(Align align, double room)
{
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

class Engine
{
public:
    explicit Engine(QPaintDevice *device)
        : _device(device)
        , _k(device->logicalDpiX() / 72.0)
        , _family(documentFontFamily())
    {}

    int pageNumber = 0;
    int pageCount = 0;
    // The bottom of the area being painted: what starts below it is left out altogether
    // (not merely clipped), so cut-off content leaves no hidden text in the file.
    double paintLimit = 1e9;

    double naturalWidth(const Node &node);
    double minWidth(const Node &node);
    double height(const Node &node, double width);
    void paint(QPainter &painter, const Node &node, const QRectF &rect);

    const TableLayout &tableLayout(const NodeData &data, double width);
    void paintTable(QPainter &painter, const TableLayout &layout, const QPointF &topLeft, bool withHeader,
                    int from, int to);
    double insetsHorizontal(const BoxStyle &style) const;
    double insetsVertical(const BoxStyle &style) const;

private:
    QFont font(const TextStyle &style, bool bold, bool italic) const;
    double letterSpacingUnit(const QFont &font) const;
    std::shared_ptr<TextBlock> textBlock(const NodeData &data, double width);
    std::shared_ptr<TextBlock> buildText(const NodeData &data, double width);
    QList<double> rowWidths(const NodeData &data, double width);
    void paintBox(QPainter &painter, const NodeData &data, const QRectF &rect);
    QRectF dev(const QRectF &rect) const
    {
        return {rect.x() * _k, rect.y() * _k, rect.width() * _k, rect.height() * _k};
    }

    QPaintDevice *_device;
    double _k;
    QString _family;
    mutable double _spacingUnit = 0;
    QHash<QPair<quint64, qint64>, std::shared_ptr<TextBlock>> _texts;
    QHash<QPair<quint64, qint64>, std::shared_ptr<TableLayout>> _tables;
};

double Engine::letterSpacingUnit(const QFont &font) const
{
    // QFont takes absolute letter spacing in pixels of the screen's resolution, not of
    // the device the text is set on; measure what one unit adds on this device.
    if (_spacingUnit <= 0) {
        QFont spaced = font;
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 100);
        QFont plain = font;
        plain.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        const QString probe = QStringLiteral("A");
        const double added = QFontMetricsF(spaced, _device).horizontalAdvance(probe)
                             - QFontMetricsF(plain, _device).horizontalAdvance(probe);
        _spacingUnit = added > 0 ? added / 100 : _k;
    }
    return _spacingUnit;
}

QFont Engine::font(const TextStyle &style, bool bold, bool italic) const
{
    QFont result(_family.isEmpty() ? QFont().family() : _family);
    result.setPointSizeF(qMax(0.5, style.size));
    result.setBold(bold);
    result.setItalic(italic);
    // Outline metrics, so that widths measured here hold on every device resolution.
    result.setHintingPreference(QFont::PreferNoHinting);
    if (style.letterSpacing != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing * _k / letterSpacingUnit(result));
    return result;
}

std::shared_ptr<TextBlock> Engine::textBlock(const NodeData &data, double width)
{
    // Page numbers change from page to page; everything else is laid out once per width.
    if (data.kind == Kind::PageNumber)
        return buildText(data, width);
    const auto key = qMakePair(data.serial, qint64(width * 1000));
    auto found = _texts.constFind(key);
    if (found != _texts.constEnd())
        return *found;
    auto block = buildText(data, width);
    _texts.insert(key, block);
    return block;
}

std::shared_ptr<TextBlock> Engine::buildText(const NodeData &data, double width)
{
    const TextStyle &style = data.style;
    QString composed;
    QList<QTextLayout::FormatRange> formats;
    QList<Run> parts = data.runs;
    if (data.kind == Kind::PageNumber && !parts.isEmpty()) {
        // Before the pages are counted the numbers are stand-ins of the same height.
        const int number = pageNumber > 0 ? pageNumber : 88;
        const int count = pageCount > 0 ? pageCount : 88;
        parts.first().text = parts.first().text.arg(number).arg(count);
    }
    for (const Run &part : parts) {
        QTextLayout::FormatRange range;
        range.start = int(composed.size());
        range.length = int(part.text.size());
        range.format.setFont(font(style, part.bold.value_or(style.bold), part.italic.value_or(style.italic)),
                             QTextCharFormat::FontPropertiesAll);
        range.format.setForeground(part.color.value_or(style.color));
        composed += part.text;
        formats.append(range);
    }
    composed.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFont base = font(style, style.bold, style.italic);

    auto block = std::make_shared<TextBlock>();
    const auto layOut = [&](const QString &content, const QList<QTextLayout::FormatRange> &ranges, bool wrap,
                            double lineWidth) {
        block->layout = std::make_unique<QTextLayout>(content, base, _device);
        QTextOption option;
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        option.setAlignment(qtAlignment(style.align));
        block->layout->setTextOption(option);
        block->layout->setFormats(ranges);
        block->layout->setCacheEnabled(true);
        block->layout->beginLayout();
        double y = 0;
        double widest = 0;
        while (true) {
            QTextLine line = block->layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(lineWidth * _k);
            line.setPosition(QPointF(0, y));
            y += line.height();
            widest = qMax(widest, line.naturalTextWidth());
        }
        block->layout->endLayout();
        block->height = y / _k;
        block->naturalWidth = widest / _k;
    };

    const bool unbounded = width < 0;
    const bool wrap = style.wrap && !style.ellipsis && !unbounded;
    // A text given exactly its natural width must not wrap its last letter over a
    // rounding error of the measure.
    layOut(composed, formats, wrap, unbounded ? 1e6 : width + fitTolerance);
    if (style.ellipsis && !unbounded && block->naturalWidth > width + fitTolerance) {
        const QString cut = QFontMetricsF(base, _device).elidedText(composed, Qt::ElideRight, width * _k);
        QList<QTextLayout::FormatRange> kept;
        for (QTextLayout::FormatRange range : formats) {
            if (range.start >= cut.size())
                break;
            range.length = qMin(range.length, int(cut.size()) - range.start);
            kept.append(range);
        }
        if (!kept.isEmpty())
            kept.last().length = int(cut.size()) - kept.last().start;
        layOut(cut, kept, false, width);
    }
    return block;
}

double Engine::insetsHorizontal(const BoxStyle &style) const
{
    double sum = style.padding.left + style.padding.right;
    if (style.borderSides & Left)
        sum += style.borderWidth;
    if (style.borderSides & Right)
        sum += style.borderWidth;
    return sum;
}

double Engine::insetsVertical(const BoxStyle &style) const
{
    double sum = style.padding.top + style.padding.bottom;
    if (style.borderSides & Top)
        sum += style.borderWidth;
    if (style.borderSides & Bottom)
        sum += style.borderWidth;
    return sum;
}

double Engine::naturalWidth(const Node &node)
{
    const NodeData &data = node.data();
    switch (data.kind) {
    case Kind::Text:
    case Kind::PageNumber:
        return textBlock(data, -1)->naturalWidth;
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
        double sum = data.children.isEmpty() ? 0 : data.spacing * (data.children.size() - 1);
        for (const Node &child : data.children)
            sum += naturalWidth(child);
        return sum;
    }
    case Kind::Flex:
    case Kind::Align:
        return naturalWidth(data.children.first());
    case Kind::Box:
        if (data.box.width)
            return *data.box.width;
        return naturalWidth(data.children.first()) + insetsHorizontal(data.box);
    case Kind::Table: {
        const Table &source = *data.table;
        double sum = 0;
        for (int i = 0; i < source.columns.size(); ++i) {
            const TableColumn &column = source.columns.at(i);
            if (column.kind == TableColumn::Width::Fixed) {
                sum += column.value;
                continue;
            }
            double widest = 0;
            const auto measureCell = [&](const Cell &cell, const TextStyle &style, const Edges &padding) {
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

double Engine::minWidth(const Node &node)
{
    const NodeData &data = node.data();
    if (data.kind == Kind::Text && data.style.wrap && !data.style.ellipsis) {
        // The widest word: a wrapping text can be narrowed down to it.
        double widest = 0;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const Run &part : data.runs) {
            const QFontMetricsF metrics(font(data.style, part.bold.value_or(data.style.bold),
                                             part.italic.value_or(data.style.italic)),
                                        _device);
            for (const QString &word : part.text.split(blanks, Qt::SkipEmptyParts))
                widest = qMax(widest, metrics.horizontalAdvance(word) / _k);
        }
        return widest;
    }
    if (data.kind == Kind::Text && data.style.ellipsis)
        return 0;
    if (data.kind == Kind::Box && !data.box.width)
        return minWidth(data.children.first()) + insetsHorizontal(data.box);
    return naturalWidth(node);
}

QList<double> Engine::rowWidths(const NodeData &data, double width)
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

double Engine::height(const Node &node, double width)
{
    const NodeData &data = node.data();
    switch (data.kind) {
    case Kind::Text:
    case Kind::PageNumber:
        return textBlock(data, qMax(0.0, width))->height;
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
            if (data.children.at(i).data().kind != Kind::Gap)
                tallest = qMax(tallest, height(data.children.at(i), widths.at(i)));
        }
        return tallest;
    }
    case Kind::Flex:
    case Kind::Sized:
        return height(data.children.first(), width);
    case Kind::Align:
        return height(data.children.first(), qMin(width, naturalWidth(data.children.first())));
    case Kind::Box:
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

const TableLayout &Engine::tableLayout(const NodeData &data, double width)
{
    const auto key = qMakePair(data.serial, qint64(width * 1000));
    auto found = _tables.constFind(key);
    if (found != _tables.constEnd())
        return **found;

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
            const auto consider = [&](const Node &node, const Edges &padding) {
                const double pad = padding.left + padding.right;
                natural[c] = qMax(natural[c], naturalWidth(node) + pad);
                narrowest[c] = qMax(narrowest[c], minWidth(node) + pad);
            };
            if (c < layout->header.size())
                consider(layout->header.at(c), source.headerPadding);
            for (const QList<Node> &nodes : layout->rows) {
                if (c < nodes.size())
                    consider(nodes.at(c), source.cellPadding);
            }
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
    for (int c = 0; c < columns; ++c) {
        if (source.columns.at(c).kind == TableColumn::Width::Flex)
            widths[c] = rest * source.columns.at(c).value / flexTotal;
    }
    layout->widths = widths;

    const auto rowHeight = [&](const QList<Node> &nodes, const Edges &padding) {
        double tallest = 0;
        for (int c = 0; c < nodes.size(); ++c)
            tallest =
                qMax(tallest, height(nodes.at(c), qMax(0.0, widths.at(c) - padding.left - padding.right)));
        return tallest + padding.top + padding.bottom;
    };
    layout->headerHeight = layout->header.isEmpty() ? 0 : rowHeight(layout->header, source.headerPadding);
    for (const QList<Node> &nodes : layout->rows)
        layout->rowHeights.append(rowHeight(nodes, source.cellPadding));

    _tables.insert(key, layout);
    return *layout;
}

void Engine::paintTable(QPainter &painter, const TableLayout &layout, const QPointF &topLeft, bool withHeader,
                        int from, int to)
{
    const Table &source = *layout.table;
    const double width = layout.width();
    double y = topLeft.y();
    QList<double> lineYs;
    const auto paintCells = [&](const QList<Node> &nodes, double rowHeight, const Edges &padding) {
        double x = topLeft.x();
        for (int c = 0; c < nodes.size(); ++c) {
            const double cellWidth = qMax(0.0, layout.widths.at(c) - padding.left - padding.right);
            const double contentHeight = height(nodes.at(c), cellWidth);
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
    if (source.borders == Table::Borders::None || source.borderWidth <= 0)
        return;
    if (!lineYs.isEmpty())
        lineYs.removeLast(); // the outline closes the last row
    painter.save();
    QPen pen(source.borderColor, source.borderWidth * _k);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF outline(topLeft.x(), topLeft.y(), width, y - topLeft.y());
    painter.drawRect(dev(outline));
    double x = topLeft.x();
    for (int c = 0; c + 1 < layout.widths.size(); ++c) {
        x += layout.widths.at(c);
        painter.drawLine(QLineF(x * _k, outline.top() * _k, x * _k, outline.bottom() * _k));
    }
    if (source.borders == Table::Borders::Grid) {
        for (double lineY : lineYs)
            painter.drawLine(QLineF(outline.left() * _k, lineY * _k, outline.right() * _k, lineY * _k));
    }
    painter.restore();
}

void Engine::paintBox(QPainter &painter, const NodeData &data, const QRectF &rect)
{
    const BoxStyle &style = data.box;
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
    inner.adjust(style.padding.left + ((style.borderSides & Left) ? style.borderWidth : 0),
                 style.padding.top + ((style.borderSides & Top) ? style.borderWidth : 0),
                 -(style.padding.right + ((style.borderSides & Right) ? style.borderWidth : 0)),
                 -(style.padding.bottom + ((style.borderSides & Bottom) ? style.borderWidth : 0)));
    paint(painter, data.children.first(), inner);
}

void Engine::paint(QPainter &painter, const Node &node, const QRectF &rect)
{
    if (rect.top() >= paintLimit - fitTolerance)
        return;
    const NodeData &data = node.data();
    switch (data.kind) {
    case Kind::Text:
    case Kind::PageNumber: {
        const auto block = textBlock(data, qMax(0.0, rect.width()));
        block->layout->draw(&painter, rect.topLeft() * _k);
        return;
    }
    case Kind::Rule:
        painter.fillRect(dev(QRectF(rect.x(), rect.y(), rect.width(), data.amount)), data.color);
        return;
    case Kind::Column:
    case Kind::KeepTogether: {
        // Fill children share whatever height the column has beyond its content.
        int fills = 0;
        for (const Node &child : data.children)
            fills += child.data().kind == Kind::Fill ? 1 : 0;
        const double spare = fills > 0 ? qMax(0.0, rect.height() - height(node, rect.width())) : 0;
        double y = rect.y();
        for (const Node &child : data.children) {
            const double h = child.data().kind == Kind::Fill ? spare / fills : height(child, rect.width());
            paint(painter, child, QRectF(rect.x(), y, rect.width(), h));
            y += h + data.spacing;
        }
        return;
    }
    case Kind::Row: {
        const QList<double> widths = rowWidths(data, rect.width());
        double x = rect.x();
        for (int i = 0; i < data.children.size(); ++i) {
            const Node &child = data.children.at(i);
            const NodeData &inner = child.data();
            // A box spans the row's height, so side-by-side panels share their borders.
            const bool stretch = inner.kind == Kind::Box && !inner.box.height;
            const double h = stretch ? rect.height() : height(child, widths.at(i));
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
        const double w = qMin(rect.width(), naturalWidth(child));
        paint(painter, child,
              QRectF(rect.x() + alignOffset(data.align, rect.width() - w), rect.y(), w, rect.height()));
        return;
    }
    case Kind::Box:
        paintBox(painter, data, rect);
        return;
    case Kind::Table: {
        const TableLayout &layout = tableLayout(data, rect.width());
        paintTable(painter, layout, rect.topLeft(), true, 0, int(layout.rows.size()));
        return;
    }
    case Kind::Empty:
    case Kind::Gap:
    case Kind::Fill:
        return;
    }
}

// One laid-out page: what goes where, painted once the page count is known.
struct PagePlan
{
    PageFormat format;
    bool overflow = false;
    std::function<void(QPainter &)> paint;
};

// A flow's body cut into the pieces a page break may fall between.
struct Piece
{
    Node node;
    bool isGap = false;
};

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

void planPage(Engine &engine, const Page &page, QList<PagePlan> &plans)
{
    QRectF area(page.margins.left, page.margins.top,
                page.format.size.width() - page.margins.left - page.margins.right,
                page.format.size.height() - page.margins.top - page.margins.bottom);
    PagePlan plan;
    plan.format = page.format;
    const double needed = engine.height(page.content, area.width());
    if (page.growToFit && needed > area.height()) {
        area.setHeight(needed);
        plan.format.size.setHeight(page.margins.top + needed + page.margins.bottom);
    }
    plan.overflow = needed > area.height() + fitTolerance;
    const Node content = page.content;
    plan.paint = [&engine, content, area](QPainter &painter) {
        painter.save();
        const double k = painter.device()->logicalDpiX() / 72.0;
        painter.setClipRect(QRectF(area.x() * k, area.y() * k, area.width() * k, area.height() * k));
        engine.paintLimit = area.bottom();
        engine.paint(painter, content, area);
        engine.paintLimit = 1e9;
        painter.restore();
    };
    plans.append(plan);
}

void planFlow(Engine &engine, const Flow &flow, QList<PagePlan> &plans)
{
    const QSizeF size = flow.format.size;
    const double pageWidth = size.width() - flow.margins.left - flow.margins.right;
    const double headerHeight = engine.height(flow.header, pageWidth);
    const double footerHeight = engine.height(flow.footer, pageWidth);
    const double bodyTop = flow.margins.top + headerHeight + (headerHeight > 0 ? flow.headerGap : 0);
    const double bodyBottom =
        size.height() - flow.margins.bottom - footerHeight - (footerHeight > 0 ? flow.footerGap : 0);
    // The body is set inside the frame's border and padding.
    const std::optional<BoxStyle> frame = flow.bodyFrame;
    const double frameLeft =
        frame ? frame->padding.left + ((frame->borderSides & Left) ? frame->borderWidth : 0) : 0;
    const double frameTop =
        frame ? frame->padding.top + ((frame->borderSides & Top) ? frame->borderWidth : 0) : 0;
    const double frameWidth = frame ? engine.insetsHorizontal(*frame) : 0;
    const double frameHeight = frame ? engine.insetsVertical(*frame) : 0;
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
        if (piece.isGap && y <= 0 && sheets.size() > 1)
            continue; // a gap never opens a continued page
        if (data.kind == Kind::Table) {
            const TableLayout &layout = engine.tableLayout(data, width);
            const int count = int(layout.rows.size());
            int next = 0;
            bool first = true;
            while (first || next < count) {
                const bool withHeader = !layout.header.isEmpty() && (first || layout.table->repeatHeader);
                const double headerPart = withHeader ? layout.headerHeight : 0;
                const double firstRow = next < count ? layout.rowHeights.at(next) : 0;
                if (y > 0 && y + headerPart + firstRow > available + fitTolerance)
                    newSheet();
                double h = headerPart;
                const int from = next;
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
                if (next < count)
                    newSheet();
            }
            continue;
        }
        const double h = engine.height(piece.node, width);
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
    const Node frameNode = frame ? box(Node(), *frame) : Node();
    for (const Sheet &sheet : sheets) {
        PagePlan plan;
        plan.format = flow.format;
        plan.overflow = sheet.overflow;
        plan.paint = [&engine, sheet, header, footer, margins, width, pageWidth, headerHeight, footerHeight,
                      bodyTop, bodyBottom, size, frame, frameNode, frameLeft, frameTop,
                      frameHeight](QPainter &painter) {
            engine.paint(painter, header, QRectF(margins.left, margins.top, pageWidth, headerHeight));
            engine.paint(
                painter, footer,
                QRectF(margins.left, size.height() - margins.bottom - footerHeight, pageWidth, footerHeight));
            if (frame) {
                double contentHeight = 0;
                for (const Placed &item : sheet.items)
                    contentHeight = qMax(contentHeight, item.y + item.height);
                const double frameBottom = qMin(bodyBottom, bodyTop + contentHeight + frameHeight);
                engine.paint(painter, frameNode,
                             QRectF(margins.left, bodyTop, pageWidth, frameBottom - bodyTop));
            }
            painter.save();
            const double k = painter.device()->logicalDpiX() / 72.0;
            painter.setClipRect(QRectF(0, bodyTop * k, size.width() * k, (bodyBottom - bodyTop) * k));
            engine.paintLimit = bodyBottom;
            const double left = margins.left + frameLeft;
            const double top = bodyTop + frameTop;
            for (const Placed &item : sheet.items) {
                if (item.table)
                    engine.paintTable(painter, *item.table, QPointF(left, top + item.y), item.withHeader,
                                      item.from, item.to);
                else
                    engine.paint(painter, item.node, QRectF(left, top + item.y, width, item.height));
            }
            engine.paintLimit = 1e9;
            painter.restore();
        };
        plans.append(plan);
    }
}

} // namespace

RenderReport paintDocument(const Document &document, QPagedPaintDevice &device)
{
    Engine engine(&device);
    QList<PagePlan> plans;
    for (const Document::Section &section : document.sections()) {
        if (section.page)
            planPage(engine, *section.page, plans);
        else if (section.flow)
            planFlow(engine, *section.flow, plans);
    }

    RenderReport report;
    report.pageCount = int(plans.size());
    engine.pageCount = report.pageCount;
    QPainter painter;
    for (int i = 0; i < plans.size(); ++i) {
        const PagePlan &plan = plans.at(i);
        device.setPageSize(QPageSize(plan.format.size, QPageSize::Point, QString(), QPageSize::ExactMatch));
        device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        if (i == 0)
            painter.begin(&device);
        else
            device.newPage();
        engine.pageNumber = i + 1;
        plan.paint(painter);
        if (plan.overflow)
            report.overflowPages.append(i + 1);
    }
    if (painter.isActive())
        painter.end();
    return report;
}

PdfOutput renderPdf(const Document &document, const QString &title)
{
    PdfOutput output;
    QBuffer buffer(&output.bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tessaro"));
        output.report = paintDocument(document, writer);
    }
    buffer.close();
    return output;
}

} // namespace tessaro::documents
