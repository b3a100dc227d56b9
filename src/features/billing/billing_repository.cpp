#include "features/billing/billing_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include "core/network/api_client.h"
#include "core/network/idempotency_key.h"
#include "core/network/reply_envelope.h"
#include "core/state/session_source.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/push_reply.h"
#include "features/billing/queued_bill.h"
#include "shared/utils/debug_log.h"
#include "shared/utils/json_read.h"
#include "shared/utils/json_text_writer.h"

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

BillingSubmitResult failedResult(QString message, bool outcomeUnknown = false)
{
    return {BillingSubmitMode::failed, std::move(message), std::nullopt, std::nullopt, outcomeUnknown};
}

// A 2xx reply means the server saved the bill, whatever else it says. A reply whose
// number or id cannot be read must not turn a saved sale into an error (the clerk
// would bill it again), so what cannot be read is left out and logged.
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

QString messageText(const QJsonValue &message)
{
    if (message.isObject())
        return QString::fromUtf8(QJsonDocument(message.toObject()).toJson(QJsonDocument::Compact));
    if (message.isArray())
        return QString::fromUtf8(QJsonDocument(message.toArray()).toJson(QJsonDocument::Compact));
    return json::scalarText(message).value_or(QString());
}

bool isUnreachable(const ApiException &failure)
{
    switch (failure.kind()) {
    case ApiException::Kind::ConnectionError:
    case ApiException::Kind::ConnectionTimeout:
    case ApiException::Kind::SendTimeout:
    case ApiException::Kind::ReceiveTimeout:
        return true;
    default:
        return !failure.hasReply();
    }
}

// The result of a failed POST, or none when the bill belongs in the offline queue: only
// a failure without any reply from the server is queued; a reply with an error status
// is a refusal that the clerk must see.
std::optional<BillingSubmitResult> refusalOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        if (isUnreachable(error))
            return std::nullopt;
        // Only a refusal settles the bill; a server error, a time-out or a request to
        // come back later may follow a bill the server saved.
        const int status = error.status().value_or(0);
        const bool unknown = status >= 500 || status == 408 || status == 429;
        const QJsonValue message = error.responseBody().toObject().value(QStringLiteral("message"));
        const QString said = message.isUndefined() || message.isNull() ? QString() : messageText(message);
        if (unknown) {
            const QString answer = said.isEmpty() ? QString::number(status)
                                                  : QStringLiteral("%1: %2").arg(QString::number(status), said);
            return failedResult(QStringLiteral("The server did not confirm the bill (HTTP %1). It may already be "
                                               "saved: bill it again unchanged and it is booked only once.")
                                    .arg(answer),
                                true);
        }
        return failedResult(said.isEmpty() ? QStringLiteral("Invoice rejected by server.") : said);
    } catch (...) {
        return failedResult(
            QStringLiteral("Could not save bill: ") + currentExceptionText(std::current_exception()), true);
    }
}

} // namespace

BillingRepository::BillingRepository(std::shared_ptr<ApiClient> client,
                                     std::shared_ptr<OfflineSyncQueueService> offlineQueue,
                                     TenantSource currentTenant)
    : _client(std::move(client))
    , _offlineQueue(std::move(offlineQueue))
    , _currentTenant(std::move(currentTenant))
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

QCoro::Task<BillingSubmitResult> BillingRepository::submitInvoice(QJsonObject payload, QString key)
{
    // Checked before sending: Qt would send null in place of such an amount.
    OfflineSyncQueueService::requireFinite(payload);
    const QJsonValue ownNumber = payload.value(QStringLiteral("invoiceNumber"));
    co_return co_await submit(
        QJsonDocument(payload).toJson(QJsonDocument::Compact),
        ownNumber.isString() ? std::optional<QString>(ownNumber.toString()) : std::nullopt, std::move(key));
}

QCoro::Task<BillingSubmitResult> BillingRepository::submitInvoiceText(QByteArray invoiceJson, QString key)
{
    return submit(std::move(invoiceJson), std::nullopt, std::move(key));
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
                                                           std::optional<QString> ownNumber, QString key)
{
    // Empty text would be sent as no body and queued as a row that is not JSON.
    if (invoiceJson.isEmpty())
        throw AppError(QStringLiteral("A bill without a body cannot be sent."));
    // One key per bill: the idempotency key of the POST is also the client reference the
    // bill is queued under, so that a bill the server saved before its reply was lost
    // is recognised when the push sends it again.
    const QString billKey = key.isEmpty() ? newKey() : key;
    const std::optional<qint64> tenant = _currentTenant ? _currentTenant() : std::nullopt;
    ApiRequest request{"POST",
                       QStringLiteral("/invoices"),
                       QJsonValue(QJsonValue::Undefined),
                       {},
                       {{QByteArrayLiteral("idempotency-key"), billKey.toUtf8()}}};
    request.bodyText = invoiceJson;
    // A client destroyed with the request under way resumes this with "cancelled" when
    // the repository may be gone too: what is needed afterwards is held here.
    const auto offlineQueue = _offlineQueue;

    std::optional<ApiResponse> reply;
    std::exception_ptr failure;
    try {
        reply = co_await _client->send(std::move(request));
    } catch (...) {
        failure = std::current_exception();
    }
    if (reply)
        co_return savedResult(reply->body);
    if (auto refusal = refusalOf(failure))
        co_return *refusal;

    co_await offlineQueue->enqueueText(queuedBillText(billKey, invoiceJson, tenant), billKey);
    co_return BillingSubmitResult{
        BillingSubmitMode::offlineQueued,
        QStringLiteral("Offline — bill queued. Will sync when server is back."),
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
    co_await _client->post(QStringLiteral("/doctors/%1/settle").arg(id), body, {}, idempotencyHeaders(key));
}

QCoro::Task<SyncPendingResult> BillingRepository::syncPendingInvoices()
{
    using StatusChange = OfflineSyncQueueService::StatusChange;
    // Held here: the repository may be gone when an await resumes.
    const auto client = _client;
    const auto offlineQueue = _offlineQueue;
    const std::optional<qint64> tenant = _currentTenant ? _currentTenant() : std::nullopt;
    const sql::Rows queued = co_await offlineQueue->pendingByType(tenant);
    if (queued.isEmpty())
        co_return SyncPendingResult{};

    // Each bill goes out as the very text it was stored with (its reference and its
    // invoice), so that what the server books is what the sale wrote, and a push of
    // many bills costs no more than copying them.
    QList<StatusChange> setAside;
    SyncPendingResult result;
    QList<std::pair<qint64, QString>> sent;
    QByteArray body("{\"bills\":[");
    for (const sql::Row &row : queued) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        const QueuedBill bill = QueuedBill::read(row);
        if (!bill.clientRef) {
            // Left "pending" it would go out again with every push, and a bill without
            // its reference could be booked twice: it is set aside, with its reason
            // kept on its row, and counted among the refused ones.
            debugLine(QStringLiteral("DEBUG: Queued bill row %1 set aside: %2")
                          .arg(QString::number(id), bill.problem));
            setAside.append({id, OfflineSyncQueueService::failedStatus, bill.problem});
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
        sent.append({id, *bill.clientRef});
    }
    body.append("]}");
    if (sent.isEmpty()) {
        co_await offlineQueue->setStatuses(setAside);
        co_return result;
    }

    ApiRequest request{"POST", QStringLiteral("/sync/push/offline-invoices")};
    request.bodyText = body;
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
    result = answer->counts;
    result.refusedRows = setAsideRows;
    result.firstRefusal = firstSetAside;
    for (const auto &[id, ref] : sent) {
        // A bill reported both ways counts as accepted: marking a saved bill "failed"
        // would invite somebody to bill it again.
        if (answer->accepted.contains(ref)) {
            changes.append({id, OfflineSyncQueueService::syncedStatus, std::nullopt});
        } else if (answer->refused.contains(ref)) {
            const QString reason = answer->refused.value(ref);
            debugLine(QStringLiteral("DEBUG: Queued bill %1 refused by server: %2")
                          .arg(ref, reason.isEmpty() ? QStringLiteral("no reason given") : reason));
            changes.append({id, OfflineSyncQueueService::failedStatus, std::nullopt});
            ++result.refusedRows;
            if (!result.firstRefusal && !reason.isEmpty())
                result.firstRefusal = reason;
        }
    }
    co_await offlineQueue->setStatuses(changes);
    co_return result;
}

} // namespace tessaro
