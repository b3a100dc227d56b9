#pragma once

#include <chrono>
#include <functional>

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QWebSocket;

namespace tessaro {

// A Socket.IO client for the default namespace "/" over the WebSocket transport alone
// (Engine.IO protocol 4, Socket.IO protocol 5). It answers the server's heartbeats,
// takes a silent server for a lost connection, and reconnects by itself with a fixed
// delay until the attempts run out. Events are sent without acknowledgement; binary
// packets and acknowledgements asked for by the server are not supported and are
// ignored.
class SocketIoClient : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        std::chrono::milliseconds reconnectionDelay{1000};
        int reconnectionAttempts = 100000;
        // Opening the WebSocket and the server's answer to the namespace connect must
        // not take longer; otherwise the attempt counts as failed.
        std::chrono::milliseconds connectTimeout{20000};
        // Called before every connect packet, so a reconnection sends the current
        // credentials rather than those of the first attempt.
        std::function<QJsonObject()> auth;
    };

    // `serverUrl` as the configuration gives it ("http://host:3000"); see webSocketUrl().
    SocketIoClient(const QString &serverUrl, Options options, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // The Engine.IO address for a server address: http becomes ws, https becomes wss
    // (ws and wss are kept), the path is the server's "/socket.io/" and the query asks
    // for protocol 4 over the WebSocket transport. Any other address gives an invalid
    // QUrl.
    static QUrl webSocketUrl(const QString &serverUrl);

    // How long the client waits for the server's next ping after the handshake of an
    // Engine.IO open packet: "pingInterval" plus "pingTimeout". A value left out is the
    // server's default (25 s and 20 s). A value that is not a whole number of at least
    // 0, or a sum outside 1 s to 10 min, gives the defaults' sum instead, so no server can
    // set a watchdog that fires at once, overflows the timer or never fires.
    static std::chrono::milliseconds pingDeadline(const QJsonObject &handshake);

    // Starts connecting; reconnects by itself after a loss until close().
    void open();
    // Leaves the namespace, closes the connection and stops reconnecting.
    void close();

    bool isConnected() const { return _state == State::Connected; }
    bool isActive() const { return _state != State::Idle; }

    // Sends an event with its arguments; false (nothing sent) while not connected.
    bool emitEvent(const QString &event, const QJsonArray &args = {});

signals:
    // The namespace is joined (after the first connect and after every reconnect).
    void connected();
    // A joined connection was lost or closed by the server.
    void disconnected();
    // The server refused the namespace connect (e.g. its check of the auth payload);
    // the client does not retry by itself, as a new attempt would be refused alike.
    void connectError(const QJsonValue &data);
    void eventReceived(const QString &event, const QJsonArray &args);
    // All reconnection attempts failed; the client stays idle.
    void reconnectFailed();

private:
    // The fuzz target drives the packet handling in every state without a socket.
    friend struct SocketIoClientFuzzAccess;

    enum class State {
        Idle,
        Connecting,
        Connected,
        WaitingToReconnect,
    };

    void startAttempt();
    void onTextMessage(const QString &message);
    void onEnginePacket(QChar type, QStringView data);
    void onSocketIoPacket(QStringView packet);
    void onHandshake(QStringView data);
    void resetPingWatchdog();
    void send(const QString &text);
    // The transport failed or went silent: drop it and try again after the delay.
    void connectionLost();
    // Ends the connection without reconnecting.
    void stop();
    void dropWebSocket();

    QUrl _url;
    Options _options;
    State _state = State::Idle;
    int _reconnectAttempts = 0;
    std::chrono::milliseconds _pingDeadline{0};
    QPointer<QWebSocket> _webSocket;
    QTimer _reconnectTimer;
    QTimer _connectTimer;
    QTimer _pingWatchdog;
};

} // namespace tessaro
