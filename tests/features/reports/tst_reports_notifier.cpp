/*
 * Tests ReportsNotifier and the reporttabs helpers that choose tabs by role. Each NotifierParts
 * builds a notifier over the container's shared repository with an injected today, and answers all
 * three report endpoints with empty data. Tests therefore override only the replies they need.
 * They drive the notifier through setTab, setGroupBy, setDateRange, toggleLowStock and load. They
 * then inspect state(), exportRequest() and the requests the fake server recorded. Several tests
 * hold replies behind a FakeReplyGate to check that only the newest load ends progress and that
 * stale answers do not replace newer reports.
 */
#include <ctime>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "features/reports/report_repository.h"
#include "features/reports/report_tab.h"
#include "features/reports/reports_notifier.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/replies_settled.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The injected "today" for every notifier unless a test passes another day. All computed ranges
// are counted back from it.
const QDate notifierToday(2025, 3, 12);
const QString salesPath = QStringLiteral("/api/v1/reports/sales");
const QString gstPath = QStringLiteral("/api/v1/reports/gst");
const QString stockPath = QStringLiteral("/api/v1/reports/stock");

// A successful sales reply whose only figure is total revenue. Tests compare that figure to tell
// which reply the notifier kept.
FakeReply salesReply(double revenue)
{
    return FakeReply::json(
        200, QJsonObject{{"data", QJsonObject{{"summary", QJsonObject{{"total_revenue", revenue}}}}}});
}

FakeReply emptyReply()
{
    return FakeReply::json(200, QJsonObject{{"data", QJsonObject()}});
}

struct NotifierParts : ServedFixture
{
    std::unique_ptr<ReportsNotifier> notifier;

    // The notifier gets the container's shared repository and a clock returning the given day.
    // Every endpoint starts with an empty successful reply, and construction itself sends no
    // request, as the stock request count below shows.
    explicit NotifierParts(ReportTab tab = ReportTab::sales, QDate day = notifierToday)
    {
        env.signIn(TestEnvironment::sampleSession());
        server.clearRequests();
        notifier = std::make_unique<ReportsNotifier>(env.container().readShared(reportRepositoryProvider),
                                                     tab, [day] { return day; });
        for (const QString &path : {salesPath, gstPath, stockPath})
            server.setReply("GET", path, emptyReply());
    }

    // The most recent GET to a path. Call it only after at least one such request, since last() on
    // an empty list is not allowed.
    RecordedRequest lastTo(const QString &path) const { return server.requestsTo("GET", path).last(); }
};
using NotifierFixture = Served<NotifierParts>;

using Tabs = QList<ReportTab>;

} // namespace

// Registers ReportTab as a metatype so it can serve as a QTest data column.
Q_DECLARE_METATYPE(tessaro::ReportTab)

class TestReportsNotifier : public QObject
{
    Q_OBJECT

private slots:
    void tabsByRole_data();
    void tabsByRole();
    void startsOnTodayAlone();
    void groupingsSetTheirRange_data();
    void groupingsSetTheirRange();
    void groupingsCountCalendarDaysAcrossSummerTime();
    void aRetapReplacesACustomRange();
    void aCustomRangeKeepsTheGrouping();
    void stockSendsNoDatesAndKeepsItsSwitch();
    void exportNeedsAHeldReport();
    void exportNamesThePeriodOfTheHeldReport();
    void aFailedReloadKeepsTheReport();
    void aStaleReplyIsDropped();
    void progressFollowsTheNewestLoad();
    void aTapOnTheTabOnShowTellsOnlyOfItsReload();
};

// The admin roles and supervisor see all four tabs and open on sales, while pharmacist loses sales
// and opens on GST. Any other value falls back to stock alone, including no role and a known role
// in a different case, so matching is case sensitive.
void TestReportsNotifier::tabsByRole_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<ReportTab>("opensOn");
    QTest::addColumn<Tabs>("visible");
    const Tabs all{ReportTab::sales, ReportTab::gst, ReportTab::stock, ReportTab::topMedicines};
    QTest::newRow("super_admin") << QString("super_admin") << ReportTab::sales << all;
    QTest::newRow("tenant_admin") << QString("tenant_admin") << ReportTab::sales << all;
    QTest::newRow("supervisor") << QString("supervisor") << ReportTab::sales << all;
    QTest::newRow("pharmacist") << QString("pharmacist") << ReportTab::gst
                                << Tabs{ReportTab::gst, ReportTab::stock, ReportTab::topMedicines};
    QTest::newRow("staff") << QString("staff") << ReportTab::stock << Tabs{ReportTab::stock};
    QTest::newRow("cashier: stock only") << QString("cashier") << ReportTab::stock << Tabs{ReportTab::stock};
    QTest::newRow("no role: stock only") << QString() << ReportTab::stock << Tabs{ReportTab::stock};
    QTest::newRow("case matters") << QString("Supervisor") << ReportTab::stock << Tabs{ReportTab::stock};
}

void TestReportsNotifier::tabsByRole()
{
    QFETCH(QString, role);
    QFETCH(ReportTab, opensOn);
    QFETCH(Tabs, visible);
    // A null QString stands for no role and is passed as nullopt. effectiveRole turns the optional
    // into the string the tab helpers take.
    const QString effective =
        reporttabs::effectiveRole(role.isNull() ? std::nullopt : std::optional<QString>(role));
    QCOMPARE(reporttabs::defaultTab(effective), opensOn);
    QCOMPARE(reporttabs::visibleTabs(effective), visible);
}

// A fresh notifier covers today alone, grouped by day. It is not loading, holds no report and has
// the low-stock switch off. startStr gives the start in ISO form.
void TestReportsNotifier::startsOnTodayAlone()
{
    NotifierFixture f;
    const ReportsState &state = f.notifier->state();
    QCOMPARE(state.dateRange, (DateRange{notifierToday, notifierToday}));
    QCOMPARE(state.groupBy, "day");
    QVERIFY(!state.loading);
    QVERIFY(!state.lowStockOnly);
    QVERIFY(!state.sales && !state.gst && !state.stock && !state.topMedicines);
    QCOMPARE(state.startStr(), "2025-03-12");
    QCOMPARE(reporttabs::reportTypeString(ReportTab::topMedicines), "topMedicines");
}

// Each grouping counts calendar days back from today and includes today. A week starts 6 days
// earlier, a month 29 days earlier, and a day on today itself.
void TestReportsNotifier::groupingsSetTheirRange_data()
{
    QTest::addColumn<QString>("groupBy");
    QTest::addColumn<QDate>("start");
    QTest::newRow("weekly") << "week" << QDate(2025, 3, 6);
    QTest::newRow("monthly") << "month" << QDate(2025, 2, 11);
    QTest::newRow("daily") << "day" << notifierToday;
}

void TestReportsNotifier::groupingsSetTheirRange()
{
    QFETCH(QString, groupBy);
    QFETCH(QDate, start);
    NotifierFixture f;
    // Setting a grouping both moves the range and reloads sales with the new start, end and
    // grouping.
    await(f.notifier->setGroupBy(groupBy));
    QCOMPARE(f.notifier->state().dateRange, (DateRange{start, notifierToday}));
    QCOMPARE(f.notifier->state().groupBy, groupBy);
    const QList<QPair<QString, QString>> query{
        {"startDate", start.toString(Qt::ISODate)}, {"endDate", "2025-03-12"}, {"groupBy", groupBy}};
    QCOMPARE(f.lastTo(salesPath).query, query);
}

void TestReportsNotifier::groupingsCountCalendarDaysAcrossSummerTime()
{
    // Summer time began on 30 March 2025 in Berlin: 6 × 24 hours before midnight of
    // 2 April is 23:00 on 26 March, a day too early.
    const QByteArray savedTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // TZ is changed for the whole process, and tzset makes the C library read it again. The saved
    // value is put back at the end.
    tzset();
    const QDate second(2025, 4, 2);
    NotifierFixture f(ReportTab::sales, second);
    await(f.notifier->setGroupBy("week"));
    // Week and month still land 6 and 29 calendar days back across the clock change, so the start
    // must be computed on dates, not by subtracting hours.
    QCOMPARE(f.notifier->state().dateRange.start, QDate(2025, 3, 27));
    await(f.notifier->setGroupBy("month"));
    QCOMPARE(f.notifier->state().dateRange.start, QDate(2025, 3, 4));
    QCOMPARE(f.lastTo(salesPath).queryValue("startDate"), "2025-03-04");
    if (savedTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedTz);
    tzset();
}

// Tapping the current grouping again replaces a custom range with that grouping's own range, and
// still sends one more sales request.
void TestReportsNotifier::aRetapReplacesACustomRange()
{
    NotifierFixture f;
    await(f.notifier->setGroupBy("week"));
    await(f.notifier->setDateRange({QDate(2025, 1, 1), QDate(2025, 1, 31)}));
    const int before = int(f.server.requestsTo("GET", salesPath).size());
    await(f.notifier->setGroupBy("week"));
    QCOMPARE(f.notifier->state().dateRange, (DateRange{QDate(2025, 3, 6), notifierToday}));
    QCOMPARE(f.server.requestsTo("GET", salesPath).size(), before + 1);
}

// A custom range leaves the grouping as it was and is sent together with it.
void TestReportsNotifier::aCustomRangeKeepsTheGrouping()
{
    NotifierFixture f;
    await(f.notifier->setGroupBy("week"));
    await(f.notifier->setDateRange({QDate(2025, 3, 5), QDate(2025, 3, 8)}));
    QCOMPARE(f.notifier->state().groupBy, "week");
    const QList<QPair<QString, QString>> query{
        {"startDate", "2025-03-05"}, {"endDate", "2025-03-08"}, {"groupBy", "week"}};
    QCOMPARE(f.lastTo(salesPath).query, query);
}

// On the stock tab a date range sends no dates, and the low-stock switch survives a trip to
// another tab. The three stock requests come from the date change, the toggle and the return to
// stock, so each of these reloads and construction loads nothing.
void TestReportsNotifier::stockSendsNoDatesAndKeepsItsSwitch()
{
    NotifierFixture f(ReportTab::stock);
    await(f.notifier->setDateRange({QDate(2025, 3, 1), QDate(2025, 3, 2)}));
    QCOMPARE(f.lastTo(stockPath).query, (QList<QPair<QString, QString>>{}));
    await(f.notifier->toggleLowStock());
    QCOMPARE(f.lastTo(stockPath).query, (QList<QPair<QString, QString>>{{"lowStockOnly", "true"}}));
    await(f.notifier->setTab(ReportTab::gst));
    await(f.notifier->setTab(ReportTab::stock));
    QVERIFY(f.notifier->state().lowStockOnly);
    QCOMPARE(f.lastTo(stockPath).query, (QList<QPair<QString, QString>>{{"lowStockOnly", "true"}}));
    QCOMPARE(f.server.requestsTo("GET", stockPath).size(), 3);
}

// There is no export before a report is held, nor while a load runs. The 200 ms delay keeps
// loading true long enough to check that middle state. Once the reply lands, the export has type
// "sales" and carries only the sales report.
void TestReportsNotifier::exportNeedsAHeldReport()
{
    NotifierFixture f;
    QVERIFY(!f.notifier->exportRequest());
    f.server.setReply("GET", salesPath, salesReply(10).after(200));
    auto running = f.notifier->load();
    QVERIFY(f.notifier->state().loading);
    QVERIFY(!f.notifier->exportRequest());
    QVERIFY(waitUntil([&] { return !f.notifier->state().loading; }));
    const auto request = f.notifier->exportRequest();
    QVERIFY(request);
    QCOMPARE(request->reportType, "sales");
    QCOMPARE(request->sales->summary.totalRevenue, ExactAmount(10));
    QVERIFY(!request->gst);
    // A tab without a report of its own exports nothing, whatever other tabs hold.
    f.server.setReply("GET", gstPath, FakeReply::json(500, QJsonObject{{"message", "down"}}));
    await(f.notifier->setTab(ReportTab::gst));
    QVERIFY(!f.notifier->exportRequest());
}

// The export period belongs to the held report, not to the current range. After a failed reload
// with a new range, it still names the earlier range as dd-MM-yyyy to dd-MM-yyyy. The stock export
// names one day, "As of" the range start.
void TestReportsNotifier::exportNamesThePeriodOfTheHeldReport()
{
    NotifierFixture f;
    await(f.notifier->setDateRange({QDate(2025, 3, 5), QDate(2025, 3, 12)}));
    f.server.setReply("GET", salesPath, FakeReply::json(500, QJsonObject{{"message", "down"}}));
    await(f.notifier->setDateRange({QDate(2025, 1, 1), QDate(2025, 1, 2)}));
    QCOMPARE(f.notifier->exportRequest()->periodText, "05-03-2025 to 12-03-2025");

    NotifierFixture stock(ReportTab::stock);
    await(stock.notifier->setDateRange({QDate(2025, 3, 5), QDate(2025, 3, 12)}));
    QCOMPARE(stock.notifier->exportRequest()->periodText, "As of 05-03-2025");
    QCOMPARE(stock.notifier->exportRequest()->reportType, "stock");
}

void TestReportsNotifier::aFailedReloadKeepsTheReport()
{
    NotifierFixture f;
    // Queued replies serve the loads in order: the first succeeds, the second fails.
    f.server.enqueue("GET", salesPath, salesReply(10));
    f.server.enqueue("GET", salesPath, FakeReply::json(500, QJsonObject{{"message", "Report failed"}}));
    await(f.notifier->load());
    await(f.notifier->load());
    const ReportsState &state = f.notifier->state();
    QVERIFY(state.error);
    QVERIFY(!state.error->isEmpty());
    QVERIFY(!state.loading);
    // The error is set and loading ends, yet the earlier report and its export remain.
    QCOMPARE(state.sales->report.summary.totalRevenue, ExactAmount(10));
    QVERIFY(f.notifier->exportRequest());
    // A new load clears the error first.
    f.server.setReply("GET", salesPath, salesReply(20).after(100));
    auto retry = f.notifier->load();
    // The error is already cleared when load returns, before the delayed reply arrives.
    QVERIFY(!f.notifier->state().error);
    QVERIFY(waitUntil([&] { return !f.notifier->state().loading; }));
}

void TestReportsNotifier::aStaleReplyIsDropped()
{
    NotifierFixture f;
    // The gate holds the first reply until it is opened. waitForRequests makes sure the first
    // request was sent before the second load starts, so the two replies arrive in reverse order.
    const auto firstLoad = std::make_shared<FakeReplyGate>();
    f.server.enqueue("GET", salesPath, salesReply(1).heldBy(firstLoad));
    f.server.enqueue("GET", salesPath, salesReply(2));
    auto first = f.notifier->load();
    QVERIFY(f.server.waitForRequests(1));
    await(f.notifier->load());
    QCOMPARE(f.notifier->state().sales->report.summary.totalRevenue, ExactAmount(2));
    // The first load's answer arrives now, after the second was shown.
    firstLoad->open();
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    // The older reply, arriving last, changes neither the held report nor the loading flag.
    QCOMPARE(f.notifier->state().sales->report.summary.totalRevenue, ExactAmount(2));
    QVERIFY(!f.notifier->state().loading);
}

void TestReportsNotifier::progressFollowsTheNewestLoad()
{
    NotifierFixture f;
    f.server.setReply("GET", salesPath, salesReply(5));
    // The older tabs are answered once the newest load has ended.
    const auto older = std::make_shared<FakeReplyGate>();
    f.server.setReply("GET", gstPath, emptyReply().heldBy(older));
    f.server.enqueue("GET", stockPath,
                     FakeReply::json(500, QJsonObject{{"message", "stock down"}}).heldBy(older));
    // Three tab switches start three loads. The GST and stock replies wait behind one gate, while
    // sales answers at once.
    auto gst = f.notifier->setTab(ReportTab::gst);
    auto stock = f.notifier->setTab(ReportTab::stock);
    await(f.notifier->setTab(ReportTab::sales));
    // The sales load is the newest: it ends the progress; the older answers still store
    // their reports but neither their failure nor their end shows.
    QVERIFY(!f.notifier->state().loading);
    older->open();
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    const ReportsState &state = f.notifier->state();
    QVERIFY(!state.loading);
    QVERIFY(!state.error);
    // The late GST answer is still stored. The failed stock answer leaves no stock report and no
    // error, and the tab stays on sales.
    QVERIFY(state.gst);
    QVERIFY(!state.stock);
    QCOMPARE(state.tab, ReportTab::sales);
}

// The tab on show tapped again reloads it: the page hears of the load starting and of
// its answer, not of a tab that did not change.
void TestReportsNotifier::aTapOnTheTabOnShowTellsOnlyOfItsReload()
{
    NotifierFixture f;
    await(f.notifier->load());
    // The spy is attached after the first load, so only the retap's notifications count. They are
    // two, one for the load starting and one for its answer, and the retap sends a second sales
    // request.
    QSignalSpy changes(f.notifier.get(), &ReportsNotifier::changed);
    await(f.notifier->setTab(ReportTab::sales));
    QCOMPARE(f.server.requestsTo("GET", salesPath).size(), 2);
    QCOMPARE(changes.size(), 2);
}

TESSARO_TEST(TestReportsNotifier)
#include "tst_reports_notifier.moc"
