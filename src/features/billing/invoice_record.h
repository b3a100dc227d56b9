#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// One row of the invoice list.
struct InvoiceRecord
{
    qint64 id = 0;
    QString invoiceNumber = QStringLiteral("-");
    // Rupees.
    ExactAmount totalAmount;
    QString paymentStatus = QStringLiteral("-");
    // The invoice's own standing, "posted" or "cancelled", apart from its payment: a
    // paid bill may have been cancelled since. None when the server did not say.
    std::optional<QString> status;
    // The mode of the invoice's first payment.
    QString paymentMode = QStringLiteral("-");
    // A time the server gave with a zone is held in UTC, one without in local time; a
    // missing or unreadable time is the moment the row was read.
    QDateTime createdAt;
    std::optional<QString> customerName;
    std::optional<QString> branchName;

    // Throws TypeError when a key holds a value of the wrong kind (an "id" sent as text,
    // a customer that is not an object, ...).
    static InvoiceRecord fromJson(const QJsonObject &json);

    bool isCancelled() const;

    // "₹1234.50": two decimals, no digit grouping.
    QString amountLabel() const;

    bool operator==(const InvoiceRecord &) const = default;
};

} // namespace tessaro
