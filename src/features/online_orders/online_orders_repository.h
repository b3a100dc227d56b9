#pragma once

#include <memory>

#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/online_orders/online_order.h"

namespace tessaro {

class ApiClient;

// The server's queue of online orders. Nothing is kept locally: every view asks the
// server. Failed requests throw the client's ApiException; a reply of the wrong shape
// throws TypeError, one malformed order refusing the whole reply.
class OnlineOrdersRepository
{
public:
    static constexpr int pageSize = 50;

    explicit OnlineOrdersRepository(std::shared_ptr<ApiClient> client);

    // The first page of orders in `status`, in the server's order; an empty status asks
    // for orders of every status.
    QCoro::Task<QList<OnlineOrder>> fetchOrders(QString status);
    // Moves the order to `status` under `key`, made once per change and kept across its
    // retries. Only a reply carrying the order, moved to `status`, answers the change: any
    // other 2xx leaves it unknown, to be sent again under its key.
    QCoro::Task<OnlineOrder> updateOrderStatus(qint64 id, QString status, QByteArray key);
    // The reply is the server's answer to moving order `id` to `status`.
    static bool isStatusAnswer(const QJsonValue &reply, qint64 id, const QString &status);

private:
    std::shared_ptr<ApiClient> _client;
};

extern const Provider<OnlineOrdersRepository> onlineOrdersRepositoryProvider;

} // namespace tessaro
