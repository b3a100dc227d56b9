#include "features/billing/billing_repository.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QSet>
#include <QJsonDocument>
#include <QUuid>

#include "base/debug_log.h"
#include "base/json_read.h"
#include "base/json_text_writer.h"
#include "core/network/answer_verdict.h"
#include "core/network/api_client.h"
#include "core/network/idempotency_key.h"
#include "core/network/reply_envelope.h"
#include "core/state/booking_actions.h"
#include "core/state/session_source.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/push_reply.h"
#include "features/billing/queued_bill.h"

namespace tessaro {

const Provider<BillingRepository>
    billingRepositoryProvider("billingRepositoryProvider", [](ProviderContainer &c) {
        std::weak_ptr<SessionSource> session = c.readShared(sessionSourceProvider);
        auto currentTenant = [session]() -> std::optional<qint64> {
            const auto current = session.lock();
            return current ? current->state().tenantId : std::nullopt;
        };
        return std::make_shared<BillingRepository>(
            c.readShared(apiClientProvider), c.readShared(offlineSyncQueueServiceProvider), currentTenant);
    });

namespace {

const QString clientRefKey = QStringLiteral("clientRef");
const QString invoiceKey = QStringLiteral("invoice");
const QString dataKey = QStringLiteral("data");

QString newKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The business whose bills a round read is still the one signed in.
bool signedInAs(const BillingRepository::TenantSource &currentTenant, std::optional<qint64> tenant)
{
    return (currentTenant ? currentTenant() : std::nullopt) == tenant;
}

// The server's answer to a sale (isSaleAnswer): the bill is saved. An id that cannot be
// read must not turn a saved sale into an error (the clerk would bill it again), so
// what cannot be read is left out and logged.
BillingSubmitResult savedResult(const QJsonValue &body)
{
    QStringList unreadable;
    std::optional<QJsonObject> data;
    try {
        data = json::optionalObject(envelope::body(body), dataKey);
    } catch (const AppError &error) {
        unreadable << error.message();
    }
    QString number;
    std::optional<qint64> id;
    if (data) {
        try {
            number = json::optionalString(*data, QStringLiteral("invoiceNumber")).value_or(QString());
        } catch (const AppError &error) {
            unreadable << error.message();
        }
        try {
            id = json::optionalWholeNumber(*data, QStringLiteral("invoiceId"));
        } catch (const AppError &error) {
            unreadable << error.message();
        }
    }
    if (!unreadable.isEmpty())
        debugLine(QStringLiteral("DEBUG: Sale saved, but its reply could not be read: ")
                  + unreadable.join(QStringLiteral("; ")));
    return {BillingSubmitMode::online, QStringLiteral("Sale saved · ") + number, id, number};
}

// A bill the server booked on a later round, with what its answer told of it. Nothing
// in the answer can unbook it: what cannot be read is left out.
BillOutcome bookedOutcome(const QString &reference, const QJsonValue &body)
{
    BillOutcome booked{reference};
    const QJsonObject data = body.toObject().value(dataKey).toObject();
    if (const QJsonValue number = data.value(QStringLiteral("invoiceNumber")); number.isString())
        booked.invoiceNumber = number.toString();
    for (const QString &key : {QStringLiteral("totalAmount"), QStringLiteral("grandTotal")}) {
        if (const QJsonValue total = data.value(key); total.isDouble()) {
            booked.amount = total.toDouble();
            break;
        }
    }
    return booked;
}

BillOutcome refusedOutcome(const QString &reference, const QString &reason)
{
    return BillOutcome{reference, BillOutcome::Kind::refused, std::nullopt, std::nullopt, reason};
}

// The reason kept on a refused bill's row, for the clerk who settles it.
QString keptReason(const QString &said)
{
    return said.isEmpty() ? QStringLiteral("Refused by the server (no reason given).") : said;
}

QString messageText(const QJsonValue &message)
{
    if (message.isObject())
        return QString::fromUtf8(QJsonDocument(message.toObject()).toJson(QJsonDocument::Compact));
    if (message.isArray())
        return QString::fromUtf8(QJsonDocument(message.toArray()).toJson(QJsonDocument::Compact));
    return json::scalarText(message).value_or(QString());
}

// What a POST of a sale that got no 2xx tells about the sale.
struct PostFailure
{
    enum class Outcome {
        // The request cannot have reached the server.
        neverSent,
        // The server said no: nothing was booked.
        refused,
        // The server may have booked it: only the same POST under the same key may follow.
        unknown,
    };
    Outcome outcome = Outcome::unknown;
    // The server's word on a refusal; what is known of an open outcome, for the clerk.
    QString text;
};

PostFailure postFailureOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        const Verdict verdict = verdictOf(Answer::of(error));
        if (verdict == Verdict::neverSent)
            return {PostFailure::Outcome::neverSent, {}};
        if (!error.hasReply())
            return {PostFailure::Outcome::unknown, QStringLiteral("no answer")};
        const int status = error.status().value_or(0);
        const QJsonValue message = error.responseBody().toObject().value(QStringLiteral("message"));
        const QString said = message.isUndefined() || message.isNull() ? QString() : messageText(message);
        // Only a refusal settles the bill; a server error, a time-out, a request to come
        // back later or an answer about the session may follow a bill the server saved.
        if (verdict != Verdict::refused)
            return {PostFailure::Outcome::unknown,
                    said.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                   : QStringLiteral("HTTP %1: %2").arg(QString::number(status), said)};
        return {PostFailure::Outcome::refused, said.isEmpty() ? QStringLiteral("Invoice rejected by server.") : said};
    } catch (...) {
        return {PostFailure::Outcome::unknown, currentExceptionText(std::current_exception())};
    }
}

// Logged, not thrown: the sale's outcome is known and told; a row left behind goes
// again under its own key, which the server books once. The row is found by the
// bill's reference, and only while it stands as the sale wrote it: the answer may come
// after a fresh start has copied the waiting bills into a new file.
// Gives why the row could not be settled, when it could not. A refused row is taken
// out with the mark of the refused bill it was reopened from, so that bill is again the
// one to settle.
QCoro::Task<std::optional<QString>> settleRow(std::shared_ptr<OfflineSyncQueueService> queue, QString ref,
                                              std::optional<QString> status, bool refused = false)
{
    try {
        if (refused)
            co_await queue->removeRefused(ref, OfflineSyncQueueService::unconfirmedStatus);
        else if (status)
            co_await queue->setStatus(ref, OfflineSyncQueueService::unconfirmedStatus, *status);
        else
            co_await queue->remove(ref, OfflineSyncQueueService::unconfirmedStatus);
    } catch (...) {
        const QString problem = currentExceptionText(std::current_exception());
        debugLine(QStringLiteral("DEBUG: Queued bill %1 could not be settled: ").arg(ref) + problem);
        co_return problem;
    }
    co_return std::nullopt;
}

// Marks the unconfirmed row of a bill the server refused "failed" with the server's
// word, so that it is listed with the refused bills and never sent again as if
// unanswered; where even that cannot be written, the refusal is noted beside the file.
QCoro::Task<OfflineSyncQueueService::RefusalKept> keepRefused(std::shared_ptr<OfflineSyncQueueService> queue,
                                                              QString ref, QString reason)
{
    try {
        co_return co_await queue->keepRefused(ref, reason);
    } catch (...) {
        debugLine(QStringLiteral("DEBUG: Refused bill %1 could not be marked: ").arg(ref)
                  + currentExceptionText(std::current_exception()));
    }
    co_return OfflineSyncQueueService::RefusalKept::unwritten;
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

const QString offlineMessage = QStringLiteral("Offline — bill queued. Will sync when server is back.");

// The server's answer to a sale: the invoice it booked, with its number. A 2xx without
// it (a page, an empty body, a redirect followed somewhere) says nothing of the bill.
bool isSaleAnswer(const QJsonValue &body)
{
    const QJsonValue number =
        body.toObject().value(dataKey).toObject().value(QStringLiteral("invoiceNumber"));
    return number.isString() && !number.toString().isEmpty();
}

// The POST of a sale: its body as written once, under the key it keeps for every try.
ApiRequest saleRequest(const QString &key, const QByteArray &invoiceJson)
{
    ApiRequest request{"POST",
                       QStringLiteral("/invoices"),
                       QJsonValue(QJsonValue::Undefined),
                       {},
                       {{QByteArrayLiteral("idempotency-key"), key.toUtf8()}}};
    request.bodyText = invoiceJson;
    request.isAnswer = isSaleAnswer;
    return request;
}

} // namespace

BillingRepository::BillingRepository(std::shared_ptr<ApiClient> client,
                                     std::shared_ptr<OfflineSyncQueueService> offlineQueue,
                                     TenantSource currentTenant)
    : _client(std::move(client))
    , _offlineQueue(std::move(offlineQueue))
    , _currentTenant(std::move(currentTenant))
    , _sending(std::make_shared<QSet<QString>>())
{}

QCoro::Task<InvoiceSummary> BillingRepository::fetchInvoiceSummary()
{
    const ApiResponse reply = co_await _client->get(QStringLiteral("/invoices/summary"));
    co_return InvoiceSummary::fromJson(envelope::optionalData(reply.body));
}

QCoro::Task<InvoiceListResult> BillingRepository::fetchInvoices(int page, int limit, QString search,
                                                                std::optional<QString> startDate,
                                                                std::optional<QString> endDate,
                                                                std::optional<QString> status,
                                                                std::optional<QString> type)
{
    QueryParams query{{QStringLiteral("page"), QString::number(page)},
                      {QStringLiteral("limit"), QString::number(limit)}};
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    if (startDate)
        query.append({QStringLiteral("startDate"), *startDate});
    if (endDate)
        query.append({QStringLiteral("endDate"), *endDate});
    if (status && !status->isEmpty())
        query.append({QStringLiteral("status"), *status});
    if (type && !type->isEmpty())
        query.append({QStringLiteral("type"), *type});

    const ApiResponse reply = co_await _client->get(QStringLiteral("/invoices"), query);
    const QJsonObject body = envelope::body(reply.body);
    InvoiceListResult result;
    for (const QJsonObject &element : envelope::dataObjects(reply.body, QStringLiteral("invoice")))
        result.data.append(InvoiceRecord::fromJson(element));
    result.total = json::optionalWholeNumber(body, QStringLiteral("total")).value_or(0);
    // Not kept, but a reply that garbles them is not trusted either.
    json::optionalDouble(body, QStringLiteral("page"));
    json::optionalDouble(body, QStringLiteral("limit"));
    co_return result;
}

QCoro::Task<QJsonObject> BillingRepository::fetchInvoiceDetails(qint64 id)
{
    const QString path = QStringLiteral("/invoices/%1").arg(id);
    const ApiResponse reply = co_await _client->get(path);
    co_return envelope::requiredData(reply.body);
}

QCoro::Task<BillingSubmitResult> BillingRepository::submitInvoice(QJsonObject payload, QString key,
                                                                  std::optional<QString> reopenedFrom)
{
    // Checked before sending: Qt would send null in place of such an amount.
    OfflineSyncQueueService::requireFinite(payload);
    const QJsonValue ownNumber = payload.value(QStringLiteral("invoiceNumber"));
    co_return co_await submit(QJsonDocument(payload).toJson(QJsonDocument::Compact),
                              ownNumber.isString() ? std::optional<QString>(ownNumber.toString())
                                                   : std::nullopt,
                              std::move(key), std::move(reopenedFrom));
}

QCoro::Task<BillingSubmitResult> BillingRepository::submitInvoiceText(QByteArray invoiceJson, QString key,
                                                                      std::optional<QString> reopenedFrom)
{
    return submit(std::move(invoiceJson), std::nullopt, std::move(key), std::move(reopenedFrom));
}

QByteArray BillingRepository::queuedBillText(const QString &clientRef, QByteArrayView invoiceJson,
                                             std::optional<qint64> tenant)
{
    // Keys in QJsonObject's order (sorted), as Qt writes the same members.
    JsonTextWriter writer(invoiceJson.size() + 96);
    writer.beginObject();
    writer.key(clientRefKey);
    writer.value(clientRef);
    writer.key(invoiceKey);
    writer.rawValue(invoiceJson);
    // The bill belongs to the tenant it was made under; a push made under another
    // tenant's session must not send it with that tenant's credentials.
    if (tenant) {
        writer.key(OfflineSyncQueueService::tenantKey);
        writer.value(double(*tenant));
    }
    writer.endObject();
    return writer.take();
}

QCoro::Task<BillingSubmitResult> BillingRepository::submit(QByteArray invoiceJson,
                                                           std::optional<QString> ownNumber, QString key,
                                                           std::optional<QString> reopenedFrom)
{
    // Empty text would be sent as no body and queued as a row that is not JSON.
    if (invoiceJson.isEmpty())
        throw AppError(QStringLiteral("A bill without a body cannot be sent."));
    // One key per bill: the idempotency key of the POST is also the client reference the
    // bill is queued under.
    const QString billKey = key.isEmpty() ? newKey() : key;
    const std::optional<qint64> tenant = _currentTenant ? _currentTenant() : std::nullopt;
    // A client destroyed with the request under way resumes this with "cancelled" when
    // the repository may be gone too: what is needed afterwards is held here.
    const auto offlineQueue = _offlineQueue;
    const auto sending = _sending;
    const std::weak_ptr<ApiClient> weakClient = _client;
    const TenantSource currentTenant = _currentTenant;

    // Written before the request leaves, so that a crash while it travels leaves the
    // bill on this computer: whatever happens next, it is sent again under this key.
    // A bill that cannot be written is not sent at all (the caller keeps it).
    co_await offlineQueue->enqueueText(queuedBillText(billKey, invoiceJson, tenant), billKey,
                                       OfflineSyncQueueService::unconfirmedStatus, std::move(reopenedFrom));
    // The background push leaves this bill alone while its own POST is under way.
    sending->insert(billKey);
    const auto sent = qScopeGuard([sending, billKey] { sending->remove(billKey); });

    // Signed out, or another business signed in, while the bill was written: it goes
    // with a push of its own business's next session.
    if (currentTenant && !signedInAs(currentTenant, tenant)) {
        co_await settleRow(offlineQueue, billKey, OfflineSyncQueueService::pendingStatus);
        co_return BillingSubmitResult{BillingSubmitMode::offlineQueued, offlineMessage, std::nullopt,
                                      std::move(ownNumber)};
    }
    ApiRequest request = saleRequest(billKey, invoiceJson);
    std::optional<ApiResponse> reply;
    std::exception_ptr failure;
    try {
        // Not held while the request runs: a client closed with it under way (the
        // program ending) cancels it. One gone already sent nothing; the row stays for
        // the next session.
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
        co_await settleRow(offlineQueue, billKey, std::nullopt);
        co_return savedResult(reply->body);
    }

    const PostFailure outcome = postFailureOf(failure);
    switch (outcome.outcome) {
    case PostFailure::Outcome::refused: {
        const std::optional<QString> problem = co_await settleRow(offlineQueue, billKey, std::nullopt, true);
        if (!problem)
            co_return BillingSubmitResult{BillingSubmitMode::failed, outcome.text};
        // A bill is in one place: its row could not be taken out, so it is kept, listed
        // with the refused bills, and does not also stay on the counter to be billed again.
        const OfflineSyncQueueService::RefusalKept kept =
            co_await keepRefused(offlineQueue, billKey, keptReason(outcome.text));
        co_return BillingSubmitResult{
            BillingSubmitMode::refusedKept,
            refusedKeptText(outcome.text, *problem, kept),
            std::nullopt,
            std::move(ownNumber),
        };
    }
    case PostFailure::Outcome::neverSent:
        // The server has not seen it: the bill may go with a push of queued bills.
        co_await settleRow(offlineQueue, billKey, OfflineSyncQueueService::pendingStatus);
        co_return BillingSubmitResult{BillingSubmitMode::offlineQueued, offlineMessage, std::nullopt,
                                      std::move(ownNumber)};
    case PostFailure::Outcome::unknown:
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

QCoro::Task<QList<MedicineSearchItem>> BillingRepository::fetchMedicines(int limit, QString search)
{
    QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                      {QStringLiteral("limit"), QString::number(limit)}};
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    const QString path = QStringLiteral("/medicines");
    QList<MedicineSearchItem> items;
    try {
        const ApiResponse reply = co_await _client->get(path, query);
        for (const QJsonObject &element : envelope::dataObjects(reply.body, QStringLiteral("medicine"))) {
            MedicineSearchItem item = MedicineSearchItem::fromJson(element);
            if (item.id > 0)
                items.append(std::move(item));
        }
    } catch (...) {
        // An unreachable server looks like an empty search to the counter.
        items.clear();
    }
    co_return items;
}

QCoro::Task<QList<LookupItem>> BillingRepository::fetchCustomers()
{
    const QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                            {QStringLiteral("limit"), QStringLiteral("200")}};
    const QString path = QStringLiteral("/customers");
    QList<LookupItem> customers;
    try {
        const ApiResponse reply = co_await _client->get(path, query);
        for (const QJsonObject &element : envelope::dataObjects(reply.body, QStringLiteral("customer"))) {
            LookupItem item = LookupItem::customerFromJson(element);
            if (item.id > 0)
                customers.append(std::move(item));
        }
    } catch (...) {
        customers.clear();
    }
    co_return customers;
}

QCoro::Task<QList<DoctorModel>> BillingRepository::fetchDoctors()
{
    const QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                            {QStringLiteral("limit"), QStringLiteral("200")}};
    const ApiResponse reply = co_await _client->get(QStringLiteral("/doctors"), query);
    QList<DoctorModel> doctors;
    for (const QJsonObject &element : envelope::dataObjects(reply.body, QStringLiteral("doctor")))
        doctors.append(DoctorModel::fromJson(element));
    co_return doctors;
}

QCoro::Task<QList<LookupItem>> BillingRepository::fetchBranches()
{
    const QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                            {QStringLiteral("limit"), QStringLiteral("200")}};
    const ApiResponse reply = co_await _client->get(QStringLiteral("/branches"), query);
    QList<LookupItem> branches;
    for (const QJsonObject &element : envelope::dataObjects(reply.body, QStringLiteral("branch"))) {
        LookupItem item = LookupItem::branchFromJson(element);
        if (item.id > 0)
            branches.append(std::move(item));
    }
    co_return branches;
}

QCoro::Task<DoctorModel> BillingRepository::saveDoctor(QJsonObject doctor)
{
    const ApiResponse reply = co_await _client->post(QStringLiteral("/doctors"), doctor);
    co_return DoctorModel::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<DoctorModel> BillingRepository::updateDoctor(qint64 id, QJsonObject doctor)
{
    const ApiResponse reply = co_await _client->put(QStringLiteral("/doctors/%1").arg(id), doctor);
    co_return DoctorModel::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<> BillingRepository::deleteDoctor(qint64 id)
{
    co_await _client->del(QStringLiteral("/doctors/%1").arg(id));
}

QCoro::Task<DoctorCommissionsResult>
BillingRepository::fetchDoctorCommissions(std::optional<qint64> doctorId, QString startDate, QString endDate)
{
    QueryParams query{{QStringLiteral("startDate"), startDate}, {QStringLiteral("endDate"), endDate}};
    if (doctorId)
        query.append({QStringLiteral("doctorId"), QString::number(*doctorId)});
    const ApiResponse reply = co_await _client->get(QStringLiteral("/doctors/commissions"), query);
    co_return DoctorCommissionsResult::fromJson(envelope::optionalData(reply.body));
}

QCoro::Task<> BillingRepository::settleDoctorCommissions(qint64 id, QString startDate, QString endDate,
                                                         QByteArray key)
{
    const QJsonObject body{{QStringLiteral("startDate"), startDate}, {QStringLiteral("endDate"), endDate}};
    co_await _client->write("POST", QStringLiteral("/doctors/%1/settle").arg(id), body, key,
                            envelope::isServerAnswer);
}

namespace {

// Sends each unconfirmed bill of `tenant` again as the POST of its sale, under the key
// it was first sent with, oldest first, and marks it by the answer: booked, refused
// (with the server's word, for the clerk's notice), or left for the next round. Stops
// at a failure without a reply: the server is away, and the rest would fare the same;
// and once another business has signed in: its session must not carry them. Each bill
// is read again just before it goes, so that one another road has settled since the
// round began is not sent as it was read.
QCoro::Task<SyncPendingResult> resendUnconfirmed(std::shared_ptr<ApiClient> client,
                                                 std::shared_ptr<OfflineSyncQueueService> offlineQueue,
                                                 std::shared_ptr<QSet<QString>> sending,
                                                 BillingRepository::TenantSource currentTenant,
                                                 std::optional<qint64> tenant)
{
    const QString &unconfirmed = OfflineSyncQueueService::unconfirmedStatus;
    SyncPendingResult result;
    const sql::Rows rows = co_await offlineQueue->unconfirmedByType(tenant);
    for (const sql::Row &listed : rows) {
        if (!signedInAs(currentTenant, tenant))
            break;
        const QString ref = listed.value(QStringLiteral("request_key")).toString();
        // Read again, and not at all once its refusal is noted (its row could not be
        // marked): it is never sent again as if unanswered.
        const std::optional<sql::Row> row = co_await offlineQueue->rowOf(ref, unconfirmed);
        if (!row)
            continue;
        const QueuedBill bill = QueuedBill::read(*row);
        if (!bill.clientRef || bill.invoiceText.isEmpty()) {
            // Nothing the server could book under its key: set aside with its reason.
            const QString problem =
                bill.problem.isEmpty() ? QStringLiteral("a queued bill has no invoice") : bill.problem;
            co_await offlineQueue->setStatuses(QList<OfflineSyncQueueService::StatusChange>{
                {ref, unconfirmed, OfflineSyncQueueService::failedStatus, problem}});
            result.outcomes.append(refusedOutcome(ref, problem));
            ++result.refusedRows;
            if (!result.firstRefusal)
                result.firstRefusal = problem;
            continue;
        }
        // Its first POST is still under way in this session.
        if (sending->contains(*bill.clientRef))
            continue;
        sending->insert(*bill.clientRef);
        const auto sent = qScopeGuard([sending, ref = *bill.clientRef] { sending->remove(ref); });
        // Asked again after the reads above: the bill goes only under its own business.
        if (!signedInAs(currentTenant, tenant))
            break;
        ApiRequest request = saleRequest(*bill.clientRef, bill.invoiceText);
        std::exception_ptr failure;
        std::optional<ApiResponse> reply;
        try {
            reply = co_await client->send(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        ++result.processed;
        if (!failure) {
            ++result.success;
            co_await offlineQueue->setStatus(ref, unconfirmed, OfflineSyncQueueService::syncedStatus);
            result.outcomes.append(bookedOutcome(*bill.clientRef, reply->body));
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
        const PostFailure outcome = postFailureOf(failure);
        if (outcome.outcome == PostFailure::Outcome::refused) {
            debugLine(QStringLiteral("DEBUG: Queued bill %1 refused by server: %2").arg(*bill.clientRef, outcome.text));
            ++result.failed;
            ++result.refusedRows;
            if (!result.firstRefusal)
                result.firstRefusal = outcome.text;
            co_await keepRefused(offlineQueue, ref, keptReason(outcome.text));
            result.outcomes.append(refusedOutcome(*bill.clientRef, keptReason(outcome.text)));
            continue;
        }
        if (!answered)
            break;
    }
    co_return result;
}

} // namespace

QCoro::Task<SyncPendingResult> BillingRepository::syncPendingInvoices()
{
    // Held here: the repository may be gone when an await resumes.
    const auto client = _client;
    const auto offlineQueue = _offlineQueue;
    const TenantSource currentTenant = _currentTenant;
    const std::optional<qint64> tenant = currentTenant ? currentTenant() : std::nullopt;
    // The bills the server may have taken go first, and only by their own POST: the
    // push below does not know their keys, and could book them a second time.
    const SyncPendingResult resent =
        co_await resendUnconfirmed(client, offlineQueue, _sending, currentTenant, tenant);
    // The bills of a business that has signed out meanwhile wait for its next session.
    SyncPendingResult pushed;
    if (signedInAs(currentTenant, tenant))
        pushed = co_await pushPending(client, offlineQueue, currentTenant, tenant);
    co_return SyncPendingResult{
        resent.processed + pushed.processed,
        resent.success + pushed.success,
        resent.failed + pushed.failed,
        resent.refusedRows + pushed.refusedRows,
        resent.firstRefusal ? resent.firstRefusal : pushed.firstRefusal,
        resent.outcomes + pushed.outcomes,
    };
}

QCoro::Task<SyncPendingResult>
BillingRepository::pushPending(std::shared_ptr<ApiClient> client,
                               std::shared_ptr<OfflineSyncQueueService> offlineQueue,
                               TenantSource currentTenant, std::optional<qint64> tenant)
{
    using StatusChange = OfflineSyncQueueService::StatusChange;
    const sql::Rows queued = co_await offlineQueue->pendingByType(tenant);
    if (queued.isEmpty())
        co_return SyncPendingResult{};

    // Each bill goes out as the very text it was stored with (its reference and its
    // invoice), so that what the server books is what the sale wrote, and a push of
    // many bills costs no more than copying them.
    QList<StatusChange> setAside;
    SyncPendingResult result;
    // Each row by its own reference, with the reference the server answers with (the
    // same text for every bill this client queued). The rows were read just now, after
    // the resends, and go out as read: nothing else is awaited before the request.
    QList<std::pair<QString, QString>> sent;
    const QString &pending = OfflineSyncQueueService::pendingStatus;
    QByteArray body("{\"bills\":[");
    for (const sql::Row &row : queued) {
        const QString rowRef = row.value(QStringLiteral("request_key")).toString();
        const QueuedBill bill = QueuedBill::read(row);
        if (!bill.clientRef) {
            // Left "pending" it would go out again with every push, and a bill without
            // its reference could be booked twice: it is set aside, with its reason
            // kept on its row, and counted among the refused ones.
            debugLine(QStringLiteral("DEBUG: Queued bill %1 set aside: ").arg(rowRef) + bill.problem);
            setAside.append({rowRef, pending, OfflineSyncQueueService::failedStatus, bill.problem});
            result.outcomes.append(refusedOutcome(rowRef, bill.problem));
            ++result.refusedRows;
            if (!result.firstRefusal)
                result.firstRefusal = bill.problem;
            continue;
        }
        if (!sent.isEmpty())
            body.append(',');
        body.append("{\"clientRef\":").append(bill.clientRefText).append(",\"invoice\":");
        body.append(bill.invoiceText.isEmpty() ? QByteArrayView("null") : QByteArrayView(bill.invoiceText));
        body.append('}');
        sent.append({rowRef, *bill.clientRef});
    }
    body.append("]}");
    // Another business signed in while the rows were read: they wait for their own.
    if (sent.isEmpty() || !signedInAs(currentTenant, tenant)) {
        co_await offlineQueue->setStatuses(setAside);
        co_return result;
    }

    ApiRequest request{"POST", QStringLiteral("/sync/push/offline-invoices")};
    request.bodyText = body;
    // Only the server's account of the bills sent settles any of them.
    request.isAnswer = [billsSent = int(sent.size())](const QJsonValue &reply) {
        if (!envelope::isServerAnswer(reply))
            return false;
        try {
            PushReply::read(reply, billsSent);
        } catch (const AppError &) {
            return false;
        }
        return true;
    };
    std::optional<PushReply> answer;
    std::exception_ptr failure;
    try {
        const ApiResponse reply = co_await client->send(std::move(request));
        answer = PushReply::read(reply.body, int(sent.size()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // What could not be sent at all is set aside all the same; the rows that went
        // stay as they were.
        co_await offlineQueue->setStatuses(setAside);
        std::rethrow_exception(failure);
    }

    QList<StatusChange> changes = setAside;
    const int setAsideRows = result.refusedRows;
    const std::optional<QString> firstSetAside = result.firstRefusal;
    const QList<BillOutcome> setAsideOutcomes = result.outcomes;
    result = answer->counts;
    result.refusedRows = setAsideRows;
    result.firstRefusal = firstSetAside;
    result.outcomes = setAsideOutcomes;
    // The answer may come after a fresh start has copied the waiting bills into a new
    // file: it moves only the rows of the bills it names that still wait for a push.
    for (const auto &[rowRef, ref] : sent) {
        // A bill reported both ways counts as accepted: marking a saved bill "failed"
        // would invite somebody to bill it again.
        if (answer->accepted.contains(ref)) {
            changes.append({rowRef, pending, OfflineSyncQueueService::syncedStatus, std::nullopt});
            BillOutcome booked{ref};
            if (answer->numbers.contains(ref))
                booked.invoiceNumber = answer->numbers.value(ref);
            result.outcomes.append(booked);
        } else if (answer->refused.contains(ref)) {
            const QString reason = answer->refused.value(ref);
            debugLine(QStringLiteral("DEBUG: Queued bill %1 refused by server: %2")
                          .arg(ref, reason.isEmpty() ? QStringLiteral("no reason given") : reason));
            changes.append({rowRef, pending, OfflineSyncQueueService::failedStatus, keptReason(reason)});
            result.outcomes.append(refusedOutcome(ref, keptReason(reason)));
            ++result.refusedRows;
            if (!result.firstRefusal && !reason.isEmpty())
                result.firstRefusal = reason;
        }
    }
    co_await offlineQueue->setStatuses(changes);
    co_return result;
}

} // namespace tessaro
