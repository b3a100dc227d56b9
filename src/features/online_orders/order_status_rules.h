#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaro {

// The queue's tabs, in order.
namespace orderstab {
inline constexpr int newOrders = 0;
inline constexpr int accepted = 1;
inline constexpr int preparing = 2;
inline constexpr int outForDelivery = 3;
inline constexpr int delivered = 4;
inline constexpr int cancelled = 5;
// The orders the store turned down: without a tab of their own no tab would list them.
inline constexpr int rejected = 6;
inline constexpr int count = 7;
} // namespace orderstab

QStringList orderTabLabels();

// The statuses one tab lists, asked for one request each. "New Orders" also lists paid
// orders and "Preparing" also the ready ones: no tab asks for those statuses on its
// own, and an order that could be accepted or sent out must never drop out of sight.
QStringList statusFiltersForTab(int tabIndex);

// One button that moves an order on.
struct OrderAction
{
    QString label;
    QString newStatus;
    // The way back out of the queue ("Reject"), drawn apart from the way forward.
    bool rejects = false;

    bool operator==(const OrderAction &) const = default;
};

enum class OrderActionPlace {
    Card,
    Dialog,
};

// The buttons an order in `status` offers, in the order they are shown. Delivered,
// rejected, cancelled and unknown statuses offer none.
QList<OrderAction> orderActions(const QString &status, OrderActionPlace place);

// The colour of the status chip.
QColor orderStatusColor(const QString &status);

// "Order status updated to ACCEPTED successfully".
QString statusUpdatedMessage(const QString &newStatus);

} // namespace tessaro
