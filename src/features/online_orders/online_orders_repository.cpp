#include "features/online_orders/online_orders_repository.h"

#include <QJsonObject>

#include "base/app_error.h"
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

bool OnlineOrdersRepository::isStatusAnswer(const QJsonValue &reply, qint64 id, const QString &status)
{
    if (!envelope::isSuccessEnvelope(reply))
        return false;
    try {
        const QJsonObject data = envelope::requiredData(reply);
        // The order as the server now has it: this order, in the status sent. Any other
        // order, or this one in another status, says nothing of this change.
        return OnlineOrder::fromJson(data).id == id
               && data.value(QStringLiteral("orderStatus")) == QJsonValue(status);
    } catch (const AppError &) {
        return false;
    }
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
                                   key,
                                   [id, status](const QJsonValue &reply) { return isStatusAnswer(reply, id, status); });
    co_return OnlineOrder::fromJson(envelope::requiredData(response.body));
}

} // namespace tessaro
