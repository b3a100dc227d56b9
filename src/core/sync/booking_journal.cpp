#include "core/sync/booking_journal.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "base/iso_date_time.h"
#include "base/json_members.h"
#include "core/storage/local_db.h"
#include "core/sync/queue_business.h"
#include "core/sync/queue_moves.h"

namespace tessaro {

const Provider<BookingJournal> bookingJournalProvider("bookingJournalProvider", [](ProviderContainer &c) {
    return std::make_shared<BookingJournal>(c.readShared(localDbProvider));
});

namespace {

const QString actionKey = QStringLiteral("action");
const QString descriptionKey = QStringLiteral("description");
const QString bodyKey = QStringLiteral("body");
const QString sentAtKey = QStringLiteral("sentAt");
const QString tenantKey = QStringLiteral("tenantId");

QString payloadOf(const PendingBooking &booking, std::optional<qint64> tenantId)
{
    QJsonObject payload{{actionKey, booking.action},
                        {descriptionKey, booking.description},
                        {sentAtKey, utcTimestamp(booking.sentAt)}};
    // A body the sender makes itself is none here: it makes the same one again.
    if (!booking.body.isUndefined())
        payload.insert(bodyKey, booking.body);
    // Null under a session of no business: the row is that session's, not every one's.
    payload.insert(tenantKey, tenantId ? QJsonValue(double(*tenantId)) : QJsonValue(QJsonValue::Null));
    return QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

std::optional<PendingBooking> bookingOf(const QString &key, const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    const QJsonObject payload = document.object();
    const QString action = payload.value(actionKey).toString();
    const std::optional<QDateTime> sentAt = parseIsoDateTime(payload.value(sentAtKey).toString());
    if (!document.isObject() || action.isEmpty() || key.isEmpty() || !sentAt)
        return std::nullopt;
    return PendingBooking{
        action, payload.value(descriptionKey).toString(), payload.value(bodyKey), key.toUtf8(), *sentAt,
        false};
}

} // namespace

BookingJournal::BookingJournal(std::shared_ptr<LocalDb> db)
    : _db(std::move(db))
{}

QCoro::Task<void> BookingJournal::write(PendingBooking booking, std::optional<qint64> tenantId, bool again)
{
    const QString key = QString::fromUtf8(booking.key);
    const QString payload = payloadOf(booking, tenantId);
    const QString now = utcTimestamp(QDateTime::currentDateTimeUtc());
    try {
        co_await _db->run(
            [key, payload, now, again](QSqlDatabase &db) {
                if (again) {
                    const int updated = sql::update(
                        db, QStringLiteral("offline_sync_queue"), {{QStringLiteral("payload_json"), payload}},
                        QStringLiteral("sync_type = ? AND request_key = ?"), {bookingType, key});
                    if (updated > 0)
                        return;
                }
                // On every booking's road: kept prepared, and committed as the statement is
                // reset, before this job returns (see OfflineSyncQueueService::enqueueText).
                const sql::Kept insert(
                    db,
                    QStringLiteral("INSERT INTO offline_sync_queue "
                                   "(sync_type, request_key, payload_json, status, created_at) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    {bookingType, key, payload, unconfirmedStatus, now});
            },
            queue_moves::roomOf(queue_moves::Event::written));
    } catch (...) {
        throw AppError(QStringLiteral("It could not be kept on this computer, so it was not sent: ")
                       + currentExceptionText(std::current_exception()));
    }
}

QCoro::Task<void> BookingJournal::remove(QByteArray key)
{
    const QString reference = QString::fromUtf8(key);
    // Lost in a power cut, the booking is only asked about again at the next press.
    co_await _db->run(
        [reference](QSqlDatabase &db) {
            sql::withoutWaitingForDisk(db, [&] {
                const sql::Kept erase(
                    db,
                    QStringLiteral("DELETE FROM offline_sync_queue WHERE sync_type = ? AND request_key = ?"),
                    {bookingType, reference});
            });
        },
        queue_moves::roomOf(queue_moves::Event::settledOnTheSpot));
}

QCoro::Task<QList<PendingBooking>> BookingJournal::unanswered(std::optional<qint64> tenantId)
{
    const QVariantList values{bookingType, queue_business::valueOf(tenantId)};
    // A row this computer cannot read is the session's too, and one naming a business
    // nobody can tell is every session's: none is left out unseen.
    const sql::Rows rows = co_await _db->run([values](QSqlDatabase &db) {
        return sql::select(
            db,
            QStringLiteral("SELECT request_key, payload_json, created_at FROM offline_sync_queue "
                           "WHERE sync_type = ? AND (")
                + queue_business::condition() + QStringLiteral(" OR ") + queue_business::unknown()
                + QStringLiteral(") ORDER BY id ASC"),
            values);
    });
    QList<PendingBooking> bookings;
    for (const sql::Row &row : rows) {
        const QString key = row.value(QStringLiteral("request_key")).toString();
        const QString text = row.value(QStringLiteral("payload_json")).toString();
        const QByteArray bytes = text.toUtf8();
        const std::optional<JsonMembers> members = JsonMembers::read(bytes);
        bool businessRead = false;
        if (members)
            queue_business::businessOf(*members, &businessRead);
        // Every one, also a second of the same subject: each is asked about under its own
        // key. One of a business nobody can tell is never sent under this session's.
        if (const std::optional<PendingBooking> booking =
                businessRead ? bookingOf(key, text) : std::nullopt) {
            bookings.append(*booking);
            continue;
        }
        debugLine(QStringLiteral("DEBUG: A kept booking could not be read; it stays as it is: ") + key);
        PendingBooking unread;
        unread.key = key.toUtf8();
        unread.sentAt =
            parseIsoDateTime(row.value(QStringLiteral("created_at")).toString()).value_or(QDateTime());
        unread.unreadable = !members ? QStringLiteral("its text is not a booking")
                            : !businessRead
                                ? QStringLiteral("it names a business this computer cannot read")
                                : QStringLiteral("its text does not say what was booked and when");
        bookings.append(unread);
    }
    co_return bookings;
}

} // namespace tessaro
