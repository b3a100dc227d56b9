/*
 * Builders and a fixture shared by the online orders tests. The builders make order JSON with a
 * single item, and replies that wrap data as {success: true, data: ...} with HTTP 200. OrdersParts
 * signs in the sample session and then wipes the recorded requests, so each test counts only its
 * own traffic. serve answers list requests by their status query. listRequests and askedStatuses
 * read back what was asked, in the order it was sent.
 */
#pragma once

#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/bookings/booking_actions.h"
#include "features/online_orders/online_orders_repository.h"
#include "support/served_fixture.h"

// What the online orders tests share: a signed-in client against the fake server and
// the server's orders.
namespace tessaro::test::orders {

inline const QString ordersPath = QStringLiteral("/api/v1/online-orders");

// statusPath(17) is ordersPath followed by "/17/status", the target of a status change.
inline QString statusPath(qint64 id)
{
    return ordersPath + QStringLiteral("/%1/status").arg(id);
}

// An empty externalId falls back to "APP-<id>", so order(5, ...) carries externalOrderId "APP-5".
// The item's id is id * 10, so it never equals the order's own id.
inline QJsonObject order(qint64 id, const QString &status, const QString &externalId = QString())
{
    return QJsonObject{
        {"id", id},
        {"tenantId", 7},
        {"externalOrderId", externalId.isEmpty() ? QStringLiteral("APP-%1").arg(id) : externalId},
        {"customerName", QStringLiteral("Customer %1").arg(id)},
        {"customerMobile", "9876543210"},
        {"deliveryAddress", "12 MG Road, Pune"},
        {"paymentStatus", "PAID"},
        {"orderStatus", status},
        {"totalAmount", "125.50"},
        {"createdAt", "2026-03-05T09:00:00Z"},
        {"updatedAt", "2026-03-05T09:00:00Z"},
        {"items", QJsonArray{QJsonObject{{"id", id * 10},
                                         {"onlineOrderId", id},
                                         {"medicineId", 301},
                                         {"medicineName", "Paracetamol 500"},
                                         {"quantity", 2},
                                         {"price", "12.50"},
                                         {"lineTotal", 25}}}},
    };
}

inline FakeReply listReply(const QJsonArray &orders)
{
    return FakeReply::json(200, QJsonObject{{"success", true}, {"data", orders}});
}

inline FakeReply orderReply(const QJsonObject &order)
{
    return FakeReply::json(200, QJsonObject{{"success", true}, {"data", order}});
}

// Text that is not a JSON object, such as an array or invalid JSON, gives an empty QJsonObject.
inline QJsonObject parseObject(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

struct OrdersParts : ServedFixture
{
    OrdersParts()
    {
        // Sign-in comes before clearRequests, so nothing the sign-in sent is counted by later
        // checks.
        env.signIn(TestEnvironment::sampleSession());
        server.clearRequests();
    }

    ProviderContainer &container() { return env.container(); }
    std::shared_ptr<BookingActions> bookings() { return container().readShared(bookingActionsProvider); }
    std::shared_ptr<OnlineOrdersRepository> repository()
    {
        return container().readShared(onlineOrdersRepositoryProvider);
    }

    // The orders the server lists for each status; a status not given lists none.
    void serve(const QHash<QString, QJsonArray> &byStatus)
    {
        // byStatus is captured by value, so the map outlives this call. A request whose status is
        // absent or not in the map gets value()'s default, an empty array, which lists no orders.
        server.setHandler("GET", ordersPath, [byStatus](const RecordedRequest &request) {
            return listReply(byStatus.value(request.queryValue("status")));
        });
    }

    RecordedRequests listRequests() const { return server.requestsTo("GET", ordersPath); }

    QStringList askedStatuses() const
    {
        QStringList statuses;
        // Gives one entry per list request, in the order the server received them, so a repeated
        // or missing status shows up in the comparison.
        for (const RecordedRequest &request : listRequests())
            statuses.append(request.queryValue("status"));
        return statuses;
    }
};
using OrdersFixture = Served<OrdersParts>;

} // namespace tessaro::test::orders
