#include <algorithm>
#include <ctime>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "core/config/app_config.h"
#include "core/state/provider_container.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_import_fill.h"
#include "features/purchase/purchase_import_results.h"
#include "features/purchase/purchase_lines_model.h"
#include "features/purchase/purchase_mapping_dialog.h"
#include "features/purchase/spreadsheet_import_flow.h"
#include "features/lookups/shared_lookups.h"
#include "bench_timing.h"
#include "silent_page_host.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/test_environment.h"

using namespace tessaro;
using namespace tessaro::bench;

namespace {

constexpr int itemCount = 5000;
// The largest invoice the import is measured with end to end.
constexpr int largeItemCount = 50000;

// A spreadsheet import's reply as the server sends it: every key of every item, most
// matched to a medicine, some doubtful, a few flagged with a warning.
QByteArray importReply(int count)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        const bool doubtful = i % 10 == 0;
        const bool flagged = i % 50 == 0;
        QJsonObject item{
            {QStringLiteral("medicineName"), QStringLiteral("Medicine %1 500mg").arg(i)},
            {QStringLiteral("genericName"), QStringLiteral("Generic %1").arg(i % 300)},
            {QStringLiteral("companyName"), QStringLiteral("Company %1 Pharma Ltd").arg(i % 40)},
            {QStringLiteral("category"), i % 7 ? QStringLiteral("Tablets") : QString()},
            {QStringLiteral("barcode"), QStringLiteral("890%1").arg(1000000 + i)},
            {QStringLiteral("rackLocation"), QStringLiteral("R%1-S%2").arg(i % 20).arg(i % 6)},
            {QStringLiteral("batchNumber"), QStringLiteral("B%1X").arg(i)},
            {QStringLiteral("expiryDate"),
             QStringLiteral("2027-%1").arg(1 + i % 12, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("quantity"), 10 * (1 + i % 40) + (i % 3 ? 0 : 5)},
            {QStringLiteral("unitsPerPack"), i % 5 ? 10 : 15},
            {QStringLiteral("purchasePrice"), 10.5 + i % 90},
            {QStringLiteral("mrp"), 20 + i % 90},
            {QStringLiteral("gstPercent"), i % 2 ? 12 : 5},
            {QStringLiteral("medicineNameConfidence"), doubtful ? 72.5 : 98},
            {QStringLiteral("quantityConfidence"), flagged    ? 55
                                                   : doubtful ? 80
                                                              : 99},
            {QStringLiteral("purchasePriceConfidence"), 97},
            {QStringLiteral("mrpConfidence"), 96},
            {QStringLiteral("gstPercentConfidence"), 100},
            {QStringLiteral("batchNumberConfidence"), doubtful ? 68 : 95},
            {QStringLiteral("expiryDateConfidence"), 94},
            {QStringLiteral("matchConfidence"), i % 4 ? 91.5 : 0},
            {QStringLiteral("suspiciousQty"), flagged},
        };
        if (i % 4) {
            item.insert(QStringLiteral("matchedMedicineId"), 100000 + i);
            item.insert(QStringLiteral("matchedMedicineName"), QStringLiteral("Medicine %1 500mg").arg(i));
        } else {
            item.insert(QStringLiteral("matchedMedicineId"), QJsonValue::Null);
            item.insert(QStringLiteral("matchedMedicineName"), QJsonValue::Null);
        }
        item.insert(QStringLiteral("warningMessage"),
                    flagged ? QJsonValue(QStringLiteral("Quantity looks unusual for this item"))
                            : QJsonValue(QJsonValue::Null));
        items.append(item);
    }
    const QJsonObject reply{{QStringLiteral("supplierName"), QStringLiteral("Sharma Distributors")},
                            {QStringLiteral("purchaseInvoiceNo"), QStringLiteral("INV-2026-0415")},
                            {QStringLiteral("items"), items}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// A sheet of twelve columns with `rows` rows under its header, as the header reply
// gives it.
SpreadsheetHeadersResult sheetHeaders(int rows)
{
    const QStringList names{QStringLiteral("Sr"),    QStringLiteral("Item Description"),
                            QStringLiteral("HSN"),   QStringLiteral("Pack"),
                            QStringLiteral("Batch"), QStringLiteral("Exp"),
                            QStringLiteral("Qty"),   QStringLiteral("Free"),
                            QStringLiteral("Rate"),  QStringLiteral("MRP"),
                            QStringLiteral("GST %"), QStringLiteral("Amount")};
    QJsonArray preview;
    for (int i = 0; i < rows; ++i) {
        preview.append(QJsonArray{i + 1, QStringLiteral("Medicine %1 500mg Tablet").arg(i),
                                  QStringLiteral("3004"), QStringLiteral("10x10"),
                                  QStringLiteral("B%1X").arg(i), QStringLiteral("%1/27").arg(1 + i % 12),
                                  10 * (1 + i % 40), 0, 10.5 + i % 90, 20 + i % 90, i % 2 ? 12 : 5,
                                  QStringLiteral("%1.00").arg(105 * (1 + i % 40))});
    }
    const QJsonObject reply{{QStringLiteral("headerRowIndex"), 2},
                            {QStringLiteral("headers"), QJsonArray::fromStringList(names)},
                            {QStringLiteral("previewRows"), preview},
                            {QStringLiteral("autoMapping"), QJsonObject{{QStringLiteral("medCol"), 1},
                                                                        {QStringLiteral("qtyCol"), 6},
                                                                        {QStringLiteral("rateCol"), 8},
                                                                        {QStringLiteral("mrpCol"), 9},
                                                                        {QStringLiteral("gstCol"), 10},
                                                                        {QStringLiteral("batchCol"), 4},
                                                                        {QStringLiteral("expiryCol"), 5}}}};
    return SpreadsheetHeadersResult::fromReply(reply);
}

// The reply's body as the client reads it: any JSON value, wrapped in a list so Qt's
// parser takes it.
QJsonValue readBody(const QByteArray &raw)
{
    return QJsonDocument::fromJson("[" + raw + "]").array().at(0);
}

struct Bench
{
    ProviderContainer container;
    SilentPageHost host;
    std::unique_ptr<SharedLookups> lookups;
    std::unique_ptr<PurchaseEntryState> state;
    std::unique_ptr<PurchaseEntryPage> page;

    Bench()
    {
        AppConfig::loadFromText(QStringLiteral("API_BASE_URL=http://127.0.0.1:9/api/v1\n"),
                                QStringLiteral("benchmark"));
        container.overrideValue(medicineListProvider,
                                std::make_shared<MedicineListNotifier>(nullptr, nullptr, nullptr, nullptr));
        lookups = std::make_unique<SharedLookups>(container);
        state = std::make_unique<PurchaseEntryState>(container, *lookups, host);
        page = std::make_unique<PurchaseEntryPage>(*state);
        page->resize(1500, 900);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            qWarning("the page's window is not exposed");
        QCoreApplication::processEvents();
    }

    // Lays out and paints what changed, as the next frame would.
    void frame()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        page->repaint();
    }
};

} // namespace

class BenchPurchaseImport : public QObject
{
    Q_OBJECT

private slots:
    // A spreadsheet import's reply of 5,000 items from its bytes to the painted page:
    // the body read, the items read strictly, the lines filled, put on the entry and the
    // page brought up to date and painted. Beside it, in the same run and rounds,
    // QJsonDocument::fromJson of the same bytes (goal: at most 5 times that).
    void replyToGrid()
    {
        const QByteArray reply = importReply(itemCount);
        qInfo("reply of %d items, %lld bytes", itemCount, qlonglong(reply.size()));
        Bench bench;
        QList<qint64> parse, total, read, fill, update, paint;
        for (int round = 0; round < 30; ++round) {
            // The page starts each round as a new entry of one blank line.
            QVERIFY(bench.state->reset());
            bench.frame();

            QElapsedTimer timer;
            timer.start();
            const QJsonDocument document = QJsonDocument::fromJson(reply);
            parse.append(timer.nsecsElapsed());
            QVERIFY(document.isObject());

            timer.restart();
            const B2BInvoiceLookupResult result = B2BInvoiceLookupResult::fromReply(readBody(reply));
            const qint64 readTime = timer.nsecsElapsed();
            QList<PurchaseLine> lines = purchaseLinesFromItems(result.items);
            const qint64 fillTime = timer.nsecsElapsed();
            QVERIFY(bench.state->applyImport(result.supplierName, result.purchaseInvoiceNo, std::nullopt,
                                             std::move(lines)));
            const qint64 updateTime = timer.nsecsElapsed();
            bench.frame();
            const qint64 all = timer.nsecsElapsed();
            total.append(all);
            read.append(readTime);
            fill.append(fillTime - readTime);
            update.append(updateTime - fillTime);
            paint.append(all - updateTime);
            QCOMPARE(bench.state->fields().lines.size(), itemCount);
        }
        reportTimes("QJsonDocument::fromJson of the reply", parse);
        reportTimes("  body read and items read strictly", read);
        reportTimes("  lines filled", fill);
        reportTimes("  put on the entry and the page updated", update);
        reportTimes("  page laid out and painted", paint);
        reportTimes("reply to painted grid (all of the above)", total);
        const double ratio = percentileMs(total, 50) / percentileMs(parse, 50);
        qInfo("reply to painted grid / fromJson (medians): %.2f (goal: at most 5)", ratio);
        QTest::setBenchmarkResult(percentileMs(total, 50), QTest::WalltimeMilliseconds);
    }

    // "Spreadsheet Column Mapping" with 5,000 preview rows: built, shown, laid out and
    // first painted (goal: one frame, 16 ms).
    void openMappingDialog()
    {
        const SpreadsheetHeadersResult headers = sheetHeaders(itemCount);
        QList<qint64> times;
        for (int round = 0; round < 30; ++round) {
            QElapsedTimer timer;
            timer.start();
            PurchaseMappingDialog dialog(nullptr, QStringLiteral("invoice-april.xlsx"), headers,
                                         QStringLiteral("Sharma Distributors"), std::nullopt);
            dialog.show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            dialog.repaint();
            times.append(timer.nsecsElapsed());
            QCOMPARE(dialog.preview()->model()->rowCount(), itemCount);
        }
        reportTimes("mapping dialog opened and painted (5,000 preview rows)", times);
        QTest::setBenchmarkResult(percentileMs(times, 50), QTest::WalltimeMilliseconds);
    }

    // One wheel notch over the preview and the frame that shows it: the table, its
    // header and scroll bar repainted (goal: 16 ms).
    void largeSpreadsheetImport();

    void scrollMappingPreview()
    {
        const SpreadsheetHeadersResult headers = sheetHeaders(itemCount);
        PurchaseMappingDialog dialog(nullptr, QStringLiteral("invoice-april.xlsx"), headers,
                                     QStringLiteral("Sharma Distributors"), std::nullopt);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        QTableView *preview = dialog.preview();
        QWidget *viewport = preview->viewport();
        const QPointF inside(viewport->width() / 2.0, viewport->height() / 2.0);
        QList<qint64> times;
        for (int round = 0; round < 200; ++round) {
            // Down to the end and back up, a notch at a time.
            const int notch = round % 100 < 50 ? -120 : 120;
            const int before = preview->verticalScrollBar()->value();
            QElapsedTimer timer;
            timer.start();
            QWheelEvent wheel(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, notch), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            preview->repaint();
            times.append(timer.nsecsElapsed());
            QVERIFY(preview->verticalScrollBar()->value() != before);
        }
        reportTimes("one scroll step of the mapping preview, painted (5,000 rows)", times);
        QTest::setBenchmarkResult(percentileMs(times, 50), QTest::WalltimeMilliseconds);
    }
};

// The CPU time the calling thread has used, in nanoseconds.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Records the longest time the UI thread went without running its event loop: a 1 ms
// timer notes the gap between its ticks, by the clock and by the CPU time the UI
// thread itself used meanwhile. On a busy machine, or on one core shared with the
// worker threads, the clock also counts the time other threads held the core; the CPU
// time is the UI thread's own work alone.
class GapWatch
{
public:
    GapWatch()
    {
        _ticker.setInterval(1);
        QObject::connect(&_ticker, &QTimer::timeout, [this] { tick(); });
        _clock.start();
        _lastCpu = threadCpuNs();
        _ticker.start();
    }
    // The gap still open counts too: the tick that would close it has not come yet.
    double longestMs()
    {
        tick();
        return double(_longest) / 1e6;
    }
    double longestCpuMs()
    {
        tick();
        return double(_longestCpu) / 1e6;
    }
    double elapsedMs() const { return double(_clock.nsecsElapsed()) / 1e6; }

private:
    void tick()
    {
        const qint64 now = _clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        _longest = std::max(_longest, now - _last);
        _longestCpu = std::max(_longestCpu, cpu - _lastCpu);
        // With GAPTRACE=<ms> set, each gap longer than that is listed with its end on the
        // monotonic clock too, which `perf record -k CLOCK_MONOTONIC` stamps its samples with.
        static const int traceFromMs = qEnvironmentVariableIntValue("GAPTRACE");
        if (traceFromMs > 0 && now - _last > traceFromMs * qint64(1000000)) {
            timespec mono{};
            clock_gettime(CLOCK_MONOTONIC, &mono);
            qInfo("gap %.1f ms (UI thread CPU %.1f ms) ending at %.1f ms, monotonic %lld.%06ld s",
                  (now - _last) / 1e6, (cpu - _lastCpu) / 1e6, now / 1e6, qlonglong(mono.tv_sec),
                  long(mono.tv_nsec / 1000));
        }
        _last = now;
        _lastCpu = cpu;
    }

    QTimer _ticker;
    QElapsedTimer _clock;
    qint64 _last = 0;
    qint64 _longest = 0;
    qint64 _lastCpu = 0;
    qint64 _longestCpu = 0;
};

// Runs the event loop as the program's own does until `done` holds or `timeoutMs` has
// passed. QTest::qWait sleeps up to 10 ms between its turns, which a watch of the UI
// thread would count as gaps of the client's.
template <typename Condition> bool runEventLoopUntil(Condition done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    if (!done())
        loop.exec();
    return done();
}

// A spreadsheet import of 50,000 items through the page as the clerk runs it: from
// "Import File" in the mapping dialog, over the real HTTP client and the in-process
// fake server, until every line is on the page and the progress dialog has gone. The
// longest gap of the UI thread meanwhile (goal: none over 50 ms) and the whole time.
void BenchPurchaseImport::largeSpreadsheetImport()
{
    using namespace tessaro::test;
    FakeHttpServer server;
    // The server pushing the 30 MB reply into its socket is no work of the client's:
    // it writes from a thread of its own, so the UI thread's figures are ours alone.
    server.writeRepliesOffThreadFrom(1024 * 1024);
    TestEnvironment env(&server);
    env.signIn(TestEnvironment::sampleSession());
    const QByteArray reply = importReply(largeItemCount);
    qInfo("reply of %d items, %lld bytes", largeItemCount, qlonglong(reply.size()));
    server.setReply("POST", "/api/v1/purchases/read-headers",
                    FakeReply::json(200, QJsonObject{{"headerRowIndex", 0},
                                                     {"headers", QJsonArray{"Item", "Qty"}},
                                                     {"autoMapping", QJsonObject{{"medCol", 0}}}}));
    FakeReply items = FakeReply::text(200, reply);
    items.contentType = "application/json";
    server.setReply("POST", "/api/v1/purchases/import-file", items);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("invoice.csv"));
    {
        // The sheet as the distributor sends it, so that its reading and upload weigh
        // what they would.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray sheet = "Item,Batch,Exp,Qty,Rate,MRP,GST\n";
        for (int i = 0; i < largeItemCount; ++i)
            sheet += QStringLiteral("Medicine %1 500mg,B%1X,%2/27,%3,%4,%5,%6\n")
                         .arg(i)
                         .arg(1 + i % 12)
                         .arg(10 * (1 + i % 40))
                         .arg(10.5 + i % 90)
                         .arg(20 + i % 90)
                         .arg(i % 2 ? 12 : 5)
                         .toLatin1();
        file.write(sheet);
    }
    {
        // The machine's own share: the same watch over an idle UI thread.
        GapWatch idle;
        runEventLoopUntil([] { return false; }, 2000);
        qInfo("idle UI thread for 2 s: longest gap %.1f ms by the clock, %.1f ms of UI thread CPU",
              idle.longestMs(), idle.longestCpuMs());
    }
    SilentPageHost host;
    SharedLookups lookups(env.container());
    QList<double> gaps, cpuGaps, totals;
    for (int round = 0; round < 3; ++round) {
        PurchaseEntryState state(env.container(), lookups, host);
        PurchaseEntryPage page(state);
        page.resize(1366, 768);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        processSpreadsheetImport(state, &page, path);
        QPointer<PurchaseMappingDialog> mapping;
        QVERIFY(waitUntil([&] {
            mapping = page.findChild<PurchaseMappingDialog *>();
            return mapping && mapping->isVisible();
        }));
        QCoreApplication::processEvents();
        GapWatch watch;
        mapping->importButton()->click();
        QVERIFY(runEventLoopUntil(
            [&] {
                return state.fields().lines.size() == largeItemCount
                       && !page.findChild<QDialog *>(QStringLiteral("spreadsheetProgressDialog"));
            },
            120000));
        page.repaint();
        totals.append(watch.elapsedMs());
        // What the view still does in later turns of the event loop (row heights, the
        // layout, the next frame) counts too.
        runEventLoopUntil([] { return false; }, 200);
        gaps.append(watch.longestMs());
        cpuGaps.append(watch.longestCpuMs());
        QCOMPARE(page.model()->rowCount(), largeItemCount);
        QCOMPARE(state.fields().lines.last().batchNumber, QStringLiteral("B%1X").arg(largeItemCount - 1));
        env.drain();
    }
    for (int round = 0; round < gaps.size(); ++round)
        qInfo("50,000 lines imported in %.0f ms: longest UI gap %.1f ms by the clock, %.1f ms of UI thread "
              "CPU (goal: at most 50 ms)",
              totals[round], gaps[round], cpuGaps[round]);
    QTest::setBenchmarkResult(*std::max_element(cpuGaps.begin(), cpuGaps.end()), QTest::WalltimeMilliseconds);
}

QTEST_MAIN(BenchPurchaseImport)
#include "bench_purchase_import.moc"
