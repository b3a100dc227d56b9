#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "core/config/app_config.h"
#include "core/state/provider_container.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/session/shell_state.h"
#include "bench_timing.h"

using namespace tessaro;

namespace {

MedicineItem medicine(int i)
{
    MedicineItem item;
    item.id = i;
    item.batchId = i * 10;
    item.medicineName = QStringLiteral("Medicine %1 500mg").arg(i);
    item.genericName = QStringLiteral("Generic %1").arg(i);
    item.batchNumber = QStringLiteral("B%1").arg(i);
    item.salePrice = 20 + i % 30;
    item.mrp = 25 + i % 30;
    item.gstPercent = i % 2 ? 12 : 5;
    item.unitsPerPack = 10 + i % 5;
    item.availableQty = 500;
    item.expiryDate = QStringLiteral("2030-01-01");
    return item;
}

PosCartLine line(int i)
{
    PosCartLine result(medicine(i));
    const int strips = 1 + i % 3;
    const int tabs = i % 7;
    result.strips = strips;
    result.tabs = tabs;
    result.stripsText = QString::number(strips);
    result.tabsText = QString::number(tabs);
    result.discountText = QString::number(i % 15);
    return result;
}

// The retail counter on screen, as the shell shows it; nothing here reaches a server.
struct CounterOnScreen
{
    // What the shell needs before it is made: the configuration, and a medicine list that
    // never loads (the counter only reads its items here).
    struct Ready
    {
        explicit Ready(ProviderContainer &container)
        {
            AppConfig::loadFromText(QStringLiteral("API_BASE_URL=http://127.0.0.1:9/api/v1\n"),
                                    QStringLiteral("benchmark"));
            container.overrideValue(medicineListProvider, std::make_shared<MedicineListNotifier>(
                                                              nullptr, nullptr, nullptr, nullptr));
        }
    };

    CounterOnScreen()
    {
        page.resize(1400, 900);
        page.show();
    }

    ProviderContainer container;
    Ready ready{container};
    ShellState shell{container};
    RetailCounterState state{container, shell.lookups(), shell};
    RetailCounterPage page{state};
};

// A total as a number, whichever type the totals hold it in.
double asNumber(double total)
{
    return total;
}

template <typename Exact> double asNumber(const Exact &total)
{
    return total.toDouble();
}

// Lays out and paints the counter now, as the next frame would.
void settle(QWidget &page)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    page.repaint();
}

} // namespace

// A busy counter: a bill of a hundred lines, its totals worked out on every redraw and
// its grid brought up to date as the hundredth line goes on. Both should fit in one
// frame (16 ms) on one core, so typing never lags.
class BenchRetailCounter : public QObject
{
    Q_OBJECT

private slots:
    void totalsOfAHundredLines();
    void gridAfterTheHundredthLine();
    void keystrokeOnATwoHundredLineBill();
};

void BenchRetailCounter::totalsOfAHundredLines()
{
    QList<PosCartLine> lines;
    for (int i = 1; i <= 100; ++i)
        lines.append(line(i));
    double sink = 0;
    QBENCHMARK
    {
        sink += asNumber(posTotals(lines).total);
    }
    QVERIFY(sink > 0);
}

void BenchRetailCounter::gridAfterTheHundredthLine()
{
    CounterOnScreen counter;
    RetailCounterState &state = counter.state;
    RetailCounterPage &page = counter.page;
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    for (int i = 1; i < 100; ++i)
        state.appendLine(line(i));
    settle(page);

    // Each round adds the hundredth line and redraws (timed), then takes it away again
    // (not timed). The paint is of the whole page, more than a running counter repaints.
    constexpr int rounds = 200;
    QList<qint64> updates;
    QList<qint64> frames;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        state.appendLine(line(100 + round));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        updates.append(timer.nsecsElapsed());
        page.repaint();
        frames.append(timer.nsecsElapsed());
        QCOMPARE(page.rowCount(), 100);
        state.removeLine(state.fields().cartLines.last().key);
        settle(page);
        QCoreApplication::processEvents();
    }
    qInfo("rows, footer and layout: median %.3f ms, 95th percentile %.3f ms",
          bench::percentileMs(updates, 50), bench::percentileMs(updates, 95));
    qInfo("with a paint of the whole page: median %.3f ms, 95th percentile %.3f ms, worst %.3f ms",
          bench::percentileMs(frames, 50), bench::percentileMs(frames, 95), bench::percentileMs(frames, 100));
    QTest::setBenchmarkResult(bench::percentileMs(frames, 50), QTest::WalltimeMilliseconds);
}

void BenchRetailCounter::keystrokeOnATwoHundredLineBill()
{
    CounterOnScreen counter;
    RetailCounterState &state = counter.state;
    RetailCounterPage &page = counter.page;
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    for (int i = 1; i <= 200; ++i)
        state.appendLine(line(i));
    settle(page);
    // Each round is one keystroke in the last line's discount cell: every line's figures
    // and the bill's totals worked out again, the rows and footer brought up to date and
    // the page painted, as the next frame shows it.
    const qint64 key = state.fields().cartLines.last().key;
    constexpr int rounds = 200;
    QList<qint64> frames;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        state.editCell(key, PosCell::Discount, QString::number(round % 20));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        page.repaint();
        frames.append(timer.nsecsElapsed());
        QCoreApplication::processEvents();
    }
    qInfo("a keystroke at a 200-line bill: median %.3f ms, 95th percentile %.3f ms, worst %.3f ms",
          bench::percentileMs(frames, 50), bench::percentileMs(frames, 95), bench::percentileMs(frames, 100));
    QTest::setBenchmarkResult(bench::percentileMs(frames, 50), QTest::WalltimeMilliseconds);
}

QTEST_MAIN(BenchRetailCounter)
#include "bench_retail_counter.moc"
