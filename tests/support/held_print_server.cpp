/*
 * A relay for tests that stands between clients and an upstream host:port, passing requests on at
 * once but holding upstream's answers back until released. HeldPrintServer runs a HeldAnswersRelay
 * on its own thread, waits for it to listen, and forwards calls to it through invokeMethod. The
 * first request on any connection starts one single-shot timer that releases after holdMs, unless
 * release() comes earlier. Two atomics owned by HeldPrintServer carry the request count and the
 * released flag across threads. Once goSilent has run, no release takes effect and answers stay
 * held.
 */
#include "support/held_print_server.h"

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>

namespace tessaro::test {

// Lives on the server's thread: every socket it makes is that thread's.
class HeldAnswersRelay : public QObject
{
public:
    HeldAnswersRelay(QString upstreamHost, quint16 upstreamPort, int holdMs, std::atomic_int &requests,
                     std::atomic_bool &released)
        : _upstreamHost(std::move(upstreamHost))
        , _upstreamPort(upstreamPort)
        , _holdMs(holdMs)
        , _requests(requests)
        , _released(released)
    {}

    // Returns 0 when it cannot listen, which server() turns into an empty string.
    quint16 listen()
    {
        _server = new QTcpServer(this);
        if (!_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = _server->nextPendingConnection())
                relay(client);
        });
        return _server->serverPort();
    }

    // Flushes what each client was kept from. It then closes clients whose upstream ended while
    // held, since the disconnected handler skipped them then.
    void release()
    {
        if (_silent)
            return;
        _released.store(true);
        for (const Pair &pair : std::as_const(_pairs)) {
            // A client deleted after disconnecting is null here; the shared buffer itself stays
            // valid.
            if (pair.client && !pair.held->isEmpty()) {
                pair.client->write(*pair.held);
                pair.held->clear();
            }
            if (pair.client && pair.upstream && pair.upstream->state() == QAbstractSocket::UnconnectedState)
                pair.client->disconnectFromHost();
        }
    }

    // Every later release, including the timer's, returns at once.
    void goSilent()
    {
        _silent = true;
        _released.store(false);
    }

private:
    struct Pair
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> upstream;
        std::shared_ptr<QByteArray> held;
    };

    void relay(QTcpSocket *client)
    {
        // Both sockets are children of the relay, so they belong to its thread.
        auto *upstream = new QTcpSocket(this);
        client->setParent(this);
        auto held = std::make_shared<QByteArray>();
        _pairs.append(Pair{client, upstream, held});
        connect(client, &QTcpSocket::readyRead, this, [this, client, upstream] {
            // Counts clients that sent something, not reads: later reads on the same client add
            // nothing.
            if (!client->property("asked").toBool()) {
                client->setProperty("asked", true);
                _requests.fetch_add(1);
                // One timer for the relay's whole life: later requests do not restart it.
                if (!_timer) {
                    _timer = new QTimer(this);
                    _timer->setSingleShot(true);
                    connect(_timer, &QTimer::timeout, this, &HeldAnswersRelay::release);
                    _timer->start(_holdMs);
                }
            }
            upstream->write(client->readAll());
        });
        connect(upstream, &QTcpSocket::readyRead, this, [this, client, upstream, held] {
            const QByteArray answer = upstream->readAll();
            if (_released.load())
                client->write(answer);
            else
                held->append(answer);
        });
        // Before release, an upstream close leaves the client open, so it still gets the held
        // answer.
        connect(upstream, &QTcpSocket::disconnected, this, [this, client, held] {
            if (_released.load() && held->isEmpty())
                client->disconnectFromHost();
        });
        connect(client, &QTcpSocket::disconnected, this, [client, upstream] {
            upstream->disconnectFromHost();
            client->deleteLater();
            upstream->deleteLater();
        });
        upstream->connectToHost(_upstreamHost, _upstreamPort);
    }

    QString _upstreamHost;
    quint16 _upstreamPort;
    int _holdMs;
    std::atomic_int &_requests;
    std::atomic_bool &_released;
    QTcpServer *_server = nullptr;
    QTimer *_timer = nullptr;
    bool _silent = false;
    QList<Pair> _pairs;
};

HeldPrintServer::HeldPrintServer(const QString &upstream, int holdMs)
{
    const qsizetype colon = upstream.lastIndexOf(QLatin1Char(':'));
    _relay = new HeldAnswersRelay(upstream.left(colon), quint16(upstream.mid(colon + 1).toUInt()), holdMs,
                                  _requests, _released);
    // Moved before the thread starts.
    _relay->moveToThread(&_thread);
    _thread.start();
    // Blocking, so _port is set before the constructor returns and server() can be read.
    QMetaObject::invokeMethod(
        _relay, [this] { _port = _relay->listen(); }, Qt::BlockingQueuedConnection);
}

// The sockets belong to the relay's thread, so they are deleted there before the thread stops.
HeldPrintServer::~HeldPrintServer()
{
    // The relay and its sockets go on their own thread.
    QMetaObject::invokeMethod(
        _relay, [relay = _relay] { delete relay; }, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
}

QString HeldPrintServer::server() const
{
    return _port == 0 ? QString() : QStringLiteral("127.0.0.1:") + QString::number(_port);
}

void HeldPrintServer::release()
{
    // Queued and not blocking: answers may still be held when this returns.
    QMetaObject::invokeMethod(
        _relay, [relay = _relay] { relay->release(); }, Qt::QueuedConnection);
}

void HeldPrintServer::goSilent()
{
    // Silent before the caller goes on to ask anything.
    QMetaObject::invokeMethod(
        _relay, [relay = _relay] { relay->goSilent(); }, Qt::BlockingQueuedConnection);
}

} // namespace tessaro::test
