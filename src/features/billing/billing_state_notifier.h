#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "core/state/state_holder.h"
#include "core/sync/pending_bills.h"
#include "features/billing/billing_state.h"

namespace tessaro {

class BillingRepository;

// Runs the push of queued bills and publishes how it went.
class BillingStateNotifier : public StateHolder<BillingState>, public PendingBills
{
public:
    explicit BillingStateNotifier(std::shared_ptr<BillingRepository> repository);

    BillingRepository &repository() { return *_repository; }

    // Pushes the pending bills and records the outcome in the state; never fails.
    QCoro::Task<void> syncPending() override;

private:
    std::shared_ptr<BillingRepository> _repository;
};

extern const Provider<BillingStateNotifier> billingStateProvider;

} // namespace tessaro
