#pragma once

#include <QJsonObject>

#include "base/exact_amount.h"

namespace tessaro {

// The dashboard's revenue and stock figures as the server works them out.
struct DashboardSummary
{
    // Rupees, as the decimals the server wrote.
    ExactAmount totalSales;
    ExactAmount todayRevenue;
    ExactAmount monthlyRevenue;
    qint64 medicineCount = 0;
    qint64 lowStockCount = 0;
    qint64 expiryAlertCount = 0;

    // Strict: each key a number, null or absent (0). Counts drop their fraction toward
    // zero. Any other type throws TypeError, refusing the whole reply.
    static DashboardSummary fromJson(const QJsonObject &json);

    bool operator==(const DashboardSummary &) const = default;
};

} // namespace tessaro
