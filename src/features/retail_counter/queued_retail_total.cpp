#include "features/retail_counter/queued_retail_total.h"

#include "base/money_rounding.h"
#include "features/retail_counter/reopened_sale.h"
#include "features/retail_counter/retail_bill.h"

namespace tessaro {

ExactAmount queuedRetailTotal(const QueuedSale &sale)
{
    // Single units at the unit's price, read back as the exact quotient the counter sent.
    MedicineItem single;
    single.unitsPerPack = 1;
    return roundToPaisa(
        posTotals(reopenedSaleLines(sale, QList<MedicineItem>(sale.items.size(), single))).total);
}

} // namespace tessaro
