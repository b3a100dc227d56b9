#pragma once

#include <QString>

#include "features/wholesale_counter/b2b_line_form.h"

namespace tessaro {

// The footer figures of a wholesale invoice. Only complete lines count: a line that
// would not be sent never changes what the buyer is asked to pay.
struct WholesaleTotals
{
    // Taxable amounts (after line discounts) of the complete lines.
    double subtotal = 0;
    double gstTotal = 0;
    // Bill discount and credit/debit adjustment as typed.
    double discount = 0;
    double adjustment = 0;
    // subtotal + GST + adjustment − discount, never below 0 on the screen; an invoice
    // whose discount is more than that is refused before it is sent
    // (billDiscountAboveBillMessage()).
    double totalPayable = 0;
    // rate × quantity of the complete lines, before any discount: the printed subtotal.
    double gross = 0;
    int validLines = 0;
    int lineCount = 0;

    static WholesaleTotals of(const B2BLines &lines, const QString &discountText,
                              const QString &adjustmentText);
};

} // namespace tessaro
