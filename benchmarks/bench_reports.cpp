/*
 * Benchmarks the report pipeline with Qt Test: painting a year of sales bars, turning a sales
 * reply into a painted view, scrolling the invoice register, building the GST and sales documents,
 * and measuring how long the UI thread stalls while a document is built off it. Synthetic sales
 * replies from salesReply are unwrapped with envelope::requiredData and parsed by
 * SalesReport::fromJson, the same path a server reply takes. Setup outside each QBENCHMARK block
 * is not timed, so each figure covers only the step it names.
 */
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "support/async.h"

#include "core/network/reply_envelope.h"
#include "shared/documents/document_painter.h"
#include "features/reports/report_bar_painter.h"
#include "features/reports/report_pdf.h"
#include "shared/printing/pdf_build.h"
#include "features/reports/report_table_view.h"
#include "features/reports/report_tables.h"
#include "features/reports/sales_report_view.h"
#include "features/reports/sales_report.h"

using namespace tessaro;

namespace {

// The year is not a leap year, so the 365 daily offsets end on its last day.
const QDate firstDay(2025, 1, 1);

// A year of daily sales: 365 trend points and `invoices` register rows.
QByteArray salesReply(int invoices)
{
    QJsonArray grouped;
    // Each trend point has an invoice count cycling through 20 to 32 and revenue rising by 37.5 a
    // day, sent as a two-decimal string; day 2 gives "10075.00".
    for (int d = 0; d < 365; ++d)
        grouped.append(QJsonObject{{"period", firstDay.addDays(d).toString(Qt::ISODate)},
                                   {"invoice_count", 20 + d % 13},
                                   {"revenue", QString::number(10000 + d * 37.5, 'f', 2)},
                                   {"tax_amount", 480 + d % 50}});
    QJsonArray rows;
    // Invoice numbers are padded to six digits, so row 0 is "INV-000001". Dates wrap every 365
    // rows, customers repeat every 400 rows, every fifth row is b2b_tax and every third is upi.
    for (int i = 0; i < invoices; ++i)
        rows.append(
            QJsonObject{{"invoice_number", QStringLiteral("INV-%1").arg(i + 1, 6, 10, QLatin1Char('0'))},
                        {"date", firstDay.addDays(i % 365).toString(Qt::ISODate)},
                        {"customer_name", QStringLiteral("Customer %1").arg(i % 400)},
                        {"invoice_type", i % 5 == 0 ? "b2b_tax" : "retail"},
                        {"payment_mode", i % 3 == 0 ? "upi" : "cash"},
                        {"taxable_value", QString::number(100 + i % 900, 'f', 2)},
                        {"total_gst", 12 + i % 40},
                        {"gross_total", 112 + i % 940}});
    QJsonArray customers;
    for (int i = 0; i < 10; ++i)
        customers.append(QJsonObject{{"name", QStringLiteral("Customer %1").arg(i)},
                                     {"invoice_count", 30 - i},
                                     {"total_spent", 90000 - i * 5000}});
    // The summary figures are fixed constants; they are not worked out from the rows above.
    const QJsonObject data{
        {"summary", QJsonObject{{"total_invoices", invoices},
                                {"total_revenue", "4560000.50"},
                                {"retail_count", invoices}}},
        {"period", QJsonObject{{"start", "2025-01-01"}, {"end", "2025-12-31"}, {"groupBy", "day"}}},
        {"grouped", grouped},
        {"paymentModes", QJsonArray{QJsonObject{{"payment_mode", "cash"}, {"total", 3000000}},
                                    QJsonObject{{"payment_mode", "upi"}, {"total", 1560000}}}},
        {"topCustomers", customers},
        {"invoices", rows}};
    // The success/data envelope is what envelope::requiredData unwraps; the compact form keeps the
    // body small for the parse benchmark.
    return QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(QJsonDocument::Compact);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, each one as a separate benchmark.
class BenchReports : public QObject
{
    Q_OBJECT

private slots:
    void yearOfBars();
    void salesReplyToFirstFrame();
    void registerScrollFrame();
    void gstDocumentOfAYear();
    void salesDocumentOfAYear();
    void uiStallWhileTheDocumentIsMade();
};

// Layout and paint of 365 daily bars at 1200 x 180 (goal: 16 ms).
void BenchReports::yearOfBars()
{
    // A reply with zero invoices still carries all 365 trend points, which is all the bar chart
    // reads.
    const SalesReport report =
        SalesReport::fromJson(envelope::requiredData(QJsonDocument::fromJson(salesReply(0)).object()));
    ReportBarPainter painter;
    painter.data = SalesReportView::trendRows(report);
    painter.labelKey = QStringLiteral("period");
    painter.valueKey = QStringLiteral("revenue");
    painter.color = QColor(0x0f, 0x76, 0x6e);
    // The scale is found once before timing, so each iteration measures only layout and paint.
    painter.maxValue = ReportBarPainter::maxOf(painter.data, painter.valueKey);
    QImage image(1200, 180, QImage::Format_ARGB32_Premultiplied);
    // The fill clears the previous frame. The QPainter is scoped to the block, so it ends before
    // the next iteration's fill.
    QBENCHMARK
    {
        image.fill(Qt::white);
        QPainter p(&image);
        painter.paint(p, QSizeF(1200, 180));
    }
}

// A reply of 10,000 invoices and 365 points from its body to the view's first painted
// frame: reading the JSON, the report, every table's texts, the widgets and one paint
// (goal: 500 ms).
void BenchReports::salesReplyToFirstFrame()
{
    // The body is built once. Everything inside the block is timed, including constructing,
    // showing, rendering and destroying the view.
    const QByteArray body = salesReply(10000);
    QBENCHMARK
    {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        const SalesReport report = SalesReport::fromJson(envelope::requiredData(document.object()));
        SalesReportView view(&report);
        view.resize(1240, 760);
        view.show();
        QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&frame);
    }
}

// One frame of the 10,000-row register while it scrolls by a step (goal: 16 ms).
void BenchReports::registerScrollFrame()
{
    const SalesReport report =
        SalesReport::fromJson(envelope::requiredData(QJsonDocument::fromJson(salesReply(10000)).object()));
    ReportTableView table(reporttables::salesRegister(report.invoices, reporttables::Medium::Screen),
                          QStringLiteral("Sales Invoice Register"));
    table.resize(1200, 300);
    table.show();
    // Waiting for exposure makes sure the repaints below reach a real, visible viewport.
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QScrollBar *bar = table.table()->verticalScrollBar();
    // Each step moves the bar by 3, and the modulo wraps it back to the top; this needs a positive
    // scroll maximum.
    int step = 0;
    QBENCHMARK
    {
        bar->setValue((++step * 3) % bar->maximum());
        table.table()->viewport()->repaint();
    }
}

namespace {

// The GST input has 10,000 invoices. Every fourth carries a GSTIN and the rest an empty string;
// CGST equals SGST and IGST is zero. The generation time is fixed, so the output does not vary
// between runs.
ReportPdfInput gstYear()
{
    ReportPdfInput input;
    input.reportType = QStringLiteral("gst");
    input.periodText = QStringLiteral("01-01-2025 to 31-12-2025");
    input.generatedAt = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
    GstReport report;
    for (int i = 0; i < 10000; ++i)
        report.invoices.append(QJsonObject{{"invoice_number", QStringLiteral("INV-%1").arg(i + 1)},
                                           {"date", firstDay.addDays(i % 365).toString(Qt::ISODate)},
                                           {"customer_name", QStringLiteral("Customer %1").arg(i % 400)},
                                           {"customer_gstin", i % 4 == 0 ? "27AAAPL1234C1Z5" : ""},
                                           {"taxable_value", 100 + i % 900},
                                           {"cgst_amount", 6 + i % 20},
                                           {"sgst_amount", 6 + i % 20},
                                           {"igst_amount", 0},
                                           {"total_gst", 12 + i % 40},
                                           {"gross_total", 112 + i % 940}});
    input.gst = report;
    return input;
}

ReportPdfInput salesYear()
{
    ReportPdfInput input;
    input.reportType = QStringLiteral("sales");
    input.periodText = QStringLiteral("01-01-2025 to 31-12-2025");
    input.generatedAt = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
    // This is the same 10,000-invoice, 365-point reply that the view benchmarks parse.
    input.sales =
        SalesReport::fromJson(envelope::requiredData(QJsonDocument::fromJson(salesReply(10000)).object()));
    return input;
}

} // namespace

// The report document of a year's GST register, 10,000 invoices (goal: under 6 s).
void BenchReports::gstDocumentOfAYear()
{
    const ReportPdfInput input = gstYear();
    // A build takes seconds, so it runs only once; the page count and byte size are printed to
    // compare runs.
    QBENCHMARK_ONCE
    {
        const documents::PdfOutput out = documents::renderPdf(reportpdf::reportDocument(input));
        qInfo("GST year: %d pages, %lld bytes", out.report.pageCount, qint64(out.bytes.size()));
    }
}

// The report document of a year's sales: 365 daily points and 10,000 invoices (goal:
// under 6 s).
void BenchReports::salesDocumentOfAYear()
{
    const ReportPdfInput input = salesYear();
    QBENCHMARK_ONCE
    {
        const documents::PdfOutput out = documents::renderPdf(reportpdf::reportDocument(input));
        qInfo("Sales year: %d pages, %lld bytes", out.report.pageCount, qint64(out.bytes.size()));
    }
}

// The longest gap between 10 ms ticks of the UI thread while buildReportPdf makes the
// GST year's document (goal: no stall over 50 ms).
void BenchReports::uiStallWhileTheDocumentIsMade()
{
    // The input is not const because it is moved into the builder.
    ReportPdfInput input = gstYear();
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(10);
    // Each tick records the time since the previous one, and longest keeps the largest gap. The
    // first tick is measured from the clock's start, since last begins at 0.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    // The ticks are measured while the UI thread waits in await for the worker's bytes, with the
    // wait bounded at 120,000 ms.
    OwnedWorkerThreads threads;
    const QByteArray bytes =
        tessaro::test::await(buildPdfOffUiThread(threads, reportPdfBuilder(std::move(input))), 120000);
    qInfo("UI thread: longest gap between 10 ms ticks %lld ms over %lld ms; %lld bytes", longest,
          clock.elapsed(), qint64(bytes.size()));
    // An empty result fails the test, so a stall figure is never reported for a build that
    // produced nothing.
    QVERIFY(!bytes.isEmpty());
}

// QTEST_MAIN makes a QApplication here because QApplication is included, which the widget
// benchmarks need.
QTEST_MAIN(BenchReports)
#include "bench_reports.moc"
