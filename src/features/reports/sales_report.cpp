/*
 * Turns the server's sales reply into a SalesReport. The totals object goes through
 * SalesSummary::fromJson and each row of the "grouped" list through SalesDataPoint::fromJson. The
 * payment-mode, customer and invoice lists are kept as raw rows for the view's tables and charts.
 * Counts are read with wholeNumber and money with number, both from reportjson.
 */
#include "features/reports/sales_report.h"

#include "base/json_read.h"

namespace tessaro {

using reportjson::number;
using reportjson::wholeNumber;

SalesSummary SalesSummary::fromJson(const QJsonObject &json)
{
    SalesSummary summary;
    summary.totalInvoices = wholeNumber(json, QStringLiteral("total_invoices"));
    summary.totalRevenue = number(json, QStringLiteral("total_revenue"));
    summary.totalTax = number(json, QStringLiteral("total_tax"));
    summary.avgInvoiceValue = number(json, QStringLiteral("avg_invoice_value"));
    summary.retailRevenue = number(json, QStringLiteral("retail_revenue"));
    summary.retailCount = wholeNumber(json, QStringLiteral("retail_count"));
    summary.b2bRevenue = number(json, QStringLiteral("b2b_revenue"));
    summary.b2bCount = wholeNumber(json, QStringLiteral("b2b_count"));
    return summary;
}

SalesDataPoint SalesDataPoint::fromJson(const QJsonObject &json)
{
    SalesDataPoint point;
    // When optionalString gives no value, the period becomes an empty string rather than stopping
    // the read.
    point.period = json::optionalString(json, QStringLiteral("period")).value_or(QString());
    point.invoiceCount = wholeNumber(json, QStringLiteral("invoice_count"));
    point.revenue = number(json, QStringLiteral("revenue"));
    point.taxAmount = number(json, QStringLiteral("tax_amount"));
    return point;
}

SalesReport SalesReport::fromJson(const QJsonObject &data)
{
    SalesReport report;
    report.summary = SalesSummary::fromJson(reportjson::summary(data));
    for (const reportjson::Row &row : reportjson::rows(data, QStringLiteral("grouped")))
        report.grouped.append(SalesDataPoint::fromJson(row));
    report.paymentModes = reportjson::rows(data, QStringLiteral("paymentModes"));
    report.topCustomers = reportjson::rows(data, QStringLiteral("topCustomers"));
    report.invoices = reportjson::rows(data, QStringLiteral("invoices"));
    // Keeps the grouping the reply states, not the one that was asked for, because the view
    // formats every trend label from this field.
    report.groupBy = reportjson::periodGrouping(data);
    return report;
}

} // namespace tessaro
