#pragma once

#include <QJsonObject>

#include "base/exact_amount.h"

namespace tessaro {

// The totals of the referred sales of a period, in rupees, as the server computes them.
struct DoctorCommissionSummary
{
    ExactAmount totalSales;
    ExactAmount outstandingCommissions;
    ExactAmount settledCommissions;
    // Referred invoices in the period.
    qint64 recordCount = 0;

    // Throws TypeError when a key holds a value of the wrong kind.
    static DoctorCommissionSummary fromJson(const QJsonObject &json);

    bool operator==(const DoctorCommissionSummary &) const = default;
};

} // namespace tessaro
