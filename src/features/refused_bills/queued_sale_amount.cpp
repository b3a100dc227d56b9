#include "features/refused_bills/queued_sale_amount.h"

#include "features/retail_counter/queued_retail_total.h"
#include "features/wholesale_counter/queued_wholesale_total.h"

namespace tessaro {

ExactAmount queuedSaleAmount(const QueuedSale &sale)
{
    // Priced by the counter that made the bill, through the one total it exports: how a
    // counter sums its lines stays that counter's own.
    return sale.wholesale ? queuedWholesaleTotal(sale) : queuedRetailTotal(sale);
}

} // namespace tessaro
