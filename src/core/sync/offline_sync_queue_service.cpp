#include "core/sync/offline_sync_queue_service.h"

#include <cmath>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include "base/app_error.h"
#include "base/iso_date_time.h"
#include "core/storage/local_db.h"

namespace tessaro {

const Provider<OfflineSyncQueueService>
    offlineSyncQueueServiceProvider("offlineSyncQueueServiceProvider", [](ProviderContainer &c) {
        return std::make_shared<OfflineSyncQueueService>(c.readShared(localDbProvider));
    });

namespace {

// JSON has no NaN or infinity, and Qt would write them as null: a bill with such an
// amount is refused here rather than stored with the amount silently gone. Values are
// looked at in place: only numbers are read, never a copy of a text.
void requireFiniteIn(const QJsonObject &object);
void requireFiniteIn(const QJsonArray &array);

void requireFiniteIn(const QJsonValueConstRef value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        if (!std::isfinite(value.toDouble()))
            throw AppError(QStringLiteral("The bill holds a number that JSON cannot carry."));
        break;
    case QJsonValue::Object:
        requireFiniteIn(value.toObject());
        break;
    case QJsonValue::Array:
        requireFiniteIn(value.toArray());
        break;
    default:
        break;
    }
}

void requireFiniteIn(const QJsonObject &object)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        requireFiniteIn(it.value());
}

void requireFiniteIn(const QJsonArray &array)
{
    for (auto it = array.constBegin(); it != array.constEnd(); ++it)
        requireFiniteIn(*it);
}

} // namespace

OfflineSyncQueueService::OfflineSyncQueueService(std::shared_ptr<LocalDb> db)
    : _db(std::move(db))
{}

void OfflineSyncQueueService::requireFinite(const QJsonObject &payload)
{
    requireFiniteIn(payload);
}

QCoro::Task<qint64> OfflineSyncQueueService::enqueue(QJsonObject payload, QString requestKey)
{
    requireFinite(payload);
    co_return co_await enqueueText(QJsonDocument(payload).toJson(QJsonDocument::Compact),
                                   std::move(requestKey));
}

QCoro::Task<qint64> OfflineSyncQueueService::enqueueText(QByteArray payloadJson, QString requestKey,
                                                         QString status)
{
    const QVariantList values{
        invoiceCreate,
        requestKey,
        // Bound as text, never as bytes: SQLite would keep bytes as a blob.
        QString::fromUtf8(payloadJson),
        status,
        utcTimestamp(QDateTime::currentDateTimeUtc()),
    };
    co_return co_await _db->run([values](QSqlDatabase &db) {
        // Kept prepared: every sale writes its bill here before it is sent, while the
        // counter waits. Outside a transaction the row commits when the
        // statement is reset; the driver resets an INSERT once it has run, and the Kept
        // resets it again as it ends, so the row is committed before this job returns.
        const sql::Kept insert(db,
                               QStringLiteral("INSERT INTO offline_sync_queue "
                                              "(sync_type, request_key, payload_json, status, created_at) "
                                              "VALUES (?, ?, ?, ?, ?)"),
                               values);
        return insert.lastInsertId();
    });
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::pendingByType(std::optional<qint64> tenantId)
{
    return rowsOfTenant(pendingStatus, tenantId);
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::unconfirmedByType(std::optional<qint64> tenantId)
{
    return rowsOfTenant(unconfirmedStatus, tenantId);
}

QCoro::Task<int> OfflineSyncQueueService::waitingCount(std::optional<qint64> tenantId)
{
    const QVariantList values{pendingStatus, unconfirmedStatus, invoiceCreate,
                              tenantId ? QVariant(*tenantId) : QVariant()};
    co_return co_await _db->run([values](QSqlDatabase &db) {
        return sql::scalar(db,
                           QStringLiteral("SELECT COUNT(*) FROM offline_sync_queue "
                                          "WHERE status IN (?, ?) AND sync_type = ? "
                                          "AND json_valid(payload_json) "
                                          "AND (json_extract(payload_json, '$.tenantId') IS NULL "
                                          "OR json_extract(payload_json, '$.tenantId') = ?)"),
                           values)
            .toInt();
    });
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::rowsOfTenant(QString status, std::optional<qint64> tenantId)
{
    // Without a tenant the comparison is with NULL, which matches nothing: only rows
    // that carry no tenant are then read.
    const QVariantList values{
        status,
        invoiceCreate,
        tenantId ? QVariant(*tenantId) : QVariant(),
        batchSize,
    };
    co_return co_await _db->run([values](QSqlDatabase &db) {
        return sql::select(
            db,
            QStringLiteral("SELECT id, sync_type, request_key, payload_json, status, created_at "
                           "FROM offline_sync_queue "
                           "WHERE status = ? AND sync_type = ? "
                           // A row whose text is not JSON stops SQLite's JSON
                           // functions, and with them the whole read: it is read
                           // whatever its tenant, for the push to set it aside.
                           "AND CASE WHEN json_valid(payload_json) "
                           "THEN (json_extract(payload_json, '$.tenantId') IS NULL "
                           "OR json_extract(payload_json, '$.tenantId') = ?) "
                           "ELSE 1 END "
                           "ORDER BY id ASC LIMIT ?"),
            values);
    });
}

namespace {

const QString billColumns = QStringLiteral(
    "SELECT id, request_key, payload_json, created_at, failure_reason FROM offline_sync_queue ");

// Every bill of `tenantId` (or of no tenant) in one of two statuses, oldest first. Rows
// whose text is not JSON are left out: they name no tenant, and hold no bill to show.
sql::Rows billsOfTenant(QSqlDatabase &db, const QVariantList &twoStatusesKindAndTenant)
{
    return sql::select(db,
                       billColumns
                           + QStringLiteral("WHERE status IN (?, ?) AND sync_type = ? "
                                            "AND json_valid(payload_json) "
                                            "AND (json_extract(payload_json, '$.tenantId') IS NULL "
                                            "OR json_extract(payload_json, '$.tenantId') = ?) "
                                            "ORDER BY id ASC"),
                       twoStatusesKindAndTenant);
}

} // namespace

QCoro::Task<sql::Rows> OfflineSyncQueueService::refusedBills(std::optional<qint64> tenantId)
{
    const QVariantList values{failedStatus, failedStatus, invoiceCreate,
                              tenantId ? QVariant(*tenantId) : QVariant()};
    co_return co_await _db->run([values](QSqlDatabase &db) { return billsOfTenant(db, values); });
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::waitingBills(std::optional<qint64> tenantId)
{
    const QVariantList values{pendingStatus, unconfirmedStatus, invoiceCreate,
                              tenantId ? QVariant(*tenantId) : QVariant()};
    co_return co_await _db->run([values](QSqlDatabase &db) { return billsOfTenant(db, values); });
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::billsByReference(QStringList references)
{
    if (references.isEmpty())
        co_return sql::Rows{};
    // One bound array, however many references: no text of theirs reaches the statement.
    const QString list = QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(references)).toJson(QJsonDocument::Compact));
    co_return co_await _db->run([list](QSqlDatabase &db) {
        return sql::select(db,
                           billColumns
                               + QStringLiteral("WHERE request_key IN (SELECT value FROM json_each(?)) "
                                                "AND sync_type = ? ORDER BY id ASC"),
                           {list, invoiceCreate});
    });
}

QCoro::Task<bool> OfflineSyncQueueService::settleRefused(QString reference, QString status,
                                                         std::optional<QString> note)
{
    const sql::Row columns{
        {QStringLiteral("status"), status},
        {settledNoteColumn, note ? QVariant(*note) : QVariant(QMetaType(QMetaType::QString))},
    };
    const QVariantList where{reference, failedStatus, invoiceCreate};
    co_return co_await _db->run([columns, where](QSqlDatabase &db) {
        return sql::update(db, QStringLiteral("offline_sync_queue"), columns,
                           QStringLiteral("request_key = ? AND status = ? AND sync_type = ?"), where)
               > 0;
    });
}

QJsonObject OfflineSyncQueueService::decodePayload(const sql::Row &row)
{
    const QVariant stored = row.value(QStringLiteral("payload_json"));
    if (stored.isNull())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        throw AppError(QStringLiteral("The queued bill is not valid JSON: ") + error.errorString());
    if (!document.isObject())
        throw TypeError(QStringLiteral("The queued bill is not a JSON object."));
    return document.object();
}

QCoro::Task<bool> OfflineSyncQueueService::setStatus(QString ref, QString from, QString status)
{
    co_return co_await setStatuses(
        {StatusChange{std::move(ref), std::move(from), std::move(status), std::nullopt}})
        > 0;
}

QCoro::Task<bool> OfflineSyncQueueService::remove(QString ref, QString from)
{
    const QVariantList values{ref, from, invoiceCreate};
    // The answer that settled the bill is waiting on this: a lost removal only sends the
    // bill again under its first key, so it does not wait for the disk.
    co_return co_await _db->run([values](QSqlDatabase &db) {
        return sql::withoutWaitingForDisk(db, [&] {
            const sql::Kept erase(db,
                                  QStringLiteral("DELETE FROM offline_sync_queue "
                                                 "WHERE request_key = ? AND status = ? AND sync_type = ?"),
                                  values);
            return erase.rowsAffected() > 0;
        });
    });
}

QCoro::Task<std::optional<sql::Row>> OfflineSyncQueueService::rowOf(QString ref, QString status)
{
    const QVariantList values{ref, status, invoiceCreate};
    const sql::Rows rows = co_await _db->run([values](QSqlDatabase &db) {
        return sql::select(
            db,
            QStringLiteral("SELECT id, sync_type, request_key, payload_json, status, created_at "
                           "FROM offline_sync_queue "
                           "WHERE request_key = ? AND status = ? AND sync_type = ? "
                           "ORDER BY id ASC LIMIT 1"),
            values);
    });
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<int> OfflineSyncQueueService::setStatuses(QList<StatusChange> changes)
{
    if (changes.isEmpty())
        co_return 0;
    co_return co_await _db->run([changes = std::move(changes)](QSqlDatabase &db) {
        int moved = 0;
        // One commit for the whole push: with FULL sync each commit waits for the disk.
        sql::inTransaction(db, [&] {
            for (const StatusChange &change : changes) {
                const sql::Kept update(
                    db,
                    QStringLiteral("UPDATE offline_sync_queue SET status = ?, failure_reason = ? "
                                   "WHERE request_key = ? AND status = ? AND sync_type = ?"),
                    {change.status,
                     change.reason ? QVariant(*change.reason) : QVariant(QMetaType(QMetaType::QString)),
                     change.ref, change.from, invoiceCreate});
                moved += update.rowsAffected();
            }
        });
        return moved;
    });
}

} // namespace tessaro
