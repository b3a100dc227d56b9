/*
 * Checks PageRegistry's page list, its fallback for indexes out of range, and the requests each
 * page's refresh sends when run through SignedInSession without a window. The refresh test first
 * loads the dashboard summary and the medicine list once and clears the recorded requests. It then
 * compares the paths requested by the refresh with the list expected for that page.
 */
#include <algorithm>

#include <QTest>

#include "features/dashboard/dashboard_summary_loader.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/session/page_registry.h"
#include "features/session/shell_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "support/async.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// Strips the "/api/v1" prefix and sorts the paths, so the expected lists in the _data rows must
// also be in sorted order.
QStringList requestedPaths(const FakeHttpServer &server)
{
    QStringList requested;
    for (const RecordedRequest &request : server.requests())
        requested << request.path.mid(QStringLiteral("/api/v1").size());
    requested.sort();
    return requested;
}

} // namespace

class TestPageRegistry : public QObject
{
    Q_OBJECT

private slots:
    void pagesSitInSidebarOrder();
    void anIndexOutOfRangeIsTheSettings();
    void refreshReloadsThePagesData_data();
    void refreshReloadsThePagesData();
};

void TestPageRegistry::pagesSitInSidebarOrder()
{
    const QList<PageEntry> &pages = PageRegistry::pages();
    // The count shows that settings is the last index, and the loop shows that each entry sits at
    // the position equal to its index.
    QCOMPARE(pages.size(), shellpage::settings + 1);
    for (int position = 0; position < pages.size(); ++position) {
        QCOMPARE(pages.at(position).index, position);
        QVERIFY(pages.at(position).build);
        QVERIFY(!pages.at(position).nav.label.isEmpty());
    }
}

void TestPageRegistry::anIndexOutOfRangeIsTheSettings()
{
    // Both a negative index and one past the end fall back to the settings page.
    QCOMPARE(PageRegistry::at(-1).index, shellpage::settings);
    QCOMPARE(PageRegistry::at(PageRegistry::count()).index, shellpage::settings);
}

void TestPageRegistry::refreshReloadsThePagesData_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("dashboard") << int(shellpage::dashboard)
                               << QStringList{"/medicines", "/reports/dashboard-summary"};
    QTest::newRow("medicine stock") << int(shellpage::medicineStock) << QStringList{"/medicines"};
    QTest::newRow("purchase entry") << int(shellpage::purchaseEntry)
                                    << QStringList{"/settings/warehouse", "/suppliers"};
    QTest::newRow("billing") << int(shellpage::billing) << QStringList{"/billing/today-invoice-count"};
    // Every page after billing is expected to send no requests on refresh; this relies on the list
    // being in index order.
    for (const PageEntry &page : PageRegistry::pages()) {
        if (page.index > shellpage::billing)
            QTest::newRow(qPrintable(page.nav.label)) << page.index << QStringList{};
    }
}

// The session alone, without a window: what each page's refresh reloads comes from the
// registry, not from the screen that hosts the page.
void TestPageRegistry::refreshReloadsThePagesData()
{
    QFETCH(int, index);
    QFETCH(QStringList, paths);
    ShellFixture fixture;
    // Answers the billing count request so that the billing page's refresh can complete.
    fixture.server.setReply("GET", api("/billing/today-invoice-count"),
                            FakeReply::json(200, QJsonObject{{"count", 3}}));
    SignedInSession session(fixture.container());
    session.shellState().onNavItemTapped(index);
    // The figures and the list read once, as the pages would, so that only the refresh
    // asks again.
    auto &summary = fixture.container().read(dashboardSummaryProvider);
    summary.ensureLoaded();
    auto &list = fixture.container().read(medicineListProvider);
    QVERIFY(waitUntil([&] { return !summary.state().loading && !list.state().isLoading; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    QVERIFY(!summary.isStale());
    // Only the requests made by the refresh remain to be compared.
    fixture.server.clearRequests();

    await(session.refreshPage(index));
    QVERIFY(waitUntil([&] {
        const QStringList requested = requestedPaths(fixture.server);
        return std::all_of(paths.begin(), paths.end(),
                           [&](const QString &path) { return requested.contains(path); });
    }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    // Exact equality, so any request beyond the expected ones fails the row.
    QCOMPARE(requestedPaths(fixture.server), paths);
    // The Reports page only marks the dashboard's figures for their next visit.
    QCOMPARE(summary.isStale(), index == shellpage::reports);
}

TESSARO_TEST(TestPageRegistry)

#include "tst_page_registry.moc"
