#include "core/sync/offline_sync_queue_service.h"

#include <cmath>

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSqlDriver>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "base/iso_date_time.h"
#include "core/storage/local_db.h"
#include "core/sync/queue_business.h"
#include "core/sync/queue_moves.h"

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

// Whether a row holds a bill this client can read and trust as it is: an object whose
// invoice is an object and whose client reference is the key its row is kept under. Every
// other row is listed as one that could not be read on this computer, whatever its status:
// no row is hidden, and none is called refused for what this computer cannot read.
// SQLite's JSON functions stop the whole statement at a text that is not JSON, so they
// look only at text that is; a test that cannot be made counts as unreadable.
const QString readableRow =
    QStringLiteral("coalesce(CASE WHEN json_valid(payload_json) THEN json_type(payload_json) = 'object' "
                   "AND json_type(payload_json, '$.invoice') = 'object' "
                   "AND json_type(payload_json, '$.clientRef') = 'text' "
                   "AND json_extract(payload_json, '$.clientRef') = request_key END, 0)");

// Whether the table of moves holds the move of a row from one status to another (empty:
// the row is taken out); a move it does not hold, or a status it does not know, is
// refused and logged.
bool moveHeld(const QString &ref, const QString &from, const QString &to)
{
    const auto before = queue_moves::stateOf(from);
    const auto after = to.isEmpty() ? std::optional(queue_moves::State::absent) : queue_moves::stateOf(to);
    if (before && after && queue_moves::allows(*before, *after))
        return true;
    debugLine(QStringLiteral("DEBUG: A queued row may not move from \"") + from + QStringLiteral("\" to \"")
              + (to.isEmpty() ? QStringLiteral("(removed)") : to) + QStringLiteral("\"; it stays: ") + ref);
    return false;
}

// The same for one of the clerk's acts, which the table names: `status` must be where
// `act` moves a row in `from`.
bool clerkMoveHeld(const QString &ref, queue_moves::State from, queue_moves::Event act, const QString &status)
{
    const std::optional<queue_moves::State> to = queue_moves::move(from, act);
    if (to && queue_moves::statusText(*to) == status)
        return true;
    debugLine(QStringLiteral("DEBUG: A queued row may not move from \"") + queue_moves::statusText(from)
              + QStringLiteral("\" to \"") + status + QStringLiteral("\" by ") + queue_moves::nameOf(act)
              + QStringLiteral("; it stays: ") + ref);
    return false;
}

// The references given as one bound value, however many there are: no text of theirs
// reaches the statement.
QString listOf(const QStringList &references)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(references)).toJson(QJsonDocument::Compact));
}

// Leaves out the bills whose refusal is only noted beside the file; takes their list
// (listOf) as one bound value.
const QString notNoted = QStringLiteral("AND request_key NOT IN (SELECT value FROM json_each(?)) ");

// The refusals noted beside the file because their rows could not be marked: each row
// still waiting is marked "failed" with the server's word now, when the disk allows, and
// its note goes. Gives the references still noted: no read of the waiting bills lists
// them, so no road sends them.
QStringList settleNoted(QSqlDatabase &db, DiskReserve *reserve)
{
    if (!reserve || reserve->notes().isEmpty())
        return {};
    const QHash<QString, QString> notes = reserve->notes();
    try {
        reserve->settle([&] {
            sql::inTransaction(db, [&] {
                for (auto note = notes.cbegin(); note != notes.cend(); ++note) {
                    const sql::Kept mark(
                        db,
                        QStringLiteral("UPDATE offline_sync_queue SET status = ?, failure_reason = ? "
                                       "WHERE request_key = ? AND status IN (?, ?) AND sync_type = ?"),
                        {OfflineSyncQueueService::failedStatus, note.value(), note.key(),
                         OfflineSyncQueueService::unconfirmedStatus, OfflineSyncQueueService::pendingStatus,
                         OfflineSyncQueueService::invoiceCreate});
                }
            });
        });
    } catch (const DbError &error) {
        debugLine(QStringLiteral("DEBUG: Noted refusals could not be marked yet: ") + error.message());
        return notes.keys();
    }
    reserve->forget(notes.keys());
    return {};
}

// Where the payload stands among the values of the queue's INSERT.
constexpr qsizetype payloadValue = 2;

// Whether the open file keeps its text as UTF-8, as SQLite makes every file opened the
// way Qt opens it; asked once per connection. A connection added again under its name
// has a new driver, and may be of another file: it is asked again.
bool fileTextIsUtf8(QSqlDatabase &db)
{
    struct Known
    {
        QPointer<QSqlDriver> driver;
        bool utf8 = false;
    };
    thread_local QHash<QString, Known> byConnection;
    Known &known = byConnection[db.connectionName()];
    if (known.driver != db.driver()) {
        known.utf8 = sql::scalar(db, QStringLiteral("PRAGMA encoding")).toString() == QLatin1String("UTF-8");
        known.driver = db.driver();
    }
    return known.utf8;
}

// A payload as the queue's INSERT binds it, which stores it as text (CAST(? AS TEXT)):
// its UTF-8 bytes as they are, which SQLite takes as the file's own text without a copy
// or a conversion. Bound as a QString, the text would be turned into UTF-16 here and
// back into UTF-8 by SQLite: for a bill of twenty lines that costs more than the
// insert. Bytes that are not UTF-8 (or a file that keeps text otherwise) are bound as
// the text Qt reads them as, as every queued bill was before.
QVariant storedText(QSqlDatabase &db, const QByteArray &payload)
{
    if (QByteArrayView(payload).isValidUtf8() && fileTextIsUtf8(db))
        return payload;
    return QString::fromUtf8(payload);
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
                                                         QString status, std::optional<QString> reopenedFrom)
{
    // The text goes to the worker as the bytes it is, shared and never copied; what it
    // is bound as is decided there (storedText()).
    const QVariantList values{
        invoiceCreate,
        requestKey,
        std::move(payloadJson),
        status,
        utcTimestamp(QDateTime::currentDateTimeUtc()),
    };
    // Reopened -> rebilled: only a bill still on its counter, named by no sale yet.
    const QVariantList rebilled{requestKey, reopenedFrom.value_or(QString()), reopenedStatus, invoiceCreate};
    const queue_moves::Event event = reopenedFrom ? queue_moves::Event::rebilled : queue_moves::Event::written;
    co_return co_await _db->run([values, rebilled, reopened = reopenedFrom.has_value()](QSqlDatabase &db) {
        QVariantList bound = values;
        bound[payloadValue] = storedText(db, values.at(payloadValue).toByteArray());
        const auto write = [&] {
            // Kept prepared: every sale writes its bill here before it is sent, while the
            // counter waits. Outside a transaction the row commits when the
            // statement is reset; the driver resets an INSERT once it has run, and the Kept
            // resets it again as it ends, so the row is committed before this job returns.
            const sql::Kept insert(
                db,
                QStringLiteral("INSERT INTO offline_sync_queue "
                               "(sync_type, request_key, payload_json, status, created_at) "
                               "VALUES (?, ?, CAST(? AS TEXT), ?, ?)"),
                bound);
            return insert.lastInsertId();
        };
        if (!reopened)
            return write();
        return sql::inTransaction(db, [&] {
            const qint64 id = write();
            const sql::Kept mark(db,
                                 QStringLiteral("UPDATE offline_sync_queue SET reopened_as = ? "
                                                "WHERE request_key = ? AND status = ? AND sync_type = ? "
                                                "AND reopened_as IS NULL"),
                                 rebilled);
            if (mark.rowsAffected() == 0)
                debugLine(QStringLiteral("DEBUG: The reopened bill was settled meanwhile: ")
                          + rebilled.at(1).toString());
            return id;
        });
    }, queue_moves::roomOf(event));
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::pendingByType(std::optional<qint64> tenantId)
{
    // A bill the server cannot have seen goes by push only when its row can be read and
    // trusted as it is; the others wait, listed, and never hold the push back.
    return rowsOfTenant(pendingStatus, tenantId, readableRow + QStringLiteral(" AND "));
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::unconfirmedByType(std::optional<qint64> tenantId)
{
    // The server may hold any of these under its key: each goes again whatever its text.
    return rowsOfTenant(unconfirmedStatus, tenantId, {});
}

QCoro::Task<int> OfflineSyncQueueService::waitingCount(std::optional<qint64> tenantId)
{
    const QVariantList values{pendingStatus, unconfirmedStatus, invoiceCreate, queue_business::valueOf(tenantId)};
    co_return co_await _db->run([values, reserve = _db->reserve()](QSqlDatabase &db) {
        const QStringList noted = settleNoted(db, reserve.get());
        return sql::scalar(db,
                           QStringLiteral("SELECT COUNT(*) FROM offline_sync_queue "
                                          "WHERE status IN (?, ?) AND sync_type = ? AND (")
                               + queue_business::condition() + QStringLiteral(" OR ")
                               + queue_business::unknown() + QStringLiteral(") ") + notNoted,
                           values + QVariantList{listOf(noted)})
            .toInt();
    });
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::rowsOfTenant(QString status, std::optional<qint64> tenantId,
                                                             QString condition)
{
    const QVariantList values{
        status,
        invoiceCreate,
        queue_business::valueOf(tenantId),
    };
    co_return co_await _db->run([values, condition, reserve = _db->reserve()](QSqlDatabase &db) {
        const QStringList noted = settleNoted(db, reserve.get());
        return sql::select(
            db,
            QStringLiteral("SELECT id, sync_type, request_key, payload_json, status, created_at "
                           "FROM offline_sync_queue "
                           "WHERE status = ? AND sync_type = ? AND ")
                // A row whose text is not JSON names no business: it is taken as one of
                // the session's.
                + condition + queue_business::condition() + QLatin1Char(' ') + notNoted
                + QStringLiteral("ORDER BY id ASC LIMIT ?"),
            values + QVariantList{listOf(noted), batchSize});
    });
}

namespace {

const QString billColumns = QStringLiteral(
    "SELECT id, request_key, payload_json, created_at, failure_reason, status FROM offline_sync_queue ");

// Every unsettled bill of `tenant` (or of no tenant, or naming none) in one of the
// statuses given, oldest first (a "reopened" one only while no new sale took its lines),
// of those whose rows can be read (`readable`) or of those whose rows cannot. A refusal
// noted beside the file is marked first where the disk allows: its bill is listed as
// refused, and never as waiting.
sql::Rows billsOfTenant(QSqlDatabase &db, DiskReserve *reserve, const QStringList &statuses,
                        const QVariant &tenant, bool readable)
{
    const QStringList noted = settleNoted(db, reserve);
    return sql::select(
        db,
        billColumns
            + QStringLiteral("WHERE status IN (SELECT value FROM json_each(?)) AND sync_type = ? "
                             "AND (status <> 'reopened' OR reopened_as IS NULL) AND ")
            + (readable ? readableRow + QStringLiteral(" AND ") + queue_business::condition()
                        // Whose a row naming a business nobody can tell is, no session
                        // knows: each lists it as unread, and none sends it.
                        : QStringLiteral("((NOT ") + readableRow + QStringLiteral(" AND ")
                              + queue_business::condition() + QStringLiteral(") OR ")
                              + queue_business::unknown() + QLatin1Char(')'))
            + QLatin1Char(' ') + notNoted + QStringLiteral("ORDER BY id ASC"),
        {listOf(statuses), OfflineSyncQueueService::invoiceCreate, tenant, listOf(noted)});
}

} // namespace

QCoro::Task<sql::Rows> OfflineSyncQueueService::refusedBills(std::optional<qint64> tenantId)
{
    return billsListed({failedStatus, reopenedStatus}, tenantId, true);
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::waitingBills(std::optional<qint64> tenantId)
{
    return billsListed({pendingStatus, unconfirmedStatus}, tenantId, true);
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::unreadBills(std::optional<qint64> tenantId)
{
    return billsListed({pendingStatus, unconfirmedStatus, failedStatus, reopenedStatus}, tenantId, false);
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::billsListed(QStringList statuses,
                                                            std::optional<qint64> tenantId, bool readable)
{
    const QVariant tenant = queue_business::valueOf(tenantId);
    co_return co_await _db->run([statuses, tenant, readable, reserve = _db->reserve()](QSqlDatabase &db) {
        return billsOfTenant(db, reserve.get(), statuses, tenant, readable);
    });
}

QCoro::Task<sql::Rows> OfflineSyncQueueService::billsByReference(QStringList references,
                                                                 std::optional<qint64> tenantId)
{
    if (references.isEmpty())
        co_return sql::Rows{};
    const QVariantList values{queue_business::valueOf(tenantId), listOf(references), invoiceCreate};
    co_return co_await _db->run([values](QSqlDatabase &db) {
        // Another business's bill is named, not read: its reference alone says it is not
        // this session's to tell.
        return sql::select(
            db,
            QStringLiteral("SELECT id, request_key, of_session, readable, "
                           "CASE WHEN of_session THEN payload_json END AS payload_json, "
                           "CASE WHEN of_session THEN created_at END AS created_at, "
                           "CASE WHEN of_session THEN failure_reason END AS failure_reason "
                           "FROM (SELECT *, ")
                + queue_business::condition() + QStringLiteral(" AS of_session, (") + readableRow
                + QStringLiteral(" AND NOT ") + queue_business::unknown()
                + QStringLiteral(") AS readable FROM offline_sync_queue "
                                 "WHERE request_key IN (SELECT value FROM json_each(?)) AND sync_type = ?) "
                                 "ORDER BY id ASC"),
            values);
    });
}

QCoro::Task<bool> OfflineSyncQueueService::settleRefused(QString reference, QString status,
                                                         std::optional<QString> note)
{
    // The clerk's two acts on a refused bill; both a refused bill and one reopened (still
    // on a counter, or listed again) move the same way by either.
    using queue_moves::Event;
    using queue_moves::State;
    const Event act = status == reopenedStatus ? Event::reopened : Event::setAside;
    if (!clerkMoveHeld(reference, State::refused, act, status)
        || !clerkMoveHeld(reference, State::reopened, act, status))
        co_return false;
    const sql::Row columns{
        {QStringLiteral("status"), status},
        {settledNoteColumn, note ? QVariant(*note) : QVariant(QMetaType(QMetaType::QString))},
    };
    const QVariantList where{reference, failedStatus, reopenedStatus, invoiceCreate};
    co_return co_await _db->run(
        [columns, where](QSqlDatabase &db) {
            return sql::update(
                       db, QStringLiteral("offline_sync_queue"), columns,
                       QStringLiteral("request_key = ? AND (status = ? OR (status = ? AND reopened_as IS NULL)) "
                                      "AND sync_type = ?"),
                       where)
                   > 0;
        },
        queue_moves::roomOf(act));
}

QCoro::Task<int> OfflineSyncQueueService::giveBackReopened(QStringList references)
{
    if (references.isEmpty()
        || !clerkMoveHeld(references.join(QLatin1Char(' ')), queue_moves::State::reopened,
                          queue_moves::Event::givenBack, failedStatus))
        co_return 0;
    const QString list = listOf(references);
    const sql::Row columns{{QStringLiteral("status"), failedStatus}};
    const QVariantList where{list, reopenedStatus, invoiceCreate};
    co_return co_await _db->run(
        [columns, where](QSqlDatabase &db) {
            return sql::update(db, QStringLiteral("offline_sync_queue"), columns,
                               QStringLiteral("request_key IN (SELECT value FROM json_each(?)) "
                                              "AND status = ? AND reopened_as IS NULL AND sync_type = ?"),
                               where);
        },
        queue_moves::roomOf(queue_moves::Event::givenBack));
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
    if (!moveHeld(ref, from, {}))
        co_return false;
    co_return co_await _db->run(removal(ref, from),
                                queue_moves::roomOf(queue_moves::Event::settledOnTheSpot));
}

void OfflineSyncQueueService::removeWithoutWaiting(QString ref, QString from,
                                                   std::function<void(std::optional<QString>)> then)
{
    if (!moveHeld(ref, from, {})) {
        then(std::nullopt);
        return;
    }
    _db->runWithoutWaiting(removal(ref, from), queue_moves::roomOf(queue_moves::Event::settledOnTheSpot),
                           std::move(then));
}

std::function<bool(QSqlDatabase &)> OfflineSyncQueueService::removal(const QString &ref, const QString &from)
{
    const QVariantList values{ref, from, invoiceCreate};
    // A lost removal only sends the bill again under its first key, and the server gives
    // back what it booked under it: it does not wait for the disk.
    return [values](QSqlDatabase &db) {
        return sql::withoutWaitingForDisk(db, [&] {
            const sql::Kept erase(db,
                                  QStringLiteral("DELETE FROM offline_sync_queue "
                                                 "WHERE request_key = ? AND status = ? AND sync_type = ?"),
                                  values);
            return erase.rowsAffected() > 0;
        });
    };
}

QCoro::Task<bool> OfflineSyncQueueService::removeRefused(QString ref, QString from)
{
    if (!moveHeld(ref, from, {}))
        co_return false;
    const QVariantList values{ref, from, invoiceCreate};
    const QVariantList reopened{ref, reopenedStatus, invoiceCreate};
    co_return co_await _db->run([values, reopened](QSqlDatabase &db) {
        return sql::inTransaction(db, [&] {
            const sql::Kept erase(db,
                                  QStringLiteral("DELETE FROM offline_sync_queue "
                                                 "WHERE request_key = ? AND status = ? AND sync_type = ?"),
                                  values);
            // Rebilled -> reopened: the bill this sale was made of is again the one to settle.
            const sql::Kept unmark(db,
                                   QStringLiteral("UPDATE offline_sync_queue SET reopened_as = NULL "
                                                  "WHERE reopened_as = ? AND status = ? AND sync_type = ?"),
                                   reopened);
            return erase.rowsAffected() > 0;
        });
    }, queue_moves::roomOf(queue_moves::Event::rebillRefused));
}

QCoro::Task<OfflineSyncQueueService::RefusalKept> OfflineSyncQueueService::keepRefused(QString ref,
                                                                                      QString reason)
{
    if (!moveHeld(ref, unconfirmedStatus, failedStatus))
        co_return RefusalKept::unwritten;
    const QVariantList values{failedStatus, reason, ref, unconfirmedStatus, invoiceCreate};
    co_return co_await _db->run([values, reserve = _db->reserve()](QSqlDatabase &db) {
        const auto mark = [&] {
            const sql::Kept update(db,
                                   QStringLiteral("UPDATE offline_sync_queue SET status = ?, failure_reason = ? "
                                                  "WHERE request_key = ? AND status = ? AND sync_type = ?"),
                                   values);
        };
        const QString reference = values.at(2).toString();
        try {
            if (reserve)
                reserve->settle(mark);
            else
                mark();
            return RefusalKept::listed;
        } catch (const DbError &error) {
            debugLine(QStringLiteral("DEBUG: Refused bill ") + reference + QStringLiteral(" could not be marked: ")
                      + error.message());
        }
        if (reserve && reserve->note(reference, values.at(1).toString()))
            return RefusalKept::noted;
        debugLine(QStringLiteral("DEBUG: Refused bill ") + reference + QStringLiteral(" could not be noted either"));
        return RefusalKept::unwritten;
    });
}

QCoro::Task<std::optional<sql::Row>> OfflineSyncQueueService::rowOf(QString ref, QString status)
{
    const QVariantList values{ref, status, invoiceCreate};
    const sql::Rows rows = co_await _db->run([values, reserve = _db->reserve()](QSqlDatabase &db) {
        // A bill whose refusal is only noted is not read as waiting.
        const QStringList noted = settleNoted(db, reserve.get());
        return sql::select(
            db,
            QStringLiteral("SELECT id, sync_type, request_key, payload_json, status, created_at "
                           "FROM offline_sync_queue "
                           "WHERE request_key = ? AND status = ? AND sync_type = ? ")
                + notNoted + QStringLiteral("ORDER BY id ASC LIMIT 1"),
            values + QVariantList{listOf(noted)});
    });
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<int> OfflineSyncQueueService::setStatuses(QList<StatusChange> changes)
{
    changes.removeIf(
        [](const StatusChange &change) { return !moveHeld(change.ref, change.from, change.status); });
    if (changes.isEmpty())
        co_return 0;
    // Every move of a push or a resend settles or keeps its row (booked, refused, never
    // sent): each may use the room kept for it.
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
    }, queue_moves::roomOf(queue_moves::Event::booked));
}

} // namespace tessaro
