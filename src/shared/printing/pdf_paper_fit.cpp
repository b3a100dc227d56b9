#include "shared/printing/pdf_paper_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <utility>

#include <QList>
#include <QRectF>
#include <QSet>

namespace tessaro {

namespace {

// Past this depth a page tree or a chain of cross-reference sections is taken for a
// loop in a damaged file.
constexpr int deepest = 64;
// Sizes within this many points are the same sheet: a PDF writer rounds them.
constexpr double samePaperPoints = 1.5;
// A page shrunk for its height to no less than this share of the size its width allows
// still reads well (an A4 report on Letter); one that would need more is spread.
constexpr double leastShrinkKept = 0.9;
// Points left free at the top and foot of a sheet that holds part of a page: most sheet
// printers print nothing that close to the edge, and a roll slip's margins are thinner.
constexpr double sheetEdge = 18;

struct Unreadable
{
};

struct Value
{
    enum class Kind { Null, Number, Name, String, Array, Dict, Ref, Keyword };
    Kind kind = Kind::Null;
    QByteArray raw; // as the file writes it
    double number = 0;
    QByteArray word; // a name without its slash, or a keyword
    int object = 0;
    int generation = 0;
    QList<Value> items;
    QList<std::pair<QByteArray, Value>> entries;

    const Value *find(const QByteArray &key) const
    {
        for (const auto &[name, value] : entries)
            if (name == key)
                return &value;
        return nullptr;
    }
};

bool isSpace(char c)
{
    return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(char c)
{
    return std::strchr("()<>[]{}/%", c) != nullptr;
}

// Reads PDF objects from the file's bytes, as far as pages and their boxes need.
class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : _data(data)
    {}

    Value valueAt(qsizetype at)
    {
        _at = at;
        return value();
    }

    // The object `number`'s value, through the cross-reference.
    Value object(int number)
    {
        const auto found = _offsets.find(number);
        if (found == _offsets.end() || found->second < 0)
            return {};
        _at = found->second;
        const Value id = value();
        const Value generation = value();
        const Value keyword = value();
        if (id.kind != Value::Kind::Number || generation.kind != Value::Kind::Number || keyword.word != "obj"
            || int(id.number) != number)
            throw Unreadable{};
        return value();
    }

    Value resolved(const Value &value, int depth = 0)
    {
        if (value.kind != Value::Kind::Ref)
            return value;
        if (depth > deepest)
            throw Unreadable{};
        return resolved(object(value.object), depth + 1);
    }

    // Reads the cross-reference sections from the last one back: the newest trailer.
    Value readCrossReference(qsizetype at)
    {
        Value newest;
        QSet<qsizetype> seen;
        for (int depth = 0; depth < deepest; ++depth) {
            if (at <= 0 || at >= _data.size() || seen.contains(at))
                throw Unreadable{};
            seen.insert(at);
            _at = at;
            if (value().word != "xref")
                throw Unreadable{}; // a cross-reference stream: not written by the client
            for (;;) {
                const Value first = value();
                if (first.word == "trailer")
                    break;
                const Value count = value();
                if (first.kind != Value::Kind::Number || count.kind != Value::Kind::Number
                    || count.number < 0)
                    throw Unreadable{};
                for (int i = 0; i < int(count.number); ++i) {
                    const Value offset = value();
                    value(); // the generation
                    const Value use = value();
                    const int number = int(first.number) + i;
                    // A newer section already said where the object is.
                    if (use.word == "n" && !_offsets.count(number))
                        _offsets.emplace(number, qsizetype(offset.number));
                    else if (use.word == "f")
                        _offsets.emplace(number, -1);
                }
            }
            const Value trailer = value();
            if (trailer.kind != Value::Kind::Dict)
                throw Unreadable{};
            if (newest.kind == Value::Kind::Null)
                newest = trailer;
            const Value *previous = trailer.find("Prev");
            if (!previous)
                return newest;
            at = qsizetype(previous->number);
        }
        throw Unreadable{};
    }

private:
    char peek(qsizetype ahead = 0) const { return _at + ahead < _data.size() ? _data.at(_at + ahead) : '\0'; }

    void skipSpace()
    {
        while (_at < _data.size()) {
            if (peek() == '%') {
                while (_at < _data.size() && peek() != '\n' && peek() != '\r')
                    ++_at;
            } else if (isSpace(peek())) {
                ++_at;
            } else {
                return;
            }
        }
    }

    QByteArray token()
    {
        const qsizetype start = _at;
        while (_at < _data.size() && !isSpace(peek()) && !isDelimiter(peek()))
            ++_at;
        return _data.mid(start, _at - start);
    }

    Value value()
    {
        skipSpace();
        if (_at >= _data.size())
            throw Unreadable{};
        const qsizetype start = _at;
        Value read;
        const char c = peek();
        if (c == '<' && peek(1) == '<') {
            _at += 2;
            read.kind = Value::Kind::Dict;
            for (;;) {
                skipSpace();
                if (peek() == '>' && peek(1) == '>') {
                    _at += 2;
                    break;
                }
                const Value key = value();
                if (key.kind != Value::Kind::Name)
                    throw Unreadable{};
                read.entries.append({key.word, value()});
            }
        } else if (c == '[') {
            ++_at;
            read.kind = Value::Kind::Array;
            for (;;) {
                skipSpace();
                if (peek() == ']') {
                    ++_at;
                    break;
                }
                read.items.append(value());
            }
        } else if (c == '(') {
            read.kind = Value::Kind::String;
            int depth = 0;
            for (; _at < _data.size(); ++_at) {
                if (peek() == '\\')
                    ++_at;
                else if (peek() == '(')
                    ++depth;
                else if (peek() == ')' && --depth == 0)
                    break;
            }
            if (_at >= _data.size())
                throw Unreadable{};
            ++_at;
        } else if (c == '<') {
            read.kind = Value::Kind::String;
            const qsizetype end = _data.indexOf('>', _at);
            if (end < 0)
                throw Unreadable{};
            _at = end + 1;
        } else if (c == '/') {
            ++_at;
            read.kind = Value::Kind::Name;
            read.word = token();
        } else if (isDelimiter(c)) {
            throw Unreadable{};
        } else {
            const QByteArray word = token();
            bool isNumber = false;
            read.number = word.toDouble(&isNumber);
            if (!isNumber) {
                read.kind = word == "null" ? Value::Kind::Null : Value::Kind::Keyword;
                read.word = word;
            } else {
                read.kind = Value::Kind::Number;
                // "12 0 R" is a reference to object 12.
                const qsizetype after = _at;
                if (!word.contains('.') && !word.startsWith('-')) {
                    skipSpace();
                    bool isGeneration = false;
                    const int generation = token().toInt(&isGeneration);
                    skipSpace();
                    if (isGeneration && token() == "R") {
                        read.kind = Value::Kind::Ref;
                        read.object = word.toInt();
                        read.generation = generation;
                    } else {
                        _at = after;
                    }
                }
            }
        }
        read.raw = _data.mid(start, _at - start);
        return read;
    }

    const QByteArray &_data;
    qsizetype _at = 0;
    std::map<int, qsizetype> _offsets;
};

// A page as the tree gives it, its inherited attributes filled in.
struct PageEntry
{
    int object = 0;
    int generation = 0;
    Value dict;
    QRectF shown; // the crop box, else the media box, in the page's own units
    QByteArray resources;
};

struct Inherited
{
    std::optional<QRectF> media;
    std::optional<QRectF> crop;
    QByteArray resources;
};

// A PDF read as far as its pages.
struct ReadPdf
{
    Value trailer;
    Value catalog;
    qsizetype lastCrossReference = 0;
    QList<PageEntry> pages;
};

std::optional<QRectF> boxOf(Reader &reader, const Value *value)
{
    if (!value)
        return std::nullopt;
    const Value box = reader.resolved(*value);
    if (box.kind != Value::Kind::Array || box.items.size() != 4)
        throw Unreadable{};
    double n[4];
    for (int i = 0; i < 4; ++i) {
        const Value corner = reader.resolved(box.items.at(i));
        if (corner.kind != Value::Kind::Number)
            throw Unreadable{};
        n[i] = corner.number;
    }
    return QRectF(QPointF(std::min(n[0], n[2]), std::min(n[1], n[3])),
                  QPointF(std::max(n[0], n[2]), std::max(n[1], n[3])));
}

void collectPages(Reader &reader, const Value &node, int object, int generation, Inherited inherited,
                  QList<PageEntry> &pages, int depth)
{
    if (depth > deepest || node.kind != Value::Kind::Dict)
        throw Unreadable{};
    if (const std::optional<QRectF> media = boxOf(reader, node.find("MediaBox")))
        inherited.media = media;
    if (const std::optional<QRectF> crop = boxOf(reader, node.find("CropBox")))
        inherited.crop = crop;
    if (const Value *resources = node.find("Resources"))
        inherited.resources = resources->raw;
    const Value *kids = node.find("Kids");
    if (!kids) {
        if (!inherited.media)
            throw Unreadable{};
        const QRectF shown =
            inherited.crop ? inherited.crop->intersected(*inherited.media) : *inherited.media;
        if (shown.width() <= 0 || shown.height() <= 0)
            throw Unreadable{};
        pages.append(PageEntry{object, generation, node, shown, inherited.resources});
        return;
    }
    const Value list = reader.resolved(*kids);
    if (list.kind != Value::Kind::Array)
        throw Unreadable{};
    for (const Value &kid : list.items) {
        if (kid.kind != Value::Kind::Ref)
            throw Unreadable{};
        collectPages(reader, reader.object(kid.object), kid.object, kid.generation, inherited, pages,
                     depth + 1);
    }
}

ReadPdf readPdf(const QByteArray &pdf)
{
    if (!pdf.startsWith("%PDF-"))
        throw Unreadable{};
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        throw Unreadable{};
    Reader reader(pdf);
    ReadPdf read;
    const Value at = reader.valueAt(startxref + qsizetype(std::strlen("startxref")));
    if (at.kind != Value::Kind::Number)
        throw Unreadable{};
    read.lastCrossReference = qsizetype(at.number);
    read.trailer = reader.readCrossReference(read.lastCrossReference);
    if (read.trailer.find("Encrypt"))
        throw Unreadable{};
    const Value *root = read.trailer.find("Root");
    if (!root)
        throw Unreadable{};
    if (root->kind != Value::Kind::Ref)
        throw Unreadable{};
    read.catalog = reader.resolved(*root);
    const Value *tree = read.catalog.find("Pages");
    if (!tree || tree->kind != Value::Kind::Ref)
        throw Unreadable{};
    collectPages(reader, reader.object(tree->object), tree->object, tree->generation, {}, read.pages, 0);
    return read;
}

QByteArray number(double value)
{
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

QByteArray streamObject(int object, const QByteArray &data)
{
    return QByteArray::number(object) + " 0 obj\n<< /Length " + QByteArray::number(data.size())
           + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

// The sheet a page goes on: the paper, turned when the page is wider than tall.
QSizeF sheetFor(const QRectF &page, QSizeF paper)
{
    const QSizeF upright(std::min(paper.width(), paper.height()), std::max(paper.width(), paper.height()));
    return page.width() > page.height() ? upright.transposed() : upright;
}

bool isSheet(const QRectF &page, QSizeF sheet)
{
    return std::abs(page.width() - sheet.width()) < samePaperPoints
           && std::abs(page.height() - sheet.height()) < samePaperPoints;
}

// A stretch of a page, in its own units down from its top edge.
struct Band
{
    double top = 0;
    double bottom = 0;
};

// Where a page goes on sheets: its stretches, one a sheet, at one scale.
struct Placement
{
    double scale = 1;
    // Points left free at the top of every sheet.
    double edge = 0;
    QList<Band> slices;
};

// The stretches of a page `height` high, each at most `room` high, cut only between the
// lines: a line that would cross a sheet's end starts the next sheet instead. Only a line
// taller than a whole sheet is cut through. The blank paper below the last line (a roll
// page's unused length) gets no sheet of its own, but the last sheet shows what fits.
QList<Band> slicesOf(double height, double room, QList<Band> lines)
{
    constexpr double touching = 0.25;
    // What a page draws just below its last line (a table's or a frame's bottom border)
    // is within this of it.
    constexpr double footRoom = 12;
    std::sort(lines.begin(), lines.end(), [](const Band &a, const Band &b) { return a.top < b.top; });
    double used = height;
    if (!lines.isEmpty()) {
        const auto lowest = std::max_element(
            lines.cbegin(), lines.cend(), [](const Band &a, const Band &b) { return a.bottom < b.bottom; });
        used = std::min(height, lowest->bottom + footRoom);
    }
    QList<Band> slices;
    double top = 0;
    while (used - top > room + touching) {
        double cut = top + room;
        for (bool moved = true; moved;) {
            moved = false;
            for (const Band &line : std::as_const(lines)) {
                if (line.top > top + touching && line.top < cut - touching && line.bottom > cut + touching) {
                    // Halfway between the line and the last one above it that ends clear.
                    double above = top;
                    for (const Band &other : std::as_const(lines))
                        if (other.bottom <= line.top + touching)
                            above = std::max(above, other.bottom);
                    const double clear = std::min(line.top, (above + line.top) / 2);
                    // A line that starts right at the sheet's top is taller than the sheet.
                    if (clear <= top + touching)
                        continue;
                    cut = clear;
                    moved = true;
                }
            }
        }
        slices.append(Band{top, cut});
        top = cut;
    }
    slices.append(Band{top, std::min(height, top + room)});
    return slices;
}

// How `page` goes on `sheet`: whole when it fits, shrunk for its width as it must be, and
// shrunk a little more for its height; a page that would need more (a long roll slip on
// sheet paper) is spread over sheets at the size its width allows, its lines the size the
// preview showed, rather than shrunk until they are a few points high. `lines` is asked
// only then; without them the page is shrunk whole, as nothing says where it may be cut.
Placement placementOf(const QRectF &page, QSizeF sheet,
                      const std::function<std::optional<QList<Band>>()> &lines)
{
    const double widthScale = std::min(1.0, sheet.width() / page.width());
    const double wholeScale = std::min(widthScale, sheet.height() / page.height());
    const Placement whole{wholeScale, 0, {Band{0, page.height()}}};
    if (wholeScale >= widthScale * leastShrinkKept)
        return whole;
    const std::optional<QList<Band>> found = lines();
    if (!found)
        return whole;
    const double room = (sheet.height() - 2 * sheetEdge) / widthScale;
    return Placement{widthScale, sheetEdge, slicesOf(page.height(), room, *found)};
}

// What goes before a page's own drawing for one sheet: the page scaled and moved so that
// `slice` starts at the sheet's top, below `edge`, and nothing drawn outside the slice.
QByteArray placing(const QRectF &page, QSizeF sheet, double scale, double edge, const Band &slice)
{
    const double x = (sheet.width() - page.width() * scale) / 2 - page.left() * scale;
    // PDF counts upwards: the slice's top edge meets the sheet's.
    const double sliceTop = page.bottom() - slice.top;
    const double y = sheet.height() - edge - sliceTop * scale;
    const double sliceHeight = slice.bottom - slice.top;
    return "q\n" + number(scale) + " 0 0 " + number(scale) + ' ' + number(x) + ' ' + number(y) + " cm\n"
           + number(page.left()) + ' ' + number(sliceTop - sliceHeight) + ' ' + number(page.width()) + ' '
           + number(sliceHeight) + " re W n\n";
}

} // namespace

std::optional<int> pdfPageCount(const QByteArray &pdf)
{
    try {
        return int(readPdf(pdf).pages.size());
    } catch (const Unreadable &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> pdfFittedToPaper(const QByteArray &pdf, QSizeF paper, const PdfTextLines &textLines,
                                           QList<int> *sheetsOfPages)
{
    ReadPdf read;
    try {
        read = readPdf(pdf);
    } catch (const Unreadable &) {
        return std::nullopt;
    }
    if (std::all_of(read.pages.cbegin(), read.pages.cend(), [paper](const PageEntry &page) {
            return isSheet(page.shown, sheetFor(page.shown, paper));
        })) {
        if (sheetsOfPages)
            *sheetsOfPages = QList<int>(read.pages.size(), 1);
        return pdf;
    }

    // The pages are written again after the file's end, with a cross-reference section
    // of their own that the earlier one stands behind: the rest stays as it was. A page
    // spread over sheets becomes a page for each, so the catalog gets a page tree of its
    // own that holds them all.
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    const Value *size = read.trailer.find("Size");
    int next = size && size->kind == Value::Kind::Number ? int(size->number) : 0;
    QList<std::pair<std::pair<int, int>, qsizetype>> written; // object number and generation, offset

    const int restore = next++;
    const int tree = next++;
    written.append({{restore, 0}, out.size()});
    out += streamObject(restore, "Q");

    // Read once, and only when a page is spread.
    std::optional<std::optional<QList<QList<QRectF>>>> lines;
    const auto linesOf = [&](int page) -> std::optional<QList<Band>> {
        if (!lines)
            lines = textLines ? textLines() : std::nullopt;
        if (!*lines || (*lines)->size() != read.pages.size())
            return std::nullopt;
        QList<Band> bands;
        for (const QRectF &line : (*lines)->at(page))
            bands.append(Band{line.top(), line.bottom()});
        return bands;
    };
    static const QSet<QByteArray> replaced{"MediaBox", "CropBox",   "BleedBox", "TrimBox", "ArtBox",
                                           "Contents", "Resources", "Annots",   "Parent"};
    QByteArray kids;
    int sheets = 0;
    for (int index = 0; index < read.pages.size(); ++index) {
        const PageEntry &page = read.pages.at(index);
        const QSizeF sheet = sheetFor(page.shown, paper);
        const Placement placement = placementOf(page.shown, sheet, [&] { return linesOf(index); });
        QByteArray own;
        if (const Value *contents = page.dict.find("Contents")) {
            if (contents->kind == Value::Kind::Array) {
                for (const Value &item : contents->items)
                    own += ' ' + item.raw;
            } else {
                own += ' ' + contents->raw;
            }
        }
        QByteArray common;
        for (const auto &[key, value] : page.dict.entries)
            if (!replaced.contains(key))
                common += " /" + key + ' ' + value.raw;
        common += " /Parent " + QByteArray::number(tree) + " 0 R";
        common += " /MediaBox [0 0 " + number(sheet.width()) + ' ' + number(sheet.height()) + "]";
        if (!page.resources.isEmpty())
            common += " /Resources " + page.resources;
        for (int slice = 0; slice < placement.slices.size(); ++slice) {
            const int place = next++;
            written.append({{place, 0}, out.size()});
            out += streamObject(place, placing(page.shown, sheet, placement.scale, placement.edge,
                                               placement.slices.at(slice)));
            // The page's first sheet keeps its object, which links inside the file may name.
            const std::pair<int, int> id =
                slice == 0 ? std::pair(page.object, page.generation) : std::pair(next++, 0);
            written.append({id, out.size()});
            out += QByteArray::number(id.first) + ' ' + QByteArray::number(id.second) + " obj\n<<" + common
                   + " /Contents [" + QByteArray::number(place) + " 0 R" + own + ' '
                   + QByteArray::number(restore) + " 0 R] >>\nendobj\n";
            kids += ' ' + QByteArray::number(id.first) + ' ' + QByteArray::number(id.second) + " R";
            ++sheets;
        }
        if (sheetsOfPages)
            sheetsOfPages->append(int(placement.slices.size()));
    }
    written.append({{tree, 0}, out.size()});
    out += QByteArray::number(tree) + " 0 obj\n<< /Type /Pages /Kids [" + kids + " ] /Count "
           + QByteArray::number(sheets) + " >>\nendobj\n";
    const Value *root = read.trailer.find("Root");
    QByteArray catalog = "<<";
    for (const auto &[key, value] : read.catalog.entries)
        if (key != "Pages")
            catalog += " /" + key + ' ' + value.raw;
    catalog += " /Pages " + QByteArray::number(tree) + " 0 R >>";
    written.append({{root->object, root->generation}, out.size()});
    out += QByteArray::number(root->object) + ' ' + QByteArray::number(root->generation) + " obj\n" + catalog
           + "\nendobj\n";

    const qsizetype crossReference = out.size();
    out += "xref\n";
    const auto entry = [&out](int object, int generation, qsizetype offset) {
        out += QByteArray::number(object) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + ' '
               + QByteArray::number(generation).rightJustified(5, '0') + " n \n";
    };
    for (const auto &[id, offset] : std::as_const(written))
        entry(id.first, id.second, offset);
    out += "trailer\n<< /Size " + QByteArray::number(next) + " /Root " + read.trailer.find("Root")->raw;
    if (const Value *info = read.trailer.find("Info"))
        out += " /Info " + info->raw;
    if (const Value *id = read.trailer.find("ID"))
        out += " /ID " + id->raw;
    out += " /Prev " + QByteArray::number(read.lastCrossReference) + " >>\nstartxref\n"
           + QByteArray::number(crossReference) + "\n%%EOF\n";
    return out;
}

} // namespace tessaro
