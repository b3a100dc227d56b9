#pragma once

#include <QObject>

#include "core/state/provider_container.h"

namespace tessaro {

// Pushes the queued bills while a user is signed in. The push itself arrives with the
// billing state; the service already runs and stops with the session.
class BackgroundSyncService : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundSyncService(ProviderContainer &container);

    void start();
    void stop();

    bool isRunning() const { return _running; }
    // How often start() has been called: each call begins a fresh period.
    int startCount() const { return _startCount; }

private:
    ProviderContainer &_container;
    bool _running = false;
    int _startCount = 0;
};

extern const Provider<BackgroundSyncService> backgroundSyncServiceProvider;

} // namespace tessaro
