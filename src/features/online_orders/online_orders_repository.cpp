#include "features/online_orders/online_orders_repository.h"

#include <QJsonObject>

#include "base/json_text_writer.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

const Provider<OnlineOrdersRepository>
    onlineOrdersRepositoryProvider("onlineOrdersRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<OnlineOrdersRepository>(c.readShared(apiClientProvider));
    });

OnlineOrdersRepository::OnlineOrdersRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

QCoro::Task<QList<OnlineOrder>> OnlineOrdersRepository::fetchOrders(QString status)
{
    // The client stays alive for as long as the request is under way.
    const std::shared_ptr<ApiClient> client = _client;
    QueryParams query{
        {QStringLiteral("page"), QStringLiteral("1")},
        {QStringLiteral("limit"), QString::number(pageSize)},
    };
    if (!status.isEmpty())
        query.append({QStringLiteral("status"), status});
    const ApiResponse response = co_await client->get(QStringLiteral("/online-orders"), query);
    QList<OnlineOrder> orders;
    for (const QJsonObject &row : envelope::dataObjects(response.body, QStringLiteral("order")))
        orders.append(OnlineOrder::fromJson(row));
    co_return orders;
}

QCoro::Task<OnlineOrder> OnlineOrdersRepository::updateOrderStatus(qint64 id, QString status, QByteArray key)
{
    const std::shared_ptr<ApiClient> client = _client;
    using namespace Qt::Literals::StringLiterals;
    // Written as every booking's body is, by the one writer of exact text.
    JsonTextWriter body;
    body.beginObject();
    body.key("status"_L1);
    body.value(QStringView(status));
    body.endObject();
    const ApiResponse response =
        co_await client->writeText("PUT", QStringLiteral("/online-orders/%1/status").arg(id), body.take(),
                                   key, envelope::isServerAnswer);
    co_return OnlineOrder::fromJson(envelope::requiredData(response.body));
}

} // namespace tessaro
