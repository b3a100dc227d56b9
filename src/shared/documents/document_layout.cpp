/*
 * Builds the immutable records that the painter lays out. Each builder fills a NodeData of one
 * Kind and passes it to make(), which stamps it with a fresh serial and freezes it behind a shared
 * pointer to const. A Node copied into several parents therefore shares one record and one serial.
 * The TextStyle helpers return changed copies, and Document only keeps pages and flows in the
 * order they were added.
 */
#include "shared/documents/document_layout.h"

#include <atomic>

#include "shared/documents/document_layout_p.h"

namespace tessaro::documents {

using detail::Kind;
using detail::NodeData;

namespace {

// The counter is atomic, so nodes built on several threads still get distinct serials. It is
// pre-incremented, so the first serial handed out is 1 and 0 stays the unstamped default.
quint64 nextSerial()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

// Every record passes through here, including the Empty one behind a default Node. Once shared it
// cannot be changed, so its serial stays a valid cache key for as long as the record lives.
Node make(NodeData data)
{
    data.serial = nextSerial();
    return Node(std::make_shared<const NodeData>(std::move(data)));
}

// The single-child kinds (Flex, Sized) keep their number in `amount`.
Node wrapper(Kind kind, const Node &child, double amount = 0)
{
    NodeData data;
    data.kind = kind;
    data.children = {child};
    data.amount = amount;
    return make(std::move(data));
}

} // namespace

PageFormat PageFormat::a4()
{
    return {QSizeF(595.28, 841.89)};
}

PageFormat PageFormat::letter()
{
    return {QSizeF(612, 792)};
}

PageFormat PageFormat::roll80()
{
    // 80 mm × 72 / 25.4 ≈ 226.77 points wide, and 320 mm ≈ 907.09 points tall.
    return {QSizeF(80 * pointsPerMm, 320 * pointsPerMm)};
}

PageFormat PageFormat::roll58()
{
    return {QSizeF(58 * pointsPerMm, 320 * pointsPerMm)};
}

// These helpers leave the receiver untouched, so they chain on a temporary:
// TextStyle{}.withBold().sized(10).
TextStyle TextStyle::sized(double points) const
{
    TextStyle copy = *this;
    copy.size = points;
    return copy;
}

TextStyle TextStyle::withBold(bool on) const
{
    TextStyle copy = *this;
    copy.bold = on;
    return copy;
}

TextStyle TextStyle::withItalic(bool on) const
{
    TextStyle copy = *this;
    copy.italic = on;
    return copy;
}

TextStyle TextStyle::colored(const QColor &value) const
{
    TextStyle copy = *this;
    copy.color = value;
    return copy;
}

TextStyle TextStyle::aligned(Align value) const
{
    TextStyle copy = *this;
    copy.align = value;
    return copy;
}

// Each default Node allocates its own Empty record with a new serial rather than sharing one.
Node::Node()
    : Node(make(NodeData()))
{}

Node::Node(std::shared_ptr<const detail::NodeData> data)
    : _data(std::move(data))
{}

Node text(const QString &value, const TextStyle &style)
{
    // A run with no overrides takes bold, italic and colour from `style`.
    return runs({Run{value}}, style);
}

Node runs(const QList<Run> &parts, const TextStyle &style)
{
    NodeData data;
    data.kind = Kind::Text;
    data.runs = parts;
    data.style = style;
    return make(std::move(data));
}

Node labelValue(const QString &label, const QString &value, const TextStyle &style)
{
    // Both runs set bold explicitly, so the label is bold and the value regular even when `style`
    // itself is bold.
    return runs({Run{label, true}, Run{value, false}}, style);
}

Node gap(double points)
{
    NodeData data;
    data.kind = Kind::Gap;
    data.amount = points;
    return make(std::move(data));
}

Node fill()
{
    NodeData data;
    data.kind = Kind::Fill;
    return make(std::move(data));
}

Node rule(double thickness, const QColor &color)
{
    NodeData data;
    data.kind = Kind::Rule;
    data.amount = thickness;
    data.color = color;
    return make(std::move(data));
}

Node pageNumber(const QString &pattern, const TextStyle &style)
{
    NodeData data;
    data.kind = Kind::PageNumber;
    // The pattern is stored unsubstituted; %1 and %2 are filled only when a page is painted.
    data.runs = {Run{pattern}};
    data.style = style;
    return make(std::move(data));
}

Node column(const QList<Node> &children, double spacing)
{
    NodeData data;
    data.kind = Kind::Column;
    data.children = children;
    data.spacing = spacing;
    return make(std::move(data));
}

Node row(const QList<Node> &children, double spacing, Align vertical)
{
    NodeData data;
    data.kind = Kind::Row;
    data.children = children;
    data.spacing = spacing;
    data.align = vertical;
    return make(std::move(data));
}

Node flex(const Node &child, double ratio)
{
    // A ratio of zero, below zero or NaN fails `ratio > 0` and becomes 1, so flex(x, 0) shares
    // like flex(x).
    return wrapper(Kind::Flex, child, ratio > 0 ? ratio : 1);
}

Node sized(const Node &child, double width)
{
    // A negative width is clamped: sized(x, -5) is 0 points wide.
    return wrapper(Kind::Sized, child, qMax(0.0, width));
}

Node align(const Node &child, Align horizontal)
{
    NodeData data;
    data.kind = Kind::Align;
    data.children = {child};
    data.align = horizontal;
    return make(std::move(data));
}

Node box(const Node &child, const BoxStyle &style)
{
    NodeData data;
    data.kind = Kind::Box;
    data.children = {child};
    data.box = style;
    return make(std::move(data));
}

// The default BoxStyle has no border sides and an invalid background, so only the padding shows.
Node padded(const Node &child, const Edges &padding)
{
    BoxStyle style;
    style.padding = padding;
    return box(child, style);
}

Node keepTogether(const QList<Node> &children)
{
    NodeData data;
    data.kind = Kind::KeepTogether;
    data.children = children;
    return make(std::move(data));
}

TableColumn TableColumn::fixed(double points, Align align)
{
    return {Width::Fixed, points, align};
}

TableColumn TableColumn::flex(double ratio, Align align)
{
    return {Width::Flex, ratio, align};
}

TableColumn TableColumn::fraction(double share, Align align)
{
    return {Width::Fraction, share, align};
}

TableColumn TableColumn::content(Align align)
{
    return {Width::Content, 0, align};
}

Cell::Cell(const QString &value)
    : text(value)
{}

Cell::Cell(const char *value)
    : text(QString::fromUtf8(value))
{}

Cell::Cell(const Node &value)
    : node(value)
{}

// The table is copied into a shared const record, so later changes to `value` do not reach the
// node.
Node table(const Table &value)
{
    NodeData data;
    data.kind = Kind::Table;
    data.table = std::make_shared<const Table>(value);
    return make(std::move(data));
}

// Exactly one of the section's two fields is set; returning *this lets additions chain.
Document &Document::add(const Page &page)
{
    _sections.append(Section{page, std::nullopt});
    return *this;
}

Document &Document::add(const Flow &flow)
{
    _sections.append(Section{std::nullopt, flow});
    return *this;
}

} // namespace tessaro::documents
