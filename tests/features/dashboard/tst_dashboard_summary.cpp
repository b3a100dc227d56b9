/*
 * Checks how the dashboard summary parses its figures and how its loader fetches them from the
 * dashboard-summary route. The parsing rows run DashboardSummary::fromJson on raw objects,
 * covering exact decimal amounts, integer counts cut toward zero, and a TypeError that names the
 * mistyped key. init gives each loader test a fresh fixture with a signed-in user. The tests drive
 * the loader through ensureLoaded, container invalidation and reloadOnNextLoad against queued or
 * standing fake replies. Together they fix when a request is sent, which figures and errors stay
 * shown after a failure, that a late older reply is ignored, and that signing out drops
 * everything.
 */
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "features/auth/auth_state_notifier.h"
#include "features/dashboard/dashboard_summary.h"
#include "features/dashboard/dashboard_summary_loader.h"
#include "base/app_error.h"
#include "support/async.h"
#include "support/exact_figures.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

const QString summaryRoute = QStringLiteral("/api/v1/reports/dashboard-summary");

// Wrapping the text in brackets lets a bare value parse as an array document; element 0 is the
// value.
QJsonValue parseSummary(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", text.constData());
    return document.array().at(0);
}

// A success envelope holding only two figures, so every other figure reads as zero.
FakeReply summaryReply(double todayRevenue, int lowStockCount)
{
    return FakeReply::json(200, QJsonObject{{"success", true},
                                            {"data", QJsonObject{{"todayRevenue", todayRevenue},
                                                                 {"lowStockCount", lowStockCount}}}});
}

// Asks the loader for its figures (starting a load when it is stale) and waits for the
// load to end.
const AsyncValue<DashboardSummary> &settled(DashboardSummaryLoader &loader)
{
    loader.ensureLoaded();
    // waitUntil's result is not checked here; callers check the returned state themselves.
    waitUntil([&] { return !loader.state().loading; });
    return loader.state();
}

} // namespace

class TestDashboardSummary : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsTheFigures_data();
    void readsTheFigures();
    void refusesMistypedFigures_data();
    void refusesMistypedFigures();
    void loadsOnFirstRead();
    void replyShapes_data();
    void replyShapes();
    void keepsTheFiguresUntilInvalidated();
    void aFailedReloadKeepsTheLastFigures();
    void invalidateAsksAgainKeepingTheOldFigures();
    void aReloadOnNextLoadKeepsTheFigures();
    void latestLoadWins();
    void signOutMarksStale();
    void signOutDropsALoadInFlight();
    void failedTokenRefreshMarksStale();

private:
    // The loader is read from the current fixture's container on every call instead of being held
    // between calls.
    DashboardSummaryLoader &loader() { return _fixture->env.container().read(dashboardSummaryProvider); }
    int summaryRequests() const { return int(_fixture->server.requestsTo("GET", summaryRoute).size()); }

    // Held in an optional so init can build a new served fixture for each test function and
    // cleanup can tear it down before the next one.
    std::optional<Served<ServedFixture>> _fixture;
};

void TestDashboardSummary::init()
{
    _fixture.emplace();
    // The default sample session supplies the bearer token and tenant 7 that the request headers
    // are checked against.
    _fixture->env.signIn(TestEnvironment::sampleSession());
}

void TestDashboardSummary::cleanup()
{
    _fixture.reset();
}

void TestDashboardSummary::readsTheFigures_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<ExactAmount>("totalSales");
    QTest::addColumn<ExactAmount>("todayRevenue");
    QTest::addColumn<ExactAmount>("monthlyRevenue");
    QTest::addColumn<qint64>("medicineCount");
    QTest::addColumn<qint64>("lowStockCount");
    QTest::addColumn<qint64>("expiryAlertCount");

    // Keys missing from the object read as zero amounts and zero counts.
    QTest::newRow("empty object is all zero") << QByteArray("{}") << ExactAmount() << ExactAmount() << ExactAmount() << 0LL << 0LL << 0LL;
    // Keys the summary does not read, such as invoiceCount, are ignored.
    QTest::newRow("every key") << QByteArray(
        R"({"totalSales":125000.75,"todayRevenue":3200,"monthlyRevenue":48000.5,
                                                "medicineCount":812,"lowStockCount":14,"expiryAlertCount":6,
                                                "invoiceCount":99})")
                               << exact("125000.75") << exact("3200") << exact("48000.5") << 812LL << 14LL << 6LL;
    // Amounts keep their decimals as written and are compared exactly, not as doubles.
    QTest::newRow("half a paisa kept for the one rounding where it shows")
        << QByteArray(R"({"totalSales":1.005,"todayRevenue":0.285,"monthlyRevenue":99999999.995})")
        << exact("1.005") << exact("0.285") << exact("99999999.995") << 0LL << 0LL << 0LL;
    QTest::newRow("nulls are zero") << QByteArray(R"({"totalSales":null,"medicineCount":null})") << ExactAmount() << ExactAmount()
                                    << ExactAmount() << 0LL << 0LL << 0LL;
    QTest::newRow("medicineCount absent")
        << QByteArray(R"({"lowStockCount":3})") << ExactAmount() << ExactAmount() << ExactAmount() << 0LL << 3LL << 0LL;
    // Counts accept a real number: 4.0 gives 4, and 4.9 is cut to 4.
    QTest::newRow("whole real count")
        << QByteArray(R"({"lowStockCount":4.0})") << ExactAmount() << ExactAmount() << ExactAmount() << 0LL << 4LL << 0LL;
    QTest::newRow("fraction dropped")
        << QByteArray(R"({"lowStockCount":4.9})") << ExactAmount() << ExactAmount() << ExactAmount() << 0LL << 4LL << 0LL;
    // The cut goes toward zero, so -4.9 gives -4, not -5.
    QTest::newRow("negative fraction toward zero")
        << QByteArray(R"({"expiryAlertCount":-4.9})") << ExactAmount() << ExactAmount() << ExactAmount() << 0LL << 0LL << -4LL;
}

void TestDashboardSummary::readsTheFigures()
{
    QFETCH(QByteArray, json);
    QFETCH(ExactAmount, totalSales);
    QFETCH(ExactAmount, todayRevenue);
    QFETCH(ExactAmount, monthlyRevenue);
    QFETCH(qint64, medicineCount);
    QFETCH(qint64, lowStockCount);
    QFETCH(qint64, expiryAlertCount);
    const DashboardSummary summary = DashboardSummary::fromJson(parseSummary(json).toObject());
    QCOMPARE(summary.totalSales, totalSales);
    QCOMPARE(summary.todayRevenue, todayRevenue);
    QCOMPARE(summary.monthlyRevenue, monthlyRevenue);
    QCOMPARE(summary.medicineCount, medicineCount);
    QCOMPARE(summary.lowStockCount, lowStockCount);
    QCOMPARE(summary.expiryAlertCount, expiryAlertCount);
}

void TestDashboardSummary::refusesMistypedFigures_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    // Amounts must be JSON numbers; a quoted number is refused, not read.
    QTest::newRow("amount as quoted number") << QByteArray(R"({"totalSales":"1200"})") << "totalSales";
    QTest::newRow("count as text") << QByteArray(R"({"medicineCount":"12"})") << "medicineCount";
    QTest::newRow("count as bool") << QByteArray(R"({"lowStockCount":true})") << "lowStockCount";
    QTest::newRow("amount as list") << QByteArray(R"({"monthlyRevenue":[]})") << "monthlyRevenue";
    QTest::newRow("count as object") << QByteArray(R"({"expiryAlertCount":{}})") << "expiryAlertCount";
    // 1e300 is a JSON number, but no integer can hold it, so the count is refused.
    QTest::newRow("count beyond any integer") << QByteArray(R"({"medicineCount":1e300})") << "medicineCount";
}

void TestDashboardSummary::refusesMistypedFigures()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    std::optional<QString> failure;
    try {
        DashboardSummary::fromJson(parseSummary(json).toObject());
    } catch (const TypeError &error) {
        failure = error.message();
    }
    QVERIFY2(failure.has_value(), "no TypeError");
    // The error message must name the offending key from the row.
    QVERIFY2(failure->contains(key), qPrintable(*failure));
}

void TestDashboardSummary::loadsOnFirstRead()
{
    _fixture->server.setReply("GET", summaryRoute, summaryReply(3200, 4));
    DashboardSummaryLoader &summary = loader();
    // Creating the loader sends nothing, even once every reply has settled.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(summaryRequests(), 0);
    QVERIFY(summary.isStale());
    // Reading alone asks nothing.
    QVERIFY(!summary.state().hasValue());
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(summaryRequests(), 0);

    // ensureLoaded on a stale loader starts a load and marks it loading before it returns.
    summary.ensureLoaded();
    QVERIFY(summary.state().loading);
    QVERIFY(!summary.state().hasValue());
    const auto &state = settled(summary);

    QVERIFY(state.hasValue());
    QCOMPARE(state.value->todayRevenue, exact("3200"));
    QCOMPARE(state.value->lowStockCount, 4);
    const auto requests = _fixture->server.requestsTo("GET", summaryRoute);
    QCOMPARE(requests.size(), 1);
    // The summary is requested with no query string.
    QVERIFY(requests.first().query.isEmpty());
    QCOMPARE(requests.first().header("authorization"), QByteArray("Bearer access-token-1"));
    QCOMPARE(requests.first().header("x-tenant-id"), QByteArray("7"));
}

void TestDashboardSummary::replyShapes_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("zeros");
    // A reply without data, or with data null, still gives a value: an all-zero summary and no
    // error.
    QTest::newRow("no data: every figure zero")
        << FakeReply::json(200, parseSummary(R"({"success":true})")) << true;
    QTest::newRow("data null: every figure zero")
        << FakeReply::json(200, parseSummary(R"({"data":null})")) << true;
    // Any other shape leaves an error and no value: data as a list, a mistyped figure, a body that
    // is not JSON, a server error or a dropped connection.
    QTest::newRow("data a list") << FakeReply::json(200, parseSummary(R"({"data":[]})")) << false;
    QTest::newRow("figure as text") << FakeReply::json(200, parseSummary(R"({"data":{"totalSales":"1200"}})"))
                                    << false;
    QTest::newRow("reply not JSON") << FakeReply::text(200, "Service starting") << false;
    QTest::newRow("server error") << FakeReply::json(500, parseSummary(R"({"message":"Report failed"})"))
                                  << false;
    QTest::newRow("no connection") << FakeReply::drop() << false;
}

void TestDashboardSummary::replyShapes()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, zeros);
    // Standing, because the network layer itself sends a request again once when the
    // connection closes without an answer.
    _fixture->server.setReply("GET", summaryRoute, reply);
    const auto &state = settled(loader());
    if (zeros) {
        QVERIFY(state.hasValue());
        QCOMPARE(*state.value, DashboardSummary());
        QVERIFY(!state.hasError());
    } else {
        QVERIFY(!state.hasValue());
        QVERIFY(state.hasError());
        // The error carries a non-empty message.
        QVERIFY(!state.error->isEmpty());
    }
}

void TestDashboardSummary::keepsTheFiguresUntilInvalidated()
{
    _fixture->server.setReply("GET", summaryRoute, FakeReply::json(500, QJsonObject()));
    QVERIFY(settled(loader()).hasError());
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // Repeated reads after a failure return the same error without sending another request.
    for (int i = 0; i < 3; ++i)
        QVERIFY(loader().state().hasError());
    // An error is not retried on its own either.
    QCOMPARE(summaryRequests(), 1);
}

void TestDashboardSummary::aFailedReloadKeepsTheLastFigures()
{
    // The queued reply answers the first load; the standing 500 reply set below answers the
    // reload.
    _fixture->server.enqueue("GET", summaryRoute, summaryReply(100, 1));
    QCOMPARE(settled(loader()).value->todayRevenue, exact("100"));
    _fixture->server.setReply("GET", summaryRoute,
                              FakeReply::json(500, parseSummary(R"({"message":"Report failed"})")));
    // Invalidating the provider starts a reload of the summary that is already loaded.
    _fixture->env.container().invalidate(dashboardSummaryProvider);
    const auto &state = settled(loader());
    QVERIFY(state.hasError());
    // The error sits beside the last good figures instead of replacing them.
    QVERIFY(state.hasValue());
    QCOMPARE(state.value->todayRevenue, exact("100"));
}

void TestDashboardSummary::invalidateAsksAgainKeepingTheOldFigures()
{
    _fixture->server.enqueue("GET", summaryRoute, summaryReply(100, 1));
    // The second reply is delayed so the loading state, with the old figures still shown, can be
    // seen before it lands.
    _fixture->server.enqueue("GET", summaryRoute, summaryReply(250, 2).after(50));
    QCOMPARE(settled(loader()).value->todayRevenue, exact("100"));
    QSignalSpy changes(&loader(), &DashboardSummaryLoader::changed);

    _fixture->env.container().invalidate(dashboardSummaryProvider);

    // Invalidation raises one change at once: loading starts while the figures of 100 stay
    // visible.
    QCOMPARE(changes.size(), 1);
    QVERIFY(loader().state().loading);
    QCOMPARE(loader().state().value->todayRevenue, exact("100"));
    QVERIFY(waitUntil([&] { return !loader().state().loading; }));
    QCOMPARE(loader().state().value->todayRevenue, exact("250"));
    QCOMPARE(loader().state().value->lowStockCount, 2);
    // The finished load raises a second change, two in all, over two requests.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(summaryRequests(), 2);
}

void TestDashboardSummary::aReloadOnNextLoadKeepsTheFigures()
{
    // "Refresh Screen" on Reports and "Force Sync" ask for the figures again on the
    // dashboard's next visit; a failed reload there keeps the last figures on show.
    _fixture->server.enqueue("GET", summaryRoute, summaryReply(100, 1));
    QCOMPARE(settled(loader()).value->todayRevenue, exact("100"));
    QSignalSpy changes(&loader(), &DashboardSummaryLoader::changed);

    // This only marks the loader stale and raises one change; nothing is fetched, and the figures
    // stay.
    loader().reloadOnNextLoad();

    QCOMPARE(changes.size(), 1);
    QVERIFY(loader().isStale());
    QVERIFY(!loader().state().loading);
    QVERIFY(loader().state().hasValue());
    QCOMPARE(loader().state().value->todayRevenue, exact("100"));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(summaryRequests(), 1);

    _fixture->server.setReply("GET", summaryRoute,
                              FakeReply::json(500, parseSummary(R"({"message":"Report failed"})")));
    // The next ensureLoaded, made inside settled, sends the second request, and its 500 sets an
    // error beside the kept figures.
    const auto &state = settled(loader());
    QCOMPARE(summaryRequests(), 2);
    QVERIFY(state.hasError());
    QVERIFY(state.hasValue());
    QCOMPARE(state.value->todayRevenue, exact("100"));
}

void TestDashboardSummary::latestLoadWins()
{
    const auto firstLoad = std::make_shared<FakeReplyGate>();
    _fixture->server.enqueue("GET", summaryRoute, summaryReply(100, 1).heldBy(firstLoad));
    _fixture->server.enqueue("GET", summaryRoute, summaryReply(250, 2));
    loader().ensureLoaded();
    // Waits for the first request to reach the server, so the invalidation below starts a second
    // request while the first is held.
    QVERIFY(waitUntil([&] { return summaryRequests() == 1; }));
    _fixture->env.container().invalidate(dashboardSummaryProvider);
    // The second, unheld reply ends the load with 250 while the first reply is still held.
    QCOMPARE(settled(loader()).value->todayRevenue, exact("250"));

    // The first reply comes later and must not overwrite the newer figures.
    firstLoad->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(loader().state().value->todayRevenue, exact("250"));
    // The late reply is dropped, and no further request is sent.
    QCOMPARE(summaryRequests(), 2);
}

void TestDashboardSummary::signOutMarksStale()
{
    _fixture->server.enqueue("GET", summaryRoute, summaryReply(100, 1));
    QCOMPARE(settled(loader()).value->todayRevenue, exact("100"));
    QSignalSpy changes(&loader(), &DashboardSummaryLoader::changed);

    await(_fixture->env.container().read(authStateProvider).logout());

    // Sign-out raises one change and leaves the loader stale, with neither figures nor an error.
    QCOMPARE(changes.size(), 1);
    QVERIFY(loader().isStale());
    QVERIFY(!loader().state().hasValue());
    QVERIFY(!loader().state().hasError());
    // Nobody is signed in: neither a read nor an invalidation asks the server.
    _fixture->env.container().invalidate(dashboardSummaryProvider);
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(!loader().state().hasValue());
    QCOMPARE(summaryRequests(), 1);

    _fixture->server.enqueue("GET", summaryRoute, summaryReply(900, 9));
    // A new session for tenant 8; the next read loads its figures with that tenant's header.
    _fixture->env.signIn(TestEnvironment::sampleSession(8));
    const auto &state = settled(loader());
    QCOMPARE(state.value->todayRevenue, exact("900"));
    QCOMPARE(summaryRequests(), 2);
    QCOMPARE(_fixture->server.requestsTo("GET", summaryRoute).last().header("x-tenant-id"), QByteArray("8"));
}

void TestDashboardSummary::signOutDropsALoadInFlight()
{
    const auto signedOut = std::make_shared<FakeReplyGate>();
    _fixture->server.enqueue("GET", summaryRoute, summaryReply(100, 1).heldBy(signedOut));
    loader().ensureLoaded();
    QVERIFY(waitUntil([&] { return summaryRequests() == 1; }));

    // The held reply is released only after sign-out, so it arrives when no user is signed in.
    await(_fixture->env.container().read(authStateProvider).logout());
    signedOut->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));

    // That reply is discarded: the loader stays stale with no figures.
    QVERIFY(loader().isStale());
    QVERIFY(!loader().state().hasValue());
}

void TestDashboardSummary::failedTokenRefreshMarksStale()
{
    _fixture->server.enqueue("GET", summaryRoute, summaryReply(100, 1));
    QCOMPARE(settled(loader()).value->todayRevenue, exact("100"));
    // The reload is answered 401, and the refresh request that follows is refused as well.
    _fixture->server.enqueue("GET", summaryRoute,
                             FakeReply::json(401, parseSummary(R"({"message":"Token expired"})")));
    _fixture->server.enqueue("POST", "/api/v1/auth/refresh",
                             FakeReply::json(401, parseSummary(R"({"message":"Expired"})")));

    _fixture->env.container().invalidate(dashboardSummaryProvider);
    // Waits until the refused refresh has left the user signed out.
    QVERIFY(
        waitUntil([&] { return !_fixture->env.container().read(authStateProvider).state().isLoggedIn(); }));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));

    // Neither the previous user's figures nor the failure of their request remain.
    QVERIFY(loader().isStale());
    QVERIFY(!loader().state().hasValue());
    QVERIFY(!loader().state().hasError());
}

TESSARO_TEST(TestDashboardSummary)
#include "tst_dashboard_summary.moc"
