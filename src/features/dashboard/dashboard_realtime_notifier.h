#pragma once

#include <memory>

#include <QJsonObject>
#include <QMetaObject>
#include <QObject>

#include "core/state/provider_container.h"
#include "features/dashboard/dashboard_realtime_state.h"

namespace tessaro {

class AuthStateNotifier;
class SocketRealtimeService;

// Counts what the realtime channel brings for the dashboard. The events only move
// these counters; they reload nothing. The counters start over when the user signs
// out, so the next user never sees the previous tenant's figures.
class DashboardRealtimeNotifier : public QObject
{
    Q_OBJECT

public:
    DashboardRealtimeNotifier(std::shared_ptr<SocketRealtimeService> service,
                              std::shared_ptr<AuthStateNotifier> auth);
    ~DashboardRealtimeNotifier() override;

    const DashboardRealtimeState &state() const { return _state; }

    // Stops listening; the state stays as it was.
    void dispose();

signals:
    void changed();

private:
    void setState(DashboardRealtimeState state);
    void onConnectionChanged(bool connected);
    void onInvoiceCreated(const QJsonObject &payload);
    void onStockUpdated(const QJsonObject &payload);
    void onDashboardRefresh(const QJsonObject &payload);
    void onSessionChanged();

    std::shared_ptr<SocketRealtimeService> _service;
    std::shared_ptr<AuthStateNotifier> _auth;
    QMetaObject::Connection _connectionSubscription;
    QMetaObject::Connection _invoiceSubscription;
    QMetaObject::Connection _stockSubscription;
    QMetaObject::Connection _refreshSubscription;
    QMetaObject::Connection _sessionSubscription;
    DashboardRealtimeState _state;
};

// Created when first read (normally when the dashboard first shows) and kept from
// then on; events before that are not counted.
extern const Provider<DashboardRealtimeNotifier> dashboardRealtimeProvider;

} // namespace tessaro
