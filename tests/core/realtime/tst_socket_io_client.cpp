/*
 * Checks SocketIoClient without any socket.io server. Two table tests feed its static helpers:
 * webSocketUrl, which turns the configured socket URL into the engine.io WebSocket address or an
 * invalid QUrl, and pingDeadline, which turns the open packet's handshake into the watchdog's
 * deadline in milliseconds. Two more tests open a client on an address it cannot use: one with no
 * usable address at all, and one on a port that refuses, checking that the client stops after its
 * set number of attempts and says so once.
 */
#include <chrono>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "core/realtime/socket_io_client.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestSocketIoClient : public QObject
{
    Q_OBJECT

private slots:
    void derivesTheWebSocketAddress_data();
    void derivesTheWebSocketAddress();
    void boundsThePingDeadline_data();
    void boundsThePingDeadline();
    void doesNotOpenWithoutAnAddress();
    void givesUpAfterTheLastAttempt();
};

void TestSocketIoClient::derivesTheWebSocketAddress_data()
{
    QTest::addColumn<QString>("socketUrl");
    QTest::addColumn<QString>("webSocketUrl");
    // http maps to ws and https to wss; the socket.io path and EIO=4&transport=websocket are
    // added.
    QTest::newRow("http") << "http://localhost:3000"
                          << "ws://localhost:3000/socket.io/?EIO=4&transport=websocket";
    QTest::newRow("https") << "https://rt.example.com"
                           << "wss://rt.example.com/socket.io/?EIO=4&transport=websocket";
    QTest::newRow("upper-case scheme") << "HTTPS://rt.example.com:8443"
                                       << "wss://rt.example.com:8443/socket.io/?EIO=4&transport=websocket";
    QTest::newRow("trailing slash") << "http://127.0.0.1:3000/"
                                    << "ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket";
    QTest::newRow("ws kept") << "ws://10.0.0.5:3000"
                             << "ws://10.0.0.5:3000/socket.io/?EIO=4&transport=websocket";
    QTest::newRow("wss kept") << "wss://rt.example.com"
                              << "wss://rt.example.com/socket.io/?EIO=4&transport=websocket";
    // An existing query is kept, and the engine.io parameters are appended after it.
    QTest::newRow("query kept") << "http://h:3000?region=south"
                                << "ws://h:3000/socket.io/?region=south&EIO=4&transport=websocket";
    QTest::newRow("blanks around") << "  http://h:3000  "
                                   << "ws://h:3000/socket.io/?EIO=4&transport=websocket";
    // Each row from here on has no usable scheme or host, so the helper returns an invalid URL.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no scheme") << "localhost:3000"
                               << "";
    QTest::newRow("other scheme") << "ftp://h:3000"
                                  << "";
    QTest::newRow("no host") << "http://"
                             << "";
}

void TestSocketIoClient::derivesTheWebSocketAddress()
{
    QFETCH(QString, socketUrl);
    QFETCH(QString, webSocketUrl);
    const QUrl url = SocketIoClient::webSocketUrl(socketUrl);
    // An invalid URL is read as an empty string, so the rejected rows compare equal to "".
    QCOMPARE(url.isValid() ? url.toString() : QString(), webSocketUrl);
}

void TestSocketIoClient::boundsThePingDeadline_data()
{
    // The handshake as the open packet carries it, and the watchdog's deadline in ms.
    QTest::addColumn<QByteArray>("handshake");
    QTest::addColumn<qint64>("deadline");
    // The deadline is pingInterval plus pingTimeout, and any row the helper rejects gets this
    // fallback instead.
    const qint64 fallback = 45000;
    QTest::newRow("server's values") << QByteArray(R"({"pingInterval":25000,"pingTimeout":20000})")
                                     << fallback;
    // Example: 10000 + 5000 gives 15000.
    QTest::newRow("short values") << QByteArray(R"({"pingInterval":10000,"pingTimeout":5000})")
                                  << qint64(15000);
    QTest::newRow("left out") << QByteArray(R"({"sid":"abc"})") << fallback;
    // 5000 plus the missing pingTimeout gives 25000, so the absent value counts as 20000.
    QTest::newRow("one left out") << QByteArray(R"({"pingInterval":5000})") << qint64(25000);
    QTest::newRow("not JSON") << QByteArray("{pingInterval") << fallback;
    // Sums that overflow, or that would not fit in 32 bits or an int, fall back rather than wrap.
    QTest::newRow("sum overflows 64 bits")
        << QByteArray(R"({"pingInterval":9223372036854775807,"pingTimeout":20000})") << fallback;
    QTest::newRow("beyond 32 bits") << QByteArray(R"({"pingInterval":4294967296,"pingTimeout":1})")
                                    << fallback;
    QTest::newRow("sum beyond int") << QByteArray(R"({"pingInterval":2147483000,"pingTimeout":1000})")
                                    << fallback;
    QTest::newRow("negative interval")
        << QByteArray(R"({"pingInterval":-1,"pingTimeout":20000})") << fallback;
    QTest::newRow("negative sum") << QByteArray(R"({"pingInterval":-50000,"pingTimeout":20000})") << fallback;
    // Values that are not whole numbers, including a quoted number and a huge exponent, fall back.
    QTest::newRow("fraction") << QByteArray(R"({"pingInterval":2500.5,"pingTimeout":2000})") << fallback;
    QTest::newRow("text") << QByteArray(R"({"pingInterval":"25000","pingTimeout":20000})") << fallback;
    QTest::newRow("exponent") << QByteArray(R"({"pingInterval":1e300,"pingTimeout":20000})") << fallback;
    QTest::newRow("both zero") << QByteArray(R"({"pingInterval":0,"pingTimeout":0})") << fallback;
    QTest::newRow("just below 1 s") << QByteArray(R"({"pingInterval":500,"pingTimeout":499})") << fallback;
    // The accepted range runs from 1000 to 600000 inclusive: 999 falls back, 1000 and 600000 are
    // kept, and 600001 falls back.
    QTest::newRow("1 s") << QByteArray(R"({"pingInterval":0,"pingTimeout":1000})") << qint64(1000);
    QTest::newRow("10 min") << QByteArray(R"({"pingInterval":540000,"pingTimeout":60000})") << qint64(600000);
    QTest::newRow("just above 10 min")
        << QByteArray(R"({"pingInterval":540000,"pingTimeout":60001})") << fallback;
}

void TestSocketIoClient::boundsThePingDeadline()
{
    QFETCH(QByteArray, handshake);
    QFETCH(qint64, deadline);
    // Text that is not JSON yields an empty object here, which behaves like a handshake with both
    // values left out.
    const QJsonObject object = QJsonDocument::fromJson(handshake).object();
    QCOMPARE(SocketIoClient::pingDeadline(object).count(), deadline);
}

void TestSocketIoClient::doesNotOpenWithoutAnAddress()
{
    // The text has no scheme, so no WebSocket address can be derived. The client never becomes
    // active and refuses to emit.
    SocketIoClient client(QStringLiteral("not an address"), {});
    client.open();
    QVERIFY(!client.isActive());
    QVERIFY(!client.emitEvent(QStringLiteral("join-tenant"), {QStringLiteral("1")}));
}

void TestSocketIoClient::givesUpAfterTheLastAttempt()
{
    // A loopback port nobody listens on refuses every attempt at once.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    // Closing the probe leaves a port just picked by the system with nothing listening on it.
    probe.close();

    SocketIoClient::Options options;
    // A 10 ms delay keeps all three attempts well inside the 15 s wait below.
    options.reconnectionDelay = std::chrono::milliseconds(10);
    options.reconnectionAttempts = 3;
    SocketIoClient client(QStringLiteral("http://127.0.0.1:%1").arg(port), options);
    QSignalSpy failed(&client, &SocketIoClient::reconnectFailed);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    client.open();
    // The client counts as active while it is still attempting, before any connection exists.
    QVERIFY(client.isActive());
    QVERIFY(failed.wait(15000));
    QVERIFY(!client.isActive());
    QCOMPARE(connected.size(), 0);
    // The extra wait, ten times the reconnection delay, gives a second reconnectFailed time to
    // show up if the client kept trying.
    QTest::qWait(100);
    QCOMPARE(failed.size(), 1);
}

TESSARO_TEST(TestSocketIoClient)
#include "tst_socket_io_client.moc"
