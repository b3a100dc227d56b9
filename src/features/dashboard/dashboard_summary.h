#pragma once

#include <QJsonObject>

namespace tessaro {

// The dashboard's revenue and stock figures as the server works them out.
struct DashboardSummary
{
    // Rupees.
    double totalSales = 0.0;
    double todayRevenue = 0.0;
    double monthlyRevenue = 0.0;
    qint64 medicineCount = 0;
    qint64 lowStockCount = 0;
    qint64 expiryAlertCount = 0;

    // Strict: each key a number, null or absent (0). Counts drop their fraction toward
    // zero. Any other type throws TypeError, refusing the whole reply.
    static DashboardSummary fromJson(const QJsonObject &json);

    bool operator==(const DashboardSummary &) const = default;
};

} // namespace tessaro
