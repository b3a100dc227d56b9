#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// One line of an online order, as the server sends it.
struct OnlineOrderItem
{
    qint64 id = 0;
    qint64 onlineOrderId = 0;
    qint64 medicineId = 0;
    QString medicineName;
    // Exactly as the server wrote them.
    ExactAmount quantity;
    ExactAmount price;
    ExactAmount lineTotal;

    // Throws TypeError when a key holds a value of the wrong kind, and with it the whole
    // order (and the reply it came in) is refused.
    static OnlineOrderItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const OnlineOrderItem &) const = default;
};

// One order placed through the customer mobile application. Ids are integers or text
// holding one; texts may be missing (empty); amounts are numbers or numeric text
// (missing is 0), each read as the decimal the server wrote; a missing date reads as the
// moment of reading. toJson() writes each amount as its exact decimal text, which
// fromJson() reads back as it was.
struct OnlineOrder
{
    qint64 id = 0;
    qint64 tenantId = 0;
    QString externalOrderId;
    QString customerName;
    QString customerMobile;
    QString deliveryAddress;
    QString paymentStatus;
    QString orderStatus;
    ExactAmount totalAmount;
    QDateTime createdAt;
    QDateTime updatedAt;
    QList<OnlineOrderItem> items;

    static OnlineOrder fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const OnlineOrder &) const = default;
};

} // namespace tessaro
