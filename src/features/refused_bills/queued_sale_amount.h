#pragma once

#include "base/exact_amount.h"
#include "features/billing/queued_sale.h"

namespace tessaro {

// What a queued bill comes to: the counter's own total of its lines, discount and
// adjustment, as the counter's footer showed it, so the notice and the refused list
// give the bill's one figure: rounded once to the paisa.
ExactAmount queuedSaleAmount(const QueuedSale &sale);

} // namespace tessaro
