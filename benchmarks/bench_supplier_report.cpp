// The supplier report at a year of lines: 5,000 (4,000 purchases, 1,000 returns).
// - screenTables: the lines pane shown after the reply (summary, both tables laid out
//   and the visible part painted); goal under 100 ms.
// - documentPerRow: the A4 document to PDF bytes, per table row, beside the foundation's
//   200-row stock table per row; goal at most 1.5 times its per-row cost. With
//   TESSARO_SAMPLE_DIR set, the document is written there as supplier-report.pdf.
// - previewOffUiThread: the preview built on a worker thread, loaded and shown in the
//   PDF view, while a 1 ms timer on the UI thread records the longest gap between its
//   ticks; goal no gap over 50 ms.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QBuffer>
#include <QTest>
#include <QTimer>

#include "features/supplier_report/supplier_report_document.h"
#include "features/supplier_report/supplier_report_lines_pane.h"
#include "shared/documents/document_painter.h"
#include "shared/printing/pdf_build.h"
#include "stock_table_sample.h"
#include "support/async.h"

using namespace tessaro;

namespace {

// Builds 5,000 transaction rows. The first 4,000 are "purchase_in" lines. The next 1,000 are
// returns, and their ids start again at 1, so ids 1 to 1000 occur twice. The summary totals are
// fixed figures and are not summed from the lines.
SupplierItemsReport yearOfLines()
{
    QJsonArray lines;
    // Every field is derived from i. For i=3: quantity 10+3=13, unitCost 4.5+3=7.5, amount 97.5,
    // expiry month 1+3%9=4. Months run 1 to 9, so a single digit after "0" always gives a
    // two-digit month.
    const auto line = [](const QString &type, int i, const QString &number, const QString &name) {
        return QJsonObject{{"id", i},
                           {"txnType", type},
                           {"createdAt", "2025-01-05T10:00:00Z"},
                           {"invoiceNo", number},
                           {"medicineName", name},
                           {"batchNumber", QStringLiteral("B%1X").arg(100000 + i)},
                           {"expiryDate", QStringLiteral("2027-0%1-28").arg(1 + i % 9)},
                           {"quantity", 10 + i % 7},
                           {"unitCost", 4.5 + i % 50},
                           {"amount", (10 + i % 7) * (4.5 + i % 50)}};
    };
    for (int i = 1; i <= 4000; ++i)
        lines.append(line("purchase_in", i, QStringLiteral("INV-%1").arg(i),
                          QStringLiteral("Medicine number %1 250mg Capsule").arg(i)));
    // A nonzero i%5 makes a return. Every fifth i (5, 10, …) makes a cancel instead, giving 800
    // returns and 200 cancels.
    for (int i = 1; i <= 1000; ++i)
        lines.append(line(i % 5 ? "purchase_return" : "purchase_return_cancel", i,
                          QStringLiteral("PR-%1").arg(i),
                          QStringLiteral("Returned medicine %1 500mg Tablet").arg(i)));
    const QJsonObject summary{{"supplierName", "City Pharma Ltd"}, {"phone", "98450 12345"},
                              {"gstNumber", "29ABCDE1234F1Z5"},    {"address", "12 Lake Road, Pune"},
                              {"totalPurchaseValue", 123456.5},    {"totalReturnValue", 4560},
                              {"netPurchaseValue", 118896.5},      {"outstandingBalance", 5600}};
    // The report is read from the same JSON shape a reply has, so the benchmarks measure what the
    // parser produces.
    return SupplierItemsReport::fromJson({{"summary", summary}, {"transactions", lines}});
}

// The period and time are fixed, so every render in the benchmarks builds the same document.
const SupplierReportPeriod period{QDate(2025, 1, 1), QDate(2025, 12, 31)};
const QDateTime generatedAt(QDate(2025, 12, 31), QTime(18, 0));

// Times every run with one timer and averages in milliseconds. For example, 5 runs taking
// 400,000,000 ns give 400 / 5 = 80 ms. runs must be above zero.
double millisecondsPerRun(const std::function<void()> &run, int runs)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        run();
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

} // namespace

class BenchSupplierReport : public QObject
{
    Q_OBJECT

private slots:
    void screenTables();
    void documentPerRow();
    void previewOffUiThread();
};

void BenchSupplierReport::screenTables()
{
    // The report is built outside QBENCHMARK, so only showing, layout and painting are timed.
    const SupplierItemsReport report = yearOfLines();
    SupplierReportLinesPane pane;
    pane.resize(600, 560);
    pane.show();
    // The window must be exposed first; otherwise repaint has nothing on screen to paint and the
    // figure would leave out painting.
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    // activate() lays the pane out now instead of later. repaint() paints at once instead of
    // scheduling an update, so both fall inside the timed block.
    QBENCHMARK
    {
        pane.showReport(report, QStringLiteral("City Pharma Ltd"));
        pane.widget()->layout()->activate();
        pane.repaint();
    }
}

void BenchSupplierReport::documentPerRow()
{
    const SupplierItemsReport report = yearOfLines();
    // Each document is rendered once up front for its page count and bytes. The timed loops below
    // discard their output.
    const documents::PdfOutput sample = documents::renderPdf(bench::stockTable());
    const documents::PdfOutput ours =
        documents::renderPdf(supplierReportDocument(report, period, generatedAt));
    // Both documents must span pages; otherwise per-row figures would compare one-page costs.
    QVERIFY(sample.report.pageCount > 1);
    QVERIFY(ours.report.pageCount > 50);
    // Average run time divided by 200 rows. For example, 60 ms per run gives 0.3 ms per row.
    const double foundation = millisecondsPerRun([] { documents::renderPdf(bench::stockTable()); }, 5) / 200;
    // Only 2 runs because the document is long. The average is divided by 5,000 lines; 1,000 ms
    // per run gives 0.2 ms per row. The 1.5 ratio is only logged, never asserted.
    const double supplier =
        millisecondsPerRun([&] { documents::renderPdf(supplierReportDocument(report, period, generatedAt)); },
                           2)
        / 5000;
    qInfo("per row: supplier report %.4f ms (%d pages), foundation's stock table %.4f ms; ratio %.2f (goal "
          "<= 1.5)",
          supplier, ours.report.pageCount, foundation, supplier / foundation);
    // Gives the benchmark framework one timed run of the whole document for its own report.
    QBENCHMARK_ONCE
    {
        documents::renderPdf(supplierReportDocument(report, period, generatedAt));
    }
    // With TESSARO_SAMPLE_DIR set, the document is also written there to look at.
    if (const QString folder = qEnvironmentVariable("TESSARO_SAMPLE_DIR"); !folder.isEmpty()) {
        // mkpath creates the folder if missing. A file that fails to open is skipped without
        // error. The bytes written are those of the first render.
        QDir().mkpath(folder);
        QFile sample(QDir(folder).filePath(QStringLiteral("supplier-report.pdf")));
        if (sample.open(QIODevice::WriteOnly))
            sample.write(ours.bytes);
    }
}

void BenchSupplierReport::previewOffUiThread()
{
    const SupplierItemsReport report = yearOfLines();
    QPdfView view;
    view.resize(400, 560);
    view.setPageMode(QPdfView::PageMode::MultiPage);
    view.setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // The 1 ms ticker records the longest gap between its ticks. A gap much over 1 ms means the UI
    // thread was busy. last starts at 0, so the first gap counts from clock.start().
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    connect(&ticker, &QTimer::timeout, this, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start();
    OwnedWorkerThreads threads;
    // The ticker can only fire while the UI thread's event loop runs during this wait. Otherwise
    // the recorded gap would be the whole build. The lambda copies report by value, so the worker
    // uses its own copy.
    QByteArray bytes = test::await(buildPdfOffUiThread(threads,
                                                       [report] {
                                                           return buildSupplierReportPdf(
                                                               report, period, generatedAt,
                                                               documents::PageFormat::a4());
                                                       }),
                                   120000);
    // The gap during the build is kept, then longest is reset, so the second figure covers only
    // loading, painting and the 500 ms after.
    const qint64 built = clock.elapsed();
    const qint64 longestWhileBuilding = longest;
    longest = 0;
    QElapsedTimer loading;
    loading.start();
    // The buffer reads from bytes. Both must outlive the document, which loads from the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    view.setDocument(&document);
    // loaded covers load() and setDocument(). shown minus loaded is the forced first paint.
    const qint64 loaded = loading.elapsed();
    view.repaint();
    const qint64 shown = loading.elapsed();
    // Keeps the event loop running so the view goes on rendering pages while the ticker measures.
    QTest::qWait(500);
    ticker.stop();
    qInfo("preview of %d pages: built in %lld ms, longest UI gap meanwhile %lld ms; loaded in %lld ms, first "
          "paint %lld ms, longest UI gap from the load on %lld ms (goal: no gap over 50 ms)",
          int(document.pageCount()), built, longestWhileBuilding, loaded, shown - loaded, longest);
    // document is declared after view and so is destroyed first. Detaching it here keeps the view
    // from holding a pointer to a destroyed document.
    view.setDocument(nullptr);
    QVERIFY(document.pageCount() > 50);
}

QTEST_MAIN(BenchSupplierReport)
#include "bench_supplier_report.moc"
