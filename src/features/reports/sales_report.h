#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/reports/report_json.h"

namespace tessaro {

// The totals of the sales report.
struct SalesSummary
{
    qint64 totalInvoices = 0;
    ExactAmount totalRevenue;
    ExactAmount totalTax;
    ExactAmount avgInvoiceValue;
    ExactAmount retailRevenue;
    qint64 retailCount = 0;
    ExactAmount b2bRevenue;
    qint64 b2bCount = 0;

    static SalesSummary fromJson(const QJsonObject &json);
    bool operator==(const SalesSummary &) const = default;
};

// One period of the revenue trend; `period` is the server's key for the grouping in
// use (a day, a week key such as 2025-07, or a month such as 2025-03).
struct SalesDataPoint
{
    QString period;
    qint64 invoiceCount = 0;
    ExactAmount revenue;
    ExactAmount taxAmount;

    static SalesDataPoint fromJson(const QJsonObject &json);
    bool operator==(const SalesDataPoint &) const = default;
};

// The reply of "/reports/sales": its totals, the trend by period and the detail rows as
// the server sent them.
struct SalesReport
{
    SalesSummary summary;
    QList<SalesDataPoint> grouped;
    QList<reportjson::Row> paymentModes;
    QList<reportjson::Row> topCustomers;
    QList<reportjson::Row> invoices;
    QString groupBy = QStringLiteral("day");

    // From the reply's "data" object; throws TypeError on a misshapen reply.
    static SalesReport fromJson(const QJsonObject &data);
    bool operator==(const SalesReport &) const = default;
};

} // namespace tessaro
