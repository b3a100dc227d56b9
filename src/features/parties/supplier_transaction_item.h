#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// One purchase or return line of a supplier's items report.
struct SupplierTransactionItem
{
    qint64 id = 0;
    // "purchase_in" (a purchase), "purchase_return" (a return) or
    // "purchase_return_cancel" (a cancelled return).
    QString txnType = QStringLiteral("purchase_in");
    ExactAmount quantity;
    // Rupees.
    ExactAmount unitCost;
    ExactAmount amount;
    // The purchase invoice number, or the return number of a return line.
    QString invoiceNo = QStringLiteral("N/A");
    // A missing or unreadable date is the moment the line was read.
    QDateTime createdAt;
    QString medicineName = QStringLiteral("Unknown");
    QString batchNumber = QStringLiteral("Unknown");
    // As the server sends it.
    std::optional<QString> expiryDate;

    // Throws TypeError when a key holds a value of the wrong kind.
    static SupplierTransactionItem fromJson(const QJsonObject &json);

    bool operator==(const SupplierTransactionItem &) const = default;
};

} // namespace tessaro
