/*
 * Reads the cells of a SQLite table b-tree page straight from its bytes, and checks a page's
 * layout the way SQLite's own check counts it. readLeafCells follows a leaf's cell pointers and
 * decodes each cell's size and row id as varints. It gathers each payload from the page and its
 * chain of overflow pages through payloadOf, then turns that payload into column values with
 * recordOf. tablePageFault instead measures every cell with cellExtent and adds the chain of free
 * blocks, then checks that these and the gaps between them match the page's fragment count. A
 * failure in one cell is kept as that cell's reason string, and the other cells are still read.
 */
#include "core/sync/aside_leaf_read.h"

#include <algorithm>
#include <cstring>

#include <QSet>
#include <QStringDecoder>

#include "core/sync/aside_pages.h"

namespace tessaro {

namespace {

// How much of a payload of `size` bytes SQLite keeps on a leaf of a table whose pages
// have `usable` bytes; the rest spills over onto overflow pages.
qint64 localPayload(int usable, qint64 size)
{
    // Largest payload kept wholly on the leaf; with 4096 usable bytes that is 4061.
    const qint64 mostLocal = usable - 35;
    // Smallest part kept on the leaf once a payload spills: with 4096 usable bytes, 4084 * 32 /
    // 255 is 512, less 23 gives 489.
    const qint64 leastLocal = qint64(usable - 12) * 32 / 255 - 23;
    if (size <= mostLocal)
        return size;
    // The leaf keeps the minimum plus whatever remainder leaves each overflow page (usable - 4
    // bytes) exactly full. With 4096 usable and size 5000: 489 + 4511 % 4092 = 908, so 908 bytes
    // stay local and 4092 fill one overflow page.
    const qint64 local = leastLocal + (size - leastLocal) % (usable - 4);
    // If that remainder would push the local part past the maximum, only the minimum stays local
    // and the overflow pages take the rest.
    return local > mostLocal ? leastLocal : local;
}

// The payload of the cell at `at`: its local part, then its overflow pages in the
// order they chain, up to its stated size. Sets `why` when it cannot be read whole.
QByteArray payloadOf(AsidePages &pages, const QByteArray &bytes, int at, qint64 size, QString &why)
{
    const int usable = pages.usableSize();
    const qint64 local = localPayload(usable, size);
    const bool overflows = local < size;
    // The local bytes must lie inside the page's usable bytes, and so must the four-byte number of
    // the first overflow page when there is one.
    if (at + local + (overflows ? 4 : 0) > usable) {
        why = QStringLiteral("its record runs past its page");
        return {};
    }
    QByteArray payload = bytes.mid(at, qsizetype(local));
    if (!overflows)
        return payload;
    // No row is larger than the file.
    if (size > qint64(pages.pageCount()) * usable) {
        why = QStringLiteral("its record is larger than the file");
        return {};
    }
    // Pages already followed; meeting one again means the chain cycles and would never reach the
    // stated size.
    QSet<quint32> chained;
    // The first overflow page's number sits right after the local part.
    quint32 next = AsidePages::bigEndian(bytes, int(at + local), 4);
    while (payload.size() < size) {
        if (chained.contains(next)) {
            why = QStringLiteral("its overflow pages loop");
            return {};
        }
        // Numbers 0 and 1 are not followed: 0 ends a chain and page 1 holds the file header, so
        // both are reported as outside the file.
        const std::optional<QByteArray> overflow = next > 1 ? pages.page(next) : std::nullopt;
        if (!overflow) {
            why = QStringLiteral("its overflow page %1 lies outside the file").arg(QString::number(next));
            return {};
        }
        chained.insert(next);
        // Each overflow page starts with the next page's number, then up to usable - 4 bytes of
        // payload; the last page is trimmed to what the stated size still needs.
        payload += overflow->mid(4, qsizetype(std::min<qint64>(usable - 4, size - payload.size())));
        next = AsidePages::bigEndian(*overflow, 0, 4);
    }
    return payload;
}

// The values of the record `payload`, or why it is none.
QVariantList recordOf(const QByteArray &payload, QString &why)
{
    QVariantList values;
    // A record starts with a varint giving the header's length, counting that varint itself; the
    // serial types follow, then the values in the same order.
    const auto headerSize = sqliteVarint(payload, 0, int(payload.size()));
    // The header must at least hold its own length varint, and it must end inside the payload.
    if (!headerSize || headerSize->first < headerSize->second || headerSize->first > payload.size()) {
        why = QStringLiteral("its record is damaged");
        return {};
    }
    const int headerEnd = int(headerSize->first);
    int at = headerSize->second;
    // Values start where the header ends and follow the order of the serial types.
    qint64 body = headerEnd;
    // Stateless, so each text value is decoded on its own; hasError reports only the value just
    // decoded.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    while (at < headerEnd) {
        const auto type = sqliteVarint(payload, at, headerEnd);
        // Serial types 10 and 11 are reserved in the format, so a record holding one is taken as
        // damaged.
        if (!type || type->first < 0 || type->first == 10 || type->first == 11) {
            why = QStringLiteral("its record is damaged");
            return {};
        }
        at += type->second;
        const qint64 serial = type->first;
        static constexpr int intWidths[] = {0, 1, 2, 3, 4, 6, 8};
        // The bytes a value takes. From 12 up, even types are blobs and odd types are text of
        // (serial - 12) / 2 bytes, so 19 is three bytes of text. Type 7 is an eight-byte float,
        // and 1 to 6 are integers of 1, 2, 3, 4, 6 or 8 bytes. Types 0, 8 and 9 take no bytes.
        const qint64 width = serial >= 12  ? (serial - 12) / 2
                             : serial == 7 ? 8
                             : serial <= 6 ? intWidths[serial]
                                           : 0;
        // Every value must end inside the payload, which keeps the reads below within it.
        if (body + width > payload.size()) {
            why = QStringLiteral("its record is damaged");
            return {};
        }
        const int from = int(body);
        body += width;
        if (serial == 0) {
            values << QVariant();
        } else if (serial <= 6) {
            // The first byte is read signed so the integer is sign-extended: a lone 0xFF gives -1,
            // while 0x01 0x00 gives 256.
            qint64 value = qint8(payload.at(from));
            for (int i = 1; i < width; ++i)
                value = (value << 8) | uchar(payload.at(from + i));
            values << value;
        } else if (serial == 7) {
            // The eight bytes are a big-endian IEEE double; building them into an integer first
            // puts them in host order before the bits are copied.
            quint64 bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | uchar(payload.at(from + i));
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            values << value;
        } else if (serial == 8 || serial == 9) {
            // Serial types 8 and 9 stand for the constants 0 and 1, held in the header alone.
            values << qint64(serial - 8);
        } else if (serial % 2 == 0) {
            values << payload.mid(from, qsizetype(width));
        } else {
            const QString text = utf8(QByteArrayView(payload.constData() + from, qsizetype(width)));
            if (utf8.hasError()) {
                why = QStringLiteral("its record holds text that is no UTF-8");
                return {};
            }
            values << text;
        }
    }
    return values;
}

// The bytes the cell at `at` of a page takes, and its id (a leaf's row id, or an
// interior cell's highest id below it); nothing when it cannot be read.
std::optional<std::pair<qint64, qint64>> cellExtent(const QByteArray &bytes, int at, bool leaf, int usable)
{
    // An interior cell is a four-byte child page number followed by a varint key, so it takes 4
    // plus the varint's length.
    if (!leaf) {
        const auto key = sqliteVarint(bytes, at + 4, usable);
        return key ? std::optional(std::pair{qint64(4 + key->second), key->first}) : std::nullopt;
    }
    const auto size = sqliteVarint(bytes, at, usable);
    const auto id = size ? sqliteVarint(bytes, at + size->second, usable) : std::nullopt;
    // A negative size can only come from a nine-byte varint that fills all 64 bits.
    if (!size || !id || size->first < 0)
        return std::nullopt;
    const qint64 local = localPayload(usable, size->first);
    // SQLite never gives a cell fewer than four bytes, so that a freed one can be a
    // free block.
    const qint64 taken = size->second + id->second + local + (local < size->first ? 4 : 0);
    return std::pair{std::max<qint64>(taken, 4), id->first};
}

} // namespace

QString tablePageFault(AsidePages &pages, quint32 number, const QByteArray &bytes)
{
    // Page 1 carries the file's 100-byte header before its page header.
    const int header = number == 1 ? 100 : 0;
    const int usable = pages.usableSize();
    // Every offset read below is bounded by the usable size, so the page must hold at least that
    // many bytes.
    if (bytes.size() < usable)
        return QStringLiteral("it is cut short");
    const uchar type = uchar(bytes.at(header));
    const bool leaf = type == tableLeafPage;
    if (!leaf && type != tableInteriorPage)
        return QStringLiteral("it is no page of the table");
    const int count = int(AsidePages::bigEndian(bytes, header + 3, 2));
    // The page header is 8 bytes on a leaf and 12 on an interior page, which also names its
    // right-most child; two bytes per cell pointer follow it.
    const int pointersEnd = header + (leaf ? 8 : 12) + 2 * count;
    // SQLite writes an empty content area's start as 0.
    const int written = int(AsidePages::bigEndian(bytes, header + 5, 2));
    // So 0 reads as 65536, which the next test accepts only when the usable size is 65536.
    const int contentStart = written == 0 ? 65536 : written;
    // The pointer array must end before the content area, and that area must start inside the
    // usable bytes.
    if (pointersEnd > contentStart || contentStart > usable)
        return QStringLiteral("its count of cells does not fit it");
    // Every stretch of the content area in use, as [start, end).
    QList<std::pair<qint64, qint64>> used;
    used.reserve(count + 1);
    std::optional<qint64> previous;
    for (int index = 0; index < count; ++index) {
        const int at = int(AsidePages::bigEndian(bytes, header + (leaf ? 8 : 12) + 2 * index, 2));
        // Every cell must start in the content area and leave room for four bytes, the least a
        // cell takes.
        if (at < contentStart || at > usable - 4)
            return QStringLiteral("its cell %1 lies outside its content area").arg(index + 1);
        const auto cell = cellExtent(bytes, at, leaf, usable);
        if (!cell || at + cell->first > usable)
            return QStringLiteral("its cell %1 runs past its end").arg(index + 1);
        // Ids must rise strictly from cell to cell; an id equal to the one before counts as out of
        // order.
        if (previous && cell->second <= *previous)
            return QStringLiteral("its ids do not rise (%1 after %2)")
                .arg(QString::number(cell->second), QString::number(*previous));
        previous = cell->second;
        used.append({at, at + cell->first});
    }
    // Each free block starts past the end of the one before, with room between them for
    // a block of its own (less is a fragment, counted apart).
    int lastEnd = contentStart;
    // The first free block's offset is at header + 1. Each block holds the next block's offset in
    // its first two bytes and its own size in the next two, and 0 ends the chain.
    for (int block = int(AsidePages::bigEndian(bytes, header + 1, 2)); block != 0;) {
        // A block that starts before lastEnd or too near the page's end is given size 0, so the
        // next test reports the chain as damaged; this also stops a chain that loops back.
        const int size =
            block >= lastEnd && block <= usable - 4 ? int(AsidePages::bigEndian(bytes, block + 2, 2)) : 0;
        if (size < 4 || block + size > usable)
            return QStringLiteral("its chain of free blocks is damaged");
        used.append({block, block + size});
        // Because the next block must start at least four bytes past this one's end, the chain
        // rises strictly and so must end.
        lastEnd = block + size + 4;
        block = int(AsidePages::bigEndian(bytes, block, 2));
    }
    // Sorted by start, so overlaps and gaps show up between neighbours.
    std::sort(used.begin(), used.end());
    qint64 fragments = 0;
    qint64 end = contentStart;
    for (const auto &[from, to] : std::as_const(used)) {
        if (from < end)
            return QStringLiteral("byte %1 of it is used twice").arg(QString::number(from));
        // Bytes between two used stretches belong to no cell or free block, so they count as
        // fragments. With content start 100, usable 300 and stretches [100,200) and [203,300),
        // that is 3 bytes.
        fragments += from - end;
        end = to;
    }
    fragments += usable - end;
    // The page header's byte at header + 7 gives the total of fragmented bytes, and the counted
    // gaps must equal it exactly.
    if (fragments != uchar(bytes.at(header + 7)))
        return QStringLiteral("its cells, free blocks and fragments do not account for its content area");
    return {};
}

std::optional<std::pair<qint64, int>> sqliteVarint(const QByteArray &bytes, int at, int end)
{
    quint64 value = 0;
    // Each of up to eight bytes gives seven bits, high bits first, while its top bit says another
    // byte follows; a ninth byte gives all eight bits. For example, 0x81 0x00 gives (1 << 7) | 0 =
    // 128 in two bytes.
    for (int i = 0; i < 9; ++i) {
        // The read stops at `end` or at the array's end, whichever comes first, so a cut-off
        // varint yields nothing.
        if (at + i >= end || at + i >= bytes.size())
            return std::nullopt;
        const uchar byte = uchar(bytes.at(at + i));
        // A nine-byte varint fills 64 bits, so as qint64 it can come out negative.
        if (i == 8)
            return std::pair{qint64((value << 8) | byte), 9};
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return std::pair{qint64(value), i + 1};
    }
    return std::nullopt;
}

std::optional<QList<AsideCell>> readLeafCells(AsidePages &pages, quint32 number, const QByteArray &bytes)
{
    // The file's first page starts with the file's header.
    const int header = number == 1 ? 100 : 0;
    const int usable = pages.usableSize();
    // Only a leaf of a table's b-tree is read. A short page or another type gives nothing at all,
    // whereas a bad cell is reported in its own entry.
    if (bytes.size() < usable || uchar(bytes.at(header)) != tableLeafPage)
        return std::nullopt;
    const int count = int(AsidePages::bigEndian(bytes, header + 3, 2));
    // Cells must begin past the 8-byte leaf header and its two-byte pointers.
    const int cellsFrom = header + 8 + 2 * count;
    if (cellsFrom > usable)
        return std::nullopt;
    QList<AsideCell> cells;
    cells.reserve(count);
    for (int index = 0; index < count; ++index) {
        AsideCell cell;
        const int at = int(AsidePages::bigEndian(bytes, header + 8 + 2 * index, 2));
        // A pointer into the header, into the pointer array, or past the usable bytes is not
        // followed.
        const auto size = at >= cellsFrom && at < usable ? sqliteVarint(bytes, at, usable) : std::nullopt;
        const auto id = size ? sqliteVarint(bytes, at + size->second, usable) : std::nullopt;
        if (!size || !id || size->first < 0) {
            cell.why = QStringLiteral("its cell lies outside its page");
            // The cell is still listed, without an id, so the result keeps one entry per pointer
            // in page order.
            cells << cell;
            continue;
        }
        cell.id = id->first;
        // The payload starts right after the size and id varints.
        const QByteArray payload =
            payloadOf(pages, bytes, at + size->second + id->second, size->first, cell.why);
        // The record is decoded only when its payload was read whole; otherwise values stays empty
        // and why gives the cause.
        if (cell.why.isEmpty())
            cell.values = recordOf(payload, cell.why);
        cells << cell;
    }
    return cells;
}

} // namespace tessaro
