#pragma once

#include <QJsonObject>
#include <QList>

#include "base/exact_amount.h"
#include "features/reports/report_json.h"

namespace tessaro {

// The totals of the stock report (the server writes these keys in camelCase).
struct StockSummary
{
    qint64 totalProducts = 0;
    ExactAmount totalStockValueCost;
    ExactAmount totalStockValueMrp;
    qint64 lowStockCount = 0;
    qint64 expiringIn30Days = 0;

    static StockSummary fromJson(const QJsonObject &json);
    bool operator==(const StockSummary &) const = default;
};

// The reply of "/reports/stock"; it covers the stock as it is now, for no period.
struct StockReport
{
    StockSummary summary;
    QList<reportjson::Row> medicines;
    QList<reportjson::Row> categoryBreakdown;

    // From the reply's "data" object; throws TypeError on a misshapen reply.
    static StockReport fromJson(const QJsonObject &data);
    bool operator==(const StockReport &) const = default;
};

} // namespace tessaro
