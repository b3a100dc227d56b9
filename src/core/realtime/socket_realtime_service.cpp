#include "core/realtime/socket_realtime_service.h"

namespace tessaro {

const Provider<SocketRealtimeService> socketRealtimeServiceProvider(
    "socketRealtimeServiceProvider", [](ProviderContainer &) {
        return std::shared_ptr<SocketRealtimeService>(new SocketRealtimeService, [](SocketRealtimeService *service) {
            service->dispose();
            delete service;
        });
    });

void SocketRealtimeService::connectAndJoinTenant(qint64 tenantId)
{
    _activeTenant = tenantId;
}

void SocketRealtimeService::disconnect()
{
    _activeTenant.reset();
}

void SocketRealtimeService::dispose()
{
    disconnect();
}

} // namespace tessaro
