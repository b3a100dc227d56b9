/*
 * Checks how the dashboard's realtime notifier turns the socket service's events into counters,
 * last-seen values, a connection flag and a time stamp. Most tests emit the service's signals
 * directly through publish, so each step is handled inside the emit and the state can be read
 * right after it. The table pairs a list of steps with the state and the number of changed signals
 * expected. Other tests get the notifier from the app's container: signing out resets it, a new
 * token for the same tenant does not, dispose stops it, and, with a live Socket.IO server, real
 * events reach it.
 */
#include <chrono>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "core/config/app_config.h"
#include "core/realtime/socket_realtime_service.h"
#include "features/auth/auth_state_notifier.h"
#include "features/dashboard/dashboard_realtime_notifier.h"
#include "support/async.h"
#include "support/socketio_server.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

// Publishes one step on the service's streams, as the channel would. A step reads
// "<stream> <json>", e.g. `invoice {"invoiceNumber": "INV-1"}` or `connection true`.
void publish(SocketRealtimeService &service, const QString &step)
{
    // The stream name is the text before the first space; everything after it, spaces included, is
    // the payload.
    const QString stream = step.section(QLatin1Char(' '), 0, 0);
    const QByteArray data = step.section(QLatin1Char(' '), 1).toUtf8();
    // A connection step counts as connected only for the exact text "true"; any other text reports
    // a lost connection.
    if (stream == QLatin1String("connection")) {
        emit service.connectionChanges(data == "true");
        return;
    }
    // Text that does not parse to a JSON object yields an empty object here, so the stream still
    // receives a payload.
    const QJsonObject payload = QJsonDocument::fromJson(data).object();
    if (stream == QLatin1String("invoice"))
        emit service.invoiceCreatedEvents(payload);
    else if (stream == QLatin1String("stock"))
        emit service.stockUpdatedEvents(payload);
    else if (stream == QLatin1String("refresh"))
        emit service.dashboardRefreshEvents(payload);
    else
        QFAIL(qPrintable(QStringLiteral("unknown stream in step: ") + step));
}

} // namespace

class TestDashboardRealtimeNotifier : public QObject
{
    Q_OBJECT

private slots:
    void countsTheEvents_data();
    void countsTheEvents();
    void stampsTheLatestEvent();
    void startsOverWhenTheUserSignsOut();
    void keepsCountingAcrossNewTokens();
    void stopsCountingAfterDispose();
    void countsTheServersEvents();
};

void TestDashboardRealtimeNotifier::countsTheEvents_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("invoices");
    QTest::addColumn<int>("stockEvents");
    QTest::addColumn<int>("refreshes");
    // The optional last values are given as QVariant, and an invalid QVariant means the state must
    // hold no value.
    QTest::addColumn<QVariant>("lastInvoiceNumber");
    QTest::addColumn<QVariant>("lastRefreshReason");
    QTest::addColumn<QVariant>("lastStockChangeCount");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("hasEventTime");
    // Number of changed signals the steps must raise.
    QTest::addColumn<int>("published");

    const QVariant none;
    QTest::newRow("nothing yet") << QStringList{} << 0 << 0 << 0 << none << none << none << false << false
                                 << 0;
    // Connecting raises a change but sets no event time; only server events stamp it.
    QTest::newRow("connected") << QStringList{"connection true"} << 0 << 0 << 0 << none << none << none
                               << true << false << 1;
    QTest::newRow("connection lost") << QStringList{"connection true", "connection false"} << 0 << 0 << 0
                                     << none << none << none << false << false << 2;
    // A second report of the same connection state changes nothing and raises no signal, so one
    // change, not two.
    QTest::newRow("connected, told twice") << QStringList{"connection true", "connection true"} << 0 << 0 << 0
                                           << none << none << none << true << false << 1;
    // An invoice without a number is still counted, and the last number seen stays.
    QTest::newRow("second invoice without a number")
        << QStringList{R"(invoice {"invoiceNumber": "INV-1"})", "invoice {}"} << 2 << 0 << 0
        << QVariant("INV-1") << none << none << false << true << 2;
    QTest::newRow("null invoice number keeps the last")
        << QStringList{R"(invoice {"invoiceNumber": "INV-1"})", R"(invoice {"invoiceNumber": null})"} << 2
        << 0 << 0 << QVariant("INV-1") << none << none << false << true << 2;
    // A number that is not text drops the whole event: of three invoices sent, two are counted and
    // only two changes are raised.
    QTest::newRow("invoice number not text is dropped")
        << QStringList{R"(invoice {"invoiceNumber": "INV-1"})", R"(invoice {"invoiceNumber": 42})",
                       R"(invoice {"invoiceNumber": "INV-3"})"}
        << 2 << 0 << 0 << QVariant("INV-3") << none << none << false << true << 2;
    // The change count is the length of the changes list, here 3.
    QTest::newRow("three changes, then none")
        << QStringList{R"(stock {"changes": [{"id": 1}, {"id": 2}, {"id": 3}]})"} << 0 << 1 << 0 << none
        << none << QVariant(3) << false << true << 1;
    // Each stock event replaces the last count, so one without changes resets 3 to 0; the list's
    // items are not looked at.
    QTest::newRow("stock without changes after three")
        << QStringList{R"(stock {"changes": [1, 2, 3]})", "stock {}"} << 0 << 2 << 0 << none << none
        << QVariant(0) << false << true << 2;
    // Changes given as an object count as none, yet the event itself is still counted.
    QTest::newRow("changes not a list") << QStringList{R"(stock {"changes": {"a": 1}})"} << 0 << 1 << 0
                                        << none << none << QVariant(0) << false << true << 1;
    QTest::newRow("empty changes") << QStringList{R"(stock {"changes": []})"} << 0 << 1 << 0 << none << none
                                   << QVariant(0) << false << true << 1;
    // As with invoices, a refresh without a reason counts but keeps the last reason.
    QTest::newRow("second refresh without a reason")
        << QStringList{R"(refresh {"reason": "sale"})", "refresh {}"} << 0 << 0 << 2 << none
        << QVariant("sale") << none << false << true << 2;
    // A reason that is not text drops the event entirely: no count, no time stamp and no change.
    QTest::newRow("reason not text is dropped") << QStringList{R"(refresh {"reason": 5})"} << 0 << 0 << 0
                                                << none << none << none << false << false << 0;
    QTest::newRow("empty payloads still count")
        << QStringList{"invoice {}", "stock {}", "refresh {}"} << 1 << 1 << 1 << none << none << QVariant(0)
        << false << true << 3;
    // Five steps raise five changes; each counter moves only with its own stream, and the invoice
    // number follows the latest invoice.
    QTest::newRow("each stream its own counter")
        << QStringList{"connection true", R"(invoice {"invoiceNumber": "A-1"})", R"(stock {"changes": [1]})",
                       R"(refresh {"reason": "purchase"})", R"(invoice {"invoiceNumber": "A-2"})"}
        << 2 << 1 << 1 << QVariant("A-2") << QVariant("purchase") << QVariant(1) << true << true << 5;
}

void TestDashboardRealtimeNotifier::countsTheEvents()
{
    QFETCH(QStringList, steps);
    QFETCH(int, invoices);
    QFETCH(int, stockEvents);
    QFETCH(int, refreshes);
    QFETCH(QVariant, lastInvoiceNumber);
    QFETCH(QVariant, lastRefreshReason);
    QFETCH(QVariant, lastStockChangeCount);
    QFETCH(bool, connected);
    QFETCH(bool, hasEventTime);
    QFETCH(int, published);

    // The notifier is built directly on a fresh service, outside any container or sign-in.
    auto service = std::make_shared<SocketRealtimeService>();
    DashboardRealtimeNotifier notifier(service, nullptr);
    QSignalSpy changed(&notifier, &DashboardRealtimeNotifier::changed);
    for (const QString &step : steps)
        publish(*service, step);

    const DashboardRealtimeState &state = notifier.state();
    QCOMPARE(state.invoicesReceived, invoices);
    QCOMPARE(state.stockEventsReceived, stockEvents);
    QCOMPARE(state.refreshEventsReceived, refreshes);
    // Each optional is checked for presence and then for its value; value_or's empty fallback
    // matches toString of an invalid QVariant.
    QCOMPARE(state.lastInvoiceNumber.has_value(), lastInvoiceNumber.isValid());
    QCOMPARE(state.lastInvoiceNumber.value_or(QString()), lastInvoiceNumber.toString());
    QCOMPARE(state.lastRefreshReason.has_value(), lastRefreshReason.isValid());
    QCOMPARE(state.lastRefreshReason.value_or(QString()), lastRefreshReason.toString());
    QCOMPARE(state.lastStockChangeCount.has_value(), lastStockChangeCount.isValid());
    // For the count, -1 stands for absent on both sides, since 0 is a real count.
    QCOMPARE(state.lastStockChangeCount.value_or(-1),
             lastStockChangeCount.isValid() ? lastStockChangeCount.toInt() : -1);
    QCOMPARE(state.isSocketConnected, connected);
    QCOMPARE(state.lastEventAt.has_value(), hasEventTime);
    QCOMPARE(changed.size(), published);
}

void TestDashboardRealtimeNotifier::stampsTheLatestEvent()
{
    auto service = std::make_shared<SocketRealtimeService>();
    DashboardRealtimeNotifier notifier(service, nullptr);
    // The emit is handled between these two readings, so the stamp must lie between them.
    const QDateTime before = QDateTime::currentDateTime();
    emit service->invoiceCreatedEvents({});
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(notifier.state().lastEventAt);
    QVERIFY(*notifier.state().lastEventAt >= before);
    QVERIFY(*notifier.state().lastEventAt <= after);
    // The stamp is kept in local time, not UTC.
    QCOMPARE(notifier.state().lastEventAt->timeSpec(), Qt::LocalTime);

    // A change of the connection is not an event of the server.
    const QDateTime stamped = *notifier.state().lastEventAt;
    // The clock moves on first, so that a stamp taken now would differ.
    QVERIFY(waitUntil([&] { return QDateTime::currentDateTime() > stamped; }));
    emit service->connectionChanges(true);
    QCOMPARE(*notifier.state().lastEventAt, stamped);
}

void TestDashboardRealtimeNotifier::startsOverWhenTheUserSignsOut()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &http = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession(12));
    // Both come from the container, so this notifier is the one wired to the session and to this
    // service.
    auto &service = env.container().read(socketRealtimeServiceProvider);
    auto &counters = env.container().read(dashboardRealtimeProvider);
    publish(service, "connection true");
    publish(service, R"(invoice {"invoiceNumber": "T12-0001"})");
    publish(service, R"(stock {"changes": [1, 2]})");
    publish(service, R"(refresh {"reason": "sale"})");
    QCOMPARE(counters.state().invoicesReceived, 1);

    QSignalSpy changed(&counters, &DashboardRealtimeNotifier::changed);
    await(env.container().read(authStateProvider).logout());
    // Sign-out returns every field to its default with a single change.
    QCOMPARE(counters.state(), DashboardRealtimeState());
    QCOMPARE(changed.size(), 1);

    // The next user starts from nothing and counts as usual.
    env.signIn(TestEnvironment::sampleSession(13));
    // Signing in the next tenant brings back none of the old figures; the state stays at its
    // defaults until an event arrives.
    QCOMPARE(counters.state(), DashboardRealtimeState());
    publish(service, R"(invoice {"invoiceNumber": "T13-0001"})");
    QCOMPARE(counters.state().invoicesReceived, 1);
    QCOMPARE(counters.state().lastInvoiceNumber, std::optional<QString>(QStringLiteral("T13-0001")));
}

void TestDashboardRealtimeNotifier::keepsCountingAcrossNewTokens()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &http = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession(12));
    auto &service = env.container().read(socketRealtimeServiceProvider);
    auto &counters = env.container().read(dashboardRealtimeProvider);
    publish(service, R"(invoice {"invoiceNumber": "T12-0001"})");

    AuthSession refreshed = TestEnvironment::sampleSession(12);
    refreshed.accessToken = QStringLiteral("access-token-2");
    // A session for the same tenant 12, but with a new access token, is signed in over the old
    // one.
    env.signIn(refreshed);
    // Counts from before the new token survive it.
    QCOMPARE(counters.state().invoicesReceived, 1);
    QCOMPARE(counters.state().lastInvoiceNumber, std::optional<QString>(QStringLiteral("T12-0001")));
}

void TestDashboardRealtimeNotifier::stopsCountingAfterDispose()
{
    auto service = std::make_shared<SocketRealtimeService>();
    DashboardRealtimeNotifier notifier(service, nullptr);
    emit service->invoiceCreatedEvents({});
    // dispose cuts the notifier off from the service, so the second invoice and the connection
    // report are both ignored.
    notifier.dispose();
    emit service->invoiceCreatedEvents({});
    emit service->connectionChanges(true);
    QCOMPARE(notifier.state().invoicesReceived, 1);
    QCOMPARE(notifier.state().isSocketConnected, false);
}

void TestDashboardRealtimeNotifier::countsTheServersEvents()
{
    // A missing install fails the test, while an environment that cannot run the server only skips
    // it.
    if (const QString missing = SocketIoTestServer::missingInstall(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    if (const QString reason = SocketIoTestServer::unavailableReason(); !reason.isEmpty())
        QSKIP(qPrintable(reason));
    SocketIoTestServer io;
    QVERIFY2(io.start(), qPrintable(io.errorOutput()));
    Served<ServedFixture> fixture;
    FakeHttpServer &http = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession(12));
    // HTTP is pointed at the fake server and the socket at the Socket.IO server, before either
    // provider is read.
    AppConfig::loadFromText(QStringLiteral("API_BASE_URL=%1\nSOCKET_URL=%2\n").arg(http.baseUrl(), io.url()),
                            QStringLiteral("test"));
    auto &counters = env.container().read(dashboardRealtimeProvider);
    auto &service = env.container().read(socketRealtimeServiceProvider);
    // Joining tenant 12 must turn the connection flag true through the notifier and reach the
    // server as exactly one join-tenant event.
    service.connectAndJoinTenant(12);
    QVERIFY(waitUntil([&] { return counters.state().isSocketConnected; }));
    QVERIFY(io.waitFor([&] { return io.events(QStringLiteral("join-tenant")).size() == 1; }));

    io.emitEvent(QStringLiteral("billing.invoice_created"),
                 {QJsonObject{{QStringLiteral("invoiceNumber"), QStringLiteral("T12-0042")}}});
    io.emitEvent(QStringLiteral("stock.updated"),
                 {QJsonObject{{QStringLiteral("changes"), QJsonArray{1, 2, 3}}}});
    // A payload that is not an object still counts as a stock event with a change count of 0,
    // hence two stock events and a last count of 0 below.
    io.emitEvent(QStringLiteral("stock.updated"), {QStringLiteral("not an object")});
    io.emitEvent(QStringLiteral("dashboard.refresh"),
                 {QJsonObject{{QStringLiteral("reason"), QStringLiteral("sale")}}});
    // The refresh is emitted last, so waiting for it also covers the earlier events, which the
    // same connection delivers first.
    QVERIFY(waitUntil([&] { return counters.state().refreshEventsReceived == 1; }));

    QCOMPARE(counters.state().invoicesReceived, 1);
    QCOMPARE(counters.state().lastInvoiceNumber, std::optional<QString>(QStringLiteral("T12-0042")));
    QCOMPARE(counters.state().stockEventsReceived, 2);
    QCOMPARE(counters.state().lastStockChangeCount, std::optional<int>(0));
    QCOMPARE(counters.state().lastRefreshReason, std::optional<QString>(QStringLiteral("sale")));

    // Disconnecting clears the flag at once, with no wait.
    service.disconnect();
    QCOMPARE(counters.state().isSocketConnected, false);
}

TESSARO_TEST(TestDashboardRealtimeNotifier)
#include "tst_dashboard_realtime_notifier.moc"
