/*
 * Sends the customer and supplier requests of the REST server through the shared ApiClient and
 * reads each reply's data into models. Reads call get() and turn the reply's data into one record
 * or a list of records. Record creates and edits go through sendRecord(), which checks the reply
 * against the record and sends through RecordWriteKeys with this repository's _recordKeys.
 * Payments go through postPayment(), which refuses a nil key and sends with writeKept(). Credit
 * limits and deletes call the client directly. No exception is caught here, so every failure
 * reaches the caller.
 */
#include "features/parties/customer_repository.h"

#include "base/json_text_writer.h"
#include "core/network/answer_expectation.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "features/parties/payment.h"

namespace tessaro {

// The provider builds the repository over the ApiClient it reads from the container.
const Provider<CustomerRepository>
    customerRepositoryProvider("customerRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<CustomerRepository>(c.readShared(apiClientProvider));
    });

namespace {

// With id 7 and tail "/ledger" this gives "/customers/7/ledger"; with no tail it gives
// "/customers/7".
QString customerPath(qint64 id, const QString &tail = QString())
{
    return QStringLiteral("/customers/%1").arg(id) + tail;
}

QString supplierPath(qint64 id, const QString &tail = QString())
{
    return QStringLiteral("/suppliers/%1").arg(id) + tail;
}

// Builds one Record from each object that envelope::dataObjects() returns for the reply. If
// Record::fromJson() throws on any element, the whole call fails and no partial list is returned.
template <typename Record> QList<Record> recordList(const QJsonValue &reply, const QString &what)
{
    QList<Record> records;
    for (const QJsonObject &element : envelope::dataObjects(reply, what))
        records.append(Record::fromJson(element));
    return records;
}

} // namespace

CustomerRepository::CustomerRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

QCoro::Task<QList<CustomerModel>> CustomerRepository::fetchCustomers()
{
    // Only page 1 with a limit of 200 is requested, so customers past the first 200 never reach
    // the list.
    const QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                            {QStringLiteral("limit"), QStringLiteral("200")}};
    const ApiResponse reply = co_await _client->get(QStringLiteral("/customers"), query);
    co_return recordList<CustomerModel>(reply.body, QStringLiteral("customer"));
}

QCoro::Task<CustomerModel> CustomerRepository::fetchCustomerById(qint64 id)
{
    const ApiResponse reply = co_await _client->get(customerPath(id));
    co_return CustomerModel::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<LedgerData> CustomerRepository::fetchCustomerLedger(qint64 id)
{
    const ApiResponse reply = co_await _client->get(customerPath(id, QStringLiteral("/ledger")));
    co_return LedgerData::fromJson(envelope::requiredData(reply.body));
}

template <typename Record>
QCoro::Task<Record> CustomerRepository::sendRecord(QByteArray method, QString path, QByteArray body,
                                                   std::optional<qint64> id)
{
    ApiRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    // A 2xx that is not this record (a gateway's "{}", "success": false, another record,
    // one that cannot be read) leaves the create or the edit unknown, never told as done
    // nor as failed.
    request.isAnswer = AnswerExpectation::record(body, id).readBy(
        [](const QJsonObject &record) { Record::fromJson(record); });
    request.bodyText = std::move(body);
    // Every create and edit of this repository shares the same _recordKeys store.
    const ApiResponse reply = co_await RecordWriteKeys::send(_recordKeys, _client, std::move(request));
    // The returned record is read again from the reply's required data, so a reply without data
    // fails the call even after the write was sent.
    co_return Record::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<CustomerModel> CustomerRepository::createCustomer(QByteArray customer)
{
    // Passes no id, so the answer is judged without an id to match, unlike updateCustomer().
    return sendRecord<CustomerModel>("POST", QStringLiteral("/customers"), std::move(customer), std::nullopt);
}

QCoro::Task<CustomerModel> CustomerRepository::updateCustomer(qint64 id, QByteArray customer)
{
    return sendRecord<CustomerModel>("PUT", customerPath(id), std::move(customer), id);
}

QCoro::Task<> CustomerRepository::deleteCustomer(qint64 id)
{
    // The delete returns nothing. The reply is only judged against the id.
    co_await _client->del(customerPath(id), AnswerExpectation::of(id));
}

QCoro::Task<> CustomerRepository::updateCreditLimit(qint64 id, const ExactAmount &creditLimit, QByteArray key)
{
    using namespace Qt::Literals::StringLiterals;
    // The body is the single object {"creditLimit": <limit>}, with the limit written to two
    // decimal places.
    JsonTextWriter body;
    body.beginObject();
    body.key("creditLimit"_L1);
    body.value(creditLimit, 2);
    body.endObject();
    // The limit the server holds now, when it says: another figure is not this change.
    const AnswerExpectation isAnswer = AnswerExpectation(AnswerExpectation::Data::Optional)
                                           .figure(QStringLiteral("creditLimit"), creditLimit)
                                           .id(QStringLiteral("id"), id);
    // The caller's key is sent unchanged with the text from the writer. The answer may leave out
    // data, but if it gives a limit or an id, they must match these.
    co_await _client->writeText("PUT", customerPath(id, QStringLiteral("/credit-limit")), body.take(), key,
                                isAnswer);
}

QCoro::Task<> CustomerRepository::recordPayment(qint64 id, QJsonValue payment, QUuid idempotencyKey)
{
    // "customerId" is the field where the answer must name this customer.
    co_await postPayment(customerPath(id, QStringLiteral("/payments")), QStringLiteral("customerId"), id,
                         std::move(payment), idempotencyKey);
}

QCoro::Task<QList<SupplierModel>> CustomerRepository::fetchSuppliers()
{
    // No paging query is sent, so the server's whole supplier list is requested.
    const ApiResponse reply = co_await _client->get(QStringLiteral("/suppliers"));
    co_return recordList<SupplierModel>(reply.body, QStringLiteral("supplier"));
}

QCoro::Task<SupplierModel> CustomerRepository::createSupplier(QByteArray supplier)
{
    return sendRecord<SupplierModel>("POST", QStringLiteral("/suppliers"), std::move(supplier), std::nullopt);
}

QCoro::Task<SupplierModel> CustomerRepository::updateSupplier(qint64 id, QByteArray supplier)
{
    return sendRecord<SupplierModel>("PUT", supplierPath(id), std::move(supplier), id);
}

QCoro::Task<> CustomerRepository::deleteSupplier(qint64 id)
{
    co_await _client->del(supplierPath(id), AnswerExpectation::of(id));
}

QCoro::Task<QList<SupplierPaymentModel>> CustomerRepository::fetchSupplierPayments(qint64 id)
{
    const ApiResponse reply = co_await _client->get(supplierPath(id, QStringLiteral("/payments")));
    co_return recordList<SupplierPaymentModel>(reply.body, QStringLiteral("supplier payment"));
}

QCoro::Task<> CustomerRepository::recordSupplierPayment(qint64 id, QJsonValue payment, QUuid idempotencyKey)
{
    co_await postPayment(supplierPath(id, QStringLiteral("/payments")), QStringLiteral("supplierId"), id,
                         std::move(payment), idempotencyKey);
}

QCoro::Task<SupplierItemsReport>
CustomerRepository::fetchSupplierItemsReport(qint64 id, std::optional<QDate> from, std::optional<QDate> to)
{
    // The dates themselves, never converted to another zone: the server reads whole days.
    QueryParams query;
    // Each bound is sent only when present and valid. For example, a valid from with no to sends
    // only "from".
    if (from && from->isValid())
        query.append({QStringLiteral("from"), from->toString(Qt::ISODate)});
    if (to && to->isValid())
        query.append({QStringLiteral("to"), to->toString(Qt::ISODate)});
    const ApiResponse reply = co_await _client->get(supplierPath(id, QStringLiteral("/items-report")), query);
    co_return SupplierItemsReport::fromJson(envelope::requiredData(reply.body));
}

// Shared by customer and supplier payments. Only the path and the field that names the party
// differ.
QCoro::Task<> CustomerRepository::postPayment(QString path, QString partyKey, qint64 partyId,
                                              QJsonValue payment, QUuid idempotencyKey)
{
    // Every payment sent under the nil key would count as one payment on the server.
    if (idempotencyKey.isNull())
        throw AppError(QStringLiteral("A payment needs its own idempotency key"));
    // The client sends the same headers again after a refresh (401) and Qt resends the
    // request when a connection closes before any reply: the key travels with each.
    QByteArray key = idempotencyKey.toString(QUuid::WithoutBraces).toUtf8();
    // Nothing of a payment's answer is read, but a payment it names must be this one: its
    // party and its amount to the paisa as typed.
    const AnswerExpectation isAnswer = AnswerExpectation(AnswerExpectation::Data::Optional)
                                           .figure(QStringLiteral("amount"), Payment::amountOf(payment))
                                           .id(partyKey, partyId);
    // The payment value is sent as given, with the key in text form without braces.
    co_await _client->writeKept("POST", std::move(path), std::move(payment), std::move(key), isAnswer);
}

} // namespace tessaro
