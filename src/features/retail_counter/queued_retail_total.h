#pragma once

#include "base/exact_amount.h"
#include "features/billing/queued_sale.h"

namespace tessaro {

// What a retail sale kept in the queue comes to: the counter's own total of its lines as
// they were posted, rounded once to the paisa, as the counter's footer showed it. The one
// figure of a queued retail bill wherever it is listed.
ExactAmount queuedRetailTotal(const QueuedSale &sale);

} // namespace tessaro
