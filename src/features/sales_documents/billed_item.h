#pragma once

#include "base/exact_amount.h"

namespace tessaro::sales_documents {

// One invoice item's figures as the server bills them: each item to the paisa. The
// amount is the quantity times the unit price, the discount is taken on that amount,
// the GST on what is left, and the line total is the two added, so the figures of an
// item add up as they print and a bill's totals are the sums of its items.
struct BilledItem
{
    ExactAmount amount;
    ExactAmount discount;
    ExactAmount taxable;
    ExactAmount tax;
    ExactAmount lineTotal;

    static BilledItem of(const ExactAmount &quantity, const ExactAmount &unitPrice,
                         const ExactAmount &discountPercent, const ExactAmount &gstRate);
};

} // namespace tessaro::sales_documents
