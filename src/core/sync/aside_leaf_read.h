#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tessaro {

class AsidePages;

// One cell of a leaf of a table's b-tree, as its page holds it: the id of its row and
// the values of its record, or why they cannot be read.
struct AsideCell
{
    // None when not even the id can be read.
    std::optional<qint64> id;
    // In the table's order of columns, as stored: text as QString, a blob as QByteArray,
    // a number as qint64 or double, nothing as a null QVariant. Older rows of a table
    // that got a column later hold fewer.
    QVariantList values;
    // Empty when the record was read whole.
    QString why;
};

// The cells of `bytes`, page `number` of the file that `pages` reads, in the page's
// order; nothing when the page is no leaf of a table, or its list of cells does not fit
// it. A cell that lies outside its page, a record that runs past its page or its
// overflow pages, and overflow pages that loop or lie outside the file, are named.
std::optional<QList<AsideCell>> readLeafCells(AsidePages &pages, quint32 number, const QByteArray &bytes);

// What SQLite's own check of a page finds wrong with `bytes`, page `number` of a
// table's b-tree (a leaf or an interior page) in the file that `pages` reads: its cells,
// free blocks and fragments must account for its content area with no byte used twice,
// its chain of free blocks must rise inside it, and its ids must rise strictly. Empty
// when it finds nothing. A page that passes may still lose no row without a trace: a
// cell pointer lowered or doubled leaves bytes no cell accounts for.
QString tablePageFault(AsidePages &pages, quint32 number, const QByteArray &bytes);

// The type byte of a leaf of a table's b-tree, and of an interior page of one.
inline constexpr uchar tableLeafPage = 0x0D;
inline constexpr uchar tableInteriorPage = 0x05;

// SQLite's variable-length integer at `at` in `bytes`, with the bytes it takes; nothing
// when it runs past `end`.
std::optional<std::pair<qint64, int>> sqliteVarint(const QByteArray &bytes, int at, int end);

} // namespace tessaro
