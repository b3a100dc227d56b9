/*
 * Turns the server's purchase-return JSON into the structs of the returns page. Small helpers read
 * required ids and exact amounts, throwing TypeError when one is absent. objectsOf reads an
 * optional array, passing every element through json::requireObject. Each fromJson fills its
 * struct field by field from these helpers. A return nests its items, the list result nests its
 * returns, and the summary reads two nested blocks whose absent figures fall to zero.
 */
#include "features/purchase_returns/purchase_return.h"

#include <QJsonArray>

#include "base/app_error.h"
#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/server_id.h"

namespace tessaro {

namespace {

// Unwraps an optional read and turns absence into a TypeError that names the key, e.g. `Missing
// required field "quantity"`.
template <typename T> T required(const std::optional<T> &value, const QString &key)
{
    if (!value)
        throw TypeError(QStringLiteral("Missing required field \"%1\"").arg(key));
    return *value;
}

ExactAmount requiredExact(const QJsonObject &json, const QString &key)
{
    return required(json::optionalExact(json, key), key);
}

qint64 recordId(const QJsonObject &json, const QString &key)
{
    return required(json::optionalId(json, key), key);
}

// A missing key reads as no objects. Every element that is present goes through
// json::requireObject under the array's own key.
QList<QJsonObject> objectsOf(const QJsonObject &json, const QString &key)
{
    QList<QJsonObject> objects;
    const QJsonArray list = json::optionalArray(json, key).value_or(QJsonArray());
    for (const QJsonValue &element : list)
        objects.append(json::requireObject(element, key));
    return objects;
}

} // namespace

PurchaseReturnItem PurchaseReturnItem::fromJson(const QJsonObject &json)
{
    PurchaseReturnItem item;
    item.id = recordId(json, QStringLiteral("id"));
    // Read to refuse a line that does not name its medicine and batch, not kept.
    recordId(json, QStringLiteral("medicineId"));
    recordId(json, QStringLiteral("batchId"));
    // A missing name keeps the struct's default "Unknown", and a missing batch number reads as
    // empty.
    item.medicineName =
        json::optionalString(json, QStringLiteral("medicineName")).value_or(item.medicineName);
    item.batchNumber = json::optionalString(json, QStringLiteral("batchNumber")).value_or(QString());
    // The expiry stays the server's text, unparsed, and stays absent when it is not sent.
    item.expiryDate = json::optionalString(json, QStringLiteral("expiryDate"));
    // All three amounts are required, so a line lacking any one of them fails the whole return it
    // belongs to.
    item.quantity = requiredExact(json, QStringLiteral("quantity"));
    item.purchasePrice = requiredExact(json, QStringLiteral("purchasePrice"));
    item.returnValue = requiredExact(json, QStringLiteral("returnValue"));
    return item;
}

PurchaseReturn PurchaseReturn::fromJson(const QJsonObject &json)
{
    PurchaseReturn record;
    record.id = recordId(json, QStringLiteral("id"));
    record.returnNumber = json::optionalString(json, QStringLiteral("returnNumber")).value_or(QString());
    record.supplierName = json::optionalString(json, QStringLiteral("supplierName"));
    record.supplierPhone = json::optionalString(json, QStringLiteral("supplierPhone"));
    record.supplierAddress = json::optionalString(json, QStringLiteral("supplierAddress"));
    const std::optional<QString> date = json::optionalString(json, QStringLiteral("returnDate"));
    const std::optional<QDateTime> parsed = date ? parseIsoDateTime(*date) : std::nullopt;
    record.returnDate = parsed ? *parsed : QDateTime::currentDateTime();
    record.totalAmount = requiredExact(json, QStringLiteral("totalAmount"));
    record.reason = json::optionalString(json, QStringLiteral("reason"));
    record.remarks = json::optionalString(json, QStringLiteral("remarks"));
    // A missing status keeps the default "COMPLETED", which isCancelled reads as not cancelled.
    record.status = json::optionalString(json, QStringLiteral("status")).value_or(record.status);
    // An item that fails to read fails the whole return, and through it the whole list.
    for (const QJsonObject &item : objectsOf(json, QStringLiteral("items")))
        record.items.append(PurchaseReturnItem::fromJson(item));
    return record;
}

PurchaseReturnListResult PurchaseReturnListResult::fromJson(const QJsonObject &body)
{
    PurchaseReturnListResult result;
    // A missing total reads as 0. The page number is read, but its value is not kept.
    result.total = json::optionalWholeNumber(body, QStringLiteral("total")).value_or(0);
    json::optionalWholeNumber(body, QStringLiteral("page"));
    for (const QJsonObject &record : objectsOf(body, QStringLiteral("records")))
        result.records.append(PurchaseReturn::fromJson(record));
    return result;
}

PurchaseReturnSummary PurchaseReturnSummary::fromJson(const QJsonObject &data)
{
    PurchaseReturnSummary summary;
    // Either block, when missing, reads as an empty object, so its count and value both fall to 0.
    const QJsonObject today = json::optionalObject(data, QStringLiteral("today")).value_or(QJsonObject());
    const QJsonObject month = json::optionalObject(data, QStringLiteral("thisMonth")).value_or(QJsonObject());
    summary.todayCount = json::optionalWholeNumber(today, QStringLiteral("count")).value_or(0);
    summary.todayValue = json::optionalExact(today, QStringLiteral("value")).value_or(0);
    summary.monthCount = json::optionalWholeNumber(month, QStringLiteral("count")).value_or(0);
    summary.monthValue = json::optionalExact(month, QStringLiteral("value")).value_or(0);
    // Supplier entries are kept as raw objects. Each one only passes through requireObject; its
    // fields are read later by whoever shows it.
    summary.topSuppliers = objectsOf(data, QStringLiteral("topSuppliers"));
    return summary;
}

} // namespace tessaro
