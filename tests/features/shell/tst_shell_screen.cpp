/*
 * Tests the shell screen: which pages are kept or rebuilt as the sidebar is tapped, the page
 * header and margins, and the loads that taps and the refresh button start. It also covers the
 * sidebar's user card and sign-out with its questions about unanswered payments and waiting bills,
 * along with the notice queue, the standing bar, the animated header and layout checks across
 * every page. Each test builds its own ShellFixture with a fake server and a provider container
 * and opens a shell. It drives the shell by taps, key clicks or direct state calls, and usually
 * waits for replies to settle before reading requests or state.
 */
#include <algorithm>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QSignalSpy>
#include <QTest>

#include "base/rupee_format.h"
#include "features/counters/billing_page.h"
#include "features/refused_bills/bill_standing_bar.h"
#include "features/refused_bills/bill_standing_state.h"
#include "shared/theme/app_theme.h"
#include "core/bookings/booking_actions.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_state_notifier.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/customer_console/customer_console_state.h"
#include "features/settings/company_name_provider.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/dashboard/dashboard_summary_loader.h"
#include "features/shell/morvane_animated_header.h"
#include "features/shell/shell_nav_entry.h"
#include "features/session/page_registry.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/shell_sync_box.h"
#include "features/shell/shell_user_card.h"
#include "shared/widgets/shell_page_header.h"
#include "support/exact_figures.h"
#include "support/held_database.h"
#include "support/replies_settled.h"
#include "support/log_capture.h"
#include "support/offline_queue_fixtures.h"
#include "support/pending_booking_answer.h"
#include "support/test_registry.h"
#include "tst_shell_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// Maps an empty string to nullopt, so a data row's "" leaves the session field unset rather than
// set to an empty name or role.
std::optional<QString> typeOrNone(const QString &type)
{
    return type.isEmpty() ? std::nullopt : std::optional<QString>(type);
}

// Walks up the parent chain from the widget itself, looking for a widget whose object name is
// dashboardPage.
bool isInsideDashboard(QWidget *widget)
{
    for (QWidget *parent = widget; parent; parent = parent->parentWidget()) {
        if (parent->objectName() == QStringLiteral("dashboardPage"))
            return true;
    }
    return false;
}

// Clicks the sidebar entry with the left button, so navigation goes through the same path a user's
// tap takes rather than a direct state call.
void tap(ShellScreen &shell, int index)
{
    QTest::mouseClick(shell.sidebar()->entry(index), Qt::LeftButton);
}

} // namespace

class TestShellScreen : public QObject
{
    Q_OBJECT

private slots:
    void pagesAreKeptOrBuiltAnew();
    void aPageOfItsOwnGoesWhenItLeavesTheScreen_data();
    void aPageOfItsOwnGoesWhenItLeavesTheScreen();
    void theShellGoesBeforeItsState();
    void pageHeaderAndMargins_data();
    void pageHeaderAndMargins();
    void tapsStartTheirLoadsEveryTime();
    void refreshScreenByPage_data();
    void refreshScreenByPage();
    void refreshOfTheBillingCount_data();
    void refreshOfTheBillingCount();
    void refreshOfPurchaseEntry_data();
    void refreshOfPurchaseEntry();
    void aLaterFailedPurchaseRefreshKeepsAnEarlierGoodOne();
    void refreshFailureOfTheMedicineListIsOnlyShownByTheList();
    void userCard_data();
    void userCard();
    void signOutEmptiesTheSession();
    void signOutWithAnUnansweredBookingAsksFirst();
    void unansweredBookingIsToldAtTheNextSignInOfItsBusiness();
    void dismissingPutsAwayABookingToldAlone();
    void signOutNamesTheBillsStillWaiting();
    void signOutAsksWhenTheWaitingBillsCannotBeCounted_data();
    void signOutAsksWhenTheWaitingBillsCannotBeCounted();
    void companyNameBecomesTheTitle();
    void companyNameFailureIsOnlyLogged();
    void noticesWaitInLine();
    void refusedQueuedBillsAreShownInRed_data();
    void refusedQueuedBillsAreShownInRed();
    void unreadableQueuedBillIsShownInRed();
    void sidebarHighlightsThePageOnShow();
    void headerAnimatesAndWobbles();
    void everyControlIsNamed();
    void everyPageFitsTheCommonCounterScreen();
    void noCaptionTakesAnAmpersandForAMnemonic();
    void purchaseEditsRedrawNoOtherPage();
};

void TestShellScreen::pagesAreKeptOrBuiltAnew()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    // The shell opens on index 0, the dashboard page.
    QCOMPARE(shell->state().frame().selectedIndex, 0);
    QCOMPARE(shell->currentPage()->objectName(), "dashboardPage");

    QList<QPointer<QWidget>> firstVisit;
    // First pass: every registry page is tapped in index order and its widget is held in a
    // QPointer, which turns null if the page is destroyed.
    for (int index = 0; index < PageRegistry::count(); ++index) {
        tap(*shell, index);
        QCOMPARE(shell->state().frame().selectedIndex, index);
        firstVisit.append(shell->currentPage());
    }
    QCOMPARE(firstVisit.at(shellpage::settings)->objectName(), "settingsPage");
    QCOMPARE(firstVisit.at(shellpage::medicineStock)->objectName(), "medicineStockPage");
    QVERIFY(qobject_cast<BillingPage *>(firstVisit.at(shellpage::billing).data()));
    for (int index = 0; index < PageRegistry::count(); ++index) {
        tap(*shell, index);
        // Second pass: indexes up to billing and the partner-orders page must be the same widgets
        // as on the first visit, and every other index must be a new one. For example, settings at
        // index 11 is rebuilt.
        const bool kept = index <= shellpage::billing || index == shellpage::b2bOrders;
        QCOMPARE(shell->currentPage() == firstVisit.at(index).data(), kept);
    }
    // A page left behind is gone with everything it held.
    QVERIFY(waitUntil([&] { return firstVisit.at(shellpage::onlineOrders).isNull(); }));
    // Purchase Entry is a kept page, so its pointer from the first pass is still live.
    QVERIFY(firstVisit.at(shellpage::purchaseEntry));
}

void TestShellScreen::aPageOfItsOwnGoesWhenItLeavesTheScreen_data()
{
    QTest::addColumn<int>("index");
    // The indexes of the pages rebuilt on each visit: every index except 0 to 3 and the
    // partner-orders page at 8.
    for (const int index : {4, 5, 6, 7, 9, 10, 11})
        QTest::addRow("page %d", index) << index;
}

void TestShellScreen::aPageOfItsOwnGoesWhenItLeavesTheScreen()
{
    QFETCH(int, index);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    tap(*shell, index);
    const QPointer<QWidget> visited = shell->currentPage();
    QVERIFY(visited);

    // Back to a page that is kept: the page of its own does not live on hidden.
    tap(*shell, shellpage::dashboard);
    QCOMPARE(shell->currentPage()->objectName(), "dashboardPage");
    // The page may be destroyed later rather than at once, so the test waits for its pointer to
    // clear.
    QVERIFY(waitUntil([&] { return visited.isNull(); }));
}

void TestShellScreen::theShellGoesBeforeItsState()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    tap(*shell, shellpage::billing);
    const QPointer<QWidget> billing = shell->currentPage();
    QPointer<ShellState> state = &shell->state();
    // A page that is destroyed still finds the state it works on.
    bool stateAliveAtPageEnd = false;
    // The handler runs while the billing page is being destroyed and records whether the
    // ShellState still existed at that moment.
    QObject::connect(billing, &QObject::destroyed, [&] { stateAliveAtPageEnd = !state.isNull(); });
    // Destroying the shell must take down both the page and the state, with the page going first.
    shell.reset();
    QVERIFY(billing.isNull());
    QVERIFY(state.isNull());
    QVERIFY(stateAliveAtPageEnd);
}

void TestShellScreen::pageHeaderAndMargins_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<int>("margin");
    // Each row gives the index, whether the shared header shows, its title and subtitle, and the
    // content margin used on all four sides; billing alone uses 12.
    QTest::newRow("dashboard") << 0 << true << "Dashboard"
                               << "Sales overview & alerts" << 20;
    QTest::newRow("stock") << 1 << false << ""
                           << "" << 20;
    QTest::newRow("billing") << 3 << false << ""
                             << "" << 12;
    QTest::newRow("partner orders") << 8 << true << "B2B Smart Orders"
                                    << "Distributor B2B network" << 20;
    QTest::newRow("settings") << 11 << true << "Settings"
                              << "Company & roles" << 20;
}

void TestShellScreen::pageHeaderAndMargins()
{
    QFETCH(int, index);
    QFETCH(bool, header);
    QFETCH(QString, title);
    QFETCH(QString, subtitle);
    QFETCH(int, margin);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    tap(*shell, index);
    QCOMPARE(shell->pageHeader()->isVisible(), header);
    if (header) {
        QCOMPARE(shell->pageHeader()->title(), title);
        QCOMPARE(shell->pageHeader()->subtitle(), subtitle);
        // A shown header carries no search field and no actions on any of these pages.
        QVERIFY(!shell->pageHeader()->showsSearch());
        QVERIFY(shell->pageHeader()->actions().isEmpty());
    }
    // The margins are read from the layout of the widget two levels above the page, and all four
    // sides must equal the row's margin.
    const QMargins margins =
        shell->currentPage()->parentWidget()->parentWidget()->layout()->contentsMargins();
    QCOMPARE(margins, QMargins(margin, margin, margin, margin));
}

void TestShellScreen::tapsStartTheirLoadsEveryTime()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    // Opening the shell runs the lookups, which load the categories once.
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    QVERIFY(waitUntil([&] { return fixture.count("/settings/categories") == 1; }));

    // Two taps on billing while it is already on show still load twice: categories go from 1 to 3
    // and branches reach 3 in all.
    tap(*shell, shellpage::billing);
    tap(*shell, shellpage::billing);
    QVERIFY(waitUntil([&] { return fixture.count("/settings/categories") == 3; }));
    QCOMPARE(fixture.count("/branches"), 3);

    // The warehouse count is taken as a base because earlier loads may already have asked for it;
    // two stock taps must add exactly two. The expiry dashboard, by contrast, is counted from
    // zero.
    const int layouts = fixture.count("/settings/warehouse");
    tap(*shell, shellpage::medicineStock);
    tap(*shell, shellpage::medicineStock);
    QVERIFY(waitUntil([&] { return fixture.count("/settings/warehouse") == layouts + 2; }));
    QVERIFY(waitUntil([&] { return fixture.count("/medicines/expiry-dashboard") == 2; }));

    // The reports page, built on each visit, loads the report it opens on each time.
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    // Clearing the recorded requests after settling lets the counts that follow start from zero.
    fixture.server.clearRequests();
    tap(*shell, shellpage::reports);
    QVERIFY(waitUntil([&] { return fixture.count("/reports/sales") == 1; }));
    tap(*shell, shellpage::invoices);
    tap(*shell, shellpage::reports);
    QVERIFY(waitUntil([&] { return fixture.count("/reports/sales") == 2; }));

    // The other entries load nothing.
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    fixture.server.clearRequests();
    tap(*shell, shellpage::purchaseEntry);
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    QCOMPARE(fixture.server.requests().size(), 0);
    // The Invoices page is built on each visit and asks for its first page each time.
    tap(*shell, shellpage::invoices);
    QVERIFY(waitUntil([&] { return fixture.count("/invoices") == 1; }));
    tap(*shell, shellpage::purchaseEntry);
    tap(*shell, shellpage::invoices);
    QVERIFY(waitUntil([&] { return fixture.count("/invoices") == 2; }));
    tap(*shell, shellpage::purchaseEntry);
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    fixture.server.clearRequests();
    // The settings page loads only the section it opens on.
    tap(*shell, shellpage::settings);
    QVERIFY(waitUntil([&] { return fixture.count("/settings/company") == 1; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    // Only the company section's request reaches the server for the settings tap.
    QCOMPARE(fixture.server.requests().size(), 1);
}

void TestShellScreen::refreshScreenByPage_data()
{
    // Each row gives the index and the paths, without the /api/v1 prefix, that the refresh must
    // reload; pages 4 to 11 reload nothing.
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("dashboard") << 0 << QStringList{"/reports/dashboard-summary", "/medicines"};
    QTest::newRow("medicine stock") << 1 << QStringList{"/medicines"};
    QTest::newRow("purchase entry") << 2 << QStringList{"/suppliers", "/settings/warehouse"};
    QTest::newRow("billing") << 3 << QStringList{"/billing/today-invoice-count"};
    // Row names are taken from each page's sidebar label in the registry.
    for (const int index : {4, 5, 6, 7, 8, 9, 10, 11})
        QTest::newRow(qPrintable(PageRegistry::at(index).nav.label)) << index << QStringList{};
}

void TestShellScreen::refreshScreenByPage()
{
    QFETCH(int, index);
    QFETCH(QStringList, paths);
    ShellFixture fixture;
    // The billing count is scripted so that the billing row's refresh has an answer to reload.
    fixture.server.setReply("GET", api("/billing/today-invoice-count"),
                            FakeReply::json(200, QJsonObject{{"count", 3}}));
    auto shell = fixture.openShell();
    tap(*shell, index);
    // The billing tap runs the lookups a second time, so billing waits for two lookup loads and
    // every other page waits for one.
    QVERIFY(fixture.lookupLoadsDone(index == shellpage::billing ? 2 : 1));
    // Read the figures and the list once, as the pages would, so that only the refresh
    // asks again.
    auto &summary = fixture.container().read(dashboardSummaryProvider);
    summary.ensureLoaded();
    fixture.container().read(medicineListProvider);
    QVERIFY(waitUntil([&] { return !summary.state().loading; }));
    QVERIFY(waitUntil([&] { return !fixture.container().read(medicineListProvider).state().isLoading; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    drainNotices(shell.get());
    fixture.server.clearRequests();

    // The refresh is pressed on the sidebar's sync box. Its notice must be of the accent kind,
    // whose background is the theme's primary colour.
    QTest::mouseClick(shell->sidebar()->syncBox()->refreshButton(), Qt::LeftButton);
    const QList<ShownNotice> notices = drainNotices(shell.get());
    QCOMPARE(noticeTexts(notices), QStringList{"Refreshing data..."});
    QCOMPARE(notices.first().kind, NoticeKind::Accent);
    QCOMPARE(NoticeBar::backgroundFor(NoticeKind::Accent), theme::primary);

    // Drops as many leading characters as /api/v1 has from each recorded path, so the result can
    // be compared with the rows' paths.
    const auto requestedPaths = [&] {
        QStringList requested;
        for (const RecordedRequest &request : fixture.server.requests())
            requested << request.path.mid(QStringLiteral("/api/v1").size());
        return requested;
    };
    // Each expected reload has gone out (the dashboard's chart comes too, so a count of
    // requests alone could be met before the medicine list is asked for).
    QVERIFY(waitUntil([&] {
        const QStringList requested = requestedPaths();
        return std::all_of(paths.begin(), paths.end(),
                           [&](const QString &path) { return requested.contains(path); });
    }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    const QStringList requested = requestedPaths();
    if (index == shellpage::dashboard) {
        // The dashboard on show reloads its chart along with the figures.
        for (const QString &path : paths)
            QVERIFY2(requested.contains(path), qPrintable(requested.join(", ")));
    } else {
        // Every page other than the dashboard must reload exactly the listed paths, in that order
        // and with nothing else.
        QCOMPARE(requested, paths);
    }
    // The Reports page only marks the dashboard figures for reloading.
    QCOMPARE(summary.isStale(), index == shellpage::reports);
    // A refresh leaves the selected page where it was.
    QCOMPARE(shell->state().frame().selectedIndex, index);
}

void TestShellScreen::refreshOfTheBillingCount_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<qint64>("count");
    // The count is 7 after the billing tap; each row gives the refresh reply and the count that
    // must follow it.
    QTest::newRow("a count") << FakeReply::json(200, QJsonObject{{"count", 12}}) << qint64(12);
    // 3000000000 as a JSON double must come through whole, beyond the 32-bit range, and 5.9 is
    // truncated to 5.
    QTest::newRow("a count beyond 2^31")
        << FakeReply::json(200, QJsonObject{{"count", 3000000000.0}}) << Q_INT64_C(3000000000);
    QTest::newRow("a fraction is cut") << FakeReply::json(200, QJsonObject{{"count", 5.9}}) << qint64(5);
    QTest::newRow("no count") << FakeReply::json(200, QJsonObject{{"success", true}}) << qint64(0);
    // A count sent as text, a server error and no answer at all each keep the earlier 7; only a
    // reply without a count key resets it to 0.
    QTest::newRow("count as text") << FakeReply::json(200, QJsonObject{{"count", "12"}}) << qint64(7);
    QTest::newRow("server error") << FakeReply::json(500, QJsonObject{{"message", "down"}}) << qint64(7);
    QTest::newRow("no answer") << FakeReply::drop() << qint64(7);
}

void TestShellScreen::refreshOfTheBillingCount()
{
    QFETCH(FakeReply, reply);
    QFETCH(qint64, count);
    ShellFixture fixture;
    fixture.server.setReply("GET", api("/billing/today-invoice-count"), reply);
    auto shell = fixture.openShell();
    tap(*shell, shellpage::billing);
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    // Two categories loads are expected, one when the shell opens and one from the billing tap.
    QVERIFY(waitUntil([&] { return fixture.count("/settings/categories") == 2; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    QCOMPARE(shell->state().lookups().fields().todayInvoiceCount, qint64(7));

    // The refresh is awaited to its end before the count is read.
    await(shell->session().refreshPage(shellpage::billing));
    QCOMPARE(shell->state().lookups().fields().todayInvoiceCount, count);
}

void TestShellScreen::refreshOfPurchaseEntry_data()
{
    QTest::addColumn<bool>("suppliersFail");
    QTest::addColumn<bool>("layoutFails");
    QTest::newRow("both arrive") << false << false;
    QTest::newRow("suppliers fail") << true << false;
    QTest::newRow("layout fails") << false << true;
}

void TestShellScreen::refreshOfPurchaseEntry()
{
    QFETCH(bool, suppliersFail);
    QFETCH(bool, layoutFails);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    // The lookups from opening are copied so that they can be compared after a failed refresh.
    const LookupFields before = shell->state().lookups().fields();

    // The same 500 reply serves whichever route the row makes fail.
    const FakeReply failure = FakeReply::json(500, QJsonObject{{"message", "down"}});
    fixture.server.setReply(
        "GET", api("/suppliers"),
        suppliersFail ? failure : dataReply(QJsonArray{QJsonObject{{"id", 32}, {"name", "Bharat Pharma"}}}));
    fixture.server.setReply(
        "GET", api("/settings/warehouse"),
        layoutFails
            ? failure
            : dataReply(QJsonObject{{"racks", QJsonArray{QJsonObject{{"name", "Cold"}, {"shelves", 2}}}}}));
    await(shell->session().refreshPage(shellpage::purchaseEntry));

    const LookupFields &after = shell->state().lookups().fields();
    // If either reply fails, neither the suppliers nor the layout change: the refresh stores both
    // lists or nothing.
    if (suppliersFail || layoutFails) {
        QCOMPARE(after.suppliers, before.suppliers);
        QCOMPARE(after.warehouseLayout, before.warehouseLayout);
    } else {
        QCOMPARE(after.suppliers.size(), 1);
        QCOMPARE(after.suppliers.first().name, "Bharat Pharma");
        QCOMPARE(after.warehouseLayout, WarehouseLayout({WarehouseRack("Cold", 2)}));
    }
    // A failed layout after arrived suppliers never asks twice.
    QCOMPARE(fixture.count("/suppliers"), 2);
}

void TestShellScreen::aLaterFailedPurchaseRefreshKeepsAnEarlierGoodOne()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));

    // The first refresh waits for its suppliers; a second one fails meanwhile and
    // stores nothing, so the first one's lists are the newest when they arrive.
    const auto firstSuppliers = std::make_shared<FakeReplyGate>();
    fixture.server.setReply(
        "GET", api("/suppliers"),
        dataReply(QJsonArray{QJsonObject{{"id", 32}, {"name", "Bharat Pharma"}}}).heldBy(firstSuppliers));
    fixture.server.setReply(
        "GET", api("/settings/warehouse"),
        dataReply(QJsonObject{{"racks", QJsonArray{QJsonObject{{"name", "Cold"}, {"shelves", 2}}}}}));
    auto earlier = shell->session().refreshPage(shellpage::purchaseEntry);
    // Two supplier requests, the one from opening and the one from the first refresh, mean the
    // first refresh is now waiting at the gate.
    QVERIFY(waitUntil([&] { return fixture.count("/suppliers") == 2; }));
    // The next suppliers request gets this one-off 500, so the second refresh fails while the
    // first one still waits.
    fixture.server.enqueue("GET", api("/suppliers"), FakeReply::json(500, QJsonObject{{"message", "down"}}));
    await(shell->session().refreshPage(shellpage::purchaseEntry));

    // Opening the gate lets the first refresh finish; its lists must be stored even though a later
    // refresh ran in between.
    firstSuppliers->open();
    await(std::move(earlier));
    const LookupFields &after = shell->state().lookups().fields();
    QCOMPARE(after.suppliers.size(), 1);
    QCOMPARE(after.suppliers.first().name, "Bharat Pharma");
    QCOMPARE(after.warehouseLayout, WarehouseLayout({WarehouseRack("Cold", 2)}));
}

void TestShellScreen::refreshFailureOfTheMedicineListIsOnlyShownByTheList()
{
    ShellFixture fixture;
    // Every medicines GET fails with 500, including the one the refresh sends.
    fixture.server.setReply("GET", api("/medicines"), FakeReply::json(500, QJsonObject{{"message", "down"}}));
    auto shell = fixture.openShell();
    // Every notice shown is collected: on a loaded machine the refresh may outlast the
    // time a notice stays on show.
    QStringList notices;
    collectNotices(shell.get(), notices);
    LogCapture log;
    await(shell->session().refreshPage(shellpage::medicineStock));
    // The list reports its own failure; the refresh itself did not fail.
    QVERIFY(fixture.container().read(medicineListProvider).state().error.has_value());
    // With no "Refresh failed: " line in the log, the refresh itself finished without error even
    // though the list failed.
    QVERIFY(!log.hasLineStartingWith("Refresh failed: "));
    QVERIFY(waitUntil([&] { return !notices.isEmpty(); }));
    QCOMPARE(notices, QStringList{"Refreshing data..."});
}

void TestShellScreen::userCard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("tenant");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("tenantLine");
    // The rows cover each mix of user name, tenant and role. The card is shown when a name or a
    // tenant is set. The letter is the name's first letter in upper case, e.g. A for asha Rao.
    // Without a name it falls back to U and User, and without a tenant or role to - and staff.
    QTest::newRow("full") << "asha Rao" << true << "tenant_admin" << true << "A"
                          << "asha Rao"
                          << "Tenant 7 · tenant_admin";
    QTest::newRow("tenant only") << "" << true << "" << true << "U"
                                 << "User"
                                 << "Tenant 7 · staff";
    QTest::newRow("name only") << "Ravi" << false << "pharmacist" << true << "R"
                               << "Ravi"
                               << "Tenant - · pharmacist";
    QTest::newRow("neither") << "" << false << "" << false << "U"
                             << "User"
                             << "Tenant - · staff";
}

void TestShellScreen::userCard()
{
    QFETCH(QString, name);
    QFETCH(bool, tenant);
    QFETCH(QString, role);
    QFETCH(bool, shown);
    QFETCH(QString, letter);
    QFETCH(QString, shownName);
    QFETCH(QString, tenantLine);
    ShellFixture fixture;
    AuthSession session = TestEnvironment::sampleSession();
    session.userName = typeOrNone(name);
    session.role = typeOrNone(role);
    // Clearing the tenant id leaves the rest of the sample session as it is.
    if (!tenant)
        session.tenantId.reset();
    // The session is set before the shell opens, so the card is built from it.
    fixture.signIn(session);
    auto shell = fixture.openShell();

    ShellUserCard *card = shell->sidebar()->userCard();
    QCOMPARE(card->isVisible(), shown);
    QCOMPARE(card->avatarLetter(), letter);
    QCOMPARE(card->nameText(), shownName);
    QCOMPARE(card->tenantText(), tenantLine);
}

void TestShellScreen::signOutEmptiesTheSession()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    fixture.server.setReply("POST", api("/auth/logout"), FakeReply::json(200, QJsonObject{}));
    // With nothing pending, sign-out asks nothing and ends with the auth state logged out.
    QTest::mouseClick(shell->sidebar()->signOutButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !fixture.container().read(authStateProvider).state().isLoggedIn(); }));
}

// The texts of the lasting notice of what is in flight.
QStringList standingTexts(ShellScreen &shell)
{
    QStringList texts;
    for (const BillStandingState::Notice &notice : shell.session().billStanding().notices())
        texts << notice.text;
    return texts;
}

// A payment that got no answer is named to the clerk before signing out; it leaves the
// session's memory with the sign-out (kept on this computer for the next sign-in of the
// business).
void TestShellScreen::signOutWithAnUnansweredBookingAsksFirst()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    fixture.server.setReply("POST", api("/auth/logout"), FakeReply::json(200, QJsonObject{}));
    // The payment POST gets no reply at all, so recordPayment throws and one booking is left
    // pending.
    fixture.server.setReply("POST", api("/customers/11/payments"), FakeReply::drop());
    CustomerConsoleState &console = fixture.container().read(customerConsoleStateProvider);
    QVERIFY_THROWS_EXCEPTION(std::exception, await(console.recordPayment(11, QJsonObject{{"amount", 250}},
                                                                         "The payment of ₹250.00")));
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);
    QCOMPARE(bookings.pendingBookings().size(), 1);

    QTest::mouseClick(shell->sidebar()->signOutButton(), Qt::LeftButton);
    QDialog *ask = waitForDialog(shell.get(), "signOutPendingDialog");
    QVERIFY(ask);
    // The booking's question is built from its description, the time it was sent and a closing
    // clause, and the dialog text must contain it.
    const QString named = bookings.pendingBookings().first().question();
    QVERIFY2(named.startsWith("The payment of ₹250.00 sent at "), qPrintable(named));
    QVERIFY(named.endsWith(" got no answer; the server may have recorded it."));
    QVERIFY2(ask->findChild<QLabel *>("alertMessage")->text().contains(named),
             qPrintable(ask->findChild<QLabel *>("alertMessage")->text()));
    // Staying signed in keeps the session and the pending booking and sends no logout.
    press(ask, "staySignedInButton");
    QVERIFY(waitUntil([&] { return !ask->isVisible(); }));
    QVERIFY(fixture.container().read(authStateProvider).state().isLoggedIn());
    QCOMPARE(bookings.pendingBookings().size(), 1);
    QVERIFY(fixture.server.requestsTo("POST", api("/auth/logout")).isEmpty());

    QTest::mouseClick(shell->sidebar()->signOutButton(), Qt::LeftButton);
    ask = waitForDialog(shell.get(), "signOutPendingDialog");
    QVERIFY(ask);
    // The second sign-out goes ahead anyway, and the pending booking leaves the session's list.
    press(ask, "signOutAnywayButton");
    QVERIFY(waitUntil([&] { return !fixture.container().read(authStateProvider).state().isLoggedIn(); }));
    QVERIFY(bookings.pendingBookings().isEmpty());
}

// A payment unanswered at sign-out waits for its business: another business signed in
// meanwhile neither sees nor is asked about it; the next sign-in of its own business is
// told of it, and the next try asks first and sends it under its first key.
void TestShellScreen::unansweredBookingIsToldAtTheNextSignInOfItsBusiness()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    const QString paymentPath = api("/customers/11/payments");
    fixture.server.setReply("POST", api("/auth/logout"), FakeReply::json(200, QJsonObject{}));
    // Every payment POST is first answered with a 502, so the payment stays unconfirmed.
    fixture.server.setReply("POST", paymentPath,
                            FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}));
    // Sends a payment of the given amount to customer 11, described with the rupee format of that
    // amount; e.g. 300 gives "The payment of ₹300.00".
    const auto pay = [&](double amount) {
        return fixture.container()
            .read(customerConsoleStateProvider)
            .recordPayment(11, QJsonObject{{"amount", amount}}, "The payment of " + formatRupee(decimalOf(amount)));
    };
    QVERIFY_THROWS_EXCEPTION(std::exception, await(pay(300)));
    QTest::mouseClick(shell->sidebar()->signOutButton(), Qt::LeftButton);
    QDialog *ask = waitForDialog(shell.get(), "signOutPendingDialog");
    QVERIFY(ask);
    const QString kept = ask->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(
        kept.contains("They are kept on this computer: the next sign-in of this business here asks about "
                      "each of them before it is sent again."),
        qPrintable(kept));
    press(ask, "signOutAnywayButton");
    QVERIFY(waitUntil([&] { return !fixture.container().read(authStateProvider).state().isLoggedIn(); }));
    // The shell is destroyed before the next sign-in, so a fresh one is opened for each session.
    shell.reset();

    // Customer 11 of business 8 is another customer: a payment of its own, nothing asked.
    fixture.server.setReply("POST", paymentPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    // Business 8 signs in and its payment succeeds at once; no pending booking or standing notice
    // from business 7 may reach it.
    fixture.signIn(TestEnvironment::sampleSession(8));
    shell = fixture.openShell();
    QVERIFY(await(pay(120)));
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(!standingTexts(*shell).join('\n').contains("₹300.00"));
    shell.reset();
    // Business 8 logs out through the auth state directly, without the sign-out question, before
    // business 7 signs in again.
    await(fixture.container().read(authStateProvider).logout());

    // Sample session 7 is the business whose payment was left unconfirmed, so its standing bar
    // tells of the kept payment.
    fixture.signIn(TestEnvironment::sampleSession(7));
    shell = fixture.openShell();
    QVERIFY(waitUntil(
        [&] { return !standingTexts(*shell).filter("The payment of ₹300.00 sent at ").isEmpty(); }));
    const QString notice = standingTexts(*shell).filter("The payment of ₹300.00 sent at ").first();
    // A gateway answered it; what, this session does not know: never "no answer".
    QVERIFY2(
        notice.endsWith(" is not confirmed; the server may have recorded it. It is kept, and goes again under "
                        "its first key at the next try, which asks about it first: do not enter it again."),
        qPrintable(notice));
    // On the page the client opens, and lasting.
    QCOMPARE(shell->state().pageOnShow(), shellpage::dashboard);
    auto *bar = shell->findChild<BillStandingBar *>();
    QVERIFY(bar && bar->isVisible());
    QVERIFY(bar->shownTexts().contains(notice));
    QCOMPARE(bookings.pendingBookings().size(), 1);

    // The ₹450 on screen does not go in its place.
    auto again = pay(450);
    // The pending question is answered with send again, and the call for 450 then resolves false.
    QVERIFY(answerPendingBooking("sendAgainButton"));
    QVERIFY(!await(std::move(again)));
    RecordedRequests sent = fixture.server.requestsTo("POST", paymentPath);
    // Three payment POSTs: the first 300, business 8's 120, and the 300 sent again. The resend
    // reuses the first key, while the 120 had a key of its own, and the body is the kept amount.
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent.at(1).header("idempotency-key") != sent.at(0).header("idempotency-key"));
    QCOMPARE(sent.at(2).header("idempotency-key"), sent.at(0).header("idempotency-key"));
    QCOMPARE(sent.at(2).json(), QJsonValue(QJsonObject{{"amount", 300}}));
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(waitUntil([&] {
        return !standingTexts(*shell)
                    .filter("Booked by the server: The payment of ₹300.00 sent at ")
                    .isEmpty();
    }));

    // Sent on its own, it is a payment of its own.
    QVERIFY(await(pay(450)));
    sent = fixture.server.requestsTo("POST", paymentPath);
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent.at(3).json(), QJsonValue(QJsonObject{{"amount", 450}}));
    // A fresh payment of 450 gets a key different from both earlier keys.
    QVERIFY(sent.at(3).header("idempotency-key") != sent.at(2).header("idempotency-key"));
    QVERIFY(sent.at(3).header("idempotency-key") != sent.at(1).header("idempotency-key"));

    // Until the clerk dismisses it, by its key on any page: once the question that was
    // asked has gone and the keys are back on the shell's window.
    QVERIFY(bar->isVisible());
    shell->activateWindow();
    // The keys reach the shell only when it is the active window with no modal dialog or popup
    // open.
    const auto keysOnTheShell = [&] {
        return QApplication::activeWindow() == shell.get() && !QApplication::activeModalWidget()
               && !QApplication::activePopupWidget();
    };
    // Used only in failure messages, to tell which window held the keys.
    const auto whereTheKeysAre = [] {
        const QWidget *active = QApplication::activeWindow();
        return QStringLiteral("active window: ") + (active ? active->objectName() : QStringLiteral("none"));
    };
    QVERIFY2(waitUntil(keysOnTheShell), qPrintable(whereTheKeysAre()));
    // Shift+F8 on the shell dismisses the standing notices, which empties the list and hides the
    // bar.
    QTest::keyClick(shell.get(), Qt::Key_F8, Qt::ShiftModifier);
    QVERIFY2(
        waitUntil([&] { return standingTexts(*shell).isEmpty() && !bar->isVisible(); }),
        qPrintable(whereTheKeysAre() + QStringLiteral("; still told: ") + standingTexts(*shell).join(" | ")));
}

// A booking's notice told after the session's bills were read is put away by the
// dismissal like any other: the bar goes with it.
void TestShellScreen::dismissingPutsAwayABookingToldAlone()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    // Replies and posted events are settled first, so the session's bills have been read before
    // the notice is told.
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    runPostedEvents();
    BillStandingState &standing = shell->session().billStanding();
    auto *bar = shell->findChild<BillStandingBar *>();
    QVERIFY(bar && !bar->isVisible());

    // Telling a waiting booking by its key shows the bar at once, and dismissing empties the
    // notices and hides it.
    standing.tellBooking("key-1", BillStandingState::Standing::waiting, "The payment of ₹300.00 is kept.");
    QVERIFY(bar->isVisible());
    standing.dismissNotices();
    QVERIFY(standing.notices().isEmpty());
    QVERIFY(!bar->isVisible());
}

// Bills kept for the server outlive the session; the clerk is told they are still on
// their way, and after the sign-out they still wait.
void TestShellScreen::signOutNamesTheBillsStillWaiting()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    fixture.server.setReply("POST", api("/auth/logout"), FakeReply::json(200, QJsonObject{}));
    OfflineSyncQueueService &queue = fixture.container().read(offlineSyncQueueServiceProvider);
    // Two bills of business 7 are queued as unconfirmed, each built from a JSON template with its
    // ref filled in.
    for (const QString ref : {"ref-a", "ref-b"}) {
        await(queue.enqueueText(
            QStringLiteral(R"({"clientRef":"%1","invoice":{},"tenantId":7})").arg(ref).toUtf8(), ref,
            OfflineSyncQueueService::unconfirmedStatus));
    }
    // Another business's bill is not this one's to name.
    await(queue.enqueueText(R"({"clientRef":"ref-c","invoice":{},"tenantId":8})", "ref-c"));

    QTest::mouseClick(shell->sidebar()->signOutButton(), Qt::LeftButton);
    QDialog *ask = waitForDialog(shell.get(), "signOutPendingDialog");
    QVERIFY(ask);
    const QString text = ask->findChild<QLabel *>("alertMessage")->text();
    // The question counts only business 7's two bills.
    QVERIFY2(text.startsWith("\u2022 2 bill(s) not yet confirmed by the server are kept on this computer."),
             qPrintable(text));
    press(ask, "signOutAnywayButton");
    QVERIFY(waitUntil([&] { return !fixture.container().read(authStateProvider).state().isLoggedIn(); }));
    // After sign-out both bills still wait in business 7's queue.
    QCOMPARE(await(queue.waitingCount(7)), 2);
}

void TestShellScreen::companyNameBecomesTheTitle()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    auto &name = fixture.container().read(companyNameProvider);
    // The title provider ends on the company name that the fixture's server gives when the shell
    // opens.
    QVERIFY(waitUntil([&] { return name.state() == "Rao Medicals"; }));
}

void TestShellScreen::companyNameFailureIsOnlyLogged()
{
    ShellFixture fixture;
    // A 403 for the company profile must only log a line: the name stays the default and no notice
    // is shown.
    fixture.server.setReply("GET", api("/settings/company"),
                            FakeReply::json(403, QJsonObject{{"message", "Not allowed"}}));
    LogCapture log;
    auto shell = fixture.openShell();
    QVERIFY(
        waitUntil([&] { return log.hasLineStartingWith("Failed to load company profile for title bar: "); }));
    QCOMPARE(fixture.container().read(companyNameProvider).state(), defaultCompanyName());
    QVERIFY(drainNotices(shell.get()).isEmpty());
}

void TestShellScreen::noticesWaitInLine()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    // The first of two messages is shown while the second waits in the bar's queue; draining
    // returns both in order.
    shell->state().showMessage("Sale saved · INV-0008");
    shell->state().showMessage("Offline — bill queued. Will sync when server is back.");
    NoticeBar *bar = NoticeBar::of(shell.get());
    QVERIFY(bar);
    QCOMPARE(bar->currentText(), "Sale saved · INV-0008");
    QCOMPARE(bar->waitingCount(), 1);
    const QList<ShownNotice> notices = drainNotices(shell.get());
    QCOMPARE(noticeTexts(notices),
             (QStringList{"Sale saved · INV-0008", "Offline — bill queued. Will sync when server is back."}));
    // The shell's messages carry no colour of their own.
    QCOMPARE(notices.at(0).kind, NoticeKind::Neutral);
    QCOMPARE(notices.at(1).kind, NoticeKind::Neutral);
}

void TestShellScreen::refusedQueuedBillsAreShownInRed_data()
{
    QTest::addColumn<QJsonArray>("results");
    QTest::addColumn<QString>("notice");
    // Builds one push result, leaving out the error key when no error is given.
    const auto result = [](const QString &ref, bool ok, const QString &error = {}) {
        QJsonObject object{{"clientRef", ref}, {"ok", ok}};
        if (!error.isEmpty())
            object.insert("error", error);
        return object;
    };
    // The notice counts the refused results and quotes the first refused error, e.g. two refused
    // give 2 and "Stock too low". A refusal without an error ends at a period, and when none is
    // refused no notice shows.
    QTest::newRow("one refused") << QJsonArray{result("ref-1", true),
                                               result("ref-2", false, "Batch B12 has expired")}
                                 << "1 queued bill(s) were refused by the server: Batch B12 has expired";
    QTest::newRow("two refused") << QJsonArray{result("ref-1", false, "Stock too low"),
                                               result("ref-2", false, "Batch B12 has expired")}
                                 << "2 queued bill(s) were refused by the server: Stock too low";
    QTest::newRow("refused without reason") << QJsonArray{result("ref-1", false), result("ref-2", true)}
                                            << "1 queued bill(s) were refused by the server.";
    QTest::newRow("all accepted") << QJsonArray{result("ref-1", true), result("ref-2", true)} << "";
}

void TestShellScreen::refusedQueuedBillsAreShownInRed()
{
    QFETCH(QJsonArray, results);
    QFETCH(QString, notice);
    ShellFixture fixture;
    auto &queue = fixture.container().read(offlineSyncQueueServiceProvider);
    for (const QString &ref : {"ref-1", "ref-2"})
        await(queue.enqueue(QJsonObject{{"clientRef", ref}, {"invoice", QJsonObject{{"customerId", 12}}}},
                            ref));
    fixture.server.setReply("POST", api("/sync/push/offline-invoices"),
                            dataReply(QJsonObject{{"results", results}}));
    auto shell = fixture.openShell();

    // The notice is read after the push of both queued bills has finished.
    await(fixture.container().read(billingStateProvider).syncPending());
    const QList<ShownNotice> notices = drainNotices(shell.get());
    if (notice.isEmpty()) {
        QVERIFY(notices.isEmpty());
        return;
    }
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, notice);
    QCOMPARE(notices.first().kind, NoticeKind::Error);
}

// A queued bill that cannot be read between two good ones: the good ones go, and the
// clerk learns that one could not be read here, never that the server refused it; the
// counters' bar names it, with the list that holds it.
void TestShellScreen::unreadableQueuedBillIsShownInRed()
{
    ShellFixture fixture;
    auto &queue = fixture.container().read(offlineSyncQueueServiceProvider);
    await(queue.enqueue(QJsonObject{{"clientRef", "ref-1"}, {"invoice", QJsonObject{{"customerId", 12}}}},
                        "ref-1"));
    // A row whose payload JSON lacks its closing brace is written straight into the queue table,
    // between the two good bills.
    await(fixture.env.db().run([](QSqlDatabase &db) {
        sql::insert(db, QStringLiteral("offline_sync_queue"),
                    {{"sync_type", OfflineSyncQueueService::invoiceCreate},
                     {"request_key", "ref-garbled"},
                     {"payload_json", "{\"clientRef\": \"ref-garbled\""},
                     {"status", OfflineSyncQueueService::pendingStatus},
                     {"created_at", "2026-01-01T00:00:00.000Z"}});
    }));
    await(queue.enqueue(QJsonObject{{"clientRef", "ref-2"}, {"invoice", QJsonObject{{"customerId", 12}}}},
                        "ref-2"));
    fixture.server.setReply(
        "POST", api("/sync/push/offline-invoices"),
        dataReply(QJsonObject{{"results", QJsonArray{QJsonObject{{"clientRef", "ref-1"}, {"ok", true}},
                                                     QJsonObject{{"clientRef", "ref-2"}, {"ok", true}}}}}));
    auto shell = fixture.openShell();

    await(fixture.container().read(billingStateProvider).syncPending());
    // One push carries the readable bills, and the unreadable one gives no notice in the notice
    // bar.
    QCOMPARE(fixture.server.requestsTo("POST", api("/sync/push/offline-invoices")).size(), 1);
    QVERIFY(drainNotices(shell.get()).isEmpty());
    auto *bar = shell->findChild<BillStandingBar *>();
    QVERIFY(bar);
    QVERIFY(waitUntil([&] {
        return !standingTexts(*shell)
                    .filter("Could not be read on this computer: bill of ref ref-garb")
                    .isEmpty();
    }));
    QVERIFY(bar->isVisible());
    const QString told = standingTexts(*shell).filter("Could not be read on this computer").first();
    QVERIFY2(
        told.contains("Refused Bills [F8] lists it among the bills that could not be read on this computer"),
        qPrintable(told));
    QCOMPARE(bar->refusedButton()->text(), "Refused Bills (0) · could not be read (1) [F8]");
    // Statuses follow queue order: both good bills are synced and the unreadable one is left
    // pending.
    QCOMPARE(queueStatuses(fixture.env.db()), (QStringList{"synced", "pending", "synced"}));
}

void TestShellScreen::signOutAsksWhenTheWaitingBillsCannotBeCounted_data()
{
    // Without a hold the count is broken by renaming the queue table; with a hold the database
    // thread is kept busy past the count's bound.
    QTest::addColumn<bool>("held");
    QTest::newRow("count failing") << false;
    QTest::newRow("count held past its bound") << true;
}

// Bills that cannot be counted at sign-out are never taken as none: the clerk is told,
// and asked as if bills wait; the client stays. A database thread kept busy (a long
// recovery of bills, a slow disk) holds no sign-out without a word either: past the
// count's bound it is a count that failed. "Sign out" pressed again while it counts
// counts and asks nothing more, nor does a late count.
void TestShellScreen::signOutAsksWhenTheWaitingBillsCannotBeCounted()
{
    QFETCH(bool, held);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    fixture.server.setReply("POST", api("/auth/logout"), FakeReply::json(200, QJsonObject{}));
    // The hold keeps the database thread occupied until release is called, and reached must be
    // true before sign-out is pressed.
    std::optional<HeldDatabase> hold;
    if (held) {
        hold.emplace(fixture.env.db());
        QVERIFY(hold->reached());
    } else {
        await(fixture.env.db().run([](QSqlDatabase &db) {
            // With the table renamed, the count's query fails.
            sql::exec(db, QStringLiteral("ALTER TABLE offline_sync_queue RENAME TO queue_out_of_reach"));
        }));
    }

    QTest::mouseClick(shell->sidebar()->signOutButton(), Qt::LeftButton);
    // Sign out is clicked twice in a row, and only one question may show.
    QTest::mouseClick(shell->sidebar()->signOutButton(), Qt::LeftButton);
    QDialog *ask = waitForDialog(shell.get(), "signOutPendingDialog");
    QVERIFY(ask);
    const QString text = ask->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(text.startsWith("\u2022 The bills waiting for the server could not be counted on this computer: "
                             "some may be waiting."),
             qPrintable(text));
    QCOMPARE(ask->accessibleName(), "Sign out with bills waiting?");
    if (hold)
        hold->release();
    // A second count, the held one's included, is in by now.
    fixture.env.drain();
    // Exactly one pending dialog may be visible once the late count is in, so neither the second
    // click nor the released count asked again.
    const auto asked = shell->findChildren<QDialog *>("signOutPendingDialog");
    QCOMPARE(std::count_if(asked.cbegin(), asked.cend(),
                           [](const QDialog *dialog) { return dialog->isVisible(); }),
             1);
    press(ask, "staySignedInButton");
    QVERIFY(waitUntil([&] { return !ask->isVisible(); }));
    QVERIFY(fixture.container().read(authStateProvider).state().isLoggedIn());
    QVERIFY(fixture.server.requestsTo("POST", api("/auth/logout")).isEmpty());

    QTest::mouseClick(shell->sidebar()->signOutButton(), Qt::LeftButton);
    // The thread free again, the count is in: nothing waits, and nothing is asked.
    if (!held) {
        // With the table still renamed, the count fails again, so the question returns and sign
        // out anyway is pressed.
        ask = waitForDialog(shell.get(), "signOutPendingDialog");
        QVERIFY(ask);
        press(ask, "signOutAnywayButton");
    }
    QVERIFY(waitUntil([&] { return !fixture.container().read(authStateProvider).state().isLoggedIn(); }));
}

void TestShellScreen::sidebarHighlightsThePageOnShow()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    ShellSidebar *sidebar = shell->sidebar();
    // The sidebar is 260 wide and starts with its first entry selected.
    QCOMPARE(sidebar->width(), 260);
    QVERIFY(sidebar->entry(0)->isSelected());
    // After the reports tap, exactly that entry is selected.
    tap(*shell, shellpage::reports);
    for (int index = 0; index < PageRegistry::count(); ++index)
        QCOMPARE(sidebar->entry(index)->isSelected(), index == shellpage::reports);
    // A page set by another page (the counter's purchase button) is highlighted too.
    shell->state().showPage(shellpage::purchaseEntry);
    QVERIFY(sidebar->entry(shellpage::purchaseEntry)->isSelected());
    QCOMPARE(shell->currentPage()->objectName(), "purchaseEntryPage");
}

void TestShellScreen::headerAnimatesAndWobbles()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    MorvaneAnimatedHeader *header = shell->sidebar()->header();
    // The header animates from the start, and a change in progress shows that frames keep
    // arriving.
    QVERIFY(waitUntil([&] { return header->isAnimating(); }));
    const qreal first = header->progress();
    // A busy machine may hold the next frame back; it must come all the same.
    QVERIFY(waitUntil([&] { return header->progress() != first; }));
    QVERIFY(!header->isHovered());
    // Enter and Leave events are sent directly, so hover follows them without a real pointer.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(header, &enter);
    QVERIFY(header->isHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(header, &leave);
    QVERIFY(!header->isHovered());

    // Gentle at rest, eager under the pointer, and back where it started each cycle.
    for (const qreal t : {0.0, 0.1, 0.33, 0.5, 0.77}) {
        const QPointF calm = MorvaneAnimatedHeader::wobble(t, false);
        const QPointF eager = MorvaneAnimatedHeader::wobble(t, true);
        QVERIFY(qAbs(calm.x()) <= 0.8 && qAbs(calm.y()) <= 0.5);
        QVERIFY(qAbs(eager.x()) <= 3 && qAbs(eager.y()) <= 2);
    }
    QCOMPARE(MorvaneAnimatedHeader::wobble(0, true), MorvaneAnimatedHeader::wobble(1, true));
}

void TestShellScreen::everyControlIsNamed()
{
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    for (int index = 0; index < PageRegistry::count(); ++index) {
        tap(*shell, index);
        // After each tap, every button and line edit visible in the shell outside the dashboard
        // must have both an object name and an accessible name. A failure prints the class name or
        // the object name.
        const auto controls = shell->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            if (!qobject_cast<QAbstractButton *>(control) && !qobject_cast<QLineEdit *>(control))
                continue;
            // The dashboard's own controls are its page's business.
            if (!control->isVisibleTo(shell.get()) || isInsideDashboard(control))
                continue;
            QVERIFY2(!control->objectName().isEmpty(), qPrintable(control->metaObject()->className()));
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }
    }
}

// 1366x768, less a title bar and a task bar: the screen most counter PCs have.
void TestShellScreen::everyPageFitsTheCommonCounterScreen()
{
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    const QSize small(1366, 700);
    // The window is given the small size and must be exposed before any page is measured.
    shell->resize(small);
    QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    auto *signOut = shell->findChild<QPushButton *>(QStringLiteral("signOutButton"));
    QVERIFY(signOut);
    for (int index = 0; index < PageRegistry::count(); ++index) {
        tap(*shell, index);
        // The page has its data and has laid itself out.
        QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
        runPostedEvents();
        const QString page = shell->currentPage()->objectName();
        // A top-level widget never gets smaller than its layout's minimum: a page that
        // asks for more than the screen grows the window.
        QVERIFY2(
            shell->minimumSizeHint().width() <= small.width(),
            qPrintable(page + QStringLiteral(" needs ") + QString::number(shell->minimumSizeHint().width())));
        QVERIFY2(shell->minimumSizeHint().height() <= small.height(),
                 qPrintable(page + QStringLiteral(" needs height ")
                            + QString::number(shell->minimumSizeHint().height())));
        // The window must still be exactly the size it was given, so no page made it grow.
        QCOMPARE(shell->size(), small);
        // A visible scroll area with a horizontal range above zero scrolls sideways, unless its
        // bar is set to always off.
        for (auto *area : shell->currentPage()->findChildren<QAbstractScrollArea *>()) {
            if (area->isVisibleTo(shell.get()) && area->horizontalScrollBar()->maximum() > 0
                && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                QFAIL(qPrintable(page + QStringLiteral(" scrolls sideways in ") + area->objectName()
                                 + QStringLiteral(" by ")
                                 + QString::number(area->horizontalScrollBar()->maximum())));
            }
        }
        // The sign-out button and the user card must each lie wholly inside the window, so both
        // stay reachable on the small screen.
        const QRect shown(signOut->mapTo(shell.get(), QPoint(0, 0)), signOut->size());
        QVERIFY2(signOut->isVisibleTo(shell.get()) && shell->rect().contains(shown), qPrintable(page));
        auto *userCard = shell->findChild<QWidget *>(QStringLiteral("shellUserCard"));
        QVERIFY(shell->rect().contains(QRect(userCard->mapTo(shell.get(), QPoint(0, 0)), userCard->size())));
    }
}

// "Doctors & Commissions" must not show as "Doctors _Commissions".
void TestShellScreen::noCaptionTakesAnAmpersandForAMnemonic()
{
    // A doubled ampersand shows as a literal one, so it is removed first; any & still left would
    // be taken as a mnemonic. For example, "Doctors && Commissions" passes and "Doctors &
    // Commissions" fails.
    const auto takesOne = [](QString text) {
        return text.remove(QStringLiteral("&&")).contains(QLatin1Char('&'));
    };
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    for (int index = 0; index < PageRegistry::count(); ++index) {
        tap(*shell, index);
        QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
        runPostedEvents();
        // Every button text and every tab text in the shell is checked after each page has loaded
        // and laid itself out.
        for (auto *button : shell->findChildren<QAbstractButton *>())
            QVERIFY2(!takesOne(button->text()), qPrintable(button->objectName() + ": " + button->text()));
        for (auto *tabs : shell->findChildren<QTabBar *>()) {
            for (int tab = 0; tab < tabs->count(); ++tab)
                QVERIFY2(!takesOne(tabs->tabText(tab)), qPrintable(tabs->tabText(tab)));
        }
    }
}

// A keystroke in Purchase Entry tells only that page: the shell's change signal, which
// every other kept page redraws on, stays quiet; a submit starting still reaches the
// stock pane, whose reorder waits for it.
void TestShellScreen::purchaseEditsRedrawNoOtherPage()
{
    ShellFixture fixture;
    // The purchase POST fails with 500, so the submit ends and saving turns false again.
    fixture.server.setReply("POST", api("/purchases"),
                            FakeReply::json(500, QJsonObject{{"message", "down"}}));
    std::unique_ptr<ShellScreen> shell = fixture.openShell();
    shell->state().onNavItemTapped(shellpage::purchaseEntry);
    // Spies on the shell, purchase entry and stock change signals count how far each edit reaches.
    QSignalSpy shellChanges(&shell->state(), &ShellState::changed);
    QSignalSpy purchaseChanges(&shell->session().purchaseEntry(), &PurchaseEntryState::changed);
    QSignalSpy stockChanges(&shell->session().medicineStock(), &MedicineStockState::changed);
    PurchaseEntryState &entry = shell->session().purchaseEntry();
    QVERIFY(entry.edit(0, PurchaseLineField::medicineName, QStringLiteral("Azee 500")));
    QVERIFY(entry.setSupplierName(QStringLiteral("Apex")));
    // Two edits give two purchase changes and none elsewhere.
    QCOMPARE(purchaseChanges.size(), 2);
    QCOMPARE(shellChanges.size(), 0);
    QCOMPARE(stockChanges.size(), 0);

    // The rest of the line is filled in so that the submit has a complete line to send.
    QVERIFY(entry.setInvoiceNumber(QStringLiteral("SUP-1")));
    QVERIFY(entry.edit(0, PurchaseLineField::quantity, QStringLiteral("1")));
    QVERIFY(entry.edit(0, PurchaseLineField::purchasePrice, QStringLiteral("10")));
    QVERIFY(entry.edit(0, PurchaseLineField::mrp, QStringLiteral("20")));
    QVERIFY(entry.edit(0, PurchaseLineField::batchNumber, QStringLiteral("B1")));
    QVERIFY(entry.edit(0, PurchaseLineField::expiryDate, QStringLiteral("2030-01")));
    entry.submit();
    QVERIFY(entry.fields().saving);
    // Of the other pages only the stock page follows a submit, for its reorder button.
    QCOMPARE(stockChanges.size(), 1);
    QVERIFY(waitUntil([&] { return !entry.fields().saving; }));
    // The stock pane is told once as the submit starts and once as it ends, two in all, while the
    // shell never changes.
    QCOMPARE(stockChanges.size(), 2);
    QCOMPARE(shellChanges.size(), 0);
}

TESSARO_TEST(TestShellScreen)
#include "tst_shell_screen.moc"
