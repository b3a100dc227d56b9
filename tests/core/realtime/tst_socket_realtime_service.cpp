#include <chrono>

#include <QSignalSpy>
#include <QTest>

#include "core/config/app_config.h"
#include "core/realtime/socket_io_client.h"
#include "core/realtime/socket_realtime_service.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/served_fixture.h"
#include "support/socketio_server.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

// The realtime tests talk to the real socket.io server; without Node or its packages
// they cannot run at all.
#define REQUIRE_SOCKET_IO_SERVER()                                                                           \
    do {                                                                                                     \
        if (const QString missing = SocketIoTestServer::missingInstall(); !missing.isEmpty())                \
            QFAIL(qPrintable(missing));                                                                      \
        if (const QString reason = SocketIoTestServer::unavailableReason(); !reason.isEmpty())               \
            QSKIP(qPrintable(reason));                                                                       \
    } while (false)

namespace {

// A signed-in client (tenant 12) whose SOCKET_URL points at the socket.io server.
struct ClientParts : ServedFixture
{
    explicit ClientParts(SocketIoTestServer &io)
    {
        env.signIn(TestEnvironment::sampleSession(12));
        pointAt(io);
        service().setReconnectionDelay(50ms);
    }

    void pointAt(SocketIoTestServer &io)
    {
        AppConfig::loadFromText(
            QStringLiteral("API_BASE_URL=%1\nSOCKET_URL=%2\n").arg(server.baseUrl(), io.url()),
            QStringLiteral("test"));
    }

    SocketRealtimeService &service() { return env.container().read(socketRealtimeServiceProvider); }
};
using Client = Served<ClientParts>;

QStringList tokensOf(const QList<QJsonObject> &connections)
{
    QStringList tokens;
    for (const QJsonObject &connection : connections)
        tokens.append(
            connection.value(QLatin1String("auth")).toObject().value(QLatin1String("token")).toString());
    return tokens;
}

// Waits until the server has seen `count` "join-tenant" events in all.
bool waitForJoins(SocketIoTestServer &io, int count, int timeoutMs = defaultAwaitMs)
{
    return io.waitFor([&] { return io.events(QStringLiteral("join-tenant")).size() >= count; }, timeoutMs);
}

// Returns once a reconnection delay (50 ms) has passed `delays` times since now and a
// second connection, made after that, has been seen by the server. A reconnection the
// client under test should not make would have been set off before the second one (Qt
// fires timers in the order they fell due) and reached the server before it. The second
// connection presents `token` and joins nothing.
bool reconnectionsHadTheirTime(SocketIoTestServer &io, const QString &token, int delays = 6)
{
    QTimer delay;
    delay.setTimerType(Qt::PreciseTimer);
    int passed = 0;
    QObject::connect(&delay, &QTimer::timeout, [&passed] { ++passed; });
    delay.start(50ms);
    if (!waitUntil([&passed, delays] { return passed >= delays; }))
        return false;
    delay.stop();

    SocketIoClient::Options options;
    options.auth = [token] { return QJsonObject{{QStringLiteral("token"), token}}; };
    SocketIoClient later(io.url(), options);
    later.open();
    return io.waitFor([&] { return tokensOf(io.records(QStringLiteral("connection"))).contains(token); });
}

QJsonArray joinArgs(const SocketIoTestServer &io, int index)
{
    return io.events(QStringLiteral("join-tenant")).at(index).value(QLatin1String("args")).toArray();
}

} // namespace

class TestSocketRealtimeService : public QObject
{
    Q_OBJECT

private slots:
    void joinsTheTenantPresentingTheSessionToken();
    void joinsAgainOnTheLiveConnection();
    void reconnectsAndJoinsAgainAfterAServerRestart();
    void answersTheServersHeartbeats();
    void takesASilentServerForALostConnection();
    void disconnectLeavesAndStaysAway();
    void disconnectWithoutAConnectionPublishesFalse();
    void doesNotRetryARefusedToken();
    void passesTheServerEventsOn();
};

void TestSocketRealtimeService::joinsTheTenantPresentingTheSessionToken()
{
    REQUIRE_SOCKET_IO_SERVER();
    SocketIoTestServer io;
    QVERIFY2(io.start(), qPrintable(io.errorOutput()));
    Client client(io);
    QSignalSpy changes(&client.service(), &SocketRealtimeService::connectionChanges);
    LogCapture log;

    client.service().connectAndJoinTenant(12);
    QCOMPARE(client.service().activeTenant(), std::optional<qint64>(12));
    QVERIFY(waitForJoins(io, 1));

    const QList<QJsonObject> connections = io.records(QStringLiteral("connection"));
    QCOMPARE(connections.size(), 1);
    QCOMPARE(io.events(QStringLiteral("join-tenant")).size(), 1);
    QCOMPARE(connections.first().value(QLatin1String("auth")).toObject(),
             QJsonObject({{QStringLiteral("token"), QStringLiteral("access-token-1")}}));
    // The tenant travels as decimal text.
    QCOMPARE(joinArgs(io, 0), QJsonArray{QStringLiteral("12")});
    QCOMPARE(io.events(QStringLiteral("join-tenant")).first().value(QLatin1String("id")),
             connections.first().value(QLatin1String("id")));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toBool(), true);
    QVERIFY(client.service().isConnected());
    QVERIFY(!log.joined().contains(QLatin1String("access-token-1")));
}

void TestSocketRealtimeService::joinsAgainOnTheLiveConnection()
{
    REQUIRE_SOCKET_IO_SERVER();
    SocketIoTestServer io;
    QVERIFY2(io.start(), qPrintable(io.errorOutput()));
    Client client(io);
    client.service().connectAndJoinTenant(12);
    QVERIFY(waitForJoins(io, 1));

    // A token refresh makes the root ask again: the tenant is joined once more on the
    // same connection.
    client.service().connectAndJoinTenant(12);
    QVERIFY(waitForJoins(io, 2));
    QCOMPARE(io.records(QStringLiteral("connection")).size(), 1);
    QCOMPARE(io.events(QStringLiteral("join-tenant")).at(1).value(QLatin1String("id")),
             io.events(QStringLiteral("join-tenant")).at(0).value(QLatin1String("id")));
    QCOMPARE(joinArgs(io, 1), QJsonArray{QStringLiteral("12")});
    QVERIFY(io.records(QStringLiteral("disconnect")).isEmpty());
}

void TestSocketRealtimeService::reconnectsAndJoinsAgainAfterAServerRestart()
{
    REQUIRE_SOCKET_IO_SERVER();
    SocketIoTestServer io;
    QVERIFY2(io.start(), qPrintable(io.errorOutput()));
    Client client(io);
    QSignalSpy changes(&client.service(), &SocketRealtimeService::connectionChanges);
    client.service().connectAndJoinTenant(12);
    QVERIFY(waitForJoins(io, 1));

    const quint16 port = io.port();
    io.stop();
    QVERIFY(waitUntil([&] { return changes.size() == 2; }));
    QCOMPARE(changes.at(1).first().toBool(), false);
    QVERIFY(!client.service().isConnected());

    // Meanwhile the token was refreshed: the next connection presents the new one.
    AuthSession refreshed = TestEnvironment::sampleSession(12);
    refreshed.accessToken = QStringLiteral("access-token-2");
    client.env.signIn(refreshed);
    // A pause, not an event: it lets attempts fail on the closed port (nothing there to
    // see them), and no check below depends on how many did.
    QTest::qWait(200);
    QVERIFY2(io.start(port), qPrintable(io.errorOutput()));

    QVERIFY(waitForJoins(io, 1));
    QCOMPARE(joinArgs(io, 0), QJsonArray{QStringLiteral("12")});
    QCOMPARE(tokensOf(io.records(QStringLiteral("connection"))),
             QStringList{QStringLiteral("access-token-2")});
    QVERIFY(waitUntil([&] { return changes.size() == 3; }));
    QCOMPARE(changes.at(2).first().toBool(), true);
}

void TestSocketRealtimeService::answersTheServersHeartbeats()
{
    REQUIRE_SOCKET_IO_SERVER();
    SocketIoTestServer io;
    // The server drops a client that misses one pong within 500 ms.
    QVERIFY2(io.start(0, {.pingIntervalMs = 100, .pingTimeoutMs = 500}), qPrintable(io.errorOutput()));
    Client client(io);
    client.service().connectAndJoinTenant(12);
    QVERIFY(waitForJoins(io, 1));

    // Ten answered heartbeats: a missed or late pong would have ended the connection
    // before the server saw the later ones.
    QVERIFY(io.waitFor([&] { return io.records(QStringLiteral("pong")).size() >= 10; }, 15000));
    QVERIFY(io.records(QStringLiteral("disconnect")).isEmpty());
    QCOMPARE(io.records(QStringLiteral("connection")).size(), 1);
    QVERIFY(client.service().isConnected());
}

void TestSocketRealtimeService::takesASilentServerForALostConnection()
{
    REQUIRE_SOCKET_IO_SERVER();
    SocketIoTestServer io;
    QVERIFY2(io.start(0, {.pingIntervalMs = 600, .pingTimeoutMs = 500}), qPrintable(io.errorOutput()));
    Client client(io);
    QSignalSpy changes(&client.service(), &SocketRealtimeService::connectionChanges);
    client.service().connectAndJoinTenant(12);
    QVERIFY(waitForJoins(io, 1));

    // A frozen server keeps the connection open but sends no heartbeat: after the ping
    // interval and the ping time-out the client gives the connection up. Their sum stays
    // above the one second below which the client takes the server's values for a fault.
    io.pause();
    QVERIFY(waitUntil([&] { return changes.size() == 2; }));
    QCOMPARE(changes.at(1).first().toBool(), false);
    io.resume();

    QVERIFY(waitForJoins(io, 2));
    QVERIFY(waitUntil([&] { return client.service().isConnected(); }));
    QCOMPARE(joinArgs(io, io.events(QStringLiteral("join-tenant")).size() - 1),
             QJsonArray{QStringLiteral("12")});
}

void TestSocketRealtimeService::disconnectLeavesAndStaysAway()
{
    REQUIRE_SOCKET_IO_SERVER();
    SocketIoTestServer io;
    QVERIFY2(io.start(), qPrintable(io.errorOutput()));
    Client client(io);
    client.service().connectAndJoinTenant(12);
    QVERIFY(waitForJoins(io, 1));
    QSignalSpy changes(&client.service(), &SocketRealtimeService::connectionChanges);

    client.service().disconnect();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toBool(), false);
    QCOMPARE(client.service().activeTenant(), std::optional<qint64>());
    QVERIFY(!client.service().isConnected());
    QVERIFY(io.waitFor([&] { return io.records(QStringLiteral("disconnect")).size() == 1; }));
    QCOMPARE(io.records(QStringLiteral("disconnect")).first().value(QLatin1String("reason")).toString(),
             QStringLiteral("client namespace disconnect"));

    QVERIFY(reconnectionsHadTheirTime(io, QStringLiteral("later")));
    QCOMPARE(tokensOf(io.records(QStringLiteral("connection"))),
             (QStringList{QStringLiteral("access-token-1"), QStringLiteral("later")}));
    QCOMPARE(changes.size(), 1);
}

void TestSocketRealtimeService::disconnectWithoutAConnectionPublishesFalse()
{
    SocketRealtimeService service;
    QSignalSpy changes(&service, &SocketRealtimeService::connectionChanges);
    service.disconnect();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().first().toBool(), false);
    QCOMPARE(service.activeTenant(), std::optional<qint64>());
}

void TestSocketRealtimeService::doesNotRetryARefusedToken()
{
    REQUIRE_SOCKET_IO_SERVER();
    SocketIoTestServer io;
    QVERIFY2(io.start(), qPrintable(io.errorOutput()));
    io.requireToken(QStringLiteral("someone-else"));
    Client client(io);
    QSignalSpy changes(&client.service(), &SocketRealtimeService::connectionChanges);

    client.service().connectAndJoinTenant(12);
    QVERIFY(io.waitFor([&] { return io.records(QStringLiteral("refused")).size() == 1; }));
    QVERIFY(reconnectionsHadTheirTime(io, QStringLiteral("someone-else")));
    QCOMPARE(io.records(QStringLiteral("refused")).size(), 1);
    QVERIFY(io.events(QStringLiteral("join-tenant")).isEmpty());
    QVERIFY(changes.isEmpty());

    // The next request of the root (a new token) tries again.
    io.requireToken(QStringLiteral("access-token-1"));
    client.service().connectAndJoinTenant(12);
    QVERIFY(waitForJoins(io, 1));
}

void TestSocketRealtimeService::passesTheServerEventsOn()
{
    REQUIRE_SOCKET_IO_SERVER();
    SocketIoTestServer io;
    QVERIFY2(io.start(), qPrintable(io.errorOutput()));
    Client client(io);
    SocketRealtimeService &service = client.service();
    QSignalSpy invoices(&service, &SocketRealtimeService::invoiceCreatedEvents);
    QSignalSpy stock(&service, &SocketRealtimeService::stockUpdatedEvents);
    QSignalSpy refreshes(&service, &SocketRealtimeService::dashboardRefreshEvents);
    service.connectAndJoinTenant(12);
    QVERIFY(waitForJoins(io, 1));

    const QJsonObject invoice{{QStringLiteral("invoiceNumber"), QStringLiteral("INV-7")},
                              {QStringLiteral("total"), 120.5}};
    io.emitEvent(QStringLiteral("billing.invoice_created"), {invoice});
    io.emitEvent(QStringLiteral("stock.updated"), {QJsonArray{1, 2}});           // not an object
    io.emitEvent(QStringLiteral("dashboard.refresh"), {});                       // no data
    io.emitEvent(QStringLiteral("dashboard.refresh"), {QStringLiteral("sale")}); // text
    io.emitEvent(QStringLiteral("some.other"), {invoice});
    // Events come in order on the one connection: once this last one is through, so is
    // whatever the ones before it set off.
    const QJsonObject last{{QStringLiteral("last"), true}};
    io.emitEvent(QStringLiteral("dashboard.refresh"), {last});
    QVERIFY(waitUntil([&] { return refreshes.size() == 3; }));

    QCOMPARE(invoices.size(), 1);
    QCOMPARE(invoices.first().first().toJsonObject(), invoice);
    QCOMPARE(stock.size(), 1);
    QCOMPARE(stock.first().first().toJsonObject(), QJsonObject());
    QCOMPARE(refreshes.at(0).first().toJsonObject(), QJsonObject());
    QCOMPARE(refreshes.at(1).first().toJsonObject(), QJsonObject());
    QCOMPARE(refreshes.at(2).first().toJsonObject(), last);
}

TESSARO_TEST(TestSocketRealtimeService)
#include "tst_socket_realtime_service.moc"
