#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "core/state/provider_container.h"

namespace tessaro {

class SocketIoClient;

// The live channel to the server (Socket.IO at SOCKET_URL): joins the tenant's room and
// passes the server's events on as signals. The connection presents the signed-in
// user's access token, so the server can check who joins a tenant.
class SocketRealtimeService : public QObject
{
    Q_OBJECT

public:
    // The access token to present when connecting; none connects without one.
    using TokenSource = std::function<std::optional<QString>()>;

    explicit SocketRealtimeService(TokenSource tokenSource = {});
    ~SocketRealtimeService() override;

    // Joins the tenant on the live connection, or makes a new connection that joins it
    // after every (re)connect. Returns at once; the connection proceeds by itself.
    void connectAndJoinTenant(qint64 tenantId);
    // Closes and forgets the connection, if any, and publishes false.
    void disconnect();
    // disconnect(), and no more connections or events from then on.
    void dispose();

    // The tenant the channel is asked to join, or none after disconnect().
    std::optional<qint64> activeTenant() const { return _activeTenant; }
    bool isConnected() const;

    // The pause between reconnection attempts of connections made from now on.
    void setReconnectionDelay(std::chrono::milliseconds delay) { _reconnectionDelay = delay; }

signals:
    // True when the connection is established, false when it is lost or closed.
    void connectionChanges(bool connected);
    void invoiceCreatedEvents(const QJsonObject &payload);
    void stockUpdatedEvents(const QJsonObject &payload);
    void dashboardRefreshEvents(const QJsonObject &payload);

private:
    // The data of an event as one object: an event carries its data as a single
    // object argument; anything else (a list, a text, several arguments, none) reads
    // as an empty object.
    static QJsonObject asMap(const QJsonArray &args);
    void onConnected();
    void onEvent(const QString &event, const QJsonArray &args);
    void joinTenant();
    void dropSocket();

    TokenSource _tokenSource;
    SocketIoClient *_socket = nullptr;
    std::optional<qint64> _activeTenant;
    std::chrono::milliseconds _reconnectionDelay{1000};
    bool _disposed = false;
};

// The one service of the run; it presents the token of the current session.
extern const Provider<SocketRealtimeService> socketRealtimeServiceProvider;

} // namespace tessaro
