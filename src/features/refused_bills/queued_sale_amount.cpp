#include "features/refused_bills/queued_sale_amount.h"

#include "base/money_rounding.h"
#include "features/retail_counter/reopened_sale.h"
#include "features/retail_counter/retail_bill.h"
#include "features/wholesale_counter/wholesale_totals.h"

namespace tessaro {

ExactAmount queuedSaleAmount(const QueuedSale &sale)
{
    // The counter's own sums of the lines as they were posted (single units at the
    // unit's price, read back as the exact quotient the counter sent), rounded once, as
    // its footer shows the bill.
    if (!sale.wholesale) {
        MedicineItem single;
        single.unitsPerPack = 1;
        return roundToPaisa(
            posTotals(reopenedSaleLines(sale, QList<MedicineItem>(sale.items.size(), single))).total);
    }
    ExactAmount subtotal;
    ExactAmount gst;
    for (const QueuedSaleItem &item : sale.items) {
        const B2BLineForm::Amounts amounts =
            B2BLineForm::amountsOf(item.quantity, item.unitPrice, item.discountPercent, item.gstRate);
        subtotal += amounts.taxable;
        gst += amounts.gst;
    }
    return roundToPaisa(WholesaleTotals::payable(subtotal, gst, sale.adjustmentAmount, sale.discountAmount));
}

} // namespace tessaro
