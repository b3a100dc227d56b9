/*
 * Builds a StockReport from the server's stock reply. The summary object is read key by key, and
 * the medicines and category lists are kept as raw rows for the inventory table and the share
 * chart.
 */
#include "features/reports/stock_report.h"

namespace tessaro {

using reportjson::number;
using reportjson::wholeNumber;

// Counts are read with wholeNumber and money with number, the same helpers the sales summary uses.
StockSummary StockSummary::fromJson(const QJsonObject &json)
{
    StockSummary summary;
    summary.totalProducts = wholeNumber(json, QStringLiteral("totalProducts"));
    summary.totalStockValueCost = number(json, QStringLiteral("totalStockValueCost"));
    summary.totalStockValueMrp = number(json, QStringLiteral("totalStockValueMrp"));
    summary.lowStockCount = wholeNumber(json, QStringLiteral("lowStockCount"));
    summary.expiringIn30Days = wholeNumber(json, QStringLiteral("expiringIn30Days"));
    return summary;
}

StockReport StockReport::fromJson(const QJsonObject &data)
{
    StockReport report;
    report.summary = StockSummary::fromJson(reportjson::summary(data));
    report.medicines = reportjson::rows(data, QStringLiteral("medicines"));
    report.categoryBreakdown = reportjson::rows(data, QStringLiteral("categoryBreakdown"));
    return report;
}

} // namespace tessaro
