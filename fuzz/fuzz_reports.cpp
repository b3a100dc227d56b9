// The four report replies (sales, GST, stock, top medicines), each read from the same
// body, and every table and share chart the page and the document build from them.

#include <cmath>

#include "core/network/reply_envelope.h"
#include "features/reports/gst_report.h"
#include "features/reports/report_format.h"
#include "features/reports/report_share_lines.h"
#include "features/reports/report_tables.h"
#include "features/reports/sales_report.h"
#include "features/reports/stock_report.h"
#include "features/reports/top_medicines_report.h"
#include "fuzz_support.h"

using namespace tessaro;
using reporttables::Medium;
using reporttables::Table;

namespace {

// Every row of a table fills its columns exactly, whatever the server left out.
void requireShape(const Table &table)
{
    // A table with no headers fails even when it has no rows, so every builder must give its
    // columns whatever the data holds.
    fuzz::require(!table.headers.isEmpty(), "a report table has columns");
    // A row shorter or longer than the header list fails, such as a two-cell row in a three-column
    // table.
    for (const QStringList &row : table.rows)
        fuzz::require(row.size() == table.headers.size(), "a report row has one cell per column");
}

// Build is any callable taking rows and a medium; the screen and document tables are checked
// separately, so their widths may differ but each must match its own rows.
template <typename Build> void requireShapes(const reporttables::Rows &rows, Build build)
{
    requireShape(build(rows, Medium::Screen));
    requireShape(build(rows, Medium::Document));
}

void requireShares(const QList<reportshares::Line> &lines)
{
    // std::isfinite rejects NaN and both infinities; only finiteness is checked here, not that the
    // share lies between 0 and 1.
    for (const reportshares::Line &line : lines)
        fuzz::require(std::isfinite(line.share), "a share of a chart is a finite fraction");
}

} // namespace

// The same body is offered to all four report readers in turn, each in its own fuzz::read, so a
// body another report refuses with TypeError does not stop the next block.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        const SalesReport report = SalesReport::fromJson(envelope::requiredData(body));
        requireShapes(report.topCustomers, reporttables::topCustomers);
        requireShapes(report.invoices, reporttables::salesRegister);
        // The trend, payment-mode and monthly tables take no medium, so each has a single shape to
        // check.
        requireShape(reporttables::salesTrend(report.grouped));
        requireShape(reporttables::paymentModes(report.paymentModes));
        requireShares(reportshares::paymentModes(report.paymentModes));
        // The label is discarded; the call only has to return for whatever period and groupBy the
        // server sent.
        for (const SalesDataPoint &point : report.grouped)
            reportformat::periodLabel(point.period, report.groupBy);
    });
    fuzz::read([&] {
        const GstReport report = GstReport::fromJson(envelope::requiredData(body));
        requireShapes(report.slabs, reporttables::gstSlabs);
        requireShapes(report.invoices, reporttables::gstRegister);
        requireShape(reporttables::gstMonthly(report.monthly));
        // The slab and register tables built from the whole report are checked for both media,
        // besides the row-based builders above.
        for (const Medium medium : {Medium::Screen, Medium::Document}) {
            requireShape(reporttables::gstSlabTable(report, medium));
            requireShape(reporttables::gstRegisterTable(report, medium));
        }
        requireShape(reporttables::gstMonthlyTable(report));
    });
    fuzz::read([&] {
        const StockReport report = StockReport::fromJson(envelope::requiredData(body));
        requireShapes(report.medicines, reporttables::stockList);
        requireShape(reporttables::categoryValues(report.categoryBreakdown));
        const QList<reportshares::Line> categories = reportshares::categories(report.categoryBreakdown);
        // Besides finite shares, the category chart must hold no more than categoryLimit lines,
        // however many categories the breakdown lists.
        fuzz::require(categories.size() <= reportshares::categoryLimit,
                      "the category chart keeps to its limit");
        requireShares(categories);
    });
    fuzz::read([&] {
        const TopMedicinesReport report = TopMedicinesReport::fromJson(envelope::requiredData(body));
        requireShapes(report.topSelling, reporttables::medicineRanking);
        requireShapes(report.doctorSales, reporttables::doctorSales);
    });
    return 0;
}
