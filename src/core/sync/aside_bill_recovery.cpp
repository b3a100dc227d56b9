#include "core/sync/aside_bill_recovery.h"

#include <atomic>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>

#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "core/sync/offline_sync_queue_service.h"
#include "shared/utils/debug_log.h"
#include "shared/utils/iso_date_time.h"

namespace tessaro {

namespace {

// The most rows named one by one in the notice.
constexpr int namedRowsAtMost = 10;
// How far rows are looked for one by one when the queue of a file cannot be read whole.
constexpr qint64 probedRowsAtMost = 100'000;

struct StoredBill
{
    QString requestKey;
    QString payload;
    QString createdAt;
};

struct FileContents
{
    QList<StoredBill> bills;
    QStringList unreadable;
    QString problem;
};

// The names a fresh start gives the file it moves aside (see DatabaseProblem::asidePath).
bool isAsideName(const QString &name, const QString &stem, const QString &suffix)
{
    static const QRegularExpression dated(QStringLiteral("^-\\d{4}-\\d\\d-\\d\\d-\\d{6}(-\\d+)?$"));
    if (!name.startsWith(stem) || !name.endsWith(suffix))
        return false;
    return dated.match(name.mid(stem.size(), name.size() - stem.size() - suffix.size())).hasMatch();
}

const QString pendingBillsStatement =
    QStringLiteral("SELECT id, request_key, payload_json, created_at FROM offline_sync_queue "
                   "WHERE status = 'pending' AND sync_type = 'invoice_create' ORDER BY id");

StoredBill billOf(const sql::Row &row)
{
    return {row.value(QStringLiteral("request_key")).toString(),
            row.value(QStringLiteral("payload_json")).toString(),
            row.value(QStringLiteral("created_at")).toString()};
}

// Reads the pending bills of the file at `path` without writing to it. Where the queue
// cannot be read whole (a damaged page), its rows are read one by one, and each one
// that fails is named.
FileContents readFile(const QString &path)
{
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("tessaro-aside-%1").arg(++counter);
    FileContents contents;
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        file.setDatabaseName(path);
        file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        try {
            if (!file.open())
                throw DbError(file.lastError().text());
            try {
                for (const sql::Row &row : sql::select(file, pendingBillsStatement))
                    contents.bills << billOf(row);
            } catch (const DbError &whole) {
                contents.bills.clear();
                const qint64 last =
                    sql::scalar(file, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = "
                                                     "'offline_sync_queue'"))
                        .toLongLong();
                for (qint64 id = 1; id <= std::min(last, probedRowsAtMost); ++id) {
                    try {
                        const sql::Rows rows = sql::select(
                            file,
                            QStringLiteral("SELECT id, request_key, payload_json, created_at, status, "
                                           "sync_type FROM offline_sync_queue WHERE id = ?"),
                            {id});
                        for (const sql::Row &row : rows) {
                            if (row.value(QStringLiteral("status")).toString()
                                    == OfflineSyncQueueService::pendingStatus
                                && row.value(QStringLiteral("sync_type")).toString()
                                       == OfflineSyncQueueService::invoiceCreate)
                                contents.bills << billOf(row);
                        }
                    } catch (const DbError &row) {
                        contents.unreadable
                            << QStringLiteral("row %1 (%2)").arg(QString::number(id), row.message());
                    }
                }
                if (last <= 0)
                    throw whole;
            }
        } catch (const DbError &error) {
            contents.problem = error.message();
        }
        file.close();
    }
    QSqlDatabase::removeDatabase(name);
    return contents;
}

void createRecoveredFiles(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS recovered_files ("
                                 "name TEXT PRIMARY KEY, "
                                 "read_at TEXT NOT NULL, "
                                 "recovered INTEGER NOT NULL, "
                                 "problem TEXT)"));
}

AsideBillRecovery recover(QSqlDatabase &db, const QString &databasePath)
{
    AsideBillRecovery result;
    const QFileInfo database(databasePath);
    const QString stem = database.completeBaseName();
    const QString suffix = database.suffix().isEmpty() ? QString() : QStringLiteral(".") + database.suffix();
    QStringList candidates;
    for (const QString &name : database.absoluteDir().entryList(QDir::Files, QDir::Name)) {
        if (isAsideName(name, stem, suffix))
            candidates << name;
    }
    if (candidates.isEmpty())
        return result;

    createRecoveredFiles(db);
    for (const QString &name : candidates) {
        if (sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM recovered_files WHERE name = ?"), {name})
                .toInt()
            > 0)
            continue;
        const FileContents contents = readFile(database.absoluteDir().filePath(name));
        AsideBillRecovery::FromFile found;
        found.name = name;
        found.unreadable = contents.unreadable;
        found.fileProblem = contents.problem;
        sql::inTransaction(db, [&] {
            for (const StoredBill &bill : contents.bills) {
                // A bill already back in the queue (or sent from it) is not queued again.
                const bool known = sql::scalar(db,
                                               QStringLiteral("SELECT COUNT(*) FROM offline_sync_queue "
                                                              "WHERE request_key = ? AND payload_json = ?"),
                                               {bill.requestKey, bill.payload})
                                       .toInt()
                                   > 0;
                if (known)
                    continue;
                sql::insert(db, QStringLiteral("offline_sync_queue"),
                            {{QStringLiteral("sync_type"), OfflineSyncQueueService::invoiceCreate},
                             {QStringLiteral("request_key"), bill.requestKey},
                             {QStringLiteral("payload_json"), bill.payload},
                             {QStringLiteral("status"), OfflineSyncQueueService::pendingStatus},
                             {QStringLiteral("created_at"), bill.createdAt}});
                ++found.recovered;
            }
            sql::insert(db, QStringLiteral("recovered_files"),
                        {{QStringLiteral("name"), name},
                         {QStringLiteral("read_at"), utcTimestamp(QDateTime::currentDateTimeUtc())},
                         {QStringLiteral("recovered"), found.recovered},
                         {QStringLiteral("problem"), contents.problem.isEmpty()
                                                         ? contents.unreadable.join(QStringLiteral("; "))
                                                         : contents.problem}});
        });
        if (found.recovered > 0 || !found.unreadable.isEmpty() || !found.fileProblem.isEmpty())
            result.files << found;
    }
    return result;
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
        if (!file.fileProblem.isEmpty()) {
            parts << QStringLiteral("\"%1\" could not be read, so bills still queued in it could not be "
                                    "recovered. It is kept as it is. Details: %2")
                         .arg(file.name, file.fileProblem);
        }
        if (!file.unreadable.isEmpty()) {
            QStringList named = file.unreadable.mid(0, namedRowsAtMost);
            if (file.unreadable.size() > namedRowsAtMost)
                named << QStringLiteral("and %1 more").arg(file.unreadable.size() - namedRowsAtMost);
            parts << QStringLiteral("Some bills in \"%1\" could not be read and were not recovered: %2. "
                                    "The file is kept as it is.")
                         .arg(file.name, named.join(QStringLiteral("; ")));
        }
    }
    if (recoveredCount() > 0)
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
