#include "core/sync/background_sync_service.h"

#include <QPointer>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/network/connectivity.h"
#include "core/state/session_source.h"
#include "core/sync/pending_bills.h"

namespace tessaro {

const Provider<BackgroundSyncService>
    backgroundSyncServiceProvider("backgroundSyncServiceProvider", [](ProviderContainer &c) {
        return std::shared_ptr<BackgroundSyncService>(new BackgroundSyncService(c),
                                                      [](BackgroundSyncService *s) {
                                                          s->stop();
                                                          delete s;
                                                      });
    });

BackgroundSyncService::BackgroundSyncService(ProviderContainer &container, std::chrono::milliseconds period)
    : _container(container)
{
    // The period runs from start(), not from the end of an attempt; a tick that comes
    // while an attempt runs is skipped by the guard in syncIfPossible().
    _timer.setInterval(period);
    connect(&_timer, &QTimer::timeout, this, [this] { syncIfPossible(); });
}

void BackgroundSyncService::start()
{
    ++_startCount;
    _timer.start();
    syncIfPossible();
}

void BackgroundSyncService::stop()
{
    _timer.stop();
}

QCoro::Task<void> BackgroundSyncService::syncIfPossible()
{
    if (_isSyncing)
        co_return;
    _isSyncing = true;
    QPointer<BackgroundSyncService> self(this);

    std::shared_ptr<PendingBills> billing;
    try {
        const bool signedIn = _container.read(sessionSourceProvider).state().isLoggedIn();
        if (signedIn && Connectivity::anyConnection(_container.read(connectivityProvider).connections()))
            billing = _container.readShared(pendingBillsProvider);
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Background sync failed: ") + errorText(error));
    }

    std::exception_ptr failure;
    if (billing) {
        try {
            co_await billing->syncPending();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (self)
        _isSyncing = false;
    // Nobody awaits an attempt, so a failure would vanish unseen; the push records its
    // own failures in the billing state, and anything else is written here.
    if (failure)
        debugLine(QStringLiteral("Background sync failed: ") + currentExceptionText(failure));
}

} // namespace tessaro
