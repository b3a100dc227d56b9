/*
 * Registers the queued-bills provider, which holds no object until the application joins it.
 */
#include "core/sync/pending_bills.h"

namespace tessaro {

const Provider<PendingBills> pendingBillsProvider("pendingBillsProvider", [](ProviderContainer &) {
    return std::shared_ptr<PendingBills>();
});

} // namespace tessaro
