#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// A referring doctor and the commission the business pays on referred sales.
struct DoctorModel
{
    qint64 id = 0;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> hospitalName;
    // Registration or licence number.
    std::optional<QString> licenseId;
    // Percent of the referred sale.
    ExactAmount commissionRate;
    // What the pickers show: the server's label, else the name.
    QString label;

    // Throws TypeError when a key holds a value of the wrong kind.
    static DoctorModel fromJson(const QJsonObject &json);

    bool operator==(const DoctorModel &) const = default;
};

} // namespace tessaro
