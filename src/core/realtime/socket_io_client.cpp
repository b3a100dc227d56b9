#include "core/realtime/socket_io_client.h"

#include <cmath>
#include <optional>

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWebSocket>

namespace tessaro {

namespace {

// Engine.IO packet types (the first character of every WebSocket message).
constexpr QChar engineOpen = u'0';
constexpr QChar engineClose = u'1';
constexpr QChar enginePing = u'2';
constexpr QChar enginePong = u'3';
constexpr QChar engineMessage = u'4';

// Socket.IO packet types (the first character of an Engine.IO message).
constexpr QChar ioConnect = u'0';
constexpr QChar ioDisconnect = u'1';
constexpr QChar ioEvent = u'2';
constexpr QChar ioConnectError = u'4';

// The defaults of the Engine.IO server, used when its handshake leaves them out.
constexpr qint64 defaultPingInterval = 25000;
constexpr qint64 defaultPingTimeout = 20000;
// The range a ping deadline must fall in; QTimer takes no more than an int of
// milliseconds, and a deadline of a few milliseconds would drop every connection.
constexpr qint64 minPingDeadline = 1000;
constexpr qint64 maxPingDeadline = 10 * 60 * 1000;

// A handshake value as a whole number of milliseconds, at least 0 and at most
// maxPingDeadline (anything above cannot be part of a valid sum); none when it is not.
std::optional<qint64> pingMilliseconds(const QJsonValue &value, qint64 fallback)
{
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Checked as a double before any conversion: a huge JSON number has no qint64.
    if (!(number >= 0 && number <= double(maxPingDeadline)) || number != std::floor(number))
        return std::nullopt;
    return qint64(number);
}

// A closed connection that has not finished its closing handshake by then is dropped.
constexpr int closeGraceMs = 2000;

QString compactJson(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

struct IoPacket
{
    QChar type;
    QString nsp;
    QJsonDocument payload;
};

// "<type>[/<nsp>,][<ack id>][<json>]"; binary packets are not supported.
std::optional<IoPacket> parseIoPacket(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    IoPacket packet;
    packet.type = text.front();
    qsizetype at = 1;
    if (at < text.size() && text.at(at) == u'/') {
        const qsizetype comma = text.indexOf(u',', at);
        const qsizetype end = comma < 0 ? text.size() : comma;
        packet.nsp = text.mid(at, end - at).toString();
        at = comma < 0 ? text.size() : comma + 1;
    } else {
        packet.nsp = QStringLiteral("/");
    }
    while (at < text.size() && text.at(at).isDigit())
        ++at;
    if (at < text.size()) {
        QJsonParseError error;
        packet.payload = QJsonDocument::fromJson(text.mid(at).toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
    }
    return packet;
}

} // namespace

SocketIoClient::SocketIoClient(const QString &serverUrl, Options options, QObject *parent)
    : QObject(parent)
    , _url(webSocketUrl(serverUrl))
    , _options(std::move(options))
{
    _reconnectTimer.setSingleShot(true);
    _connectTimer.setSingleShot(true);
    _pingWatchdog.setSingleShot(true);
    connect(&_reconnectTimer, &QTimer::timeout, this, &SocketIoClient::startAttempt);
    connect(&_connectTimer, &QTimer::timeout, this, &SocketIoClient::connectionLost);
    connect(&_pingWatchdog, &QTimer::timeout, this, &SocketIoClient::connectionLost);
}

SocketIoClient::~SocketIoClient()
{
    close();
}

QUrl SocketIoClient::webSocketUrl(const QString &serverUrl)
{
    QUrl url(serverUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        url.setScheme(QStringLiteral("ws"));
    else if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        url.setScheme(QStringLiteral("wss"));
    else
        return {};
    if (!url.isValid() || url.host().isEmpty())
        return {};
    url.setPath(QStringLiteral("/socket.io/"));
    url.setFragment({});
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("EIO"));
    query.removeAllQueryItems(QStringLiteral("transport"));
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    url.setQuery(query);
    return url;
}

std::chrono::milliseconds SocketIoClient::pingDeadline(const QJsonObject &handshake)
{
    const auto interval =
        pingMilliseconds(handshake.value(QLatin1String("pingInterval")), defaultPingInterval);
    const auto timeout = pingMilliseconds(handshake.value(QLatin1String("pingTimeout")), defaultPingTimeout);
    if (interval && timeout) {
        const qint64 sum = *interval + *timeout;
        if (sum >= minPingDeadline && sum <= maxPingDeadline)
            return std::chrono::milliseconds(sum);
    }
    return std::chrono::milliseconds(defaultPingInterval + defaultPingTimeout);
}

void SocketIoClient::open()
{
    if (_state != State::Idle || !_url.isValid())
        return;
    _reconnectAttempts = 0;
    startAttempt();
}

void SocketIoClient::close()
{
    if (_state == State::Connected && _webSocket) {
        // Leaving the namespace first tells the server this was on purpose.
        send(QStringLiteral("41"));
        _webSocket->flush();
    }
    stop();
}

bool SocketIoClient::emitEvent(const QString &event, const QJsonArray &args)
{
    if (_state != State::Connected)
        return false;
    QJsonArray packet{event};
    for (const QJsonValue &arg : args)
        packet.append(arg);
    send(QStringLiteral("42") + compactJson(QJsonDocument(packet)));
    return true;
}

void SocketIoClient::startAttempt()
{
    dropWebSocket();
    _state = State::Connecting;
    _webSocket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(_webSocket, &QWebSocket::textMessageReceived, this, &SocketIoClient::onTextMessage);
    connect(_webSocket, &QWebSocket::disconnected, this, &SocketIoClient::connectionLost);
    connect(_webSocket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &SocketIoClient::connectionLost);
    _connectTimer.start(_options.connectTimeout);
    _webSocket->open(QNetworkRequest(_url));
}

void SocketIoClient::onTextMessage(const QString &message)
{
    if (message.isEmpty())
        return;
    onEnginePacket(message.front(), QStringView(message).mid(1));
}

void SocketIoClient::onEnginePacket(QChar type, QStringView data)
{
    if (type == engineOpen) {
        onHandshake(data);
    } else if (type == enginePing) {
        resetPingWatchdog();
        send(QString(enginePong));
    } else if (type == engineMessage) {
        onSocketIoPacket(data);
    } else if (type == engineClose) {
        connectionLost();
    }
    // Upgrade and noop packets belong to the polling transport, which is not used.
}

void SocketIoClient::onHandshake(QStringView data)
{
    const QJsonObject handshake = QJsonDocument::fromJson(data.toUtf8()).object();
    _pingDeadline = pingDeadline(handshake);
    resetPingWatchdog();

    const QJsonObject auth = _options.auth ? _options.auth() : QJsonObject();
    send(auth.isEmpty() ? QStringLiteral("40") : QStringLiteral("40") + compactJson(QJsonDocument(auth)));
}

void SocketIoClient::onSocketIoPacket(QStringView text)
{
    const std::optional<IoPacket> packet = parseIoPacket(text);
    if (!packet || packet->nsp != QLatin1String("/"))
        return;

    if (packet->type == ioConnect) {
        if (_state != State::Connecting)
            return;
        _connectTimer.stop();
        _state = State::Connected;
        _reconnectAttempts = 0;
        emit connected();
    } else if (packet->type == ioEvent) {
        const QJsonArray args = packet->payload.array();
        if (_state != State::Connected || args.isEmpty() || !args.first().isString())
            return;
        QJsonArray data = args;
        data.removeFirst();
        emit eventReceived(args.first().toString(), data);
    } else if (packet->type == ioConnectError) {
        const QJsonValue data =
            packet->payload.isObject() ? QJsonValue(packet->payload.object()) : QJsonValue();
        stop();
        emit connectError(data);
    } else if (packet->type == ioDisconnect) {
        // The server sent us away on purpose: coming back at once would be refused
        // alike, so the client stays out until it is opened again.
        const bool wasConnected = _state == State::Connected;
        stop();
        if (wasConnected)
            emit disconnected();
    }
}

void SocketIoClient::resetPingWatchdog()
{
    if (_pingDeadline.count() > 0)
        _pingWatchdog.start(_pingDeadline);
}

void SocketIoClient::send(const QString &text)
{
    if (_webSocket)
        _webSocket->sendTextMessage(text);
}

void SocketIoClient::connectionLost()
{
    if (_state == State::Idle || _state == State::WaitingToReconnect)
        return;
    const bool wasConnected = _state == State::Connected;
    dropWebSocket();
    _state = State::WaitingToReconnect;

    QPointer<SocketIoClient> self(this);
    if (wasConnected)
        emit disconnected();
    // A listener may have closed or deleted the client meanwhile.
    if (!self || _state != State::WaitingToReconnect)
        return;
    if (_reconnectAttempts >= _options.reconnectionAttempts) {
        _state = State::Idle;
        emit reconnectFailed();
        return;
    }
    ++_reconnectAttempts;
    _reconnectTimer.start(_options.reconnectionDelay);
}

void SocketIoClient::stop()
{
    _reconnectTimer.stop();
    _connectTimer.stop();
    _pingWatchdog.stop();
    _state = State::Idle;
    if (!_webSocket)
        return;
    // Closed from our side: let the closing handshake finish on its own, detached from
    // this client so that it reports nothing more.
    QWebSocket *socket = _webSocket;
    _webSocket = nullptr;
    socket->disconnect(this);
    socket->setParent(nullptr);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(closeGraceMs, socket, &QObject::deleteLater);
    socket->close();
}

void SocketIoClient::dropWebSocket()
{
    _connectTimer.stop();
    _pingWatchdog.stop();
    if (!_webSocket)
        return;
    QWebSocket *socket = _webSocket;
    _webSocket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

} // namespace tessaro
