/*
 * Each socket signal handler turns its event into a new DashboardRealtimeState through copyWith(),
 * and setState() publishes it with changed() only when it differs from the current one. The
 * provider builds the notifier from the shared socket service and auth notifier. The constructor
 * subscribes to four socket signals and, when there is an auth notifier, to its changes. The
 * provider's deleter calls dispose() before delete, and the destructor calls it again.
 */
#include "features/dashboard/dashboard_realtime_notifier.h"

#include <QJsonArray>

#include "base/json_read.h"
#include "core/realtime/socket_realtime_service.h"
#include "features/auth/auth_state_notifier.h"

namespace tessaro {

const Provider<DashboardRealtimeNotifier>
    dashboardRealtimeProvider("dashboardRealtimeProvider", [](ProviderContainer &container) {
        // The custom deleter disconnects every subscription before the object goes, so no queued
        // socket or auth signal reaches a half-destroyed notifier.
        return std::shared_ptr<DashboardRealtimeNotifier>(
            new DashboardRealtimeNotifier(container.readShared(socketRealtimeServiceProvider),
                                          container.readShared(authStateProvider)),
            [](DashboardRealtimeNotifier *notifier) {
                notifier->dispose();
                delete notifier;
            });
    });

DashboardRealtimeNotifier::DashboardRealtimeNotifier(std::shared_ptr<SocketRealtimeService> service,
                                                     std::shared_ptr<AuthStateNotifier> auth)
    : _service(std::move(service))
    , _auth(std::move(auth))
{
    _connectionSubscription = connect(_service.get(), &SocketRealtimeService::connectionChanges, this,
                                      &DashboardRealtimeNotifier::onConnectionChanged);
    _invoiceSubscription = connect(_service.get(), &SocketRealtimeService::invoiceCreatedEvents, this,
                                   &DashboardRealtimeNotifier::onInvoiceCreated);
    _stockSubscription = connect(_service.get(), &SocketRealtimeService::stockUpdatedEvents, this,
                                 &DashboardRealtimeNotifier::onStockUpdated);
    _refreshSubscription = connect(_service.get(), &SocketRealtimeService::dashboardRefreshEvents, this,
                                   &DashboardRealtimeNotifier::onDashboardRefresh);
    // With no auth notifier there is no session subscription, so sign-out never resets the
    // counters.
    if (_auth) {
        _sessionSubscription = connect(_auth.get(), &AuthStateNotifier::changed, this,
                                       &DashboardRealtimeNotifier::onSessionChanged);
    }
}

DashboardRealtimeNotifier::~DashboardRealtimeNotifier()
{
    dispose();
}

void DashboardRealtimeNotifier::dispose()
{
    // Each connection is cleared after it is disconnected, so a second call (the destructor after
    // the deleter's dispose()) does nothing.
    for (QMetaObject::Connection *subscription :
         {&_connectionSubscription, &_invoiceSubscription, &_stockSubscription, &_refreshSubscription,
          &_sessionSubscription}) {
        if (*subscription)
            QObject::disconnect(*subscription);
        *subscription = {};
    }
}

void DashboardRealtimeNotifier::setState(DashboardRealtimeState state)
{
    // A reconnection reported twice moves no counter.
    if (state == _state)
        return;
    _state = std::move(state);
    emit changed();
}

void DashboardRealtimeNotifier::onConnectionChanged(bool connected)
{
    // Connection changes touch neither the counters nor lastEventAt.
    setState(_state.copyWith({.isSocketConnected = connected}));
}

void DashboardRealtimeNotifier::onInvoiceCreated(const QJsonObject &payload)
{
    std::optional<QString> invoiceNumber;
    try {
        invoiceNumber = json::optionalString(payload, QStringLiteral("invoiceNumber"));
    } catch (const TypeError &) {
        // An invoice number that is not text: the event is not counted.
        return;
    }
    // copyWith() keeps the old text when given none, so an invoice without a number leaves the
    // previous lastInvoiceNumber on show.
    setState(_state.copyWith({
        .invoicesReceived = _state.invoicesReceived + 1,
        .lastInvoiceNumber = invoiceNumber,
        .lastEventAt = QDateTime::currentDateTime(),
    }));
}

void DashboardRealtimeNotifier::onStockUpdated(const QJsonObject &payload)
{
    const QJsonValue changes = payload.value(QLatin1String("changes"));
    // A missing or non-array "changes" still counts the event, with 0 changes; an array of 3
    // entries gives lastStockChangeCount 3.
    const int changeCount = changes.isArray() ? int(changes.toArray().size()) : 0;
    setState(_state.copyWith({
        .stockEventsReceived = _state.stockEventsReceived + 1,
        .lastStockChangeCount = changeCount,
        .lastEventAt = QDateTime::currentDateTime(),
    }));
}

void DashboardRealtimeNotifier::onDashboardRefresh(const QJsonObject &payload)
{
    std::optional<QString> reason;
    try {
        reason = json::optionalString(payload, QStringLiteral("reason"));
    } catch (const TypeError &) {
        // A reason that is not text: the event is not counted.
        return;
    }
    // A refresh event with no reason keeps the previous lastRefreshReason, as copyWith() never
    // clears a text.
    setState(_state.copyWith({
        .refreshEventsReceived = _state.refreshEventsReceived + 1,
        .lastRefreshReason = reason,
        .lastEventAt = QDateTime::currentDateTime(),
    }));
}

void DashboardRealtimeNotifier::onSessionChanged()
{
    // A session change while signed in, such as a sign-in or token update, keeps the counters.
    // Signed out, they go back to defaults, unless they already are defaults.
    if (_auth->state().isLoggedIn() || _state == DashboardRealtimeState())
        return;
    setState(DashboardRealtimeState());
}

} // namespace tessaro
