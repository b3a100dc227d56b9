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

// Keeps `seen` as the furthest state of its reference: a further one wins, and of two
// alike the one with a row to carry, then the newer file's (seen first).
void consider(QHash<QString, AsideBillMerge::Furthest> &furthest, const QString &ref,
              const AsideBillMerge::Furthest &seen)
{
    const auto known = furthest.constFind(ref);
    if (known == furthest.cend() || seen.reach > known->reach
        || (seen.reach == known->reach && seen.row && !known->row))
        furthest.insert(ref, seen);
}

} // namespace

AsideBillMerge::AsideBillMerge(QString databasePath)
    : _databasePath(std::move(databasePath))
{}

bool AsideBillMerge::remember(QSqlDatabase &db)
{
    _names = DatabaseProblem::asideNames(_databasePath);
    if (_names.isEmpty())
        return false;
    _read =
        columnSet(db, QStringLiteral("SELECT name FROM recovered_files WHERE ") + AsideReadFile::readWhole);
    // Whatever the open queue holds is not queued again; what it holds as answered or
    // refused, or remembers as settled elsewhere, keeps an older copy from going again.
    // Every row is known by its key, as every road of the queue knows it.
    for (const sql::Row &row :
         sql::select(db, QStringLiteral("SELECT request_key, status FROM offline_sync_queue")))
        _here.insert(row.value(QStringLiteral("request_key")).toString(),
                     row.value(QStringLiteral("status")).toString());
    _remembered = columnSet(db, QStringLiteral("SELECT client_ref FROM settled_bills"));
    // Carried over at an earlier start: here still, or answered here since.
    _carriedBefore = columnSet(db, QStringLiteral("SELECT client_ref FROM carried_bills"));
    const auto tenant = sql::scalar(db, QStringLiteral("SELECT tenant_id FROM session ORDER BY id LIMIT 1"));
    bool tenantRead = false;
    const qint64 tenantId = tenant.toLongLong(&tenantRead);
    if (!tenant.isNull() && tenantRead)
        _result.signedInTenant = tenantId;
    return true;
}

void AsideBillMerge::readFiles()
{
    const QDir folder = QFileInfo(_databasePath).absoluteDir();
    // Newest first: a newer file names the older ones it has read already, and those
    // are not read again, unless its own queue cannot be read whole: a row it carried
    // from them may lie where it cannot be read, and wait in them still.
    for (auto name = _names.crbegin(); name != _names.crend(); ++name) {
        if (_read.contains(*name))
            continue;
        _read.insert(*name);
        Found file{*name, AsideFileContents::readAt(folder.filePath(*name))};
        if (!file.contents.wholeQueue) {
            _found.prepend(std::move(file));
            continue;
        }
        for (const AsideReadFile &earlier : std::as_const(file.contents.read)) {
            if (!_read.contains(earlier.name)) {
                _read.insert(earlier.name);
                _carriedFiles << earlier;
            }
        }
        _found.prepend(std::move(file));
    }

    // The furthest state of every reference the files hold or remember, newest file
    // first.
    for (int index = int(_found.size()) - 1; index >= 0; --index) {
        const AsideFileContents &contents = _found.at(index).contents;
        QSet<QString> held;
        for (const AsideStoredRow &row : contents.rows) {
            held.insert(row.ref);
            consider(_furthest, row.ref,
                     Furthest{queue_moves::progress(row.state), &row, index, false, row.status});
        }
        // A bill only remembered as refused has no row to carry: nothing sends it.
        for (auto ref = contents.settled.cbegin(); ref != contents.settled.cend(); ++ref)
            consider(
                _furthest, ref.key(),
                Furthest{std::max(reachOf(ref.value()), refusedReach), nullptr, index, false, ref.value()});
        // Only a queue read whole tells that a row it carried is gone: one that could
        // not be read may still wait there.
        if (contents.wholeQueue) {
            for (const QString &ref : contents.carried) {
                if (!held.contains(ref))
                    consider(_furthest, ref, Furthest{settledReach, nullptr, index, true, QString()});
            }
        }
    }
    for (const Found &file : std::as_const(_found)) {
        AsideBillRecovery::FromFile from;
        from.name = file.name;
        from.unreadable = file.contents.unreadable;
        from.fileProblem = file.contents.problem;
        from.damage = file.contents.damage;
        from.path = QDir::toNativeSeparators(folder.filePath(file.name));
        _told << from;
    }
}

bool AsideBillMerge::carry(QSqlDatabase &db, int rows)
{
    if (_file >= _found.size())
        return false;
    // A step lost to a power cut is carried again at the next start: its rows and their
    // carried_bills marks go together, and the files stay unremembered until finish()
    // commits fully synced, which makes every step before it durable too. A sale typed
    // meanwhile then waits behind no sync of the disk but its own.
    sql::withoutWaitingForDisk(db, [&] { carryStep(db, rows); });
    return _file < _found.size();
}

void AsideBillMerge::carryStep(QSqlDatabase &db, int rows)
{
    sql::inTransaction(db, [&] {
        // Oldest file first, each in its own order: the queue sends the oldest first.
        for (int taken = 0; taken < rows && _file < _found.size(); ++taken) {
            const QList<AsideStoredRow> &inFile = _found.at(_file).contents.rows;
            if (_row >= inFile.size()) {
                ++_file;
                _row = 0;
                continue;
            }
            carryRow(db, inFile.at(_row++));
        }
    });
}

void AsideBillMerge::carryRow(QSqlDatabase &db, const AsideStoredRow &row)
{
    if (!queue_moves::unsettled(row.state) || _done.contains(row.ref))
        return;
    _done.insert(row.ref);
    if (_carriedBefore.contains(row.ref))
        return;
    const auto held = _here.constFind(row.ref);
    if (held != _here.cend() || _remembered.contains(row.ref)) {
        // Answered or refused here, or in a database before: not again.
        if (held == _here.cend() || reachOf(*held) >= refusedReach)
            ++_told[_file].settledElsewhere;
        return;
    }
    const Furthest &last = _furthest[row.ref];
    if (last.reach == settledReach || !last.row) {
        ++_told[_file].settledElsewhere;
        return;
    }
    const AsideStoredRow &bill = *last.row;
    const sql::Kept insert(
        db,
        QStringLiteral("INSERT INTO offline_sync_queue (sync_type, request_key, payload_json, "
                       "status, created_at, failure_reason, settled_note) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {bill.syncType, bill.requestKey, bill.payload, bill.status, bill.createdAt, bill.failureReason,
         bill.settledNote});
    // Remembered with its row, in the same step: a start cut short after this step
    // never carries it again.
    const sql::Kept remember(
        db, QStringLiteral("INSERT OR IGNORE INTO carried_bills (client_ref) VALUES (?)"), {row.ref});
    _carriedNow.insert(row.ref);
    AsideBillRecovery::FromFile &source = _told[last.file];
    if (bill.syncType != OfflineSyncQueueService::invoiceCreate) {
        ++source.otherBookings;
    } else if (last.reach >= refusedReach) {
        ++source.refused;
    } else {
        ++source.recovered;
        if (bill.tenant)
            ++_result.recoveredByTenant[*bill.tenant];
        else
            ++_result.recoveredWithoutTenant;
    }
}

AsideBillRecovery AsideBillMerge::finish(QSqlDatabase &db)
{
    if (_found.isEmpty())
        return std::move(_result);
    const QString now = utcTimestamp(QDateTime::currentDateTimeUtc());
    sql::inTransaction(db, [&] {
        for (const AsideBillRecovery::FromFile &from : std::as_const(_told)) {
            // Read whole only when nothing in it was left unread, and SQLite agrees.
            if (from.unreadable.isEmpty() && from.fileProblem.isEmpty() && from.damage.isEmpty())
                _carriedFiles << AsideReadFile{from.name, now, from.recovered, QString()};
            if (from.recovered > 0 || from.refused > 0 || from.otherBookings > 0 || from.settledElsewhere > 0
                || !from.unreadable.isEmpty() || !from.fileProblem.isEmpty() || !from.damage.isEmpty())
                _result.files << from;
        }
        for (const AsideReadFile &file : std::as_const(_carriedFiles)) {
            const sql::Kept remember(
                db,
                QStringLiteral("INSERT OR REPLACE INTO recovered_files "
                               "(name, read_at, recovered, problem) VALUES (?, ?, ?, ?)"),
                {file.name, file.readAt, file.recovered, file.problem});
        }
        // What any file settled is remembered, and so is what a database answered after
        // carrying it: the files that told it may be lost with the next fresh start, or
        // read again at it.
        for (auto ref = _furthest.cbegin(); ref != _furthest.cend(); ++ref) {
            if (_here.contains(ref.key()) || _carriedNow.contains(ref.key()))
                continue;
            if (ref->answered && !_carriedBefore.contains(ref.key())) {
                const sql::Kept remember(
                    db, QStringLiteral("INSERT OR IGNORE INTO carried_bills (client_ref) VALUES (?)"),
                    {ref.key()});
            } else if (!ref->answered && (ref->reach == settledReach || !ref->row)
                       && !_remembered.contains(ref.key())) {
                const sql::Kept remember(
                    db,
                    QStringLiteral("INSERT OR IGNORE INTO settled_bills (client_ref, status) VALUES (?, ?)"),
                    {ref.key(), ref->status});
            }
        }
    });
    return std::move(_result);
}

} // namespace tessaro
