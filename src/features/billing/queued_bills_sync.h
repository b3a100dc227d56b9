#pragma once

#include <qcoro/qcorotask.h>

#include "core/sync/sync_pending_result.h"
#include "features/billing/sale_road.h"

namespace tessaro {

// One round of the queued bills of the business signed in now (see
// BillingRepository::syncPendingInvoices): the unconfirmed ones again, each by its own
// POST under its first key, then the pending ones in one push.
QCoro::Task<SyncPendingResult> syncQueuedBills(SaleRoad road);

} // namespace tessaro
