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
// chose to replace): the bills and bookings still to settle in them, now back in the
// queue.
struct AsideBillRecovery
{
    struct FromFile
    {
        // The file's name, in the database's folder.
        QString name;
        // Bills put back in the queue, each under its own client reference.
        int recovered = 0;
        // Refused bills (also those reopened on a counter) put back as they were, with the
        // server's reason and their lines, for the clerk to settle.
        int refused = 0;
        // Bookings other than bills (payments and other records) put back as they were.
        int otherBookings = 0;
        // Bills still queued in the file that the server has booked or refused since,
        // as a newer database recorded: never sent again.
        int settledElsewhere = 0;
        // The rows, spans of rows and pages that could not be read, each named by its ids
        // or page and why.
        QStringList unreadable;
        // Why the file could not be read at all; empty when it could.
        QString fileProblem;
        // What SQLite's own check of the file finds wrong; empty when it finds nothing.
        // Bills may then be missing beyond those named.
        QString damage;
        // Where the file lies.
        QString path;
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

// Puts every row still to settle in files moved aside (bills and other bookings that
// wait, whether or not the server may have seen them, and refused bills, reopened on a
// counter or not) back in the queue of the open database, as they were stored: their
// client references and keys, status, reasons and lines with them, so the server never
// books one twice and the clerk finds each where it was. Rows the server booked, or the
// clerk set aside, are only remembered. Of two copies of one reference in two files, the
// one further along its way is carried. Every row of a file that can be read whole is
// read, whatever its id and however many damaged pages lie around it, and only such a
// row is carried or remembered as settled; every row, span of rows or page that cannot
// be read is named (see AsideFileContents). A file is read once when nothing in it was
// left unread, and at every start while something was, together with the files it had
// read; each reference is carried at most once, however
// often a file is read and however many fresh starts follow: what was read, carried and
// settled is remembered in the open database, and carried on from every file read into
// it, so a row taken out by its answer after it was carried never comes back. The files
// are never changed, nor anything made beside them. Nothing found gives an empty result.
QCoro::Task<AsideBillRecovery> recoverAsideBills(LocalDb &db);

} // namespace tessaro
