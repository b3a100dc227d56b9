#include <chrono>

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
    void doesNotOpenWithoutAnAddress();
    void givesUpAfterTheLastAttempt();
};

void TestSocketIoClient::derivesTheWebSocketAddress_data()
{
    QTest::addColumn<QString>("socketUrl");
    QTest::addColumn<QString>("webSocketUrl");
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
    QTest::newRow("query kept") << "http://h:3000?region=south"
                                << "ws://h:3000/socket.io/?region=south&EIO=4&transport=websocket";
    QTest::newRow("blanks around") << "  http://h:3000  "
                                   << "ws://h:3000/socket.io/?EIO=4&transport=websocket";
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
    QCOMPARE(url.isValid() ? url.toString() : QString(), webSocketUrl);
}

void TestSocketIoClient::doesNotOpenWithoutAnAddress()
{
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
    probe.close();

    SocketIoClient::Options options;
    options.reconnectionDelay = std::chrono::milliseconds(10);
    options.reconnectionAttempts = 3;
    SocketIoClient client(QStringLiteral("http://127.0.0.1:%1").arg(port), options);
    QSignalSpy failed(&client, &SocketIoClient::reconnectFailed);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    client.open();
    QVERIFY(client.isActive());
    QVERIFY(failed.wait(5000));
    QVERIFY(!client.isActive());
    QCOMPARE(connected.size(), 0);
    QTest::qWait(100);
    QCOMPARE(failed.size(), 1);
}

TESSARO_TEST(TestSocketIoClient)
#include "tst_socket_io_client.moc"
