/*
 * Times three interactions with the purchase entry page while it holds 5,000 imported lines: a
 * keystroke in a cell, Page Down and Page Up in the grid, and F2 on the last line. Each test
 * builds a fresh Bench, which fills the state with the lines before the page is built on it, then
 * shows the page and makes it active. Each round times one key click plus frame(), in nanoseconds.
 * reportTimes prints the spread, and the median from percentileMs becomes the benchmark result.
 */
#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include "core/config/app_config.h"
#include "core/state/provider_container.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_grid_rules.h"
#include "features/purchase/purchase_grid_view.h"
#include "features/lookups/shared_lookups.h"
#include "bench_timing.h"
#include "imported_purchase_lines.h"
#include "silent_page_host.h"

using namespace tessaro;
using namespace tessaro::bench;

namespace {

struct Bench
{
    // The members are declared in the order the constructor builds them, so they are destroyed in
    // reverse: the page first, the container last.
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
        state->replaceLines(importedLines(5000));
        page = std::make_unique<PurchaseEntryPage>(*state);
        page->resize(1500, 900);
        page->show();
        // The key clicks go to the focused widget, so the window must be active. If it is not, the
        // benchmark still runs, with a warning.
        QApplication::setActiveWindow(page.get());
        if (!QTest::qWaitForWindowActive(page.get()))
            qWarning("the page's window is not active; the keys may not reach the cells");
        QCoreApplication::processEvents();
    }

    // Lays out and paints what changed, as the next frame would.
    void frame()
    {
        // Flushes queued layout requests now, and repaint() paints at once rather than on a later
        // event loop turn, so the timer covers both.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        page->repaint();
    }
};

} // namespace

class BenchPurchaseEntry : public QObject
{
    Q_OBJECT

private slots:
    // A keystroke in the Rate cell of line 2,500 until the footer, the banners and the
    // row's mark are up to date and painted.
    void keystrokeInACell()
    {
        Bench bench;
        // focusCell must leave a QLineEdit editor focused once events are processed. The QVERIFY
        // below fails the test otherwise.
        bench.page->grid()->focusCell(2500, purchasegrid::RateColumn);
        QCoreApplication::processEvents();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QList<qint64> times;
        for (int round = 0; round < 200; ++round) {
            QElapsedTimer timer;
            timer.start();
            // Typing 5 and then Backspace restores the cell's text every two rounds, so the 200
            // rounds always edit the same value.
            QTest::keyClick(editor, round % 2 ? Qt::Key_Backspace : Qt::Key_5);
            bench.frame();
            times.append(timer.nsecsElapsed());
        }
        reportTimes("keystroke in a cell (5,000 lines)", times);
        QTest::setBenchmarkResult(percentileMs(times, 50), QTest::WalltimeMilliseconds);
    }

    void pageDownInTheGrid()
    {
        Bench bench;
        bench.page->grid()->focusCell(0, purchasegrid::MarkColumn);
        bench.page->grid()->setFocus();
        QCoreApplication::processEvents();
        QList<qint64> times;
        for (int round = 0; round < 200; ++round) {
            QElapsedTimer timer;
            timer.start();
            // 100 Page Downs and then 100 Page Ups bring the view back toward the top by the last
            // round.
            QTest::keyClick(bench.page->grid(), round < 100 ? Qt::Key_PageDown : Qt::Key_PageUp);
            bench.frame();
            times.append(timer.nsecsElapsed());
        }
        reportTimes("Page Down in the grid (5,000 lines)", times);
        QTest::setBenchmarkResult(percentileMs(times, 50), QTest::WalltimeMilliseconds);
    }

    // F2 with the cursor in the last line: a 5,001st line, its row, the focus in it.
    void f2OnTheLastLine()
    {
        Bench bench;
        QList<qint64> times;
        for (int round = 0; round < 100; ++round) {
            // The last index is read afresh each round because each F2 adds a line. After 100
            // rounds the entry has grown past 5,000 lines.
            bench.page->grid()->focusCell(int(bench.state->fields().lines.size()) - 1,
                                          purchasegrid::NameColumn);
            QCoreApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            bench.frame();
            times.append(timer.nsecsElapsed());
        }
        reportTimes("F2 on the last line (5,000 lines and up)", times);
        QTest::setBenchmarkResult(percentileMs(times, 50), QTest::WalltimeMilliseconds);
    }
};

QTEST_MAIN(BenchPurchaseEntry)
#include "bench_purchase_entry.moc"
