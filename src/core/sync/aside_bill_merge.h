#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/sync/aside_bill_recovery.h"
#include "core/sync/aside_file_read.h"

namespace tessaro {

// Reads every file moved aside beside the database at a path that the open database has
// not read whole, and puts the furthest copy of each row still to settle into its
// queue, once; remembers in the open database what the files settled and what was
// carried, and which files were read whole (see recoverAsideBills). The steps that
// touch the open database run on its thread, each short; the files are read between
// them, on any other.
class AsideBillMerge
{
public:
    // The furthest any file has seen a reference go: the row to carry, when it is one
    // still to settle.
    struct Furthest
    {
        int reach = 0;
        const AsideStoredRow *row = nullptr;
        int file = 0;
        // Settled by an answer that took its row out of a database that had carried it:
        // remembered as carried, so that no older copy comes back.
        bool answered = false;
        QString status;
    };

    explicit AsideBillMerge(QString databasePath);

    // What the open database `db` knows of the files and the bills; false when no file
    // lies aside.
    bool remember(QSqlDatabase &db);
    // Reads the files the open database has not read whole, page by page.
    void readFiles();
    // Carries up to `rows` more of the rows read into `db`, in one transaction; false
    // once every row is carried.
    bool carry(QSqlDatabase &db, int rows);
    // Remembers in `db` the files read whole and the references settled; what was found.
    AsideBillRecovery finish(QSqlDatabase &db);

private:
    struct Found
    {
        QString name;
        AsideFileContents contents;
    };

    void carryStep(QSqlDatabase &db, int rows);
    void carryRow(QSqlDatabase &db, const AsideStoredRow &row);

    QString _databasePath;
    QStringList _names;
    QSet<QString> _read;
    QHash<QString, QString> _here;
    QSet<QString> _remembered;
    QSet<QString> _carriedBefore;
    QList<AsideReadFile> _carriedFiles;
    QList<Found> _found;
    QHash<QString, Furthest> _furthest;
    QList<AsideBillRecovery::FromFile> _told;
    AsideBillRecovery _result;
    // The next row to carry: its file, and its place in it.
    int _file = 0;
    qsizetype _row = 0;
    QSet<QString> _done;
    QSet<QString> _carriedNow;
};

} // namespace tessaro
