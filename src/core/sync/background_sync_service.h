#pragma once

#include <chrono>

#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"

namespace tessaro {

// Pushes the queued bills while a user is signed in: one attempt when started, then one
// every period (30 seconds), never two at once. The root starts it for every session
// with a token and a tenant and stops it for any other.
class BackgroundSyncService : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultPeriod{30'000};

    explicit BackgroundSyncService(ProviderContainer &container,
                                   std::chrono::milliseconds period = defaultPeriod);

    // Restarts the period and runs one attempt at once, without waiting for it.
    void start();
    // No further ticks; an attempt under way runs to its end.
    void stop();

    bool isRunning() const { return _timer.isActive(); }
    // An attempt is under way; a tick or start() meanwhile does nothing.
    bool isSyncing() const { return _isSyncing; }
    // How often start() has been called: each call begins a fresh period.
    int startCount() const { return _startCount; }

private:
    QCoro::Task<void> syncIfPossible();

    ProviderContainer &_container;
    QTimer _timer;
    bool _isSyncing = false;
    int _startCount = 0;
};

extern const Provider<BackgroundSyncService> backgroundSyncServiceProvider;

} // namespace tessaro
