#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// A retail customer or a wholesale (distributor) buyer with its credit terms.
struct CustomerModel
{
    qint64 id = 0;
    QString name;
    // Shop or firm name of a wholesale buyer.
    std::optional<QString> shopName;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> gstNumber;
    std::optional<QString> panNumber;
    std::optional<QString> drugLicenseNumber;
    std::optional<QString> fssaiNumber;
    std::optional<QString> address;
    // "retail" or "wholesale".
    QString customerType = QStringLiteral("retail");
    ExactAmount creditLimit;
    ExactAmount openingBalance;

    // Throws TypeError when a key holds a value of the wrong kind.
    static CustomerModel fromJson(const QJsonObject &json);

    bool operator==(const CustomerModel &) const = default;
};

} // namespace tessaro
