#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// One referred invoice and the commission its doctor earned on it.
struct DoctorCommissionRecord
{
    QString invoiceNumber;
    // A missing or unreadable date is the moment the record was read.
    QDateTime date;
    // Rupees.
    ExactAmount totalAmount;
    QString doctorName = QStringLiteral("Unknown Doctor");
    std::optional<QString> hospitalName;
    // Percent of the referred sale.
    ExactAmount commissionRate;
    // Rupees.
    ExactAmount commissionAmount;
    bool commissionSettled = false;

    // Throws TypeError when a key holds a value of the wrong kind.
    static DoctorCommissionRecord fromJson(const QJsonObject &json);

    bool operator==(const DoctorCommissionRecord &) const = default;
};

} // namespace tessaro
