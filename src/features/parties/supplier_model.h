#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// A supplier or distributor the business buys from, with what the business owes it.
// Built from a reply, or directly for a supplier typed by hand in purchase entry:
// SupplierModel{.id = -1, .name = typedName}.
struct SupplierModel
{
    qint64 id = 0;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> gstNumber;
    std::optional<QString> email;
    std::optional<QString> panNumber;
    std::optional<QString> drugLicenseNumber;
    std::optional<QString> fssaiNumber;
    std::optional<QString> address;
    std::optional<QString> contactPerson;
    // Rupees owed to the supplier.
    ExactAmount outstandingBalance;

    // Throws TypeError when a key holds a value of the wrong kind.
    static SupplierModel fromJson(const QJsonObject &json);

    bool operator==(const SupplierModel &) const = default;
};

} // namespace tessaro
