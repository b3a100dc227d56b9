#include "features/wholesale_counter/wholesale_totals.h"

#include <algorithm>

#include "base/typed_number.h"

namespace tessaro {

WholesaleTotals WholesaleTotals::of(const B2BLines &lines, const QString &discountText,
                                    const QString &adjustmentText)
{
    WholesaleTotals totals;
    totals.lineCount = int(lines.size());
    for (const auto &line : lines) {
        if (!line->isValid())
            continue;
        ++totals.validLines;
        totals.subtotal += line->taxableTotal();
        totals.gstTotal += line->gstAmount();
        totals.gross += line->gross();
    }
    totals.discount = typedNumber(discountText);
    totals.adjustment = typedNumber(adjustmentText);
    totals.totalPayable =
        std::max(0.0, totals.subtotal + totals.gstTotal + totals.adjustment - totals.discount);
    return totals;
}

} // namespace tessaro
