/*
 * Lays out the sales report page. It shows six summary tiles, then the revenue trend bar chart
 * beside the payment-mode share chart, then the top-customer and invoice-register tables, each in
 * a ReportCard. A null report shows the ReportView placeholder and builds nothing else. trendRows
 * turns each grouped period into a JSON row, which the bar chart reads by its "period" and
 * "revenue" keys.
 */
#include "features/reports/sales_report_view.h"

#include <QVBoxLayout>

#include "features/reports/report_card.h"
#include "features/reports/report_charts.h"
#include "features/reports/report_format.h"
#include "features/reports/report_table_view.h"
#include "features/reports/report_tables.h"
#include "features/reports/report_view_parts.h"

namespace tessaro {

using namespace reportformat;
using namespace reportparts;
using reporttables::Medium;

// Rows keep the server's order of periods, and an empty grouped list gives an empty chart input.
// Each label is formatted for report.groupBy, the grouping the reply named.
QList<QJsonObject> SalesReportView::trendRows(const SalesReport &report)
{
    QList<QJsonObject> rows;
    rows.reserve(report.grouped.size());
    for (const SalesDataPoint &point : report.grouped)
        rows.append(QJsonObject{{QStringLiteral("period"), periodLabel(point.period, report.groupBy)},
                                // As decimal text: the chart reads the bar's label from it exactly.
                                {QStringLiteral("revenue"), point.revenue.decimalText(12)}});
    return rows;
}

SalesReportView::SalesReportView(const SalesReport *report, QWidget *parent)
    : ReportView(parent)
{
    setObjectName(QStringLiteral("salesReportView"));
    if (!report) {
        showPlaceholder();
        return;
    }
    const SalesSummary &s = report->summary;
    // The six tiles are passed with a count of 6. The retail and B2B titles embed their bill
    // counts, so a retailCount of 42 gives "Retail (", fmtN's text for 42, then " bills)".
    addTiles({tile(QStringLiteral("Total Revenue"), fmtC(s.totalRevenue), LineIcon::Payments, teal),
              tile(QStringLiteral("Retail (") + fmtN(s.retailCount) + QStringLiteral(" bills)"),
                   fmtC(s.retailRevenue), LineIcon::PointOfSale, sky),
              tile(QStringLiteral("B2B (") + fmtN(s.b2bCount) + QStringLiteral(" bills)"), fmtC(s.b2bRevenue),
                   LineIcon::Truck, violet),
              tile(QStringLiteral("Invoices"), fmtN(s.totalInvoices), LineIcon::Receipt, amberTone),
              tile(QStringLiteral("Avg Invoice"), fmtC(s.avgInvoiceValue), LineIcon::Analytics, green),
              tile(QStringLiteral("GST Collected"), fmtC(s.totalTax), LineIcon::LongReceipt, rose)},
             6);
    // The trend card and the payment-mode card share one row with weights 3 and 2, which gives the
    // trend the wider part.
    addSideBySide(
        new ReportCard(QStringLiteral("Revenue Trend"), QStringLiteral("Grouped by selected period"),
                       barChart(trendRows(*report), QStringLiteral("period"), QStringLiteral("revenue"), teal,
                                QStringLiteral("Revenue Trend chart"))),
        3,
        new ReportCard(QStringLiteral("Payment Modes"), QStringLiteral("Collection breakdown"),
                       new ReportShareChart(ReportShareChart::Kind::PaymentModes,
                                            reportshares::paymentModes(report->paymentModes))),
        2);
    // Top customers are shown on screen in the table shape that reporttables::topCustomers builds
    // for Medium::Screen.
    addPart(
        new ReportCard(QStringLiteral("Top Customers"), QStringLiteral("By revenue in selected period"),
                       new ReportTableView(reporttables::topCustomers(report->topCustomers, Medium::Screen),
                                           QStringLiteral("Top Customers"))));
    // The register is the only table here given an empty-state text, shown when the reply has no
    // invoice rows.
    addPart(new ReportCard(QStringLiteral("Sales Invoice Register"),
                           QStringLiteral("Transaction-level detailed sales register"),
                           new ReportTableView(reporttables::salesRegister(report->invoices, Medium::Screen),
                                               QStringLiteral("Sales Invoice Register"),
                                               QStringLiteral("No transaction details"))));
    // The closing stretch keeps the cards packed at the top when the page is taller than its
    // content.
    column()->addStretch(1);
}

} // namespace tessaro
