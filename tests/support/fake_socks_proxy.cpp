/*
 * A SOCKS5 proxy for tests that listens on a loopback port and, for each client, answers the
 * greeting with "no authentication" and then reads one connect request. After the request it
 * either answers "host unreachable" and closes, or opens a connection to the target port and
 * passes bytes both ways. A client's progress is kept in its "stage" and "buffer" properties
 * between reads. Once relaying starts, onReadyRead stops getting that client's reads and relay's
 * handlers take over.
 */
#include "support/fake_socks_proxy.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace tessaro::test {

namespace {

constexpr char socksVersion = 0x05;
constexpr char noAuthentication = 0x00;
constexpr char succeeded = 0x00;
constexpr char hostUnreachable = 0x04;

// A reply to a connect request, naming an IPv4 address of zeros as the bound one.
QByteArray requestReply(char status)
{
    // Ten bytes: version, status, a reserved zero, address type 1 (IPv4), four address bytes, two
    // port bytes.
    return QByteArray{"\x05", 1} + status + QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

// The length of a complete connect request at the start of `buffer`; 0 while it is
// not complete.
qsizetype requestLength(const QByteArray &buffer)
{
    // Version, command, reserved byte and address type come first; byte 4 must be there too, since
    // a name's length sits in it.
    if (buffer.size() < 5)
        return 0;
    qsizetype address = 0;
    switch (buffer.at(3)) {
    case 0x01:
        address = 4;
        break;
    case 0x04:
        address = 16;
        break;
    default:
        // A host name is one length byte and then that many bytes, so a 12-byte name takes 13.
        address = 1 + quint8(buffer.at(4));
        break;
    }
    // Header, address and a two-byte port: an IPv4 request is 4 + 4 + 2 = 10 bytes.
    const qsizetype length = 4 + address + 2;
    return buffer.size() >= length ? length : 0;
}

} // namespace

FakeSocksProxy::FakeSocksProxy(quint16 targetPort, QObject *parent)
    : QObject(parent)
    , _targetPort(targetPort)
{
    connect(&_server, &QTcpServer::newConnection, this, &FakeSocksProxy::onNewConnection);
    // Port 0 lets the system pick a free port, which port() then reports.
    _server.listen(QHostAddress::LocalHost, 0);
}

FakeSocksProxy::~FakeSocksProxy()
{
    _server.close();
    // Clients already deleted after disconnecting are null here and skipped.
    for (const QPointer<QTcpSocket> &socket : std::as_const(_sockets)) {
        if (socket)
            socket->abort();
    }
}

void FakeSocksProxy::onNewConnection()
{
    while (QTcpSocket *client = _server.nextPendingConnection()) {
        // Parented to the proxy so a client still open is deleted with it.
        client->setParent(this);
        _sockets.append(client);
        client->setProperty("stage", 0);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
}

void FakeSocksProxy::onReadyRead(QTcpSocket *client)
{
    QByteArray buffer = client->property("buffer").toByteArray() + client->readAll();
    int stage = client->property("stage").toInt();
    if (stage == 0) {
        // The greeting: version, count of methods, the methods.
        if (buffer.size() < 2 || buffer.size() < 2 + quint8(buffer.at(1))) {
            client->setProperty("buffer", buffer);
            return;
        }
        buffer.remove(0, 2 + quint8(buffer.at(1)));
        client->write(QByteArray{&socksVersion, 1} + noAuthentication);
        // Falls through so that a request arriving in the same read is handled at once.
        stage = 1;
    }
    if (stage == 1) {
        const qsizetype length = requestLength(buffer);
        if (length == 0) {
            client->setProperty("stage", stage);
            client->setProperty("buffer", buffer);
            return;
        }
        buffer.remove(0, length);
        if (_hostLost) {
            ++_refused;
            client->write(requestReply(hostUnreachable));
            client->disconnectFromHost();
            return;
        }
        client->setProperty("stage", 2);
        client->setProperty("buffer", buffer);
        relay(client);
    }
}

void FakeSocksProxy::relay(QTcpSocket *client)
{
    // Later bytes are payload, not requests; until upstream connects they wait in the client
    // socket and are read when it does.
    disconnect(client, &QTcpSocket::readyRead, this, nullptr);
    // A child of the client, so it goes when the client is deleted.
    auto *upstream = new QTcpSocket(client);
    connect(upstream, &QTcpSocket::connected, client, [client, upstream] {
        client->write(requestReply(succeeded));
        // Bytes that followed the request in the read that completed it.
        const QByteArray early = client->property("buffer").toByteArray();
        if (!early.isEmpty())
            upstream->write(early);
        upstream->write(client->readAll());
        connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
            if (upstream->state() == QAbstractSocket::ConnectedState)
                upstream->write(client->readAll());
        });
    });
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] {
        if (client->state() == QAbstractSocket::ConnectedState)
            client->write(upstream->readAll());
    });
    // A connection that ends on one side ends on the other, once what came before the
    // end is passed on: a server that drops the connection drops it for the client too.
    const auto closeClient = [client, upstream] {
        if (client->state() != QAbstractSocket::ConnectedState)
            return;
        if (upstream->bytesAvailable() > 0)
            client->write(upstream->readAll());
        client->disconnectFromHost();
    };
    connect(upstream, &QTcpSocket::disconnected, client, closeClient);
    connect(upstream, &QTcpSocket::errorOccurred, client,
            [client, closeClient](QAbstractSocket::SocketError error) {
                // A target that cannot be reached aborts the client with no SOCKS reply at all.
                if (error == QAbstractSocket::RemoteHostClosedError)
                    closeClient();
                else
                    client->abort();
            });
    connect(client, &QTcpSocket::disconnected, upstream, [upstream] { upstream->disconnectFromHost(); });
    upstream->connectToHost(QHostAddress::LocalHost, _targetPort);
}

} // namespace tessaro::test
