/*
 * Reads the dashboard figures from a JSON object. The three revenue amounts are kept as doubles,
 * and the three counts are turned into integers; a missing key reads as zero.
 */
#include "features/shell/dashboard_summary.h"

#include <cmath>

#include "shared/utils/json_read.h"

namespace tessaro {

namespace {

double amount(const QJsonObject &json, const QString &key)
{
    return json::optionalDouble(json, key).value_or(0.0);
}

// Truncates toward zero, so 12.9 gives 12 and -3.7 gives -3. A NaN, an infinity or a magnitude
// above 9e18 throws a TypeError naming the key.
qint64 count(const QJsonObject &json, const QString &key)
{
    const double number = std::trunc(amount(json, key));
    // Beyond this a conversion to an integer is undefined; no real count comes near it.
    if (!std::isfinite(number) || std::abs(number) > 9.0e18)
        throw TypeError(QStringLiteral("\"%1\" is out of range").arg(key));
    return qint64(number);
}

} // namespace

DashboardSummary DashboardSummary::fromJson(const QJsonObject &json)
{
    DashboardSummary summary;
    summary.totalSales = amount(json, QStringLiteral("totalSales"));
    summary.todayRevenue = amount(json, QStringLiteral("todayRevenue"));
    summary.monthlyRevenue = amount(json, QStringLiteral("monthlyRevenue"));
    summary.medicineCount = count(json, QStringLiteral("medicineCount"));
    summary.lowStockCount = count(json, QStringLiteral("lowStockCount"));
    summary.expiryAlertCount = count(json, QStringLiteral("expiryAlertCount"));
    return summary;
}

} // namespace tessaro
