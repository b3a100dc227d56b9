#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "core/storage/sql.h"

namespace tessaro {

class LocalDb;

// The queue of bills that did not reach the server. The table offline_sync_queue is
// the queue: this service keeps no state of its own. A sale is written here before it
// is sent ("unconfirmed"); the row goes only when the answer to that very request
// settles the sale, so the table holds every bill ever queued with its final status.
//
// A row's status is also its road to the server. "pending": the server cannot have
// seen the bill, which goes with a push of queued bills under its client reference.
// "unconfirmed": the server may have taken it, so it goes again only as the POST of the
// sale under its first idempotency key. Older clients read "pending" rows alone and
// leave the others waiting.
class OfflineSyncQueueService
{
public:
    // One push sends at most this many bills; the rest follow with later pushes.
    static constexpr int batchSize = 200;

    static inline const QString invoiceCreate = QStringLiteral("invoice_create");
    static inline const QString pendingStatus = QStringLiteral("pending");
    static inline const QString syncedStatus = QStringLiteral("synced");
    static inline const QString failedStatus = QStringLiteral("failed");
    static inline const QString unconfirmedStatus = QStringLiteral("unconfirmed");
    // A refused bill the clerk put back on a counter, or set aside with a word. Neither
    // goes to the server again; older clients read "pending" rows alone, so they leave
    // these be too. A reopened bill is settled only once the new sale made of its lines
    // is written (its row then names that sale's key, reopenedAsColumn); until then it
    // is listed again after a crash, a sign-out or a restart.
    static inline const QString reopenedStatus = QStringLiteral("reopened");
    static inline const QString setAsideStatus = QStringLiteral("set_aside");
    // Why a row is "failed": the server's word on its refusal, or why it could not be sent
    // as it is. Empty for rows set aside before the reason was kept.
    static inline const QString failureReasonColumn = QStringLiteral("failure_reason");
    // The clerk's word on a refused bill set aside.
    static inline const QString settledNoteColumn = QStringLiteral("settled_note");
    // The key of the new sale that took a reopened bill's lines.
    static inline const QString reopenedAsColumn = QStringLiteral("reopened_as");
    // Key of the stored payload that names the tenant the bill was made under. It stays
    // on this machine: a push sends only a bill's "clientRef" and "invoice".
    static inline const QString tenantKey = QStringLiteral("tenantId");

    explicit OfflineSyncQueueService(std::shared_ptr<LocalDb> db);

    // Writes one "pending" row of kind "invoice_create"; completes once the row is
    // committed and gives its id. Nothing about the payload is checked beyond its being
    // writable as JSON: a non-finite number fails the call before anything is written.
    QCoro::Task<qint64> enqueue(QJsonObject payload, QString requestKey);
    // The same for a payload already written as JSON text (one object), stored as it is:
    // the caller has made sure it holds no number that JSON cannot carry. `status` is
    // "unconfirmed" for a sale written ahead of its POST. A sale made of a reopened
    // bill's lines names that bill (`reopenedFrom`): in the same transaction its row
    // is marked with the new key, so that the bill is in one place at a time.
    QCoro::Task<qint64> enqueueText(QByteArray payloadJson, QString requestKey,
                                    QString status = pendingStatus,
                                    std::optional<QString> reopenedFrom = std::nullopt);

    // Throws AppError when `payload` holds a number that JSON cannot carry (NaN or
    // infinity), which Qt would write as null.
    static void requireFinite(const QJsonObject &payload);

    // Every read of the bills below is of one business, `tenantId`, the business of the
    // session signed in (none for a session of no business), by one test of whose a row
    // is (queue_business): rows of another business wait until it signs in.
    //
    // The oldest pending "invoice_create" rows (all six columns) that can be read and
    // trusted as they are, at most batchSize. Any other pending row cannot go by push
    // as it is: it waits, listed among the unread bills, and never holds the push back.
    QCoro::Task<sql::Rows> pendingByType(std::optional<qint64> tenantId);
    // The same for the "unconfirmed" rows, which go again by POST under their key: all
    // of them, whatever their text, since the server may hold any of them.
    QCoro::Task<sql::Rows> unconfirmedByType(std::optional<qint64> tenantId);
    // The bills still waiting for the server, by either road, those whose rows cannot
    // be read among them, and those naming a business nobody can tell.
    QCoro::Task<int> waitingCount(std::optional<qint64> tenantId);

    // Every unsettled row is in exactly one of the three lists below: waiting, refused,
    // or unread (whatever its status, when its text is not a bill this client can read
    // and trust as it is: see unreadBills).
    //
    // The refused bills that the clerk has not settled (those reopened on a counter
    // whose new sale was never written among them), oldest first, with their reason
    // (columns id, request_key, payload_json, created_at, failure_reason, status).
    QCoro::Task<sql::Rows> refusedBills(std::optional<qint64> tenantId);
    // The bills still waiting for the server, by either road, oldest first, with the
    // same columns.
    QCoro::Task<sql::Rows> waitingBills(std::optional<qint64> tenantId);
    // The unsettled rows of any status whose text is not a JSON object holding an
    // invoice object and, as its client reference, the key its row is kept under:
    // what they say cannot be read, or trusted, on this computer; and those naming a
    // business nobody can tell, under every session (see queue_business). Oldest first,
    // with the same columns. Such a row is never told as refused by the server for that
    // alone.
    QCoro::Task<sql::Rows> unreadBills(std::optional<qint64> tenantId);
    // The rows of these references, whatever their status, with the same columns and
    // of_session: false for a row of another business, which gives its reference
    // alone; and readable: false for a row that unreadBills would list.
    QCoro::Task<sql::Rows> billsByReference(QStringList references, std::optional<qint64> tenantId);
    // Moves the refused (or reopened, unsettled) bill `reference` to "reopened" or
    // "set_aside", with the clerk's word; false when no unsettled refused bill has that
    // reference (settled already), or when the move is not one a refused bill makes.
    QCoro::Task<bool> settleRefused(QString reference, QString status, std::optional<QString> note);
    // Moves the reopened bills `references` whose lines left their counter without a sale
    // back to "failed", with the reason they were refused for; a bill that a sale has
    // settled meanwhile stays as it is. Gives how many moved.
    QCoro::Task<int> giveBackReopened(QStringList references);

    // The row's stored payload; a row without one gives an empty object. Text that is
    // not a JSON object throws.
    static QJsonObject decodePayload(const sql::Row &row);

    // A row's new status, with the reason it was set aside when it is "failed". A row is
    // known by its own reference (its request_key: the key its sale was first sent
    // under), never by its id: a fresh start copies the waiting bills into a new file
    // whose ids begin again at 1, and an answer that comes late must not land on
    // another bill. Only a row still standing as its sender saw it (`from`) changes:
    // a bill that another road has settled, or moved, meanwhile stays as it is.
    struct StatusChange
    {
        QString ref;
        QString from;
        QString status;
        std::optional<QString> reason;
    };

    // Moves the row of `ref` from `from` to `status`; false when no such row stands.
    QCoro::Task<bool> setStatus(QString ref, QString from, QString status);
    // Moves every row of one push in one transaction: all of them, or none. Gives how
    // many rows moved.
    QCoro::Task<int> setStatuses(QList<StatusChange> changes);
    // Takes out the row of a sale that its own POST settled on the spot (it never
    // waited in the queue), while it still stands as `from`; false when none did.
    QCoro::Task<bool> remove(QString ref, QString from);
    // The same for a sale whose booking is told without waiting for its row: the row is
    // taken out after the jobs already asked of the database and before any asked later,
    // and `then` runs on the caller's thread once that is done (or found not to be
    // allowed), with why it failed, if it did.
    void removeWithoutWaiting(QString ref, QString from, std::function<void(std::optional<QString>)> then);
    // The same for a sale its own POST refused on the spot: its lines stay on the
    // counter, so a reopened bill it was made of is again the one to settle.
    QCoro::Task<bool> removeRefused(QString ref, QString from);
    // What became of the refusal of a bill that may have reached the server.
    enum class RefusalKept {
        // Its row is "failed" with the server's word: listed with the refused bills.
        listed,
        // Its row could not be marked: the refusal is noted beside the file, so the bill
        // is sent again by no road, in this run or a later one, and its row is marked as
        // soon as the disk allows.
        noted,
        // Not even the note could be written: the bill is sent again by no road while
        // this program runs, and its row is marked as soon as the disk allows.
        unwritten,
    };
    // Marks the unconfirmed row of `ref`, which the server refused, "failed" with its
    // word `reason`, with the room kept for it when the disk is full.
    QCoro::Task<RefusalKept> keepRefused(QString ref, QString reason);
    // The row of `ref` (all six columns) as it stands now, when it is still in
    // `status`: read again just before a bill is sent, so that a bill settled or
    // moved since the round read it is not sent as it was.
    QCoro::Task<std::optional<sql::Row>> rowOf(QString ref, QString status);

private:
    static std::function<bool(QSqlDatabase &)> removal(const QString &ref, const QString &from);
    // `condition` (empty, or ending with " AND ") narrows the rows read.
    QCoro::Task<sql::Rows> rowsOfTenant(QString status, std::optional<qint64> tenantId, QString condition);
    QCoro::Task<sql::Rows> billsListed(QStringList statuses, std::optional<qint64> tenantId, bool readable);

    std::shared_ptr<LocalDb> _db;
};

extern const Provider<OfflineSyncQueueService> offlineSyncQueueServiceProvider;

} // namespace tessaro
