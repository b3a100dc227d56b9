#pragma once

#include <algorithm>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace tessaro::test {

// Statements straight on a closed database file, from the test's thread; the value of
// the last one's first column.
inline QVariant onClosedFile(const QString &path, const QStringList &statements)
{
    static int counter = 0;
    const QString name = QStringLiteral("test-raw-%1").arg(++counter);
    QVariant last;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            for (const QString &statement : statements) {
                QSqlQuery query(db);
                if (query.exec(statement) && query.next())
                    last = query.value(0);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return last;
}

// Overwrites the first page of `table` in the closed file at `path` with bytes that are
// no page at all: the file still opens and reads its other tables, as a file damaged by
// a failing disk past its first page does. False when the page cannot be written.
inline bool damageTable(const QString &path, const QString &table)
{
    const int pageSize = onClosedFile(path, {QStringLiteral("PRAGMA page_size")}).toInt();
    const int rootPage =
        onClosedFile(path,
                     {QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table)})
            .toInt();
    if (pageSize <= 0 || rootPage <= 1)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(rootPage - 1) * pageSize))
        return false;
    return file.write(QByteArray(pageSize, char(0xA5))) == pageSize;
}

// Overwrites the last page of the closed file at `path`, which must be a page of `table`
// that is not its first (the file's rows of `table` were written last, over more than
// one page): its first page and the other tables still read. False when that is not
// so or the page cannot be written.
inline bool damageLaterPageOf(const QString &path, const QString &table)
{
    const int pageSize = onClosedFile(path, {QStringLiteral("PRAGMA page_size")}).toInt();
    const int pageCount = onClosedFile(path, {QStringLiteral("PRAGMA page_count")}).toInt();
    const int rootPage =
        onClosedFile(path,
                     {QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table)})
            .toInt();
    // The table's first page leads to its other pages, which were written after every
    // other table's.
    const QVariant maxRootPage =
        onClosedFile(path, {QStringLiteral("SELECT max(rootpage) FROM sqlite_master")});
    if (pageSize <= 0 || rootPage <= 1 || pageCount <= maxRootPage.toInt() + 1 || pageCount == rootPage)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(pageCount - 1) * pageSize))
        return false;
    return file.write(QByteArray(pageSize, char(0xA5))) == pageSize;
}

// Overwrites, in the closed file at `path`, the page of a table's rows that holds a copy of
// `marker` (past the file's first page) with bytes that are no page at all: the rows of
// that page cannot be read, those of every other page can. False when no such page is
// found or it cannot be written.
inline bool damagePageHolding(const QString &path, const QByteArray &marker)
{
    const int pageSize = onClosedFile(path, {QStringLiteral("PRAGMA page_size")}).toInt();
    QFile file(path);
    if (pageSize <= 0 || !file.open(QIODevice::ReadWrite))
        return false;
    // The page of the table's rows, not of an index that holds the same text.
    constexpr char tableLeaf = 0x0D;
    const QByteArray bytes = file.readAll();
    for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
        const qint64 page = at / pageSize * pageSize;
        if (page == 0 || bytes.at(page) != tableLeaf)
            continue;
        return file.seek(page) && file.write(QByteArray(pageSize, char(0xA5))) == pageSize;
    }
    return false;
}

// Makes, on the last page of the closed file at `path` that holds a table's rows with
// `marker` (an index's pages may lie after it), the first free block of the page start
// inside the cell that holds `marker`: every row still reads, and only SQLite's own
// check of the file sees that a byte is used twice. False when no such page is found
// or it cannot be written.
inline bool overlapFreeBlockOnLastPage(const QString &path, const QByteArray &marker)
{
    constexpr char tableLeaf = 0x0D;
    const int pageSize = onClosedFile(path, {QStringLiteral("PRAGMA page_size")}).toInt();
    const int pageCount = onClosedFile(path, {QStringLiteral("PRAGMA page_count")}).toInt();
    QFile file(path);
    if (pageSize <= 0 || pageCount < 2 || !file.open(QIODevice::ReadWrite))
        return false;
    for (int index = pageCount - 1; index > 0; --index) {
        if (!file.seek(qint64(index) * pageSize))
            return false;
        QByteArray page = file.read(pageSize);
        const qsizetype at = page.indexOf(marker);
        if (page.size() != pageSize || page.at(0) != tableLeaf || at < 8 || at + 8 > pageSize)
            continue;
        // A free block: the next one's offset (none), then its own size, 8 bytes.
        const quint16 block = quint16(at + 4);
        const char header[] = {0, 0, 0, 8};
        page.replace(block, 4, header, 4);
        page[1] = char(block >> 8);
        page[2] = char(block & 0xFF);
        return file.seek(qint64(index) * pageSize) && file.write(page) == pageSize;
    }
    return false;
}

// The bytes of page `page` of the closed file at `path` (pages count from 1), and a way
// to write them back.
inline QByteArray pageBytes(const QString &path, int page)
{
    const int pageSize = onClosedFile(path, {QStringLiteral("PRAGMA page_size")}).toInt();
    QFile file(path);
    if (pageSize <= 0 || page < 1 || !file.open(QIODevice::ReadOnly) || !file.seek(qint64(page - 1) * pageSize))
        return {};
    return file.read(pageSize);
}

inline bool writePage(const QString &path, int page, const QByteArray &bytes)
{
    QFile file(path);
    return page >= 1 && file.open(QIODevice::ReadWrite) && file.seek(qint64(page - 1) * bytes.size())
           && file.write(bytes) == bytes.size();
}

inline int rootPageOf(const QString &path, const QString &table)
{
    return onClosedFile(path,
                        {QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '%1'").arg(table)})
        .toInt();
}

// The page the `index`th cell of page `page` (an interior page of a table's b-tree) of
// the closed file at `path` leads to; 0 when the page is no such page or has no such
// cell.
inline int childOf(const QString &path, int page, int index)
{
    constexpr char interior = 0x05;
    const QByteArray bytes = pageBytes(path, page);
    if (bytes.size() < 12 || bytes.at(0) != interior
        || index >= ((uchar(bytes.at(3)) << 8) | uchar(bytes.at(4))))
        return 0;
    const int cell = (uchar(bytes.at(12 + 2 * index)) << 8) | uchar(bytes.at(13 + 2 * index));
    return int((quint32(uchar(bytes.at(cell))) << 24) | (quint32(uchar(bytes.at(cell + 1))) << 16)
               | (quint32(uchar(bytes.at(cell + 2))) << 8) | quint32(uchar(bytes.at(cell + 3))));
}

// Makes the `index`th cell of the interior page `page` lead to page `target` instead.
inline bool pointChildAt(const QString &path, int page, int index, int target)
{
    QByteArray bytes = pageBytes(path, page);
    if (childOf(path, page, index) == 0)
        return false;
    const int cell = (uchar(bytes.at(12 + 2 * index)) << 8) | uchar(bytes.at(13 + 2 * index));
    for (int i = 0; i < 4; ++i)
        bytes[cell + i] = char(quint32(target) >> (24 - 8 * i));
    return writePage(path, page, bytes);
}

// Makes the pointer to the cell that holds `marker`, on the page of a table's rows that
// holds it, point past the end of its page: the page itself reads, that row does not.
inline bool pointCellPastItsPage(const QString &path, const QByteArray &marker)
{
    constexpr char tableLeaf = 0x0D;
    const int pageSize = onClosedFile(path, {QStringLiteral("PRAGMA page_size")}).toInt();
    const int pageCount = onClosedFile(path, {QStringLiteral("PRAGMA page_count")}).toInt();
    for (int page = 2; pageSize > 0 && page <= pageCount; ++page) {
        QByteArray bytes = pageBytes(path, page);
        const qsizetype at = bytes.indexOf(marker);
        if (at < 0 || bytes.at(0) != tableLeaf)
            continue;
        // The cell that starts last before the marker holds it.
        const int cells = (uchar(bytes.at(3)) << 8) | uchar(bytes.at(4));
        int holder = -1;
        int holderStart = 0;
        for (int cell = 0; cell < cells; ++cell) {
            const int start = (uchar(bytes.at(8 + 2 * cell)) << 8) | uchar(bytes.at(9 + 2 * cell));
            if (start <= at && start > holderStart) {
                holder = cell;
                holderStart = start;
            }
        }
        if (holder < 0)
            return false;
        const quint16 past = quint16(std::min(pageSize + 8, 0xFFFF));
        bytes[8 + 2 * holder] = char(past >> 8);
        bytes[9 + 2 * holder] = char(past & 0xFF);
        return writePage(path, page, bytes);
    }
    return false;
}

// Makes the first overflow page of `table`'s rows in the closed file at `path` name
// itself as the next: the chain of a row too large for its page loops. False when no
// row of `table` overflows its page.
inline bool loopFirstOverflowPage(const QString &path, const QString &table)
{
    const int page =
        onClosedFile(path, {QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = "
                                           "'overflow' ORDER BY path LIMIT 1")
                                .arg(table)})
            .toInt();
    QByteArray bytes = pageBytes(path, page);
    if (page <= 1 || bytes.size() < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(quint32(page) >> (24 - 8 * i));
    return writePage(path, page, bytes);
}

// What SQLite's own quick check says of a copy of the closed file at `path`: "ok" for
// a file it finds whole.
inline QString quickCheck(const QString &path)
{
    QTemporaryDir copy;
    const QString file = copy.filePath(QStringLiteral("check.db"));
    if (!QFile::copy(path, file))
        return QStringLiteral("no copy");
    const QVariant said = onClosedFile(file, {QStringLiteral("PRAGMA quick_check")});
    return said.isNull() ? QStringLiteral("no answer") : said.toString();
}

} // namespace tessaro::test
