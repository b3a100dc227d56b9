#include "features/dashboard/dashboard_summary.h"

#include "base/json_exact.h"
#include "base/json_read.h"

namespace tessaro {

namespace {

ExactAmount amount(const QJsonObject &json, const QString &key)
{
    return json::optionalExact(json, key).value_or(ExactAmount());
}

// Counts are whole numbers; a fraction is cut toward zero, and a value beyond the
// integer range is refused like any mistyped figure.
qint64 count(const QJsonObject &json, const QString &key)
{
    return json::optionalWholeNumber(json, key).value_or(0);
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
