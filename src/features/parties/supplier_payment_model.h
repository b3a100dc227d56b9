#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// One payment the business made to a supplier.
struct SupplierPaymentModel
{
    qint64 id = 0;
    // Rupees.
    ExactAmount amount;
    QString paymentMode = QStringLiteral("cash");
    std::optional<QString> notes;
    // A missing or unreadable date is the moment the payment was read.
    QDateTime createdAt;

    // Throws TypeError when a key holds a value of the wrong kind.
    static SupplierPaymentModel fromJson(const QJsonObject &json);

    bool operator==(const SupplierPaymentModel &) const = default;
};

} // namespace tessaro
