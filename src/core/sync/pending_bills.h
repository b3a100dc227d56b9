#pragma once

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"

namespace tessaro {

// Sends the bills queued while offline. The billing feature implements it; the
// application joins the two (wireProviders), so that the background push in the core
// never depends on a feature.
class PendingBills
{
public:
    virtual ~PendingBills() = default;
    virtual QCoro::Task<void> syncPending() = 0;
};

// The queued bills of the container. Until the application joins it to the billing
// feature, there is nothing to send (the provider holds no object).
extern const Provider<PendingBills> pendingBillsProvider;

} // namespace tessaro
