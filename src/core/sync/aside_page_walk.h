#pragma once

#include <functional>
#include <limits>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tessaro {

class AsidePages;

// A leaf of the queue's b-tree and the ids its parents give it: no row of it lies
// outside that span. A leaf found by a look through the file's pages has no parent,
// and so every id.
struct AsideLeaf
{
    quint32 page = 0;
    qint64 first = std::numeric_limits<qint64>::min();
    qint64 last = std::numeric_limits<qint64>::max();
};

// A page of the queue's b-tree that cannot be followed, and the span of ids below it.
struct AsideDamage
{
    quint32 page = 0;
    qint64 first = std::numeric_limits<qint64>::min();
    qint64 last = std::numeric_limits<qint64>::max();
    QString why;
};

// A table as the file's list of tables names it: its first page, and its columns in
// order.
struct AsideTable
{
    quint32 root = 0;
    QStringList columns;
};

// The queue's pages as its b-tree leads to them, from its root down, in id order.
struct AsidePageWalk
{
    QList<AsideLeaf> leaves;
    QList<AsideDamage> damage;
    // Every page the walk read, damaged or not.
    QSet<quint32> reached;
    // The interior pages it followed, each with the span of ids below it.
    QList<AsideDamage> interiors;

    // Walks the b-tree from `root`. A page that is no page of a table's b-tree, a page
    // reached twice, a child pointer to the file's first page or outside the file, an
    // interior page whose cells do not fit it or lie out of order, and a tree deeper than
    // any file has, are damage: the span below them is named. An interior page whose
    // cells do not account for its bytes as SQLite's check counts them is damage too,
    // though its children are followed: a cell it lost may lead to rows no other holds.
    static AsidePageWalk walk(AsidePages &pages, quint32 root);

    // The table `name` as the file's list of tables (from its first page on) gives it,
    // read without SQLite, for a file SQLite refuses whole (one cut short); nothing when
    // it cannot be found so.
    static std::optional<AsideTable> findTable(AsidePages &pages, const QString &name);

    // The leaves of a table's b-tree that no page of the walk leads to, and which are
    // not free pages, that `isQueueLeaf` takes for the queue's (by the shape of their
    // rows), as SQLite's own recovery finds them: rows below a damaged page.
    QList<AsideLeaf> lostLeaves(AsidePages &pages,
                                const std::function<bool(quint32, const QByteArray &)> &isQueueLeaf) const;
};

} // namespace tessaro
