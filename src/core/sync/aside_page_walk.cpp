/*
 * Walks a SQLite table b-tree from a root page down. It records each leaf with the span of row ids
 * its parents allow, each interior page it follows, and each page it cannot follow together with
 * the span that page hides. Walker::walk recurses depth-first, left to right, narrowing the span
 * at each interior cell so that leaves come out in id order. The reached set is shared across the
 * whole walk, so a page met twice is damage. findTable runs the same walk from page 1 to read the
 * schema table and parse a CREATE TABLE statement into column names, and lostLeaves uses a
 * finished walk's reached set to look for leaves that no parent leads to.
 */
#include "core/sync/aside_page_walk.h"

#include <optional>

#include "core/sync/aside_leaf_read.h"
#include "core/sync/aside_pages.h"

namespace tessaro {

namespace {

struct Walker
{
    AsidePages &pages;
    AsidePageWalk &found;

    void damaged(quint32 page, qint64 first, qint64 last, const QString &why)
    {
        found.damage << AsideDamage{page, first, last, why};
    }

    void walk(quint32 page, qint64 first, qint64 last, int depth)
    {
        // No file SQLite writes comes near this depth.
        constexpr int deepest = 40;
        const QString number = QString::number(page);
        // The file's first page is the root of its list of tables, and no child.
        if (page == 1 && depth > 0) {
            damaged(page, first, last,
                    QStringLiteral("a page of the table leads to it, but it is the file's first page"));
            return;
        }
        // Checked before the page is read, so a cycle in child pointers ends at the page met
        // again.
        if (found.reached.contains(page)) {
            damaged(page, first, last, QStringLiteral("it is reached twice"));
            return;
        }
        const std::optional<QByteArray> bytes = pages.page(page);
        if (!bytes) {
            damaged(page, first, last, QStringLiteral("it lies outside the file"));
            return;
        }
        // Marked before the depth and type checks, so a page that proves damaged still counts as
        // reached and lostLeaves skips it.
        found.reached.insert(page);
        if (depth > deepest) {
            damaged(page, first, last, QStringLiteral("it lies deeper than any file has its pages"));
            return;
        }
        // The first page starts with the file's header.
        const int header = page == 1 ? 100 : 0;
        const uchar type = uchar(bytes->at(header));
        // A leaf is recorded without tablePageFault; here only interior pages get that check.
        if (type == tableLeafPage) {
            found.leaves << AsideLeaf{page, first, last};
            return;
        }
        const int cells = int(AsidePages::bigEndian(*bytes, header + 3, 2));
        // The 12-byte interior header plus two bytes per cell pointer must fit in the usable
        // bytes.
        if (type != tableInteriorPage || header + 12 + 2 * cells > pages.usableSize()) {
            damaged(page, first, last, QStringLiteral("it is no page of the table"));
            return;
        }
        // Each cell names a child and the highest id in it; the right-most child holds the
        // ids above the last cell's.
        QList<std::pair<quint32, qint64>> children;
        qint64 from = first;
        for (int cell = 0; cell < cells; ++cell) {
            const int at = int(AsidePages::bigEndian(*bytes, header + 12 + 2 * cell, 2));
            // A cell pointer must land past the pointer array and leave room for the four-byte
            // child number ahead of the key varint.
            const auto key = at >= header + 12 + 2 * cells && at + 4 < pages.usableSize()
                                 ? sqliteVarint(*bytes, at + 4, pages.usableSize())
                                 : std::nullopt;
            // Keys must rise strictly and stay within the span this page was given, so the
            // parent's span bounds every child below it.
            if (!key || key->first < from || key->first > last) {
                damaged(page, first, last, QStringLiteral("its list of rows is damaged"));
                return;
            }
            children.append({AsidePages::bigEndian(*bytes, at, 4), key->first});
            from = key->first;
            // At the largest id no higher key can follow, and adding one would overflow.
            if (from == std::numeric_limits<qint64>::max())
                break;
            ++from;
        }
        // A fault found here is recorded, but the children are still walked.
        const QString fault = tablePageFault(pages, page, *bytes);
        if (!fault.isEmpty())
            damaged(page, first, last, fault);
        // Recorded with an empty reason whether or not a fault was found, since the page was
        // followed.
        found.interiors << AsideDamage{page, first, last, QString()};
        from = first;
        for (const auto &[child, key] : std::as_const(children)) {
            // Each child covers the ids from one past the previous key up to its own key. With
            // span [min,max] and keys 10 and 20, the children get [min,10] and [11,20], and the
            // right-most child gets [21,max].
            walk(child, from, key, depth + 1);
            // A key at the largest id leaves no ids for any later child, including the right-most
            // one.
            if (key == std::numeric_limits<qint64>::max())
                return;
            from = key + 1;
        }
        // The right-most child's page number sits at header + 8.
        walk(AsidePages::bigEndian(*bytes, header + 8, 4), from, last, depth + 1);
    }
};

// The names of the columns a CREATE TABLE statement gives, in order.
QStringList columnsOf(const QString &statement)
{
    const qsizetype open = statement.indexOf(QLatin1Char('('));
    const qsizetype close = statement.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        return {};
    QStringList columns;
    // depth counts nested brackets, so commas inside a type or a constraint, such as
    // DECIMAL(10,2), do not split a part.
    int depth = 0;
    qsizetype from = open + 1;
    const auto take = [&](qsizetype to) {
        const QString part = statement.mid(from, to - from).trimmed();
        // The name is the first space-separated word of each part, with double quotes and
        // backticks removed.
        const QString name =
            part.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('"')).remove(QLatin1Char('`'));
        static const QStringList constraints{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                             QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                             QStringLiteral("FOREIGN")};
        // A part starting with a table-constraint keyword names no column: "CREATE TABLE q (id
        // INTEGER, body TEXT, UNIQUE(id, body))" gives id and body.
        if (!name.isEmpty() && !constraints.contains(name.toUpper()))
            columns << name;
    };
    for (qsizetype at = open + 1; at < close; ++at) {
        const QChar c = statement.at(at);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            take(at);
            from = at + 1;
        }
    }
    // The last part has no comma after it.
    take(close);
    return columns;
}

} // namespace

AsidePageWalk AsidePageWalk::walk(AsidePages &pages, quint32 root)
{
    AsidePageWalk found;
    // The root is given the whole id range, as no parent narrows it.
    Walker{pages, found}.walk(root, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                              0);
    return found;
}

std::optional<AsideTable> AsidePageWalk::findTable(AsidePages &pages, const QString &name)
{
    // The list of tables: type, name, table name, root page, statement.
    const AsidePageWalk schema = walk(pages, 1);
    for (const AsideLeaf &leaf : schema.leaves) {
        const std::optional<QByteArray> bytes = pages.page(leaf.page);
        const std::optional<QList<AsideCell>> cells =
            bytes ? readLeafCells(pages, leaf.page, *bytes) : std::nullopt;
        for (const AsideCell &cell : cells.value_or(QList<AsideCell>())) {
            // A schema row holds five values; only a row of type "table", with the name asked for
            // and an integer root page, is taken.
            if (cell.values.size() != 5 || cell.values.at(0).toString() != QLatin1String("table")
                || cell.values.at(1).toString() != name || cell.values.at(3).typeId() != QMetaType::LongLong)
                continue;
            const qint64 root = cell.values.at(3).toLongLong();
            const QStringList columns = columnsOf(cell.values.at(4).toString());
            // Page 1 is the schema itself and page numbers are 32 bits, so other roots are skipped
            // and the search goes on.
            if (root > 1 && root <= std::numeric_limits<quint32>::max() && !columns.isEmpty())
                return AsideTable{quint32(root), columns};
        }
    }
    return std::nullopt;
}

QList<AsideLeaf>
AsidePageWalk::lostLeaves(AsidePages &pages,
                          const std::function<bool(quint32, const QByteArray &)> &isQueueLeaf) const
{
    QList<AsideLeaf> lost;
    const QSet<quint32> free = pages.freePages();
    // The search starts at page 2, so every page it reads has no file header and carries its type
    // byte at offset 0.
    for (quint32 page = 2; page <= pages.pageCount(); ++page) {
        if (reached.contains(page) || free.contains(page))
            continue;
        const std::optional<QByteArray> bytes = pages.page(page);
        if (bytes && uchar(bytes->at(0)) == tableLeafPage && isQueueLeaf(page, *bytes))
            lost << AsideLeaf{page};
    }
    return lost;
}

} // namespace tessaro
