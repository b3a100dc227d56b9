/*
 * Builds the JSON bodies a fake server sends back for the purchase return list and detail
 * requests. itemJson makes one returned line, and returnJson makes a return that holds such lines.
 * listReply wraps records into a list page, and manyReturns fills one with returns numbered from
 * firstId.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Replies of the purchase returns endpoints, as the server writes them.
namespace tessaro::test::returns {

inline QJsonObject itemJson(int id, const QString &name,
                            const QJsonValue &expiry = QJsonValue(QJsonValue::Null), double quantity = 12)
{
    // The medicine and batch ids are offset from the line id, so id 1 gives 101 and 201.
    QJsonObject item{{"id", id},
                     {"medicineId", 100 + id},
                     {"batchId", 200 + id},
                     {"medicineName", name},
                     {"batchNumber", QStringLiteral("B%1").arg(id)},
                     {"quantity", quantity},
                     {"purchasePrice", 25.5},
                     {"returnValue", 25.5 * quantity}};
    if (!expiry.isNull())
        item.insert("expiryDate", expiry);
    return item;
}

inline QJsonObject returnJson(int id, const QString &status = QStringLiteral("COMPLETED"),
                              const QJsonArray &items = {})
{
    // The number is padded to four digits, so id 7 gives "PR-0007". The totalAmount is a fixed
    // 1234.5 and does not depend on the items.
    return QJsonObject{{"id", id},
                       {"returnNumber", QStringLiteral("PR-%1").arg(id, 4, 10, QLatin1Char('0'))},
                       {"supplierId", 3},
                       {"supplierName", "Sunrise Pharma"},
                       {"returnDate", "2025-03-05T10:30:00"},
                       {"totalAmount", 1234.5},
                       {"reason", "Expired"},
                       {"status", status},
                       {"items", items}};
}

inline QJsonObject listReply(const QJsonArray &records, int total)
{
    // The total is passed separately, so it can differ from the number of records.
    return QJsonObject{{"records", records}, {"total", total}, {"page", 1}};
}

inline QJsonArray manyReturns(int count, int firstId = 1)
{
    QJsonArray records;
    // Ids run from firstId to firstId + count - 1. A count of 0 gives an empty array.
    for (int i = 0; i < count; ++i)
        records.append(returnJson(firstId + i));
    return records;
}

} // namespace tessaro::test::returns
