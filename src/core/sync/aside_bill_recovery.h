#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace tessaro {

class LocalDb;

// What the start found in database files moved aside before (a damaged file the user
// chose to replace): the bills still queued in them, now back in the queue.
struct AsideBillRecovery
{
    struct FromFile
    {
        // The file's name, in the database's folder.
        QString name;
        // Bills put back in the queue, each under its own client reference.
        int recovered = 0;
        // Rows that could not be read, each named with SQLite's words.
        QStringList unreadable;
        // Why the file could not be read at all; empty when it could.
        QString fileProblem;
    };
    QList<FromFile> files;

    bool isEmpty() const { return files.isEmpty(); }
    int recoveredCount() const;
    // The notice for the clerk: how many bills came from which file, and what could not
    // be read.
    QString text() const;
};

// Looks through the database's folder for files moved aside that the open database has
// not looked at yet, and puts the bills still pending in them back in its queue, as
// they were stored (their client references with them, so the server never books one
// twice). A file is read once: it is then remembered in the open database, and its
// bytes are never changed. Nothing found gives an empty result.
QCoro::Task<AsideBillRecovery> recoverAsideBills(LocalDb &db);

} // namespace tessaro
