#pragma once

#include <optional>

#include <QObject>

#include "core/state/provider_container.h"

namespace tessaro {

// The live channel to the server (Socket.IO at SOCKET_URL): joins the tenant's room and
// passes the server's events on. Connecting is not yet wired to a socket; the service
// already keeps which tenant it was asked to join, so the session handling around it
// is complete.
class SocketRealtimeService : public QObject
{
    Q_OBJECT

public:
    SocketRealtimeService() = default;

    void connectAndJoinTenant(qint64 tenantId);
    void disconnect();
    void dispose();

    // The tenant the channel is asked to join, or none after disconnect().
    std::optional<qint64> activeTenant() const { return _activeTenant; }

private:
    std::optional<qint64> _activeTenant;
};

extern const Provider<SocketRealtimeService> socketRealtimeServiceProvider;

} // namespace tessaro
