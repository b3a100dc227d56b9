/*
 * Reads an online order and its line items from server JSON and writes them back as JSON. Ids must
 * be present and hold an integer; amounts are kept as exact decimals and written as decimal text;
 * times are parsed from ISO text and written in UTC. Missing text takes a fallback and missing
 * amounts are zero, while a malformed field throws TypeError naming its key, so one bad field
 * refuses the whole order. Each item is read through OnlineOrderItem::fromJson.
 */
#include "features/online_orders/online_order.h"

#include <QJsonArray>

#include "base/app_error.h"
#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/server_id.h"

namespace tessaro {

namespace {

// A null value is treated the same as a missing key, so every reader below gives both the same
// outcome.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// An id: a JSON integer or text that holds one ("17"), as serverId reads it. Anything
// else, absence included, refuses the order.
qint64 integer(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (isAbsent(value))
        throw TypeError(QStringLiteral("\"%1\" is missing").arg(key));
    if (const std::optional<qint64> id = serverId(value))
        return *id;
    throw TypeError(QStringLiteral("\"%1\" should be an order id").arg(key));
}

// With no fallback given, a missing key yields an empty QString.
QString text(const QJsonObject &json, const QString &key, const QString &fallback = QString())
{
    return json::optionalString(json, key).value_or(fallback);
}

// A number or numeric text, exactly as the server wrote it; missing is 0, other text
// refuses the order.
ExactAmount decimal(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (isAbsent(value))
        return {};
    // Text such as "12.50" is parsed leniently; text that is not a number throws, quoting the bad
    // text in the message.
    if (value.isString()) {
        if (const std::optional<ExactAmount> number = json::lenientExact(value))
            return *number;
        throw TypeError(QStringLiteral("\"") + key + QStringLiteral("\" should be a number but is \"")
                        + value.toString() + QLatin1Char('"'));
    }
    // A value of another kind throws, naming the key.
    if (const std::optional<ExactAmount> number = json::optionalExact(json, key);
        number && json::lenientExact(value))
        return *number;
    // Reached when a non-text value is refused by either reader, for example a boolean or an
    // array.
    throw TypeError(QStringLiteral("\"") + key + QStringLiteral("\" should be a finite number"));
}

// An amount as exact decimal text: a JSON number would hold it as a double.
QString decimalText(const ExactAmount &amount)
{
    return amount.decimalText(20);
}

// An ISO date-time field: a missing one becomes the current time, and text that does not parse
// throws with the text quoted.
QDateTime moment(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> value = json::optionalString(json, key);
    // An order without the time gets the moment it was read, and toJson later writes that moment
    // back as if the server had sent it.
    if (!value)
        return QDateTime::currentDateTime();
    if (const auto parsed = parseIsoDateTime(*value))
        return *parsed;
    throw TypeError(QStringLiteral("\"%1\" should be a date but is \"%2\"").arg(key, *value));
}

} // namespace

OnlineOrderItem OnlineOrderItem::fromJson(const QJsonObject &json)
{
    OnlineOrderItem item;
    // Ids are read first and throw when missing, so a missing id stops the read before any other
    // field is read.
    item.id = integer(json, QStringLiteral("id"));
    item.onlineOrderId = integer(json, QStringLiteral("onlineOrderId"));
    item.medicineId = integer(json, QStringLiteral("medicineId"));
    item.medicineName = text(json, QStringLiteral("medicineName"));
    item.quantity = decimal(json, QStringLiteral("quantity"));
    item.price = decimal(json, QStringLiteral("price"));
    item.lineTotal = decimal(json, QStringLiteral("lineTotal"));
    return item;
}

QJsonObject OnlineOrderItem::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("onlineOrderId"), onlineOrderId},
        {QStringLiteral("medicineId"), medicineId},
        {QStringLiteral("medicineName"), medicineName},
        {QStringLiteral("quantity"), decimalText(quantity)},
        {QStringLiteral("price"), decimalText(price)},
        {QStringLiteral("lineTotal"), decimalText(lineTotal)},
    };
}

OnlineOrder OnlineOrder::fromJson(const QJsonObject &json)
{
    OnlineOrder order;
    order.id = integer(json, QStringLiteral("id"));
    order.tenantId = integer(json, QStringLiteral("tenantId"));
    order.externalOrderId = text(json, QStringLiteral("externalOrderId"));
    order.customerName = text(json, QStringLiteral("customerName"));
    order.customerMobile = text(json, QStringLiteral("customerMobile"));
    order.deliveryAddress = text(json, QStringLiteral("deliveryAddress"));
    // When the server omits a status, the order reads as "PENDING" for payment and "PLACED" for
    // its order status.
    order.paymentStatus = text(json, QStringLiteral("paymentStatus"), QStringLiteral("PENDING"));
    order.orderStatus = text(json, QStringLiteral("orderStatus"), QStringLiteral("PLACED"));
    order.totalAmount = decimal(json, QStringLiteral("totalAmount"));
    // Each missing time calls currentDateTime separately, so createdAt and updatedAt need not be
    // equal.
    order.createdAt = moment(json, QStringLiteral("createdAt"));
    order.updatedAt = moment(json, QStringLiteral("updatedAt"));
    // A missing items array leaves the list empty; each element must be an object, and an error
    // names its position, as "items[2]" for the third.
    if (const auto items = json::optionalArray(json, QStringLiteral("items"))) {
        for (qsizetype i = 0; i < items->size(); ++i)
            order.items.append(OnlineOrderItem::fromJson(
                json::requireObject(items->at(i), QStringLiteral("items[%1]").arg(i))));
    }
    return order;
}

QJsonObject OnlineOrder::toJson() const
{
    QJsonArray lines;
    // Lines keep the order the items were read in.
    for (const OnlineOrderItem &item : items)
        lines.append(item.toJson());
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("tenantId"), tenantId},
        {QStringLiteral("externalOrderId"), externalOrderId},
        {QStringLiteral("customerName"), customerName},
        {QStringLiteral("customerMobile"), customerMobile},
        {QStringLiteral("deliveryAddress"), deliveryAddress},
        {QStringLiteral("paymentStatus"), paymentStatus},
        {QStringLiteral("orderStatus"), orderStatus},
        {QStringLiteral("totalAmount"), decimalText(totalAmount)},
        // Times are read into local time; written back in UTC with its "Z", so the text
        // names its zone and reads back as the same moment anywhere.
        {QStringLiteral("createdAt"), utcTimestamp(createdAt)},
        {QStringLiteral("updatedAt"), utcTimestamp(updatedAt)},
        {QStringLiteral("items"), lines},
    };
}

} // namespace tessaro
