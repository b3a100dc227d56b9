#pragma once

#include <optional>

#include <QList>
#include <QMap>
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
        // Bookings other than bills (payments and other records) put back as they were.
        int otherBookings = 0;
        // Bills still queued in the file that the server has booked or refused since,
        // as a newer database recorded: never sent again.
        int settledElsewhere = 0;
        // The spans of rows that could not be read, each named by its ids and SQLite's
        // words.
        QStringList unreadable;
        // Why the file could not be read at all; empty when it could.
        QString fileProblem;
    };
    QList<FromFile> files;
    // The business whose session the open database holds; none before anybody signed
    // in on it (a fresh database).
    std::optional<qint64> signedInTenant;
    // The recovered bills by the business they were made under; bills queued before
    // bills recorded their business are under none and go with any business.
    QMap<qint64, int> recoveredByTenant;
    int recoveredWithoutTenant = 0;

    bool isEmpty() const { return files.isEmpty(); }
    int recoveredCount() const;
    // The notice for the clerk: how many bills came from which file, which of them will
    // be sent and which wait for another business, and what could not be read.
    QString text() const;
};

// Puts the bills (and other bookings) still waiting in files moved aside back in the
// queue of the open database, as they were stored (their client references and keys
// with them, so the server never books one twice). Every row of a file is read,
// whatever its id; a span that cannot be read is named, and reading goes on past it. A
// file is read once when all of it could be read, and at every start while some of it
// cannot; a bill that any database held as
// sent or refused is never queued again, however many fresh starts follow: what was
// read and what was settled is remembered in the open database, and carried on from
// every file read into it. The files are never changed, nor anything made beside
// them. Nothing found gives an empty result.
QCoro::Task<AsideBillRecovery> recoverAsideBills(LocalDb &db);

} // namespace tessaro
