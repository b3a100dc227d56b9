#include "core/sync/aside_bill_recovery.h"

#include <atomic>
#include <limits>
#include <memory>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUrl>

#include "base/iso_date_time.h"
#include "base/owner_only.h"
#include "core/storage/database_problem.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "core/sync/offline_sync_queue_service.h"

namespace tessaro {

namespace {

// The most unreadable ranges named one by one in the notice.
constexpr int namedRowsAtMost = 10;

// A bill is known by the reference a push sends it under; any other row (a booking, or
// a bill without one, which no push can send) by its key.
const QString refColumn =
    QStringLiteral("CASE WHEN sync_type = 'invoice_create' AND json_valid(payload_json) "
                   "AND json_type(payload_json, '$.clientRef') = 'text' "
                   "THEN json_extract(payload_json, '$.clientRef') ELSE request_key END");

// The queue's rows that recovery looks at, whatever their kind: those still to send (by
// the push, or, when the server may have seen them, again under their first key), and
// those the server booked or refused, which no older file may send again.
const QString rowColumns =
    QStringLiteral("SELECT id, sync_type, request_key, payload_json, created_at, status, %1 AS client_ref, "
                   "CASE WHEN json_valid(payload_json) THEN json_extract(payload_json, '$.tenantId') END "
                   "AS tenant FROM offline_sync_queue")
        .arg(refColumn);

struct StoredBill
{
    QString ref;
    // "invoice_create" for a bill; bookings of other kinds go back as they were too.
    QString syncType;
    QString requestKey;
    QString payload;
    QString createdAt;
    std::optional<qint64> tenant;
    // Kept as it was: a bill the server may have seen goes again only under its first
    // key, never by the push.
    QString status;
};

// A file that a database remembers having read.
struct ReadFile
{
    QString name;
    QString readAt;
    int recovered = 0;
    QString problem;
};

struct FileContents
{
    QList<StoredBill> pending;
    // References the file holds as booked or refused ("synced", "failed"), its own rows
    // and those it carried on from the files it read.
    QHash<QString, QString> settled;
    // The files it had read.
    QList<ReadFile> read;
    QStringList unreadable;
    QString problem;
};

std::optional<qint64> tenantOf(const QVariant &value)
{
    bool ok = false;
    const qint64 tenant = value.toLongLong(&ok);
    return value.isNull() || !ok ? std::nullopt : std::optional<qint64>(tenant);
}

void take(const sql::Row &row, FileContents &contents)
{
    const QString status = row.value(QStringLiteral("status")).toString();
    const QString ref = row.value(QStringLiteral("client_ref")).toString();
    if (status != OfflineSyncQueueService::pendingStatus
        && status != OfflineSyncQueueService::unconfirmedStatus) {
        contents.settled.insert(ref, status);
        return;
    }
    contents.pending << StoredBill{ref,
                                   row.value(QStringLiteral("sync_type")).toString(),
                                   row.value(QStringLiteral("request_key")).toString(),
                                   row.value(QStringLiteral("payload_json")).toString(),
                                   row.value(QStringLiteral("created_at")).toString(),
                                   tenantOf(row.value(QStringLiteral("tenant"))),
                                   status};
}

// A file is remembered as read only once every row of it was read: one with rows that
// could not be read is read again at every start, and its notice said again, for as
// long as it lies beside the database. Older clients remembered such a file with its
// problem.
const QString readWhole = QStringLiteral("(problem IS NULL OR problem = '')");

bool hasTable(QSqlDatabase &db, const QString &table)
{
    return sql::scalar(db,
                       QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                       {table})
               .toInt()
           > 0;
}

// What a database remembers of the files read into it and of the bills settled in the
// databases before it.
void readMemory(QSqlDatabase &file, FileContents &contents)
{
    try {
        if (hasTable(file, QStringLiteral("recovered_files"))) {
            for (const sql::Row &row : sql::select(
                     file, QStringLiteral("SELECT name, read_at, recovered, problem FROM recovered_files "
                                          "WHERE ")
                               + readWhole))
                contents.read << ReadFile{row.value(QStringLiteral("name")).toString(),
                                          row.value(QStringLiteral("read_at")).toString(),
                                          row.value(QStringLiteral("recovered")).toInt(),
                                          row.value(QStringLiteral("problem")).toString()};
        }
        if (hasTable(file, QStringLiteral("settled_bills"))) {
            for (const sql::Row &row :
                 sql::select(file, QStringLiteral("SELECT client_ref, status FROM settled_bills")))
                contents.settled.insert(row.value(QStringLiteral("client_ref")).toString(),
                                        row.value(QStringLiteral("status")).toString());
        }
    } catch (const DbError &error) {
        contents.unreadable << QStringLiteral("what it remembers of earlier files (%1)").arg(error.message());
    }
}

// How far a read of the queue got: the id of the last row it took, and what stopped it
// before the end.
struct ReadSoFar
{
    std::optional<qint64> lastId;
    std::optional<QString> stoppedBy;
};

// Takes the rows from id `first` on, in order, until the end or a row that cannot be
// read.
ReadSoFar readRowsFrom(QSqlDatabase &file, qint64 first, FileContents &contents)
{
    // The statement's columns, in its order.
    static const QStringList names{QStringLiteral("id"),          QStringLiteral("sync_type"),
                                   QStringLiteral("request_key"), QStringLiteral("payload_json"),
                                   QStringLiteral("created_at"),  QStringLiteral("status"),
                                   QStringLiteral("client_ref"),  QStringLiteral("tenant")};
    ReadSoFar read;
    try {
        sql::Kept rows(file, rowColumns + QStringLiteral(" WHERE id >= ? ORDER BY id"), {first});
        while (rows.next()) {
            sql::Row row;
            for (int column = 0; column < names.size(); ++column)
                row.insert(names.at(column), rows.value(column));
            take(row, contents);
            read.lastId = row.value(QStringLiteral("id")).toLongLong();
        }
    } catch (const DbError &error) {
        read.stoppedBy = error.message();
    }
    return read;
}

// Whether the first row from id `first` on (or the want of one) can be read whole.
bool readsFrom(QSqlDatabase &file, qint64 first)
{
    try {
        sql::Kept row(file, rowColumns + QStringLiteral(" WHERE id >= ? ORDER BY id LIMIT 1"), {first});
        row.next();
        return true;
    } catch (const DbError &) {
        return false;
    }
}

// The first id after `unreadable` from which the queue reads again; none when it never
// does. A damaged page holds the rows of one span of ids, and a look-up of any id in it
// fails: the span's end is found by doubling the step, then halving it.
std::optional<qint64> nextReadableId(QSqlDatabase &file, qint64 unreadable)
{
    qint64 failing = unreadable;
    qint64 step = 1;
    std::optional<qint64> reading;
    while (!reading) {
        if (failing > std::numeric_limits<qint64>::max() - step)
            return std::nullopt;
        const qint64 next = failing + step;
        if (readsFrom(file, next))
            reading = next;
        else
            failing = next;
        step = step > std::numeric_limits<qint64>::max() / 2 ? step : step * 2;
    }
    while (*reading - failing > 1) {
        const qint64 middle = failing + (*reading - failing) / 2;
        if (readsFrom(file, middle))
            reading = middle;
        else
            failing = middle;
    }
    return reading;
}

QString rowsNamed(qint64 first, std::optional<qint64> last, const QString &why)
{
    if (!last)
        return QStringLiteral("rows from %1 on (%2)").arg(QString::number(first), why);
    if (*last <= first)
        return QStringLiteral("row %1 (%2)").arg(QString::number(first), why);
    return QStringLiteral("rows %1 to %2 (%3)").arg(QString::number(first), QString::number(*last), why);
}

// Every row of the queue that can be read, whatever its id; each span of ids that
// cannot be read (a damaged page) is named, and reading goes on past it.
void readQueue(QSqlDatabase &file, FileContents &contents)
{
    // A file that is no database, or whose list of tables cannot be read, cannot be read
    // at all.
    if (!hasTable(file, QStringLiteral("offline_sync_queue")))
        throw DbError(QStringLiteral("it holds no queue of bills"));
    qint64 first = std::numeric_limits<qint64>::min();
    // The highest id the file ever gave a row, to name a span that runs to the end.
    std::optional<qint64> highest;
    while (true) {
        const ReadSoFar read = readRowsFrom(file, first, contents);
        if (!read.stoppedBy)
            return;
        if (read.lastId) {
            // Reading on from the next id meets the damage again, with nothing read.
            first = *read.lastId + 1;
            continue;
        }
        if (!highest) {
            try {
                highest = sql::scalar(file, QStringLiteral("SELECT seq FROM sqlite_sequence "
                                                           "WHERE name = 'offline_sync_queue'"))
                              .toLongLong();
            } catch (const DbError &) {
                highest = 0;
            }
        }
        // Ids start at 1: a span from before the first row read starts there.
        const qint64 named = first == std::numeric_limits<qint64>::min() ? 1 : first;
        const std::optional<qint64> resumed = nextReadableId(file, first);
        std::optional<qint64> last = resumed ? std::optional<qint64>(*resumed - 1) : std::nullopt;
        if (!resumed && *highest >= named)
            last = highest;
        contents.unreadable << rowsNamed(named, last, *read.stoppedBy);
        if (!resumed)
            return;
        first = *resumed;
    }
}

bool hasContent(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() && info.size() > 0;
}

// Reads the bills and the memory of the file at `path` without writing anything at or
// beside it: SQLite makes a "-shm" (and a "-wal") beside a file it opens, even read
// only. A file on its own is read as immutable; one with rows still in its "-wal" (or
// a transaction to undo in its "-journal") is copied with them into a private folder,
// and the copy is read, so that those rows count as SQLite would count them.
FileContents readFile(const QString &path)
{
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("tessaro-aside-%1").arg(++counter);
    FileContents contents;
    std::unique_ptr<QTemporaryDir> copy;
    QString databaseName =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?immutable=1");
    QString options = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
    if (hasContent(path + QStringLiteral("-wal")) || hasContent(path + QStringLiteral("-journal"))) {
        copy = std::make_unique<QTemporaryDir>();
        const QString target = copy->isValid() ? copy->filePath(QStringLiteral("aside.db")) : QString();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            if (target.isEmpty()
                || (QFileInfo::exists(path + suffix) && !QFile::copy(path + suffix, target + suffix))) {
                contents.problem = QStringLiteral("it could not be copied to a private folder to be read");
                return contents;
            }
            if (QFileInfo::exists(target + suffix))
                keepToOwner(target + suffix);
        }
        databaseName = target;
        options.clear();
    }
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        file.setDatabaseName(databaseName);
        file.setConnectOptions(options);
        try {
            if (!file.open())
                throw DbError(file.lastError().text());
            readQueue(file, contents);
            readMemory(file, contents);
        } catch (const DbError &error) {
            contents.problem = error.message();
        }
        sql::dropKept(file);
        file.close();
    }
    QSqlDatabase::removeDatabase(name);
    return contents;
}

void createMemory(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS recovered_files ("
                                 "name TEXT PRIMARY KEY, "
                                 "read_at TEXT NOT NULL, "
                                 "recovered INTEGER NOT NULL, "
                                 "problem TEXT)"));
    // Bills that an earlier database held as booked or refused: its file may be lost
    // with the next fresh start, what it settled must not be.
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS settled_bills ("
                                 "client_ref TEXT PRIMARY KEY, "
                                 "status TEXT NOT NULL)"));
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
    FileContents contents;
};

AsideBillRecovery recover(QSqlDatabase &db, const QString &databasePath)
{
    AsideBillRecovery result;
    const QStringList names = DatabaseProblem::asideNames(databasePath);
    if (names.isEmpty())
        return result;
    const QDir folder = QFileInfo(databasePath).absoluteDir();
    createMemory(db);

    QSet<QString> read = columnSet(db, QStringLiteral("SELECT name FROM recovered_files WHERE ") + readWhole);
    // Whatever the open queue holds is not queued again; what any database held as
    // booked or refused is not sent again.
    QSet<QString> queued;
    QSet<QString> pendingHere;
    QHash<QString, QString> settled;
    for (const sql::Row &row : sql::select(
             db, QStringLiteral("SELECT %1 AS client_ref, status FROM offline_sync_queue").arg(refColumn))) {
        const QString ref = row.value(QStringLiteral("client_ref")).toString();
        const QString status = row.value(QStringLiteral("status")).toString();
        queued.insert(ref);
        if (status == OfflineSyncQueueService::syncedStatus
            || status == OfflineSyncQueueService::failedStatus)
            settled.insert(ref, status);
        else
            pendingHere.insert(ref);
    }
    const QSet<QString> remembered = columnSet(db, QStringLiteral("SELECT client_ref FROM settled_bills"));
    // What the open database settled itself travels in its own queue.
    const QSet<QString> settledHere(settled.keyBegin(), settled.keyEnd());
    QList<ReadFile> carried;

    // Newest first: a newer file names the older ones it has read already, and those
    // are not read again.
    QList<Found> found;
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (read.contains(*name))
            continue;
        read.insert(*name);
        Found file{*name, readFile(folder.filePath(*name))};
        for (const ReadFile &earlier : std::as_const(file.contents.read)) {
            if (!read.contains(earlier.name)) {
                read.insert(earlier.name);
                carried << earlier;
            }
        }
        for (auto ref = file.contents.settled.cbegin(); ref != file.contents.settled.cend(); ++ref)
            settled.insert(ref.key(), ref.value());
        found.prepend(std::move(file));
    }
    if (found.isEmpty())
        return result;

    const std::optional<qint64> tenant =
        tenantOf(sql::scalar(db, QStringLiteral("SELECT tenant_id FROM session ORDER BY id LIMIT 1")));
    result.signedInTenant = tenant;
    const QString now = utcTimestamp(QDateTime::currentDateTimeUtc());
    sql::inTransaction(db, [&] {
        QSet<QString> known = queued;
        // Oldest file first, each in its own order: the queue sends the oldest first.
        for (const Found &file : std::as_const(found)) {
            AsideBillRecovery::FromFile told;
            told.name = file.name;
            told.unreadable = file.contents.unreadable;
            told.fileProblem = file.contents.problem;
            for (const StoredBill &bill : file.contents.pending) {
                if (settled.contains(bill.ref) || remembered.contains(bill.ref)) {
                    if (!pendingHere.contains(bill.ref))
                        ++told.settledElsewhere;
                    continue;
                }
                if (known.contains(bill.ref))
                    continue;
                known.insert(bill.ref);
                const sql::Kept insert(
                    db,
                    QStringLiteral("INSERT INTO offline_sync_queue "
                                   "(sync_type, request_key, payload_json, status, created_at) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {bill.syncType, bill.requestKey, bill.payload, bill.status, bill.createdAt});
                if (bill.syncType != OfflineSyncQueueService::invoiceCreate) {
                    ++told.otherBookings;
                    continue;
                }
                ++told.recovered;
                if (bill.tenant)
                    ++result.recoveredByTenant[*bill.tenant];
                else
                    ++result.recoveredWithoutTenant;
            }
            if (told.unreadable.isEmpty() && told.fileProblem.isEmpty())
                carried << ReadFile{file.name, now, told.recovered, QString()};
            if (told.recovered > 0 || told.otherBookings > 0 || told.settledElsewhere > 0
                || !told.unreadable.isEmpty() || !told.fileProblem.isEmpty())
                result.files << told;
        }
        for (const ReadFile &file : std::as_const(carried)) {
            const sql::Kept remember(
                db,
                QStringLiteral("INSERT OR REPLACE INTO recovered_files "
                               "(name, read_at, recovered, problem) VALUES (?, ?, ?, ?)"),
                {file.name, file.readAt, file.recovered, file.problem});
        }
        for (auto ref = settled.cbegin(); ref != settled.cend(); ++ref) {
            if (remembered.contains(ref.key()) || settledHere.contains(ref.key()))
                continue;
            const sql::Kept remember(
                db, QStringLiteral("INSERT OR IGNORE INTO settled_bills (client_ref, status) VALUES (?, ?)"),
                {ref.key(), ref.value()});
        }
    });
    return result;
}

QString billCount(int count)
{
    return count == 1 ? QStringLiteral("1 recovered bill")
                      : QStringLiteral("%1 recovered bills").arg(QString::number(count));
}

} // namespace

int AsideBillRecovery::recoveredCount() const
{
    int count = 0;
    for (const FromFile &file : files)
        count += file.recovered;
    return count;
}

QString AsideBillRecovery::text() const
{
    QStringList parts;
    for (const FromFile &file : files) {
        if (file.recovered > 0) {
            parts << (file.recovered == 1
                          ? QStringLiteral("1 queued bill was recovered from \"%1\".").arg(file.name)
                          : QStringLiteral("%1 queued bills were recovered from \"%2\".")
                                .arg(QString::number(file.recovered), file.name));
        }
        if (file.otherBookings > 0) {
            parts << (file.otherBookings == 1
                          ? QStringLiteral("1 other queued booking (a payment or another record) was "
                                           "recovered from \"%1\"; it waits as it was, under its own key.")
                                .arg(file.name)
                          : QStringLiteral("%1 other queued bookings (payments and other records) were "
                                           "recovered from \"%2\"; they wait as they were, under their own "
                                           "keys.")
                                .arg(QString::number(file.otherBookings), file.name));
        }
        if (file.settledElsewhere > 0) {
            parts << (file.settledElsewhere == 1
                          ? QStringLiteral("1 bill still queued in \"%1\" is not sent again: the server has "
                                           "already booked or refused it.")
                                .arg(file.name)
                          : QStringLiteral(
                                "%1 bills still queued in \"%2\" are not sent again: the server has "
                                "already booked or refused them.")
                                .arg(QString::number(file.settledElsewhere), file.name));
        }
        if (!file.fileProblem.isEmpty()) {
            parts << QStringLiteral(
                         "\"%1\" could not be read, so bills still queued in it could not be "
                         "recovered. It is kept as it is, and read again at the next start. Details: %2")
                         .arg(file.name, file.fileProblem);
        }
        if (!file.unreadable.isEmpty()) {
            QStringList named = file.unreadable.mid(0, namedRowsAtMost);
            if (file.unreadable.size() > namedRowsAtMost)
                named << QStringLiteral("and %1 more").arg(file.unreadable.size() - namedRowsAtMost);
            parts << QStringLiteral("Some bills in \"%1\" could not be read and were not recovered: %2. "
                                    "The file is kept as it is, and read again at the next start.")
                         .arg(file.name, named.join(QStringLiteral("; ")));
        }
    }
    if (recoveredCount() == 0)
        return parts.join(QStringLiteral("\n\n"));
    // A push sends only the bills of the business signed in (and those that name none).
    if (signedInTenant) {
        const int sent = recoveredWithoutTenant + recoveredByTenant.value(*signedInTenant);
        if (sent > 0)
            parts << QStringLiteral("%1 will be sent to the server for this business.").arg(billCount(sent));
        for (auto other = recoveredByTenant.cbegin(); other != recoveredByTenant.cend(); ++other) {
            if (other.key() == *signedInTenant)
                continue;
            parts << QStringLiteral("%1 of another business (no. %2) %3 until a user of that business signs "
                                    "in on this client; %4 not sent before then.")
                         .arg(billCount(other.value()), QString::number(other.key()),
                              other.value() == 1 ? QStringLiteral("waits") : QStringLiteral("wait"),
                              other.value() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
        }
    } else {
        for (auto business = recoveredByTenant.cbegin(); business != recoveredByTenant.cend(); ++business) {
            parts << QStringLiteral(
                         "%1 of business no. %2 will be sent once a user of that business signs in "
                         "on this client.")
                         .arg(billCount(business.value()), QString::number(business.key()));
        }
        if (recoveredWithoutTenant > 0)
            parts << QStringLiteral("%1 will be sent once any user signs in on this client.")
                         .arg(billCount(recoveredWithoutTenant));
    }
    parts << QStringLiteral("Recovered bills are sent to the server under their own references, so "
                            "none is booked twice.");
    return parts.join(QStringLiteral("\n\n"));
}

QCoro::Task<AsideBillRecovery> recoverAsideBills(LocalDb &db)
{
    const QString path = db.path();
    co_return co_await db.run([path](QSqlDatabase &connection) { return recover(connection, path); });
}

} // namespace tessaro
