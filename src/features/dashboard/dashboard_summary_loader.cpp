#include "features/dashboard/dashboard_summary_loader.h"

#include "base/app_error.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "features/auth/auth_state_notifier.h"

namespace tessaro {

const Provider<DashboardSummaryLoader>
    dashboardSummaryProvider("dashboardSummaryProvider", [](ProviderContainer &c) {
        auto loader = std::make_shared<DashboardSummaryLoader>(c);
        const std::weak_ptr<AuthStateNotifier> weakAuth = c.readShared(authStateProvider);
        DashboardSummaryLoader *target = loader.get();
        // Sign-out and a failed token refresh both end in a session without a token.
        c.listen(authStateProvider, target, [weakAuth, target] {
            const auto auth = weakAuth.lock();
            if (auth && !auth->state().isLoggedIn())
                target->reset();
        });
        return loader;
    });

DashboardSummaryLoader::DashboardSummaryLoader(ProviderContainer &container)
    : _container(&container)
{}

void DashboardSummaryLoader::ensureLoaded()
{
    if (_stale && signedIn())
        startLoad();
}

void DashboardSummaryLoader::refresh()
{
    if (!signedIn()) {
        reset();
        return;
    }
    startLoad();
    emit changed();
}

bool DashboardSummaryLoader::signedIn() const
{
    return _container && _container->read(authStateProvider).state().isLoggedIn();
}

void DashboardSummaryLoader::reloadOnNextLoad()
{
    if (_stale)
        return;
    _stale = true;
    emit changed();
}

void DashboardSummaryLoader::reset()
{
    _loads.invalidateAll();
    _stale = true;
    _state = AsyncValue<DashboardSummary>::loadingValue();
    emit changed();
}

void DashboardSummaryLoader::startLoad()
{
    _stale = false;
    _state.loading = true;
    fetch(_loads.next());
}

QCoro::Task<void> DashboardSummaryLoader::fetch(GenerationCounter::Ticket ticket)
{
    QPointer<DashboardSummaryLoader> self(this);
    std::optional<DashboardSummary> summary;
    QString failure;
    try {
        // Read at each load, so that the client in the container at that moment serves.
        const auto client = _container->readShared(apiClientProvider);
        const QString path = QStringLiteral("/reports/dashboard-summary");
        const ApiResponse response = co_await client->get(path);
        // A reply without "data" (or with null) has no figures yet: all of them are 0.
        summary = DashboardSummary::fromJson(envelope::optionalData(response.body));
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    if (!self || !_loads.isCurrent(ticket))
        co_return;
    // A failed reload keeps the figures of the last good load on show, with the error.
    if (summary)
        _state = AsyncValue<DashboardSummary>::data(*summary);
    else
        _state = AsyncValue<DashboardSummary>{false, _state.value, failure};
    emit changed();
}

} // namespace tessaro
