/*
 * Runs a scripted HTTP/1.1 server on loopback for tests. Bytes from each accepted socket collect
 * in `_buffers` until a request's headers and its Content-Length body are complete; the request is
 * then recorded, announced through requestReceived, and given a reply chosen by replyFor().
 * answer() sends it at once, after a timer, or once its gate opens, and replies of
 * `_offThreadFrom` bytes or more are written from the `_writer` thread. Setting `_stopped` through
 * stop() makes onReadyRead() and answer() drop everything that arrives or is still waiting from
 * then on.
 */
#include "support/fake_http_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace tessaro::test {

namespace {

// The method is upper-cased, so "get" and "GET" share a route: ("post", "/bills") keys as "POST
// /bills". replyFor() passes the decoded path without its query, so requests that differ only in
// their query share a route.
QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

// A status not listed gets the phrase "Status"; the status line still carries the number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// The first pair with the key wins; a missing key gives an empty string, the same as a key present
// with an empty value.
QString RecordedRequest::queryValue(const QString &key) const
{
    for (const auto &[k, v] : query) {
        if (k == key)
            return v;
    }
    return {};
}

// Wrapping the body in brackets lets a bare scalar such as 42 parse; an empty body becomes "[]",
// whose element 0 is Undefined, and so is any body that does not parse.
QJsonValue RecordedRequest::json() const
{
    const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]");
    return document.isArray() ? document.array().at(0) : QJsonValue(QJsonValue::Undefined);
}

FakeReply FakeReply::json(int status, const QJsonValue &body)
{
    FakeReply reply;
    reply.status = status;
    if (body.isObject())
        reply.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        reply.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A scalar cannot be a document's top level, so it is written inside an array and the
        // brackets are cut off: 5 becomes "[5]", then "5".
        const QByteArray wrapped = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
        reply.body = wrapped.mid(1, wrapped.size() - 2);
    }
    return reply;
}

FakeReply FakeReply::text(int status, const QByteArray &body)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = "text/plain";
    return reply;
}

FakeReply FakeReply::redirect(int status, const QString &location)
{
    FakeReply reply;
    reply.status = status;
    reply.contentType = "text/plain";
    reply.headers.append({"Location", location.toUtf8()});
    return reply;
}

FakeReply FakeReply::drop()
{
    FakeReply reply;
    reply.action = Action::Drop;
    return reply;
}

FakeReply FakeReply::dropAndRefuse()
{
    FakeReply reply;
    reply.action = Action::DropAndRefuse;
    return reply;
}

FakeReply FakeReply::silence()
{
    FakeReply reply;
    reply.action = Action::Silence;
    return reply;
}

// Returns a changed copy and leaves this reply as it was, so one scripted reply can serve as the
// base for several.
FakeReply FakeReply::after(int ms) const
{
    FakeReply copy = *this;
    copy.delayMs = ms;
    return copy;
}

FakeReply FakeReply::heldBy(std::shared_ptr<FakeReplyGate> held) const
{
    FakeReply copy = *this;
    copy.gate = std::move(held);
    return copy;
}

FakeHttpServer::FakeHttpServer(QObject *parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port; `_port` keeps it so that reopen() can ask for the
    // same one.
    _server.listen(QHostAddress::LocalHost, 0);
    _port = _server.serverPort();
}

FakeHttpServer::~FakeHttpServer()
{
    // The writer thread is stopped and joined before the QThread member is destroyed, since a
    // running QThread must not be destroyed.
    close();
    _writer.quit();
    _writer.wait();
}

QString FakeHttpServer::baseUrl(const QString &prefix) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(prefix);
}

void FakeHttpServer::enqueue(const QByteArray &method, const QString &path, FakeReply reply)
{
    _routes[routeKey(method, path)].oneShot.append(std::move(reply));
}

void FakeHttpServer::setReply(const QByteArray &method, const QString &path, FakeReply reply)
{
    _routes[routeKey(method, path)].standing = std::move(reply);
}

void FakeHttpServer::setHandler(const QByteArray &method, const QString &path, Handler handler)
{
    _routes[routeKey(method, path)].handler = std::move(handler);
}

RecordedRequests FakeHttpServer::requestsTo(const QByteArray &method, const QString &path) const
{
    RecordedRequests matching;
    for (const auto &request : _requests) {
        // The method is upper-cased to match the stored one; the path must equal the decoded path
        // exactly.
        if (request.method == method.toUpper() && request.path == path)
            matching.append(request);
    }
    return matching;
}

bool FakeHttpServer::waitForRequests(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Counts every request received since the last clearRequests(), whatever its route.
    while (_requests.size() < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return _requests.size() >= count;
}

// Leaves `_stopped` as it is, so reopen() can listen again after this.
void FakeHttpServer::close()
{
    _server.close();
    for (const auto &socket : std::as_const(_sockets)) {
        if (socket)
            socket->abort();
    }
    _sockets.clear();
    _buffers.clear();
}

void FakeHttpServer::stop()
{
    _stopped = true;
    _server.close();
    for (const auto &socket : std::as_const(_sockets)) {
        // A socket closing is one whose reply is written and on its way out.
        if (socket && socket->state() != QAbstractSocket::ClosingState)
            socket->abort();
    }
}

bool FakeHttpServer::reopen()
{
    // Once stop() has run this is always false, and so is a port that another socket has taken
    // meanwhile.
    return !_stopped && (_server.isListening() || _server.listen(QHostAddress::LocalHost, _port));
}

void FakeHttpServer::onNewConnection()
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    // Parenting the socket to the server deletes it with the server; its buffer goes when it is
    // destroyed.
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        _sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { _buffers.remove(socket); });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket *socket)
{
    // After stop() nothing is parsed or recorded, so no handler runs against a fixture being torn
    // down.
    if (_stopped) {
        socket->abort();
        return;
    }
    QByteArray &buffer = _buffers[socket];
    buffer += socket->readAll();
    // Loops so that several requests in one buffer are each handled: with the header end at offset
    // 100 and Content-Length 20, 124 bytes must be buffered before the request is taken out.
    for (;;) {
        const auto headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        RecordedRequest request;
        request.method = requestLine.value(0);
        // The dummy scheme and host let QUrl split the request target into its path and query.
        const QUrl target = QUrl::fromEncoded("http://fake" + requestLine.value(1));
        request.path = target.path(QUrl::FullyDecoded);
        request.encodedPath = target.path(QUrl::FullyEncoded);
        for (const auto &[key, value] : QUrlQuery(target).queryItems(QUrl::FullyDecoded))
            request.query.append({key, value});
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const auto colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A request without Content-Length counts as having no body.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);

        _requests.append(request);
        emit requestReceived(request);
        const FakeReply reply = replyFor(request);
        QPointer<QTcpSocket> guarded(socket);
        // A gate that is already open falls through to the delay or to an immediate answer. The
        // copy sent on release has no gate, and the connection is single-shot so that one opening
        // sends the reply only once.
        if (reply.gate && !reply.gate->isOpen()) {
            ++_delayedReplies;
            FakeReply released = reply;
            released.gate.reset();
            connect(
                reply.gate.get(), &FakeReplyGate::opened, this,
                [this, guarded, released] {
                    --_delayedReplies;
                    if (guarded)
                        answer(guarded, released);
                },
                Qt::SingleShotConnection);
        } else if (reply.delayMs > 0) {
            ++_delayedReplies;
            QTimer::singleShot(reply.delayMs, this, [this, guarded, reply] {
                --_delayedReplies;
                if (guarded)
                    answer(guarded, reply);
            });
        } else {
            answer(socket, reply);
        }
        // Stops parsing this buffer once the socket has been destroyed.
        if (!guarded)
            return;
    }
}

FakeReply FakeHttpServer::replyFor(const RecordedRequest &request)
{
    // The order is one-shot replies first, then the handler, then the standing reply; the 404
    // names the method and path so that an unscripted call shows up in the failure.
    auto route = _routes.find(routeKey(request.method, request.path));
    if (route != _routes.end()) {
        if (!route->oneShot.isEmpty())
            return route->oneShot.takeFirst();
        if (route->handler)
            return route->handler(request);
        if (route->standing)
            return *route->standing;
    }
    return FakeReply::json(404, QJsonObject{{QStringLiteral("message"),
                                             QStringLiteral("No fake reply for %1 %2")
                                                 .arg(QString::fromLatin1(request.method), request.path)}});
}

void FakeHttpServer::answer(QTcpSocket *socket, const FakeReply &reply)
{
    // Checked here as well because delayed and gated replies call this after stop() may have run.
    if (_stopped)
        return;
    switch (reply.action) {
    case FakeReply::Action::Drop:
        socket->abort();
        return;
    case FakeReply::Action::DropAndRefuse:
        // Refused first: the client's next connection must find nobody listening.
        stopListening();
        socket->abort();
        return;
    case FakeReply::Action::Silence:
        return;
    case FakeReply::Action::Respond:
        break;
    }
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // Every reply closes its connection, so each request needs a connection of its own.
    head += "Connection: close\r\n\r\n";
    // `_offThreadFrom` starts at -1, which keeps all replies on the server's thread until
    // writeRepliesOffThreadFrom() is called.
    if (_offThreadFrom >= 0 && reply.body.size() >= _offThreadFrom) {
        answerOffThread(socket, head, reply.body);
        return;
    }
    // disconnectFromHost() waits for the written bytes to go out before closing.
    socket->write(head + reply.body);
    socket->disconnectFromHost();
}

void FakeHttpServer::answerOffThread(QTcpSocket *socket, const QByteArray &head, const QByteArray &body)
{
    // The connection closes after this reply, so nothing more is read from it here: the
    // socket goes over to the writer thread whole and is no longer this server's to
    // abort. Its entry in `_buffers` goes when it is destroyed, as for any other.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // Removed from `_sockets` so that close() and stop() no longer abort it.
    _sockets.removeAll(QPointer<QTcpSocket>(socket));
    // moveToThread() fails for an object that has a parent, so the parent is cleared first.
    socket->setParent(nullptr);
    if (!_writer.isRunning())
        _writer.start();
    socket->moveToThread(&_writer);
    // A socket still alive when the writer thread finishes is deleted on it.
    connect(&_writer, &QThread::finished, socket, &QObject::deleteLater);
    // Queued to the socket's new thread, so the writes run there and not on the server's thread.
    QMetaObject::invokeMethod(socket, [socket, head, body] {
        socket->write(head);
        socket->write(body);
        socket->disconnectFromHost();
    });
}

} // namespace tessaro::test
