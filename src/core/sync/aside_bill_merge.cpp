#include "core/sync/aside_bill_merge.h"

#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "base/iso_date_time.h"
#include "core/storage/database_problem.h"
#include "core/storage/sql.h"
#include "core/sync/aside_file_read.h"
#include "core/sync/offline_sync_queue_service.h"
#include "core/sync/queue_moves.h"

namespace tessaro {

namespace {

// A bill is known by the reference a push sends it under; any other row (a booking, or
// a bill without one, which no push can send) by its key.
const QString refColumn =
    QStringLiteral("CASE WHEN sync_type = 'invoice_create' AND json_valid(payload_json) "
                   "AND json_type(payload_json, '$.clientRef') = 'text' "
                   "THEN json_extract(payload_json, '$.clientRef') ELSE request_key END");

// How far along a row has gone, in the one order of a row's states: of two copies of
// one bill in two files, the one further along is the later word on it.
const int settledReach = queue_moves::progress(queue_moves::State::synced);
const int refusedReach = queue_moves::progress(queue_moves::State::refused);

// How far along a status text a database holds puts its row. A status this client does
// not know counts as settled: such a row is remembered, never sent.
int reachOf(const QString &status)
{
    const std::optional<queue_moves::State> state = queue_moves::stateOf(status);
    return state ? queue_moves::progress(*state) : settledReach;
}

QSet<QString> columnSet(QSqlDatabase &db, const QString &statement)
{
    QSet<QString> values;
    for (const QVariant &value : sql::column(db, statement))
        values.insert(value.toString());
    return values;
}

struct Found
{
    QString name;
    AsideFileContents contents;
};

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

// Keeps `seen` as the furthest state of its reference: a further one wins, and of two
// alike the one with a row to carry, then the newer file's (seen first).
void consider(QHash<QString, Furthest> &furthest, const QString &ref, const Furthest &seen)
{
    const auto known = furthest.constFind(ref);
    if (known == furthest.cend() || seen.reach > known->reach
        || (seen.reach == known->reach && seen.row && !known->row))
        furthest.insert(ref, seen);
}

} // namespace

AsideBillRecovery mergeAsideFiles(QSqlDatabase &db, const QString &databasePath)
{
    AsideBillRecovery result;
    const QStringList names = DatabaseProblem::asideNames(databasePath);
    if (names.isEmpty())
        return result;
    const QDir folder = QFileInfo(databasePath).absoluteDir();

    QSet<QString> read =
        columnSet(db, QStringLiteral("SELECT name FROM recovered_files WHERE ") + AsideReadFile::readWhole);
    // Whatever the open queue holds is not queued again; what it holds as answered or
    // refused, or remembers as settled elsewhere, keeps an older copy from going again.
    QHash<QString, QString> here;
    for (const sql::Row &row : sql::select(
             db, QStringLiteral("SELECT %1 AS client_ref, status FROM offline_sync_queue").arg(refColumn)))
        here.insert(row.value(QStringLiteral("client_ref")).toString(),
                    row.value(QStringLiteral("status")).toString());
    const QSet<QString> remembered = columnSet(db, QStringLiteral("SELECT client_ref FROM settled_bills"));
    // Carried over at an earlier start: here still, or answered here since.
    const QSet<QString> carriedBefore = columnSet(db, QStringLiteral("SELECT client_ref FROM carried_bills"));
    QList<AsideReadFile> carriedFiles;

    // Newest first: a newer file names the older ones it has read already, and those
    // are not read again, unless its own queue cannot be read whole: a row it carried
    // from them may lie where it cannot be read, and wait in them still.
    QList<Found> found;
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (read.contains(*name))
            continue;
        read.insert(*name);
        Found file{*name, AsideFileContents::readAt(folder.filePath(*name))};
        if (!file.contents.wholeQueue) {
            found.prepend(std::move(file));
            continue;
        }
        for (const AsideReadFile &earlier : std::as_const(file.contents.read)) {
            if (!read.contains(earlier.name)) {
                read.insert(earlier.name);
                carriedFiles << earlier;
            }
        }
        found.prepend(std::move(file));
    }
    if (found.isEmpty())
        return result;

    // The furthest state of every reference the files hold or remember, newest file
    // first.
    QHash<QString, Furthest> furthest;
    for (int index = int(found.size()) - 1; index >= 0; --index) {
        const AsideFileContents &contents = found.at(index).contents;
        QSet<QString> held;
        for (const AsideStoredRow &row : contents.rows) {
            held.insert(row.ref);
            consider(furthest, row.ref, Furthest{queue_moves::progress(row.state), &row, index, false, row.status});
        }
        // A bill only remembered as refused has no row to carry: nothing sends it.
        for (auto ref = contents.settled.cbegin(); ref != contents.settled.cend(); ++ref)
            consider(furthest, ref.key(),
                     Furthest{std::max(reachOf(ref.value()), refusedReach), nullptr, index, false, ref.value()});
        // Only a queue read whole tells that a row it carried is gone: one that could
        // not be read may still wait there.
        if (contents.wholeQueue) {
            for (const QString &ref : contents.carried) {
                if (!held.contains(ref))
                    consider(furthest, ref, Furthest{settledReach, nullptr, index, true, QString()});
            }
        }
    }

    const auto tenant = sql::scalar(db, QStringLiteral("SELECT tenant_id FROM session ORDER BY id LIMIT 1"));
    bool tenantRead = false;
    const qint64 tenantId = tenant.toLongLong(&tenantRead);
    if (!tenant.isNull() && tenantRead)
        result.signedInTenant = tenantId;
    const QString now = utcTimestamp(QDateTime::currentDateTimeUtc());
    QList<AsideBillRecovery::FromFile> told;
    for (const Found &file : std::as_const(found)) {
        AsideBillRecovery::FromFile from;
        from.name = file.name;
        from.unreadable = file.contents.unreadable;
        from.fileProblem = file.contents.problem;
        told << from;
    }
    sql::inTransaction(db, [&] {
        QSet<QString> done;
        QSet<QString> carriedNow;
        // Oldest file first, each in its own order: the queue sends the oldest first.
        for (int index = 0; index < found.size(); ++index) {
            for (const AsideStoredRow &row : found.at(index).contents.rows) {
                if (!queue_moves::unsettled(row.state) || done.contains(row.ref))
                    continue;
                done.insert(row.ref);
                if (carriedBefore.contains(row.ref))
                    continue;
                const auto held = here.constFind(row.ref);
                if (held != here.cend() || remembered.contains(row.ref)) {
                    // Answered or refused here, or in a database before: not again.
                    if (held == here.cend() || reachOf(*held) >= refusedReach)
                        ++told[index].settledElsewhere;
                    continue;
                }
                const Furthest &last = furthest[row.ref];
                if (last.reach == settledReach || !last.row) {
                    ++told[index].settledElsewhere;
                    continue;
                }
                const AsideStoredRow &bill = *last.row;
                const sql::Kept insert(
                    db,
                    QStringLiteral("INSERT INTO offline_sync_queue (sync_type, request_key, payload_json, "
                                   "status, created_at, failure_reason, settled_note) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {bill.syncType, bill.requestKey, bill.payload, bill.status, bill.createdAt,
                     bill.failureReason, bill.settledNote});
                carriedNow.insert(row.ref);
                AsideBillRecovery::FromFile &source = told[last.file];
                if (bill.syncType != OfflineSyncQueueService::invoiceCreate) {
                    ++source.otherBookings;
                } else if (last.reach >= refusedReach) {
                    ++source.refused;
                } else {
                    ++source.recovered;
                    if (bill.tenant)
                        ++result.recoveredByTenant[*bill.tenant];
                    else
                        ++result.recoveredWithoutTenant;
                }
            }
        }
        for (int index = 0; index < found.size(); ++index) {
            const AsideBillRecovery::FromFile &from = told.at(index);
            // Read whole only when nothing in it was left unread.
            if (from.unreadable.isEmpty() && from.fileProblem.isEmpty())
                carriedFiles << AsideReadFile{from.name, now, from.recovered, QString()};
            if (from.recovered > 0 || from.refused > 0 || from.otherBookings > 0 || from.settledElsewhere > 0
                || !from.unreadable.isEmpty() || !from.fileProblem.isEmpty())
                result.files << from;
        }
        for (const AsideReadFile &file : std::as_const(carriedFiles)) {
            const sql::Kept remember(
                db,
                QStringLiteral("INSERT OR REPLACE INTO recovered_files "
                               "(name, read_at, recovered, problem) VALUES (?, ?, ?, ?)"),
                {file.name, file.readAt, file.recovered, file.problem});
        }
        // What any file settled is remembered, and so is what a database answered after
        // carrying it, or what is carried now: the files that told it may be lost with
        // the next fresh start, or read again at it.
        for (auto ref = furthest.cbegin(); ref != furthest.cend(); ++ref) {
            if (here.contains(ref.key()) || carriedNow.contains(ref.key()))
                continue;
            if (ref->answered && !carriedBefore.contains(ref.key())) {
                const sql::Kept remember(
                    db, QStringLiteral("INSERT OR IGNORE INTO carried_bills (client_ref) VALUES (?)"),
                    {ref.key()});
            } else if (!ref->answered && (ref->reach == settledReach || !ref->row)
                       && !remembered.contains(ref.key())) {
                const sql::Kept remember(
                    db,
                    QStringLiteral("INSERT OR IGNORE INTO settled_bills (client_ref, status) VALUES (?, ?)"),
                    {ref.key(), ref->status});
            }
        }
        for (const QString &ref : std::as_const(carriedNow)) {
            const sql::Kept remember(
                db, QStringLiteral("INSERT OR IGNORE INTO carried_bills (client_ref) VALUES (?)"), {ref});
        }
    });
    return result;
}

} // namespace tessaro
