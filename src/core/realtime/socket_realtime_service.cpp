#include "core/realtime/socket_realtime_service.h"

#include "base/debug_log.h"
#include "core/config/app_config.h"
#include "core/realtime/socket_io_client.h"
#include "core/state/session_source.h"

namespace tessaro {

namespace {

const QString joinTenantEvent = QStringLiteral("join-tenant");
const QString invoiceCreatedEvent = QStringLiteral("billing.invoice_created");
const QString stockUpdatedEvent = QStringLiteral("stock.updated");
const QString dashboardRefreshEvent = QStringLiteral("dashboard.refresh");

} // namespace

const Provider<SocketRealtimeService>
    socketRealtimeServiceProvider("socketRealtimeServiceProvider", [](ProviderContainer &container) {
        // The session is read when a connection is made, not when the service is
        // built, so a reconnection after a token refresh presents the new token.
        ProviderContainer *owner = &container;
        auto tokenSource = [owner]() -> std::optional<QString> {
            // Read, not only looked up: the session source is a view of the sign-in
            // state that nobody may have asked for yet.
            return owner->read(sessionSourceProvider).state().accessToken;
        };
        return std::shared_ptr<SocketRealtimeService>(new SocketRealtimeService(tokenSource),
                                                      [](SocketRealtimeService *service) {
                                                          service->dispose();
                                                          delete service;
                                                      });
    });

SocketRealtimeService::SocketRealtimeService(TokenSource tokenSource)
    : _tokenSource(std::move(tokenSource))
{}

SocketRealtimeService::~SocketRealtimeService()
{
    dropSocket();
}

bool SocketRealtimeService::isConnected() const
{
    return _socket && _socket->isConnected();
}

void SocketRealtimeService::connectAndJoinTenant(qint64 tenantId)
{
    if (_disposed)
        return;
    // Later reconnections join the tenant asked for last.
    _activeTenant = tenantId;
    if (isConnected()) {
        joinTenant();
        return;
    }
    dropSocket();

    const QString serverUrl = AppConfig::socketUrl();
    if (!SocketIoClient::webSocketUrl(serverUrl).isValid()) {
        warningLine(
            QStringLiteral("Realtime channel not started: SOCKET_URL is not an http, https, ws or wss "
                           "address: ")
            + QUrl(serverUrl).toDisplayString(QUrl::RemoveUserInfo));
        return;
    }
    SocketIoClient::Options options;
    options.reconnectionDelay = _reconnectionDelay;
    options.auth = [tokenSource = _tokenSource]() {
        QJsonObject auth;
        if (tokenSource) {
            if (const std::optional<QString> token = tokenSource(); token && !token->isEmpty())
                auth.insert(QStringLiteral("token"), *token);
        }
        return auth;
    };
    _socket = new SocketIoClient(serverUrl, std::move(options), this);
    connect(_socket, &SocketIoClient::connected, this, &SocketRealtimeService::onConnected);
    connect(_socket, &SocketIoClient::disconnected, this, [this] { emit connectionChanges(false); });
    connect(_socket, &SocketIoClient::eventReceived, this, &SocketRealtimeService::onEvent);
    _socket->open();
}

void SocketRealtimeService::disconnect()
{
    _activeTenant.reset();
    dropSocket();
    emit connectionChanges(false);
}

void SocketRealtimeService::dispose()
{
    if (_disposed)
        return;
    disconnect();
    _disposed = true;
}

QJsonObject SocketRealtimeService::asMap(const QJsonArray &args)
{
    if (args.size() == 1 && args.first().isObject())
        return args.first().toObject();
    return {};
}

void SocketRealtimeService::onConnected()
{
    emit connectionChanges(true);
    joinTenant();
}

void SocketRealtimeService::onEvent(const QString &event, const QJsonArray &args)
{
    if (event == invoiceCreatedEvent)
        emit invoiceCreatedEvents(asMap(args));
    else if (event == stockUpdatedEvent)
        emit stockUpdatedEvents(asMap(args));
    else if (event == dashboardRefreshEvent)
        emit dashboardRefreshEvents(asMap(args));
}

void SocketRealtimeService::joinTenant()
{
    if (_socket && _activeTenant)
        _socket->emitEvent(joinTenantEvent, QJsonArray{QString::number(*_activeTenant)});
}

void SocketRealtimeService::dropSocket()
{
    if (!_socket)
        return;
    // The connection may be reporting to us right now, so it goes once control
    // returns to the event loop; its handlers go at once.
    SocketIoClient *socket = _socket;
    _socket = nullptr;
    socket->disconnect(this);
    socket->close();
    socket->deleteLater();
}

} // namespace tessaro
