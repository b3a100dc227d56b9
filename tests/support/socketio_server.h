#pragma once

#include <functional>

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>

namespace tessaro::test {

// The heartbeat of the test server (socket.io's own defaults unless a test needs a
// quicker one).
struct SocketIoServerOptions
{
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 20000;
};

// The real socket.io server (tests/support/socketio/server.js under Node) on a loopback
// port, for the realtime tests. It records what it receives (connections with their
// auth payload, events with their arguments, disconnects) and sends events on command.
class SocketIoTestServer : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int pingIntervalMs = 25000;
        int pingTimeoutMs = 20000;
    };

    explicit SocketIoTestServer(QObject *parent = nullptr);
    ~SocketIoTestServer() override;

    // Why the server cannot run on this machine (Node or the npm packages missing), or
    // an empty text when it can. Tests skip with this text.
    static QString unavailableReason();
    // Node or the npm packages missing (scripts/run-tests.sh installs both), named in
    // the text, or an empty text: a test that needs the server fails with it.
    static QString missingInstall();

    // Starts the server on `port` (0: a free one) and waits until it listens.
    bool start(quint16 port = 0, SocketIoServerOptions options = {});
    // Kills the server process, as a crash or a restart of the server would.
    void stop();
    // Freezes and thaws the process: its connections stay open but nothing answers.
    void pause();
    void resume();

    quint16 port() const { return _port; }
    // "http://127.0.0.1:<port>", as SOCKET_URL would give it.
    QString url() const;
    QString errorOutput() const { return _stderr; }

    void emitEvent(const QString &event, const QJsonArray &args = {});
    // Connections whose auth payload carries another token are refused from now on.
    void requireToken(const QString &token);

    // Every record so far, or those of one "type" ("connection", "event", "disconnect",
    // "refused").
    QList<QJsonObject> records(const QString &type = {}) const;
    // The "event" records of one event name.
    QList<QJsonObject> events(const QString &event) const;
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

private:
    void send(const QJsonObject &command);
    void readOutput();

    QProcess _process;
    quint16 _port = 0;
    QString _stderr;
    QList<QJsonObject> _records;
};

} // namespace tessaro::test
