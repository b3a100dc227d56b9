/*
 * Drives the dashboard page against a fake server and checks its summary tiles, progress bar,
 * status strip, activity rows, weekly sales chart, refresh button, realtime counters and
 * accessible names. init() gives each test a fresh signed-in fixture, with medicine and sales
 * requests answered by empty replies. Each test sets its own summary reply before openPage() shows
 * the page. Tests wait on provider state or on polled conditions instead of fixed delays. They
 * count requests per path to tell a real reload apart from figures kept in memory.
 */
#include <optional>

#include <QAbstractButton>
#include <QDate>
#include <QJsonArray>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include "core/realtime/socket_realtime_service.h"
#include "features/dashboard/dashboard_realtime_notifier.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/dashboard/dashboard_activity_row.h"
#include "features/dashboard/dashboard_bar_chart.h"
#include "features/dashboard/dashboard_page.h"
#include "features/dashboard/dashboard_summary_loader.h"
#include "shared/widgets/kpi_stat_card.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Paths the fake server matches; requests() counts GET requests to each one.
const QString summaryPath = QStringLiteral("/api/v1/reports/dashboard-summary");
const QString medicinesPath = QStringLiteral("/api/v1/medicines");
const QString salesPath = QStringLiteral("/api/v1/reports/sales");

// Wraps the figures in the success/data envelope with status 200.
FakeReply summaryReply(const QJsonObject &figures)
{
    return FakeReply::json(200, QJsonObject{{"success", true}, {"data", figures}});
}

// Expected text elsewhere follows from these numbers: todayRevenue 1250.5 shows as "INR 1250.50",
// and medicineCount 340 shows as "340".
QJsonObject fullSummary()
{
    return QJsonObject{{"totalSales", 98000.25}, {"todayRevenue", 1250.5}, {"monthlyRevenue", 42000},
                       {"medicineCount", 340},   {"lowStockCount", 12},    {"expiryAlertCount", 5},
                       {"invoiceCount", 77}};
}

// The row count and meta.total are independent. This lets tests tell the cached-row count (shown
// in the cache row's title) from the server's total (87 in medicineSkus).
FakeReply medicinesReply(int count, int total)
{
    QJsonArray rows;
    for (int id = 1; id <= count; ++id) {
        rows.append(QJsonObject{{"id", id},
                                {"batchId", id * 10},
                                {"medicineName", QStringLiteral("Medicine %1").arg(id)},
                                {"stockQty", 10},
                                {"expiryDate", "2030-01-01"}});
    }
    return FakeReply::json(200, QJsonObject{{"data", rows}, {"meta", QJsonObject{{"total", total}}}});
}

// Sales of the week ending today, grouped by day: `revenue` per day, oldest first.
FakeReply salesReply(const QList<double> &revenue)
{
    const QDate today = QDate::currentDate();
    QJsonArray grouped;
    for (int i = 0; i < revenue.size(); ++i) {
        // The last value falls on today. For seven values, i = 0 gives today minus 6 and i = 6
        // gives today.
        const QDate day = today.addDays(i - (revenue.size() - 1));
        grouped.append(QJsonObject{{"period", day.toString(Qt::ISODate)},
                                   {"invoice_count", 3},
                                   {"revenue", revenue.at(i)},
                                   {"tax_amount", 0}});
    }
    // Only the grouped rows carry figures; summary is left empty.
    return FakeReply::json(200,
                           QJsonObject{{"data", QJsonObject{{"summary", QJsonObject()},
                                                            {"grouped", grouped},
                                                            {"period", QJsonObject{{"groupBy", "day"}}}}}});
}

} // namespace

class TestDashboardPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void beforeAndAfterTheSummary();
    void formatsTheFigures_data();
    void formatsTheFigures();
    void medicineSkus_data();
    void medicineSkus();
    void countsLiveInvoices();
    void showsTheMedicineListError();
    void refreshAllReloads();
    void refreshAllWhileTheServerIsDownKeepsTheFigures();
    void aRefreshElsewhereWaitsUntilThePageShows();
    void chartShowsTheWeek();
    void chartWhileLoadingAndOnFailure();
    void everyControlIsNamed();

private:
    // Builds the page as the shell does, on show at 1100 by 800.
    DashboardPage &openPage();
    // Tiles and rows are found by object name, which everyControlIsNamed requires every control to
    // have.
    KpiStatCard *tile(const char *name) { return _page->findChild<KpiStatCard *>(QLatin1String(name)); }
    QString value(const char *name) { return tile(name)->value(); }
    DashboardActivityRow *row(const char *name)
    {
        return _page->findChild<DashboardActivityRow *>(QLatin1String(name));
    }
    QProgressBar *progress() { return _page->findChild<QProgressBar *>(QStringLiteral("dashboardProgress")); }
    QLabel *strip() { return _page->findChild<QLabel *>(QStringLiteral("dashboardStatusStrip")); }
    DashboardBarChart *chart()
    {
        return _page->findChild<DashboardBarChart *>(QStringLiteral("dashboardChart"));
    }
    // Reads the summary provider's loading flag from the container, so it reflects the loader's
    // state, not what is painted.
    bool summarySettled()
    {
        return waitUntil(
            [&] { return !_fixture->env.container().read(dashboardSummaryProvider).state().loading; });
    }
    bool medicinesSettled()
    {
        return waitUntil([&] {
            const auto &list = _fixture->env.container().read(medicineListProvider).state();
            // Requiring at least one request stops this from passing before the first load has
            // even started, when isLoading is still false.
            return !list.isLoading && !_fixture->server.requestsTo("GET", medicinesPath).isEmpty();
        });
    }
    int requests(const QString &path) const { return int(_fixture->server.requestsTo("GET", path).size()); }

    // Held in an optional so init() can build a new fixture for each test and cleanup() can
    // destroy it.
    std::optional<Served<ServedFixture>> _fixture;
    DashboardPage *_page = nullptr;
};

void TestDashboardPage::init()
{
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // Defaults so the medicine list and chart loads always get an answer; tests override these
    // with setReply or enqueue.
    _fixture->server.setReply("GET", medicinesPath, medicinesReply(0, 0));
    _fixture->server.setReply("GET", salesPath, salesReply({0, 0, 0, 0, 0, 0, 0}));
}

void TestDashboardPage::cleanup()
{
    // The page belongs to the fixture through hold(), so the pointer is cleared before the fixture
    // and its page are destroyed.
    _page = nullptr;
    _fixture.reset();
}

DashboardPage &TestDashboardPage::openPage()
{
    _page = &_fixture->hold<DashboardPage>(_fixture->env.container());
    _page->resize(1100, 800);
    _page->show();
    return *_page;
}

void TestDashboardPage::beforeAndAfterTheSummary()
{
    // The summary is answered once its absence has been looked at.
    const auto summary = std::make_shared<FakeReplyGate>();
    // The gate holds back the reply until summary->open(), so the test can look at the page while
    // the summary is still loading.
    _fixture->server.enqueue("GET", summaryPath, summaryReply(fullSummary()).heldBy(summary));
    openPage();
    QVERIFY(medicinesSettled());

    QVERIFY(progress()->isVisible());
    QVERIFY(!strip()->isVisible());
    // Before the summary arrives, these tiles show "-" instead of a zero that could be read as a
    // real figure.
    for (const char *name : {"dashboardTotalSales", "dashboardToday", "dashboardThisMonth",
                             "dashboardLowStock", "dashboardExpiryAlerts", "dashboardMedicineSkus"})
        QCOMPARE(value(name), QStringLiteral("-"));
    // The live invoice counter counts events on this page, so it starts at "0" and not "-".
    QCOMPARE(value("dashboardLiveInvoices"), QStringLiteral("0"));

    summary->open();
    QVERIFY(summarySettled());
    QVERIFY(!progress()->isVisible());
    QVERIFY(!strip()->isVisible());
    // Amounts use two decimals with no thousands grouping, prefixed "INR ".
    QCOMPARE(value("dashboardTotalSales"), QStringLiteral("INR 98000.25"));
    QCOMPARE(value("dashboardToday"), QStringLiteral("INR 1250.50"));
    QCOMPARE(value("dashboardThisMonth"), QStringLiteral("INR 42000.00"));
    QCOMPARE(value("dashboardLowStock"), QStringLiteral("12"));
    QCOMPARE(value("dashboardExpiryAlerts"), QStringLiteral("5"));
    QCOMPARE(value("dashboardMedicineSkus"), QStringLiteral("340"));
    QCOMPARE(value("dashboardLiveInvoices"), QStringLiteral("0"));
    QCOMPARE(requests(summaryPath), 1);
}

void TestDashboardPage::formatsTheFigures_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // 1234567.5 has no group separators and is padded to two decimals.
    QTest::newRow("no grouping") << 1234567.5 << "INR 1234567.50";
    QTest::newRow("zero") << 0.0 << "INR 0.00";
    QTest::newRow("one decimal") << 1250.5 << "INR 1250.50";
    QTest::newRow("whole") << 99.0 << "INR 99.00";
    // Two-decimal rounding: 10.456 becomes 10.46.
    QTest::newRow("rounded to paise") << 10.456 << "INR 10.46";
    QTest::newRow("refunds") << -75.5 << "INR -75.50";
    // -0.001 rounds to zero and is shown without a minus sign.
    QTest::newRow("less than a paisa back") << -0.001 << "INR 0.00";
}

void TestDashboardPage::formatsTheFigures()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    _fixture->server.setReply("GET", summaryPath,
                              summaryReply(QJsonObject{{"totalSales", amount},
                                                       {"todayRevenue", amount},
                                                       {"monthlyRevenue", amount},
                                                       {"lowStockCount", 4.9}}));
    openPage();
    QVERIFY(summarySettled());
    QCOMPARE(value("dashboardTotalSales"), text);
    QCOMPARE(value("dashboardToday"), text);
    QCOMPARE(value("dashboardThisMonth"), text);
    // Counts are plain digits; a missing one is 0.
    QCOMPARE(value("dashboardLowStock"), QStringLiteral("4"));
    QCOMPARE(value("dashboardExpiryAlerts"), QStringLiteral("0"));
}

void TestDashboardPage::medicineSkus_data()
{
    QTest::addColumn<FakeReply>("summary");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("text");
    // A summary count of 0 is still shown, even though the list reports a total of 87.
    QTest::newRow("summary's zero beats the list")
        << summaryReply(QJsonObject{{"medicineCount", 0}}) << 3 << "0";
    QTest::newRow("summary's count") << summaryReply(QJsonObject{{"medicineCount", 512}}) << 3 << "512";
    // When the summary fails, the tile falls back to the list's meta total of 87, but only if the
    // list returned rows; with none it stays "-".
    QTest::newRow("no summary: the list's total") << FakeReply::json(500, QJsonObject()) << 3 << "87";
    QTest::newRow("no summary, empty list") << FakeReply::json(500, QJsonObject()) << 0 << "-";
}

void TestDashboardPage::medicineSkus()
{
    QFETCH(FakeReply, summary);
    QFETCH(int, listed);
    QFETCH(QString, text);
    _fixture->server.setReply("GET", summaryPath, summary);
    _fixture->server.setReply("GET", medicinesPath, medicinesReply(listed, 87));
    openPage();
    QVERIFY(summarySettled());
    QVERIFY(medicinesSettled());
    QCOMPARE(value("dashboardMedicineSkus"), text);
    // The cache row counts the rows received, not the total.
    QCOMPARE(row("dashboardMedicineCacheRow")->title(), QString::number(listed) + " medicines in cache");
}

void TestDashboardPage::countsLiveInvoices()
{
    _fixture->server.setReply("GET", summaryPath, summaryReply(fullSummary()));
    openPage();
    DashboardActivityRow *invoices = row("dashboardLiveInvoiceRow");
    QCOMPARE(invoices->title(), QStringLiteral("No live invoice yet"));
    QCOMPARE(invoices->subtitle(), QStringLiteral("0 events on realtime channel"));

    SocketRealtimeService &channel = _fixture->env.container().read(socketRealtimeServiceProvider);
    // The service's signals are emitted directly, as if they came from the socket. Three invoice
    // events plus one stock event and one refresh event give a count of 3 and a subtitle of "3
    // events". Only invoice events are counted, and the latest invoice number becomes the title.
    emit channel.invoiceCreatedEvents(QJsonObject{{"invoiceNumber", "INV-101"}});
    emit channel.invoiceCreatedEvents(QJsonObject{{"invoiceNumber", "INV-102"}});
    emit channel.stockUpdatedEvents(QJsonObject{{"changes", QJsonArray{1, 2}}});
    emit channel.dashboardRefreshEvents(QJsonObject{{"reason", "sale"}});
    emit channel.invoiceCreatedEvents(QJsonObject{{"invoiceNumber", "INV-103"}});
    QVERIFY(waitUntil([&] { return value("dashboardLiveInvoices") == QLatin1String("3"); }));

    QCOMPARE(invoices->title(), QStringLiteral("INV-103"));
    QCOMPARE(invoices->subtitle(), QStringLiteral("3 events on realtime channel"));
    // Live events move the counters only; nothing is fetched again.
    QVERIFY(summarySettled());
    // A dashboardRefreshEvents signal does not make the page fetch the summary again.
    QCOMPARE(requests(summaryPath), 1);
}

void TestDashboardPage::showsTheMedicineListError()
{
    _fixture->server.setReply("GET", summaryPath, summaryReply(fullSummary()));
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(500, QJsonObject{{"message", "Stock service down"}}));
    openPage();
    QVERIFY(medicinesSettled());
    DashboardActivityRow *medicines = row("dashboardMedicineCacheRow");
    QVERIFY(waitUntil([&] { return medicines->subtitle().contains(QLatin1String("Stock service down")); }));
    // The row shows the server's message after the status code.
    QCOMPARE(medicines->subtitle(), QStringLiteral("Unable to load medicines. API 500: Stock service down"));
    QCOMPARE(medicines->title(), QStringLiteral("0 medicines in cache"));

    _fixture->server.setReply("GET", medicinesPath, medicinesReply(2, 2));
    // Refreshing the provider directly, without the page asking, also updates the row.
    await(_fixture->env.container().read(medicineListProvider).refresh());
    QCOMPARE(medicines->subtitle(), QStringLiteral("Stock list synced from server"));
    QCOMPARE(medicines->title(), QStringLiteral("2 medicines in cache"));
}

void TestDashboardPage::refreshAllReloads()
{
    _fixture->server.enqueue("GET", summaryPath, summaryReply(fullSummary()));
    openPage();
    QVERIFY(summarySettled());
    QVERIFY(medicinesSettled());
    QVERIFY(waitUntil([&] {
        // Waits for the first sales load to finish, so the later count of 2 really means a second
        // load.
        return requests(salesPath) == 1 && chart()->message() != QStringLiteral("Loading daily sales…");
    }));
    SocketRealtimeService &channel = _fixture->env.container().read(socketRealtimeServiceProvider);
    emit channel.invoiceCreatedEvents(QJsonObject{{"invoiceNumber", "INV-7"}});
    QVERIFY(waitUntil([&] { return value("dashboardLiveInvoices") == QLatin1String("1"); }));

    QJsonObject newer = fullSummary();
    newer.insert("todayRevenue", 1900);
    // after(200) holds back this reply, so the checks just below run while the reload is still in
    // flight.
    _fixture->server.enqueue("GET", summaryPath, summaryReply(newer).after(200));
    auto *refresh = _page->findChild<QToolButton *>(QStringLiteral("dashboardRefreshAll"));
    QCOMPARE(refresh->toolTip(), QStringLiteral("Refresh all"));
    // One click reloads the summary, the medicine list and the sales.
    QTest::mouseClick(refresh, Qt::LeftButton);

    // The old figures stay on show under the progress bar while the new ones load.
    QVERIFY(progress()->isVisible());
    QCOMPARE(value("dashboardToday"), QStringLiteral("INR 1250.50"));
    QVERIFY(summarySettled());
    QCOMPARE(value("dashboardToday"), QStringLiteral("INR 1900.00"));
    QVERIFY(!progress()->isVisible());
    QCOMPARE(requests(summaryPath), 2);
    QVERIFY(waitUntil([&] { return requests(medicinesPath) == 2; }));
    QVERIFY(waitUntil([&] { return requests(salesPath) == 2; }));
    // The live counters are not reset.
    QCOMPARE(value("dashboardLiveInvoices"), QStringLiteral("1"));
}

void TestDashboardPage::refreshAllWhileTheServerIsDownKeepsTheFigures()
{
    _fixture->server.enqueue("GET", summaryPath, summaryReply(fullSummary()));
    openPage();
    QVERIFY(summarySettled());
    QVERIFY(!strip()->isVisible());

    // drop() gives no usable reply, so the reload fails after figures have already been shown
    // once.
    _fixture->server.setReply("GET", summaryPath, FakeReply::drop());
    QTest::mouseClick(_page->findChild<QToolButton *>(QStringLiteral("dashboardRefreshAll")), Qt::LeftButton);
    QVERIFY(summarySettled());

    QVERIFY(strip()->isVisible());
    QCOMPARE(strip()->text(),
             QStringLiteral("Could not load dashboard summary from server. Showing cached counts."));
    // The figures from the earlier successful load stay visible while the strip explains why.
    QCOMPARE(value("dashboardToday"), QStringLiteral("INR 1250.50"));
    QCOMPARE(value("dashboardMedicineSkus"), QStringLiteral("340"));
}

void TestDashboardPage::aRefreshElsewhereWaitsUntilThePageShows()
{
    _fixture->server.setReply("GET", summaryPath, summaryReply(fullSummary()));
    openPage();
    QVERIFY(summarySettled());
    _page->hide();

    // What the shell's refresh on the Reports page does: ask again on the next visit.
    _fixture->env.container().read(dashboardSummaryProvider).reloadOnNextLoad();
    // Lets any request that would have been sent arrive, so a count of 1 proves nothing was
    // fetched while hidden.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(requests(summaryPath), 1);

    _page->show();
    QVERIFY(summarySettled());
    QCOMPARE(requests(summaryPath), 2);
    QCOMPARE(value("dashboardToday"), QStringLiteral("INR 1250.50"));
}

void TestDashboardPage::chartShowsTheWeek()
{
    _fixture->server.setReply("GET", summaryPath, summaryReply(fullSummary()));
    _fixture->server.setReply("GET", salesPath, salesReply({100, 0, 250.5, 400, 50, 0, 320}));
    openPage();
    QVERIFY(waitUntil([&] { return chart()->painter().data.size() == 7; }));

    const QDate today = QDate::currentDate();
    const auto request = _fixture->server.requestsTo("GET", salesPath).first();
    // The range covers seven days, today and the six before it, grouped by day; the tenant header
    // comes from the signed-in sample session.
    QCOMPARE(request.queryValue("startDate"), today.addDays(-6).toString(Qt::ISODate));
    QCOMPARE(request.queryValue("endDate"), today.toString(Qt::ISODate));
    QCOMPARE(request.queryValue("groupBy"), QStringLiteral("day"));
    QCOMPARE(request.header("x-tenant-id"), QByteArray("7"));

    const DashboardBarPainter &bars = chart()->painter();
    const QList<double> expected{100, 0, 250.5, 400, 50, 0, 320};
    for (int i = 0; i < 7; ++i) {
        const QDate day = today.addDays(i - 6);
        // Labels are the locale's short weekday names of each period's date, oldest first.
        QCOMPARE(bars.data[i].value("day").toString(),
                 QLocale().dayName(day.dayOfWeek(), QLocale::ShortFormat));
        QCOMPARE(bars.data[i].value("revenue").toDouble(), expected[i]);
    }
    // The scale is the largest day, 400; the 250.5 and 320 days are not larger.
    QCOMPARE(bars.maxValue, 400.0);
    QCOMPARE(bars.color, QColor(0x0f, 0x76, 0x6e));
    QCOMPARE(chart()->message(), QString());
    QCOMPARE(chart()->height(), 180);
}

void TestDashboardPage::chartWhileLoadingAndOnFailure()
{
    _fixture->server.setReply("GET", summaryPath, summaryReply(fullSummary()));
    // The enqueued 500 answers only the first sales request. Later ones fall back to the seven
    // zero days set in init().
    _fixture->server.enqueue("GET", salesPath,
                             FakeReply::json(500, QJsonObject{{"message", "Report failed"}}).after(150));
    openPage();
    QCOMPARE(chart()->message(), QStringLiteral("Loading daily sales…"));
    QVERIFY(chart()->painter().data.isEmpty());

    QVERIFY(waitUntil([&] { return chart()->message() != QStringLiteral("Loading daily sales…"); }));
    QCOMPARE(chart()->message(), QStringLiteral("Could not load daily sales from server."));
    QVERIFY(chart()->painter().data.isEmpty());
    // The summary's own figures are not affected.
    QVERIFY(!strip()->isVisible());

    // A week without sales draws nothing and says so.
    QTest::mouseClick(_page->findChild<QToolButton *>(QStringLiteral("dashboardRefreshAll")), Qt::LeftButton);
    // The all-zero week still gives seven points, but the chart shows the no-sales message
    // instead.
    QVERIFY(waitUntil([&] { return chart()->painter().data.size() == 7; }));
    QCOMPARE(chart()->message(), QStringLiteral("No sales in the last 7 days"));

    // A failed reload keeps the week on show and notes it.
    _fixture->server.setReply("GET", salesPath, FakeReply::drop());
    QTest::mouseClick(_page->findChild<QToolButton *>(QStringLiteral("dashboardRefreshAll")), Qt::LeftButton);
    auto *note = _page->findChild<QLabel *>(QStringLiteral("dashboardChartNote"));
    QVERIFY(waitUntil([&] { return note->isVisible(); }));
    QCOMPARE(chart()->painter().data.size(), 7);
}

void TestDashboardPage::everyControlIsNamed()
{
    // A failing summary makes the status strip visible, so it is checked along with the other
    // controls.
    _fixture->server.setReply("GET", summaryPath, FakeReply::json(500, QJsonObject()));
    openPage();
    QVERIFY(summarySettled());
    QList<QWidget *> controls;
    for (QAbstractButton *button : _page->findChildren<QAbstractButton *>())
        controls << button;
    for (KpiStatCard *card : _page->findChildren<KpiStatCard *>())
        controls << card;
    for (DashboardActivityRow *row : _page->findChildren<DashboardActivityRow *>())
        controls << row;
    controls << progress() << strip() << chart();
    // Seven tiles: the six summary figures plus the live invoice counter.
    QCOMPARE(_page->findChildren<KpiStatCard *>().size(), 7);
    for (QWidget *control : controls) {
        // Failure messages name the class when the object name is missing, and the object name
        // when the accessible name is missing.
        QVERIFY2(!control->objectName().isEmpty(), control->metaObject()->className());
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    QCOMPARE(tile("dashboardLowStock")->accessibleName(), QStringLiteral("Low stock"));
    QCOMPARE(_page->findChild<QToolButton *>(QStringLiteral("dashboardRefreshAll"))->accessibleName(),
             QStringLiteral("Refresh all"));
}

TESSARO_TEST(TestDashboardPage)
#include "tst_dashboard_page.moc"
