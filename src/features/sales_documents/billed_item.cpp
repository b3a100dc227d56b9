/*
 * Works out one invoice item's figures, each rounded to the paisa before the next is taken from
 * it.
 */
#include "features/sales_documents/billed_item.h"

#include "base/money_rounding.h"

namespace tessaro::sales_documents {

BilledItem BilledItem::of(const ExactAmount &quantity, const ExactAmount &unitPrice,
                          const ExactAmount &discountPercent, const ExactAmount &gstRate)
{
    BilledItem item;
    // For example, quantity 2 at 50 with 10% off and 12% GST gives amount 100, discount 10,
    // taxable 90, tax 10.80 and line total 100.80.
    item.amount = roundToPaisa(quantity * unitPrice);
    item.discount = roundToPaisa(item.amount * discountPercent / 100);
    item.taxable = roundToPaisa(item.amount - item.discount);
    item.tax = roundToPaisa(item.taxable * gstRate / 100);
    item.lineTotal = roundToPaisa(item.taxable + item.tax);
    return item;
}

} // namespace tessaro::sales_documents
