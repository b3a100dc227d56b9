#pragma once

#include "base/exact_amount.h"
#include "features/billing/queued_sale.h"

namespace tessaro {

// What a tax invoice kept in the queue comes to: the counter's own sums of its lines,
// discount and adjustment as they were posted, rounded once to the paisa, as the
// counter's footer showed it. The one figure of a queued invoice wherever it is listed.
ExactAmount queuedWholesaleTotal(const QueuedSale &sale);

} // namespace tessaro
