/*
 * Recomputes a queued wholesale invoice's payable from its stored items with the counter's own
 * line formula, summing taxable and GST amounts exactly and rounding only the final figure.
 */
#include "features/wholesale_counter/queued_wholesale_total.h"

#include "base/money_rounding.h"
#include "features/wholesale_counter/b2b_line_form.h"
#include "features/wholesale_counter/wholesale_totals.h"

namespace tessaro {

ExactAmount queuedWholesaleTotal(const QueuedSale &sale)
{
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
