#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QThread>

#include "support/await_limit.h"

class QTcpSocket;

namespace tessaro::test {

// One request as the fake server received it.
struct RecordedRequest
{
    QByteArray method;
    QString path;                          // without the query
    QString encodedPath;                   // as sent: "%2F" stays apart from "/"
    QList<QPair<QString, QString>> query;  // decoded, in order
    QHash<QByteArray, QByteArray> headers; // names lower-cased
    QByteArray body;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
    QString queryValue(const QString &key) const;
    QJsonValue json() const;
};

// A snapshot of recorded requests. The accessors of one element copy it out when the
// list is a temporary, so `const RecordedRequest &r = server.requestsTo(...).last();`
// holds its own request instead of pointing into a list that is already gone.
class RecordedRequests : public QList<RecordedRequest>
{
public:
    RecordedRequests() = default;
    RecordedRequests(const QList<RecordedRequest> &requests)
        : QList<RecordedRequest>(requests)
    {}

    const RecordedRequest &first() const & { return constFirst(); }
    RecordedRequest first() const && { return constFirst(); }
    const RecordedRequest &last() const & { return constLast(); }
    RecordedRequest last() const && { return constLast(); }
    const RecordedRequest &front() const & { return constFirst(); }
    RecordedRequest front() const && { return constFirst(); }
    const RecordedRequest &back() const & { return constLast(); }
    RecordedRequest back() const && { return constLast(); }
    const RecordedRequest &at(qsizetype i) const & { return QList::at(i); }
    RecordedRequest at(qsizetype i) const && { return QList::at(i); }
    const RecordedRequest &operator[](qsizetype i) const & { return QList::at(i); }
    RecordedRequest operator[](qsizetype i) const && { return QList::at(i); }
    // The QList accessors that hand out references are hidden for the same reason.
    const RecordedRequest &constFirst() const & { return QList::constFirst(); }
    RecordedRequest constFirst() const && { return QList::constFirst(); }
    const RecordedRequest &constLast() const & { return QList::constLast(); }
    RecordedRequest constLast() const && { return QList::constLast(); }
};

// Holds back the replies given to it until the test opens it, so that a test decides
// the order in which answers arrive instead of racing a timer against a loaded machine.
class FakeReplyGate : public QObject
{
    Q_OBJECT

public:
    bool isOpen() const { return _open; }
    void open()
    {
        _open = true;
        emit opened();
    }

signals:
    void opened();

private:
    bool _open = false;
};

// What the fake server does with a request.
struct FakeReply
{
    enum class Action {
        Respond,
        Drop,    // close the connection without a reply
        Silence, // keep the connection open and never answer
        // Stop listening, then close the connection without a reply: a server (or its
        // gateway) going down right after it read the request. New connections are
        // refused until reopen().
        DropAndRefuse,
    };

    Action action = Action::Respond;
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;
    std::shared_ptr<FakeReplyGate> gate;
    // Further response headers, as sent.
    QList<QPair<QByteArray, QByteArray>> headers;

    static FakeReply json(int status, const QJsonValue &body);
    static FakeReply text(int status, const QByteArray &body);
    // A redirect (301, 302, 303, 307, 308) to `location`.
    static FakeReply redirect(int status, const QString &location);
    static FakeReply drop();
    static FakeReply dropAndRefuse();
    static FakeReply silence();
    FakeReply after(int ms) const;
    // Sent only once `gate` is open.
    FakeReply heldBy(std::shared_ptr<FakeReplyGate> gate) const;
};

// An HTTP/1.1 server on a free loopback port for tests: records every request and
// answers from a script. One-shot replies are used first, in order, per method and
// path; then the route's standing reply or handler; a request nobody scripted gets 404.
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<FakeReply(const RecordedRequest &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    quint16 port() const { return _server.serverPort(); }
    // "http://127.0.0.1:<port>" followed by `prefix`.
    QString baseUrl(const QString &prefix = QStringLiteral("/api/v1")) const;

    void enqueue(const QByteArray &method, const QString &path, FakeReply reply);
    void setReply(const QByteArray &method, const QString &path, FakeReply reply);
    void setHandler(const QByteArray &method, const QString &path, Handler handler);

    // Both return snapshots: requests arriving later do not change them, and an element
    // taken from them stays valid (see RecordedRequests).
    RecordedRequests requests() const { return _requests; }
    RecordedRequests requestsTo(const QByteArray &method, const QString &path) const;
    // Spins the event loop until `count` requests arrived in all, or the time is up.
    bool waitForRequests(int count, int timeoutMs = defaultAwaitMs);
    void clearRequests() { _requests.clear(); }
    // Replies held back by after() or a gate that are not sent yet. Once the server
    // stopped none is: it sends none of them, so a drain has nothing to wait for.
    int delayedReplies() const { return _stopped ? 0 : _delayedReplies; }

    // Writes every reply body of `bytes` or more from a thread of its own instead of the
    // thread the server lives on, so that a benchmark timing the client's thread counts
    // the client's work alone and not the server pushing megabytes into the socket.
    void writeRepliesOffThreadFrom(qsizetype bytes) { _offThreadFrom = bytes; }

    // Stops listening and closes every open connection (a server that went away).
    void close();
    // Stops listening only: the open connections carry on, new ones are refused.
    void stopListening() { _server.close(); }
    // Ends the server's part in a test, first thing as its fixture is torn down: stops
    // listening, lets the replies already written reach the client, and drops every
    // request not yet answered (held back, silenced, or arriving from now on) without
    // running its handler. Handlers read the fixture's members, which are destroyed
    // next. reopen() does not undo it.
    void stop();
    bool isStopped() const { return _stopped; }
    // Listens again on the same port after close() (the server came back); false when
    // the port cannot be had again.
    bool reopen();

signals:
    void requestReceived(const tessaro::test::RecordedRequest &request);

private:
    struct Route
    {
        QList<FakeReply> oneShot;
        std::optional<FakeReply> standing;
        Handler handler;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    FakeReply replyFor(const RecordedRequest &request);
    void answer(QTcpSocket *socket, const FakeReply &reply);
    void answerOffThread(QTcpSocket *socket, const QByteArray &head, const QByteArray &body);

    QTcpServer _server;
    // The port first listened on, for reopen().
    quint16 _port = 0;
    QHash<QString, Route> _routes;
    QList<RecordedRequest> _requests;
    QHash<QTcpSocket *, QByteArray> _buffers;
    QList<QPointer<QTcpSocket>> _sockets;
    int _delayedReplies = 0;
    qsizetype _offThreadFrom = -1;
    bool _stopped = false;
    QThread _writer;
};

} // namespace tessaro::test

// Replies are columns of many QtTest data tables; declared here once, so that the test
// files of one folder can be compiled as one.
Q_DECLARE_METATYPE(tessaro::test::FakeReply)
