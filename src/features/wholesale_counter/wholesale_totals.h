#pragma once

#include <optional>

#include <QString>

#include "base/exact_amount.h"
#include "features/wholesale_counter/b2b_line_form.h"

namespace tessaro {

// The footer figures of a wholesale invoice, exact and unrounded: the footer, the body
// sent, the printed invoice, the notices and the reopened invoice all take their
// figures from here and round each once where they show or send it. Only complete
// lines count: a line that would not be sent never changes what the buyer is asked to
// pay.
struct WholesaleTotals
{
    // Taxable amounts (after line discounts) of the complete lines.
    ExactAmount subtotal;
    ExactAmount gstTotal;
    // Bill discount and credit/debit adjustment as typed; 0 when the text is refused.
    ExactAmount discount;
    ExactAmount adjustment;
    // subtotal + GST + adjustment − discount, never below 0 on the screen; an invoice
    // whose discount is more than that is refused before it is sent
    // (billDiscountAboveBillMessage()).
    ExactAmount totalPayable;
    // rate × quantity of the complete lines, before any discount: the printed subtotal.
    ExactAmount gross;
    int validLines = 0;
    int lineCount = 0;
    // Why the Discount or the CR/DR Adj field's text is refused (not a figure, more than
    // two decimals, a discount below nothing); none when both read.
    std::optional<QString> refusedFigure;

    static WholesaleTotals of(const B2BLines &lines, const QString &discountText,
                              const QString &adjustmentText);
    // What the buyer pays of lines of these taxable and GST sums, never below 0.
    static ExactAmount payable(const ExactAmount &subtotal, const ExactAmount &gst,
                               const ExactAmount &adjustment, const ExactAmount &discount);
};

} // namespace tessaro
