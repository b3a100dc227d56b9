#pragma once

#include <optional>

#include <QString>

namespace tessaro {

// Whose commissions a report holds and for which days ("yyyy-MM-dd"); no doctor means
// all doctors. A settlement sends exactly these, so the amount on screen is what is paid.
struct CommissionPeriod
{
    std::optional<qint64> doctorId;
    QString startDate;
    QString endDate;

    bool operator==(const CommissionPeriod &) const = default;
};

} // namespace tessaro
