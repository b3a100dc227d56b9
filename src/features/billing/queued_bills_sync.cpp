#include "features/billing/queued_bills_sync.h"

#include <QScopeGuard>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "features/billing/push_reply.h"
#include "core/sync/queued_bill.h"
#include "features/billing/sale_answer.h"

namespace tessaro {

namespace {

BillOutcome::Kept keptOf(OfflineSyncQueueService::RefusalKept kept)
{
    switch (kept) {
    case OfflineSyncQueueService::RefusalKept::listed:
        break;
    case OfflineSyncQueueService::RefusalKept::noted:
        return BillOutcome::Kept::noted;
    case OfflineSyncQueueService::RefusalKept::unwritten:
        return BillOutcome::Kept::unwritten;
    }
    return BillOutcome::Kept::listed;
}

// Sends each unconfirmed bill of `tenant` again as the POST of its sale, under the key
// it was first sent with, oldest first, and marks it by the answer: booked, refused
// (with the server's word, for the clerk's notice), or left for the next round. Stops
// at a failure without a reply: the server is away, and the rest would fare the same;
// and once another business has signed in: its session must not carry them. Each bill
// is read again just before it goes, so that one another road has settled since the
// round began is not sent as it was read.
QCoro::Task<SyncPendingResult> resendUnconfirmed(SaleRoad road, std::optional<qint64> tenant)
{
    const QString &unconfirmed = OfflineSyncQueueService::unconfirmedStatus;
    const auto offlineQueue = road.queue;
    const auto sending = road.sending;
    SyncPendingResult result;
    const sql::Rows rows = co_await offlineQueue->unconfirmedByType(tenant);
    for (const sql::Row &listed : rows) {
        if (!road.signedInAs(tenant))
            break;
        // Read again, and not at all once its refusal is noted (its row could not be
        // marked): it is never sent again as if unanswered.
        const std::optional<sql::Row> row =
            co_await offlineQueue->rowOf(listed.value(QStringLiteral("request_key")).toString(), unconfirmed);
        if (!row)
            continue;
        const QueuedBill bill = QueuedBill::read(*row);
        const QString &ref = bill.reference;
        if (ref.isEmpty())
            continue;
        // The server may hold this bill under its key, whatever its stored text says:
        // only its answer to that key settles or refuses it. The invoice goes as stored;
        // a text with none that can be read goes as it is, for the server to answer.
        const QByteArray body = bill.invoiceText.isEmpty()
                                    ? row->value(QStringLiteral("payload_json")).toString().toUtf8()
                                    : bill.invoiceText;
        // Its first POST is still under way in this session.
        if (sending->contains(ref))
            continue;
        sending->insert(ref);
        const auto sent = qScopeGuard([sending, ref] { sending->remove(ref); });
        // Asked again after the reads above: the bill goes only under its own business.
        if (!road.signedInAs(tenant))
            break;
        std::exception_ptr failure;
        std::optional<ApiResponse> reply;
        try {
            reply = co_await road.client->send(sale_answer::request(ref, body));
        } catch (...) {
            failure = std::current_exception();
        }
        ++result.processed;
        if (!failure) {
            ++result.success;
            co_await offlineQueue->setStatus(ref, unconfirmed, OfflineSyncQueueService::syncedStatus);
            result.outcomes.append(sale_answer::booked(ref, reply->body));
            continue;
        }
        bool answered = false;
        bool signedOut = false;
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &error) {
            answered = error.hasReply();
            signedOut = error.status() == 401;
        } catch (...) {
        }
        // The session, not the bill, was refused: the bill waits for a session that may
        // send it.
        if (signedOut)
            break;
        const sale_answer::Failure outcome = sale_answer::Failure::of(failure);
        if (outcome.outcome == sale_answer::Failure::Outcome::refused) {
            debugLine(QStringLiteral("DEBUG: Queued bill %1 refused by server: %2").arg(ref, outcome.text));
            ++result.failed;
            ++result.refusedRows;
            if (!result.firstRefusal)
                result.firstRefusal = outcome.text;
            const QString reason = sale_answer::keptReason(outcome.text);
            const OfflineSyncQueueService::RefusalKept kept = co_await road.keepRefused(ref, reason);
            BillOutcome refused = sale_answer::refused(ref, reason);
            refused.kept = keptOf(kept);
            result.outcomes.append(refused);
            continue;
        }
        if (!answered)
            break;
    }
    co_return result;
}

// The push of the "pending" rows of `tenant`, the bills the server cannot have seen;
// nothing goes once another business has signed in.
QCoro::Task<SyncPendingResult> pushPending(SaleRoad road, std::optional<qint64> tenant)
{
    using StatusChange = OfflineSyncQueueService::StatusChange;
    const auto offlineQueue = road.queue;
    const sql::Rows queued = co_await offlineQueue->pendingByType(tenant);
    if (queued.isEmpty())
        co_return SyncPendingResult{};

    // Each bill goes out as the very text it was stored with (its reference and its
    // invoice), so that what the server books is what the sale wrote, and a push of
    // many bills costs no more than copying them.
    // The references sent, which the server answers with. The rows were read just now,
    // after the resends, and go out as read: nothing else is awaited before the request.
    QStringList sent;
    const QString &pending = OfflineSyncQueueService::pendingStatus;
    QByteArray body("{\"bills\":[");
    for (const sql::Row &row : queued) {
        const QueuedBill bill = QueuedBill::read(row);
        if (!bill.canBeSent()) {
            // A bill without its own reference could be booked twice. Nobody refused it:
            // it waits, listed as a bill this computer could not read.
            debugLine(QStringLiteral("DEBUG: Queued bill ") + bill.reference + QStringLiteral(" not pushed: ")
                      + bill.problem);
            continue;
        }
        if (!sent.isEmpty())
            body.append(',');
        body.append("{\"clientRef\":").append(bill.referenceText).append(",\"invoice\":");
        body.append(bill.invoiceText.isEmpty() ? QByteArrayView("null") : QByteArrayView(bill.invoiceText));
        body.append('}');
        sent.append(bill.reference);
    }
    body.append("]}");
    // Another business signed in while the rows were read: they wait for their own.
    if (sent.isEmpty() || !road.signedInAs(tenant))
        co_return SyncPendingResult{};

    ApiRequest request{"POST", QStringLiteral("/sync/push/offline-invoices")};
    request.bodyText = body;
    // Only the server's account of the bills sent settles any of them.
    request.isAnswer = [sent](const QJsonValue &reply) {
        if (!envelope::isSuccessEnvelope(reply))
            return false;
        try {
            PushReply::read(reply, sent);
        } catch (const AppError &) {
            return false;
        }
        return true;
    };
    // A failure leaves the rows that went as they were.
    const ApiResponse reply = co_await road.client->send(std::move(request));
    const PushReply answer = PushReply::read(reply.body, sent);

    QList<StatusChange> changes;
    SyncPendingResult result = answer.counts;
    // The answer may come after a fresh start has copied the waiting bills into a new
    // file: it moves only the rows of the bills it names that still wait for a push.
    for (const QString &ref : std::as_const(sent)) {
        // A bill reported both ways counts as accepted: marking a saved bill "failed"
        // would invite somebody to bill it again.
        if (answer.accepted.contains(ref)) {
            changes.append({ref, pending, OfflineSyncQueueService::syncedStatus, std::nullopt});
            BillOutcome booked{ref};
            if (answer.numbers.contains(ref))
                booked.invoiceNumber = answer.numbers.value(ref);
            result.outcomes.append(booked);
        } else if (answer.refused.contains(ref)) {
            const QString reason = answer.refused.value(ref);
            debugLine(QStringLiteral("DEBUG: Queued bill %1 refused by server: %2")
                          .arg(ref, reason.isEmpty() ? QStringLiteral("no reason given") : reason));
            changes.append(
                {ref, pending, OfflineSyncQueueService::failedStatus, sale_answer::keptReason(reason)});
            result.outcomes.append(sale_answer::refused(ref, sale_answer::keptReason(reason)));
            ++result.refusedRows;
            if (!result.firstRefusal && !reason.isEmpty())
                result.firstRefusal = reason;
        }
    }
    co_await offlineQueue->setStatuses(changes);
    co_return result;
}

} // namespace

QCoro::Task<SyncPendingResult> syncQueuedBills(SaleRoad road)
{
    const std::optional<qint64> tenant = road.tenantNow();
    // The bills the server may have taken go first, and only by their own POST: the
    // push below does not know their keys, and could book them a second time.
    const SyncPendingResult resent = co_await resendUnconfirmed(road, tenant);
    // The bills of a business that has signed out meanwhile wait for its next session.
    SyncPendingResult pushed;
    if (road.signedInAs(tenant))
        pushed = co_await pushPending(road, tenant);
    co_return SyncPendingResult{
        resent.processed + pushed.processed,
        resent.success + pushed.success,
        resent.failed + pushed.failed,
        resent.refusedRows + pushed.refusedRows,
        resent.firstRefusal ? resent.firstRefusal : pushed.firstRefusal,
        resent.outcomes + pushed.outcomes,
    };
}

} // namespace tessaro
