/*
 * Maps the server's order status strings to what the queue shows: the tab labels, the statuses
 * each tab requests, the next-step buttons and the chip colour. Every status comparison is an
 * exact, case-sensitive string match, so a status in any other spelling gets no buttons and the
 * fallback colour.
 */
#include "features/online_orders/order_status_rules.h"

namespace tessaro {

QStringList orderTabLabels()
{
    // The labels follow the orderstab indices, so entry i names tab i; the list has
    // orderstab::count entries.
    return {
        QStringLiteral("New Orders"),       QStringLiteral("Accepted"),  QStringLiteral("Preparing"),
        QStringLiteral("Out For Delivery"), QStringLiteral("Delivered"), QStringLiteral("Cancelled"),
        QStringLiteral("Rejected"),
    };
}

QStringList statusFiltersForTab(int tabIndex)
{
    switch (tabIndex) {
    case orderstab::newOrders:
        return {QStringLiteral("PLACED"), QStringLiteral("PAID")};
    case orderstab::accepted:
        return {QStringLiteral("ACCEPTED")};
    case orderstab::preparing:
        return {QStringLiteral("PREPARING"), QStringLiteral("READY")};
    case orderstab::outForDelivery:
        return {QStringLiteral("OUT_FOR_DELIVERY")};
    case orderstab::delivered:
        return {QStringLiteral("DELIVERED")};
    case orderstab::cancelled:
        return {QStringLiteral("CANCELLED")};
    case orderstab::rejected:
        return {QStringLiteral("REJECTED")};
    default:
        break;
    }
    // An index outside the tabs, such as -1 or orderstab::count, falls back to the New Orders
    // statuses.
    return {QStringLiteral("PLACED"), QStringLiteral("PAID")};
}

QList<OrderAction> orderActions(const QString &status, OrderActionPlace place)
{
    // PLACED and PAID share one pair, reject first and accept second; only the card uses the
    // longer reject label.
    if (status == QLatin1String("PLACED") || status == QLatin1String("PAID")) {
        const QString reject =
            place == OrderActionPlace::Card ? QStringLiteral("Reject Order") : QStringLiteral("Reject");
        // Each entry is the label, the status it moves to and whether it is the reject button.
        return {
            {reject, QStringLiteral("REJECTED"), true},
            {QStringLiteral("Accept Order"), QStringLiteral("ACCEPTED"), false},
        };
    }
    // Each later status has one forward step: ACCEPTED to PREPARING, to READY, to
    // OUT_FOR_DELIVERY, to DELIVERED.
    if (status == QLatin1String("ACCEPTED"))
        return {{QStringLiteral("Mark Preparing"), QStringLiteral("PREPARING"), false}};
    if (status == QLatin1String("PREPARING"))
        return {{QStringLiteral("Mark Ready"), QStringLiteral("READY"), false}};
    if (status == QLatin1String("READY"))
        return {{QStringLiteral("Out for Delivery"), QStringLiteral("OUT_FOR_DELIVERY"), false}};
    if (status == QLatin1String("OUT_FOR_DELIVERY"))
        return {{QStringLiteral("Mark Delivered"), QStringLiteral("DELIVERED"), false}};
    return {};
}

QColor orderStatusColor(const QString &status)
{
    if (status == QLatin1String("PLACED") || status == QLatin1String("PAID"))
        return QColor(0x63, 0x66, 0xF1);
    if (status == QLatin1String("ACCEPTED"))
        return QColor(0x8B, 0x5C, 0xF6);
    if (status == QLatin1String("PREPARING") || status == QLatin1String("READY"))
        return QColor(0xF5, 0x9E, 0x0B);
    if (status == QLatin1String("OUT_FOR_DELIVERY"))
        return QColor(0x0E, 0xA5, 0xE9);
    if (status == QLatin1String("DELIVERED"))
        return QColor(0x10, 0xB9, 0x81);
    if (status == QLatin1String("REJECTED") || status == QLatin1String("CANCELLED"))
        return QColor(0xEF, 0x44, 0x44);
    // Any status not listed above gets the fallback colour.
    return QColor(0x64, 0x74, 0x8B);
}

QString statusUpdatedMessage(const QString &newStatus)
{
    // The status goes into the message exactly as sent, such as OUT_FOR_DELIVERY.
    return QStringLiteral("Order status updated to ") + newStatus + QStringLiteral(" successfully");
}

} // namespace tessaro
