#include "core/sync/background_sync_service.h"

namespace tessaro {

const Provider<BackgroundSyncService> backgroundSyncServiceProvider(
    "backgroundSyncServiceProvider", [](ProviderContainer &c) {
        return std::shared_ptr<BackgroundSyncService>(new BackgroundSyncService(c), [](BackgroundSyncService *s) {
            s->stop();
            delete s;
        });
    });

BackgroundSyncService::BackgroundSyncService(ProviderContainer &container)
    : _container(container)
{}

void BackgroundSyncService::start()
{
    _running = true;
    ++_startCount;
}

void BackgroundSyncService::stop()
{
    _running = false;
}

} // namespace tessaro
