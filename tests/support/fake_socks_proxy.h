#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

namespace tessaro::test {

// A SOCKS5 proxy on a free loopback port for tests, which relays every connection it
// is asked for, whatever host it names, to one port on this machine (a fake server),
// until told that the host is unknown: from then on it answers every new connection
// "host unreachable", as a proxy whose name lookup fails does. Set as Qt's application
// proxy it carries the requests to a host name that is no loopback address (Qt sends
// those to loopback addresses past any proxy).
class FakeSocksProxy : public QObject
{
    Q_OBJECT

public:
    explicit FakeSocksProxy(quint16 targetPort, QObject *parent = nullptr);
    ~FakeSocksProxy() override;

    quint16 port() const { return _server.serverPort(); }
    // Every connection asked for from now on fails with "host unreachable"; those
    // relayed already go on.
    void loseTheHost() { _hostLost = true; }
    void findTheHost() { _hostLost = false; }
    int refusedConnections() const { return _refused; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *client);
    void relay(QTcpSocket *client);

    QTcpServer _server;
    quint16 _targetPort;
    bool _hostLost = false;
    int _refused = 0;
    QList<QPointer<QTcpSocket>> _sockets;
};

} // namespace tessaro::test
