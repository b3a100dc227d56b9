#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// The records of the purchase returns list are strict: every number must be a JSON
// number, and a required one must be there. One value of the wrong type fails the
// whole reply with a TypeError, so the page never shows half a return.

// One returned batch line of a purchase return.
struct PurchaseReturnItem
{
    qint64 id = 0;
    QString medicineName = QStringLiteral("Unknown");
    QString batchNumber;
    std::optional<QString> expiryDate;
    ExactAmount quantity;
    ExactAmount purchasePrice;
    ExactAmount returnValue;

    static PurchaseReturnItem fromJson(const QJsonObject &json);
    bool operator==(const PurchaseReturnItem &other) const = default;
};

// One return of goods to a supplier.
struct PurchaseReturn
{
    qint64 id = 0;
    QString returnNumber;
    std::optional<QString> supplierName;
    std::optional<QString> supplierPhone;
    std::optional<QString> supplierAddress;
    // A missing or unreadable date reads as the moment the reply was read.
    QDateTime returnDate;
    ExactAmount totalAmount;
    std::optional<QString> reason;
    std::optional<QString> remarks;
    QString status = QStringLiteral("COMPLETED");
    QList<PurchaseReturnItem> items;

    bool isCancelled() const { return status == QLatin1String("CANCELLED"); }

    static PurchaseReturn fromJson(const QJsonObject &json);
    bool operator==(const PurchaseReturn &other) const = default;
};

// One page of returns: the list body carries "records" and "total" at its top level.
struct PurchaseReturnListResult
{
    // Every return that matches the filters, also beyond the rows sent.
    qint64 total = 0;
    QList<PurchaseReturn> records;

    static PurchaseReturnListResult fromJson(const QJsonObject &body);
};

// The figures of the returns page's KPI bar.
struct PurchaseReturnSummary
{
    qint64 todayCount = 0;
    ExactAmount todayValue;
    qint64 monthCount = 0;
    ExactAmount monthValue;
    // Objects with "supplierName", "returnCount" and "totalValue", as the server sent them.
    QList<QJsonObject> topSuppliers;

    static PurchaseReturnSummary fromJson(const QJsonObject &data);
    bool operator==(const PurchaseReturnSummary &other) const = default;
};

} // namespace tessaro
