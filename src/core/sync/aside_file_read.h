#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/sync/aside_stored_row.h"

namespace tessaro {

// A file that a database remembers having read whole.
struct AsideReadFile
{
    QString name;
    QString readAt;
    int recovered = 0;
    QString problem;

    // Of the files a database remembers, those read whole. Older clients remembered a
    // file with rows that could not be read too, with its problem: such a file is read
    // again at every start, and its notice said again, for as long as it lies beside the
    // database.
    static inline const QString readWhole = QStringLiteral("(problem IS NULL OR problem = '')");
};

// What a file moved aside holds, as far as it can be read.
struct AsideFileContents
{
    // Every row of its queue read whole, whatever its status, in id order.
    QList<AsideStoredRow> rows;
    // References that the databases before it settled and it remembers.
    QHash<QString, QString> settled;
    // References it carried over from the files it read: one of them that its queue no
    // longer holds was answered there.
    QSet<QString> carried;
    // The files it had read whole.
    QList<AsideReadFile> read;
    // Each row, span of rows or page that could not be read, named with why.
    QStringList unreadable;
    // What SQLite's own check of the file finds wrong, in its words; empty when it finds
    // nothing. A file it finds damaged may hide rows no page read shows, however whole
    // the rows read look.
    QString damage;
    // Whether every row of its queue was read whole, and SQLite finds nothing wrong.
    bool wholeQueue = true;
    // Why the file could not be read at all; empty when it could.
    QString problem;

    // Reads the file at `path` without writing anything at or beside it: SQLite makes a
    // "-shm" (and a "-wal") beside a file it opens, even read only. A file on its own is
    // read as immutable; one with rows still in its "-wal" (or a transaction to undo in
    // its "-journal") is copied with them into a private folder, and the copy is read,
    // so that those rows count as SQLite would count them.
    //
    // The queue's rows are read from the file's pages, down its b-tree: each cell of
    // each leaf is read on its own, so damage costs only the rows it holds. When the tree
    // cannot be followed (a damaged page, a child pointer astray, a page reached twice),
    // the file's other pages are looked through for leaves of the queue, and the rows on
    // them are read too. Whatever cannot be read (a cell, an overflow chain, a row whose
    // status, body, reference or business is not what this client writes, the ids below
    // a damaged page that no leaf holds) is named, and then the queue is not whole.
    // SQLite's own check of the file judges it too: a page it names is read as damaged,
    // and a file it finds anything wrong with is not whole, whatever the pages showed.
    static AsideFileContents readAt(const QString &path);
};

} // namespace tessaro
