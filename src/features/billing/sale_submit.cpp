#include "features/billing/sale_submit.h"

#include <QScopeGuard>
#include <QUuid>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "base/json_text_writer.h"
#include "core/network/api_client.h"
#include "features/billing/sale_answer.h"

namespace tessaro {

namespace {

const QString offlineMessage = QStringLiteral("Offline — bill queued. Will sync when server is back.");

void logUnsettled(const QString &ref, const QString &problem)
{
    debugLine(QStringLiteral("DEBUG: Queued bill %1 could not be settled: ").arg(ref) + problem);
}

// Logged, not thrown: the sale's outcome is known and told; a row left behind goes
// again under its own key, which the server books once. The row is found by the
// bill's reference, and only while it stands as the sale wrote it: the answer may come
// after a fresh start has copied the waiting bills into a new file.
// Gives why the row could not be settled, when it could not. The row moves to `status`;
// without one it is a sale refused on the spot, whose row is taken out with the mark of
// the refused bill it was reopened from, so that bill is again the one to settle.
QCoro::Task<std::optional<QString>> settleRow(std::shared_ptr<OfflineSyncQueueService> queue, QString ref,
                                              std::optional<QString> status)
{
    try {
        if (status)
            co_await queue->setStatus(ref, OfflineSyncQueueService::unconfirmedStatus, *status);
        else
            co_await queue->removeRefused(ref, OfflineSyncQueueService::unconfirmedStatus);
    } catch (...) {
        const QString problem = currentExceptionText(std::current_exception());
        logUnsettled(ref, problem);
        co_return problem;
    }
    co_return std::nullopt;
}

// What the clerk reads of a sale refused on the spot whose row could not be taken out
// (`problem`): where the bill is, as far as the disk holds it.
QString refusedKeptText(const QString &said, const QString &problem, OfflineSyncQueueService::RefusalKept kept)
{
    const QString told = QStringLiteral("Refused by the server: ") + said
                         + QStringLiteral(" The bill could not be settled on this computer (") + problem;
    switch (kept) {
    case OfflineSyncQueueService::RefusalKept::listed:
        return told + QStringLiteral("), so it is kept with the refused bills [F8] instead of on the counter.");
    case OfflineSyncQueueService::RefusalKept::noted:
        return told
               + QStringLiteral("), nor marked refused. Its refusal is noted beside the database, so it is "
                                "not sent again; it joins the refused bills once the disk has room.");
    case OfflineSyncQueueService::RefusalKept::unwritten:
        break;
    }
    return told
           + QStringLiteral("), and nothing of its refusal could be written. It is not sent again while the "
                            "program runs; make room on the disk before closing it, or it may be sent again "
                            "at the next start.");
}

} // namespace

QByteArray queuedBillText(const QString &clientRef, QByteArrayView invoiceJson, std::optional<qint64> tenant)
{
    // Keys in QJsonObject's order (sorted), as Qt writes the same members.
    JsonTextWriter writer(invoiceJson.size() + 96);
    writer.beginObject();
    writer.key("clientRef");
    writer.value(clientRef);
    writer.key("invoice");
    writer.rawValue(invoiceJson);
    // The bill belongs to the business it was made under, none included: a push made
    // under another business's session must not send it with that one's credentials.
    writer.key(OfflineSyncQueueService::tenantKey);
    if (tenant)
        writer.whole(*tenant);
    else
        writer.null();
    writer.endObject();
    return writer.take();
}

QCoro::Task<BillingSubmitResult> submitSale(SaleRoad road, QByteArray invoiceJson, std::optional<QString> ownNumber,
                                            QString key, std::optional<QString> reopenedFrom)
{
    // Empty text would be sent as no body and queued as a row that is not JSON.
    if (invoiceJson.isEmpty())
        throw AppError(QStringLiteral("A bill without a body cannot be sent."));
    // One key per bill: the idempotency key of the POST is also the client reference the
    // bill is queued under.
    const QString billKey = key.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : key;
    const std::optional<qint64> tenant = road.tenantNow();
    // Not held while the request runs: a client closed with it under way (the program
    // ending) cancels it.
    const std::weak_ptr<ApiClient> weakClient = road.client;
    road.client.reset();
    const auto offlineQueue = road.queue;
    const auto sending = road.sending;

    // Written before the request leaves, so that a crash while it travels leaves the
    // bill on this computer: whatever happens next, it is sent again under this key.
    // A bill that cannot be written is not sent at all (the caller keeps it).
    co_await offlineQueue->enqueueText(queuedBillText(billKey, invoiceJson, tenant), billKey,
                                       OfflineSyncQueueService::unconfirmedStatus, std::move(reopenedFrom));
    // The background push leaves this bill alone while its own POST is under way.
    sending->insert(billKey);
    auto sent = qScopeGuard([sending, billKey] { sending->remove(billKey); });

    // Signed out, or another business signed in, while the bill was written: it goes
    // with a push of its own business's next session.
    if (road.currentTenant && !road.signedInAs(tenant)) {
        co_await settleRow(offlineQueue, billKey, OfflineSyncQueueService::pendingStatus);
        co_return BillingSubmitResult{BillingSubmitMode::offlineQueued, offlineMessage, std::nullopt,
                                      std::move(ownNumber)};
    }
    ApiRequest request = sale_answer::request(billKey, invoiceJson);
    std::optional<ApiResponse> reply;
    std::exception_ptr failure;
    try {
        // One gone already sent nothing; the row stays for the next session.
        std::shared_ptr<ApiClient> client = weakClient.lock();
        if (!client)
            throw AppError(QStringLiteral("The client was closed"));
        QCoro::Task<ApiResponse> posting = client->send(std::move(request));
        client.reset();
        reply = co_await std::move(posting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (reply) {
        // Booked: the clerk is told without waiting for the row to go. Should it stay (a
        // crash, a failed write), the bill goes again under this key by the next round
        // of the queue, at the latest after the next start, and the server gives back
        // the booking it made. Until the row is out, the bill stays among those under
        // way, so that no round sends it again meanwhile.
        sent.dismiss();
        offlineQueue->removeWithoutWaiting(billKey, OfflineSyncQueueService::unconfirmedStatus,
                                           [sending, billKey](std::optional<QString> problem) {
                                               if (problem)
                                                   logUnsettled(billKey, *problem);
                                               sending->remove(billKey);
                                           });
        co_return sale_answer::saved(reply->body);
    }

    using Outcome = sale_answer::Failure::Outcome;
    const sale_answer::Failure outcome = sale_answer::Failure::of(failure);
    switch (outcome.outcome) {
    case Outcome::refused: {
        const std::optional<QString> problem = co_await settleRow(offlineQueue, billKey, std::nullopt);
        if (!problem)
            co_return BillingSubmitResult{BillingSubmitMode::failed, outcome.text};
        // A bill is in one place: its row could not be taken out, so it is kept, listed
        // with the refused bills, and does not also stay on the counter to be billed again.
        const OfflineSyncQueueService::RefusalKept kept =
            co_await road.keepRefused(billKey, sale_answer::keptReason(outcome.text));
        co_return BillingSubmitResult{
            BillingSubmitMode::refusedKept,
            refusedKeptText(outcome.text, *problem, kept),
            std::nullopt,
            std::move(ownNumber),
        };
    }
    case Outcome::neverSent:
        // The server has not seen it: the bill may go with a push of queued bills.
        co_await settleRow(offlineQueue, billKey, OfflineSyncQueueService::pendingStatus);
        co_return BillingSubmitResult{BillingSubmitMode::offlineQueued, offlineMessage, std::nullopt,
                                      std::move(ownNumber)};
    case Outcome::unknown:
        break;
    }
    co_return BillingSubmitResult{
        BillingSubmitMode::unconfirmed,
        QStringLiteral("The server did not confirm the bill (%1). It is kept on this computer and will be "
                       "sent again by itself; it is booked only once.")
            .arg(outcome.text),
        std::nullopt,
        std::move(ownNumber),
    };
}

} // namespace tessaro
