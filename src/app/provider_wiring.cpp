#include "app/provider_wiring.h"

#include "core/state/session_source.h"
#include "core/sync/pending_bills.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_state_notifier.h"

namespace tessaro {

void wireProviders(ProviderContainer &container)
{
    container.overrideWith(sessionSourceProvider, [](ProviderContainer &c) -> std::shared_ptr<SessionSource> {
        return c.readShared(authStateProvider);
    });
    container.overrideWith(pendingBillsProvider, [](ProviderContainer &c) -> std::shared_ptr<PendingBills> {
        return c.readShared(billingStateProvider);
    });
}

} // namespace tessaro
