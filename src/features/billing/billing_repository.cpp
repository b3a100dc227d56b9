/*
 * Implements the billing gateway on top of the shared ApiClient. Reads parse the server's envelope
 * with the envelope helpers. A sale goes through submitSale or syncQueuedBills with a SaleRoad
 * copied from the repository's client, offline queue, tenant source and set of keys in flight.
 * Doctor writes go through RecordWriteKeys, with an AnswerExpectation deciding which reply books
 * them. Settling commissions writes its body text by hand to keep the key order.
 */
#include "features/billing/billing_repository.h"

#include <QJsonDocument>

#include "base/json_read.h"
#include "core/network/answer_expectation.h"
#include "base/json_text_writer.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "core/state/session_source.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/queued_bills_sync.h"
#include "features/billing/sale_submit.h"

namespace tessaro {

// The session is held only weakly, so the repository does not keep it alive. Once it is gone, the
// tenant source gives nullopt, just as it does for a session with no tenant.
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

BillingRepository::BillingRepository(std::shared_ptr<ApiClient> client,
                                     std::shared_ptr<OfflineSyncQueueService> offlineQueue,
                                     TenantSource currentTenant)
    : _client(std::move(client))
    , _offlineQueue(std::move(offlineQueue))
    , _currentTenant(std::move(currentTenant))
    , _sending(std::make_shared<QSet<QString>>())
{}

SaleRoad BillingRepository::saleRoad() const
{
    // Copies the shared pointers and the tenant function, so the road stays usable after this
    // repository is destroyed.
    return SaleRoad{_client, _offlineQueue, _currentTenant, _sending};
}

QCoro::Task<BillingSubmitResult> BillingRepository::submitInvoice(QJsonObject payload, QString key,
                                                                  std::optional<QString> reopenedFrom)
{
    // Checked before sending: Qt would send null in place of such an amount.
    OfflineSyncQueueService::requireFinite(payload);
    // The payload's own number is passed on only when it is a string; a missing or non-string
    // value gives nullopt.
    const QJsonValue ownNumber = payload.value(QStringLiteral("invoiceNumber"));
    co_return co_await submitSale(saleRoad(), QJsonDocument(payload).toJson(QJsonDocument::Compact),
                                  ownNumber.isString() ? std::optional<QString>(ownNumber.toString())
                                                       : std::nullopt,
                                  std::move(key), std::move(reopenedFrom));
}

QCoro::Task<BillingSubmitResult> BillingRepository::submitInvoiceText(QByteArray invoiceJson, QString key,
                                                                      std::optional<QString> reopenedFrom)
{
    // Returns submitSale's task directly rather than awaiting it. It passes no number of its own
    // because the text is never parsed here.
    return submitSale(saleRoad(), std::move(invoiceJson), std::nullopt, std::move(key),
                      std::move(reopenedFrom));
}

QByteArray BillingRepository::queuedBillText(const QString &clientRef, QByteArrayView invoiceJson,
                                             std::optional<qint64> tenant)
{
    // Qualified with the namespace so the call reaches the free function and not this static
    // member of the same name.
    return tessaro::queuedBillText(clientRef, invoiceJson, tenant);
}

QCoro::Task<SyncPendingResult> BillingRepository::syncPendingInvoices()
{
    return syncQueuedBills(saleRoad());
}

QCoro::Task<InvoiceSummary> BillingRepository::fetchInvoiceSummary()
{
    const ApiResponse reply = co_await _client->get(QStringLiteral("/invoices/summary"));
    // Request errors propagate; the body is read with optionalData, whereas fetchInvoiceDetails
    // insists on data with requiredData.
    co_return InvoiceSummary::fromJson(envelope::optionalData(reply.body));
}

QCoro::Task<InvoiceListResult> BillingRepository::fetchInvoices(int page, int limit, QString search,
                                                                std::optional<QString> startDate,
                                                                std::optional<QString> endDate,
                                                                std::optional<QString> status,
                                                                std::optional<QString> type)
{
    // For example, page 2, limit 20, empty search, startDate "" and type "x" sends page=2,
    // limit=20, startDate= (empty) and type=x.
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
    // A reply without "total" counts as 0 rather than failing.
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
    // Fails when the reply has no "data" object.
    co_return envelope::requiredData(reply.body);
}

QCoro::Task<QList<MedicineSearchItem>> BillingRepository::fetchMedicines(int limit, QString search)
{
    // Always the first page, so at most `limit` matches come back.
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
            // Rows whose id is not positive are dropped and never offered for picking.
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
    // Only the first 200 customers are fetched; any beyond that never appear in the lookup.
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
        // Drops any customers read before a later row threw, so a failure always gives an empty
        // list rather than a partial one.
        customers.clear();
    }
    co_return customers;
}

// Unlike customers, request and parse errors propagate here, and no row is filtered by id.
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
    // Errors propagate, but rows with a non-positive id are still dropped, as for customers.
    const ApiResponse reply = co_await _client->get(QStringLiteral("/branches"), query);
    QList<LookupItem> branches;
    for (const QJsonObject &element : envelope::dataObjects(reply.body, QStringLiteral("branch"))) {
        LookupItem item = LookupItem::branchFromJson(element);
        if (item.id > 0)
            branches.append(std::move(item));
    }
    co_return branches;
}

QCoro::Task<DoctorModel> BillingRepository::saveDoctor(QByteArray doctor)
{
    // No id, so any doctor record the server answers with can book the create.
    return sendDoctor("POST", QStringLiteral("/doctors"), std::move(doctor), std::nullopt);
}

QCoro::Task<DoctorModel> BillingRepository::updateDoctor(qint64 id, QByteArray doctor)
{
    return sendDoctor("PUT", QStringLiteral("/doctors/%1").arg(id), std::move(doctor), id);
}

QCoro::Task<DoctorModel> BillingRepository::sendDoctor(QByteArray method, QString path, QByteArray doctor,
                                                       std::optional<qint64> id)
{
    ApiRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    // Only this doctor's record books it: a 2xx of another shape leaves it unknown, never
    // told as registered nor as failed.
    request.isAnswer = AnswerExpectation::record(doctor, id).readBy([](const QJsonObject &record) {
        DoctorModel::fromJson(record);
    });
    // Moved only after AnswerExpectation::record has read the doctor text above; in the other
    // order it would read an emptied array.
    request.bodyText = std::move(doctor);
    const ApiResponse reply = co_await RecordWriteKeys::send(_recordKeys, _client, std::move(request));
    // The request is sent only after `request` is complete, and the record is then parsed from the
    // reply's required "data".
    co_return DoctorModel::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<> BillingRepository::deleteDoctor(qint64 id)
{
    // The id is handed to the expectation so the answer is checked against this doctor.
    co_await _client->del(QStringLiteral("/doctors/") + QString::number(id), AnswerExpectation::of(id));
}

QCoro::Task<DoctorCommissionsResult>
BillingRepository::fetchDoctorCommissions(std::optional<qint64> doctorId, QString startDate, QString endDate)
{
    // Both dates always go, even empty; doctorId only when given.
    QueryParams query{{QStringLiteral("startDate"), startDate}, {QStringLiteral("endDate"), endDate}};
    if (doctorId)
        query.append({QStringLiteral("doctorId"), QString::number(*doctorId)});
    const ApiResponse reply = co_await _client->get(QStringLiteral("/doctors/commissions"), query);
    co_return DoctorCommissionsResult::fromJson(envelope::optionalData(reply.body));
}

QCoro::Task<> BillingRepository::settleDoctorCommissions(qint64 id, QString startDate, QString endDate,
                                                         QByteArray key)
{
    using namespace Qt::Literals::StringLiterals;
    // The days in the order the server documents, which a QJsonObject would sort away.
    JsonTextWriter body;
    // For dates 2024-01-01 and 2024-01-31 this writes
    // {"startDate":"2024-01-01","endDate":"2024-01-31"}, startDate first.
    body.beginObject();
    body.key("startDate"_L1);
    body.value(QStringView(startDate));
    body.key("endDate"_L1);
    body.value(QStringView(endDate));
    body.endObject();
    // A settlement the answer names must be this doctor's.
    const AnswerExpectation isAnswer =
        AnswerExpectation(AnswerExpectation::Data::Optional).id(QStringLiteral("doctorId"), id);
    // writeText sends the writer's bytes unchanged, with `key` as the idempotency key.
    co_await _client->writeText("POST", QStringLiteral("/doctors/%1/settle").arg(id), body.take(), key,
                                isAnswer);
}

} // namespace tessaro
