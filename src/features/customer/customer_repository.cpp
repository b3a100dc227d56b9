/*
 * Wraps three GET calls of the shared ApiClient and turns each reply body into models through the
 * envelope readers; each method awaits one request and lets any exception pass up unchanged.
 */
#include "features/customer/customer_repository.h"

#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

const Provider<CustomerRepository>
    customerRepositoryProvider("customerRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<CustomerRepository>(c.readShared(apiClientProvider));
    });

CustomerRepository::CustomerRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

QCoro::Task<QList<SupplierModel>> CustomerRepository::fetchSuppliers()
{
    const ApiResponse reply = co_await _client->get(QStringLiteral("/suppliers"));
    QList<SupplierModel> suppliers;
    // Each object the envelope reader yields under "supplier" becomes one model, appended in the
    // order the reader gives them.
    for (const QJsonObject &element : envelope::dataObjects(reply.body, QStringLiteral("supplier")))
        suppliers.append(SupplierModel::fromJson(element));
    co_return suppliers;
}

QCoro::Task<LedgerData> CustomerRepository::fetchCustomerLedger(qint64 id)
{
    // The id goes into the path as decimal digits, so id 42 asks for "/customers/42/ledger".
    const QString path = QStringLiteral("/customers/%1/ledger").arg(id);
    const ApiResponse reply = co_await _client->get(path);
    co_return LedgerData::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<CustomerModel> CustomerRepository::fetchCustomerById(qint64 id)
{
    const QString path = QStringLiteral("/customers/%1").arg(id);
    const ApiResponse reply = co_await _client->get(path);
    co_return CustomerModel::fromJson(envelope::requiredData(reply.body));
}

} // namespace tessaro
