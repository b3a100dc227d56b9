#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;

// A document is a tree of plain values: pages and page flows holding text, rows,
// columns, boxes, rules and tables. One painter (document_painter.h) lays the tree
// out on a page device and paints it, so a document's builder reads like its layout
// description and never positions anything by hand. All lengths are PDF points
// (1/72 inch); 1 mm is 72 / 25.4 points.
namespace tessaro::documents {

namespace detail {
struct NodeData;
}

constexpr double pointsPerMm = 72.0 / 25.4;

// The paper of a page, in points, portrait.
struct PageFormat
{
    QSizeF size;

    static PageFormat a4();     // 595.28 x 841.89
    static PageFormat letter(); // 612 x 792
    static PageFormat roll80(); // 80 x 320 mm thermal roll
    static PageFormat roll58(); // 58 x 320 mm thermal roll (sold as "50 mm" paper)
};

// Space on the four sides of something: page margins, box padding.
struct Edges
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static Edges all(double value) { return {value, value, value, value}; }
    static Edges symmetric(double horizontal, double vertical)
    {
        return {horizontal, vertical, horizontal, vertical};
    }
};

enum class Align {
    Start,
    Center,
    End,
};

// How a text is set. Texts wrap at the width they are given unless `wrap` is off;
// `ellipsis` keeps one line and cuts what does not fit with "…".
struct TextStyle
{
    double size = 9;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    double letterSpacing = 0;
    Align align = Align::Start;
    bool wrap = true;
    bool ellipsis = false;

    TextStyle sized(double points) const;
    TextStyle withBold(bool on = true) const;
    TextStyle withItalic(bool on = true) const;
    TextStyle colored(const QColor &value) const;
    TextStyle aligned(Align value) const;
};

// One run of a mixed text; unset fields follow the text's style.
struct Run
{
    QString text;
    std::optional<bool> bold = {};
    std::optional<bool> italic = {};
    std::optional<QColor> color = {};
};

// A side set for box borders.
enum Side {
    NoSide = 0,
    Left = 1,
    Top = 2,
    Right = 4,
    Bottom = 8,
    AllSides = Left | Top | Right | Bottom,
};

struct BoxStyle
{
    Edges padding = {};
    int borderSides = NoSide;
    double borderWidth = 0.5;
    QColor borderColor = Qt::black;
    QColor background = {}; // invalid: no fill
    double radius = 0;
    std::optional<double> width = {};  // a fixed width, else the width given by the parent
    std::optional<double> height = {}; // a fixed height, else the content's
};

// One node of the tree. A cheap, immutable value: copying shares the subtree.
class Node
{
public:
    Node();
    explicit Node(std::shared_ptr<const detail::NodeData> data);
    const detail::NodeData &data() const { return *_data; }

private:
    std::shared_ptr<const detail::NodeData> _data;
};

// Leaves.
Node text(const QString &value, const TextStyle &style = {});
Node runs(const QList<Run> &parts, const TextStyle &style = {});
// A bold label followed by its value in the regular face ("GSTIN: " 29ABCDE1234F1ZW).
Node labelValue(const QString &label, const QString &value, const TextStyle &style = {});
// Fixed space: a height inside a column, a width inside a row.
Node gap(double points);
// Space that takes what is left: the rest of a row's width, or inside a page's column
// the rest of the page's height (pushing what follows to the foot of the page).
Node fill();
// A horizontal line across the width it is given.
Node rule(double thickness = 0.5, const QColor &color = Qt::black);
// "Page n of N" and similar: %1 becomes the page number, %2 the page count. For page
// headers and footers.
Node pageNumber(const QString &pattern, const TextStyle &style = {});

// Containers.
// Children stacked top to bottom, each as wide as the column unless placed with align().
Node column(const QList<Node> &children, double spacing = 0);
// Children side by side. A child is as wide as its content unless it is flex() or
// sized(); flex children share what the others leave by their ratios.
Node row(const QList<Node> &children, double spacing = 0, Align vertical = Align::Start);
Node flex(const Node &child, double ratio = 1);
Node sized(const Node &child, double width);
// A content-wide child placed at the start, centre or end of a column's width.
Node align(const Node &child, Align horizontal);
Node box(const Node &child, const BoxStyle &style);
Node padded(const Node &child, const Edges &padding);
// Children that a page flow never separates across pages.
Node keepTogether(const QList<Node> &children);

// Tables.
struct TableColumn
{
    enum class Width {
        Fixed,    // `value` points
        Flex,     // a `value` share of what the fixed, fraction and content columns leave
        Fraction, // `value` of the table's width (0.4 for 40 %)
        Content,  // as wide as its widest cell
    };
    Width kind = Width::Flex;
    double value = 1;
    Align align = Align::Start;

    static TableColumn fixed(double points, Align align = Align::Start);
    static TableColumn flex(double ratio = 1, Align align = Align::Start);
    static TableColumn fraction(double share, Align align = Align::Start);
    static TableColumn content(Align align = Align::Start);
};

// A table cell: a text set in the table's style and its column's alignment, or any node.
struct Cell
{
    Cell(const QString &value);
    Cell(const char *value);
    Cell(const Node &value);

    std::optional<QString> text;
    Node node;
};

struct Table
{
    enum class Borders {
        Grid,             // lines around every cell
        OuterAndVertical, // the outline and lines between columns, none between rows
        None,
    };

    QList<TableColumn> columns;
    QList<Cell> header; // empty: no header row
    QList<QList<Cell>> rows;

    TextStyle headerStyle = TextStyle{}.withBold();
    TextStyle bodyStyle = {};
    std::optional<Align> headerAlign = {}; // unset: each column's alignment
    QColor headerBackground = {};
    QColor rowBackground = {};
    Edges headerPadding = Edges::symmetric(4, 3);
    Edges cellPadding = Edges::symmetric(4, 3);
    Borders borders = Borders::Grid;
    double borderWidth = 0.5;
    QColor borderColor = Qt::black;
    Align cellVertical = Align::Start;
    // On a page flow a table breaks between rows and repeats its header on the next page.
    bool repeatHeader = true;
};
Node table(const Table &value);

// A single page: its content is laid out once in the page's area (inside the margins);
// content taller than the area is cut at the bottom margin and reported as overflow,
// unless the page grows: then the page is made as tall as its content needs (never
// shorter than its format), as a roll printer cuts the paper where the print ends.
struct Page
{
    PageFormat format = PageFormat::a4();
    Edges margins = Edges::all(20);
    Node content;
    bool growToFit = false;
};

// A flow of pages: the header at the top and the footer at the foot of every page, the
// body running over as many pages as it needs. The body breaks between its items,
// between the items of its columns and between the rows of tables placed there (not of
// tables inside a box or row); keepTogether() and all other nodes are never split (one
// taller than a page is cut and reported as overflow). Page numbers count the pages of
// the whole document.
struct Flow
{
    PageFormat format = PageFormat::a4();
    Edges margins = Edges::all(32);
    Node header;
    Node footer;
    double headerGap = 0; // between the header and the body
    double footerGap = 0; // between the body and the footer
    QList<Node> body;
    // A frame drawn around the body on every page, from the body's top to the end of
    // what that page holds, with the body set inside its padding: a bordered slip that
    // continues over several pages stays bordered on each of them.
    std::optional<BoxStyle> bodyFrame = {};
};

// Pages and flows in order.
class Document
{
public:
    Document &add(const Page &page);
    Document &add(const Flow &flow);

    struct Section
    {
        std::optional<Page> page;
        std::optional<Flow> flow;
    };
    const QList<Section> &sections() const { return _sections; }

private:
    QList<Section> _sections;
};

} // namespace tessaro::documents
