#include "features/purchase/purchase_review.h"

#include <algorithm>

namespace tessaro {

namespace {

// A twentieth and a tenth.
const ExactAmount mismatchShare = ExactAmount::fraction(1, 20);
const ExactAmount largeLineShare = ExactAmount::fraction(1, 10);

} // namespace

bool hasFinancialMismatch(const ExactAmount &grandTotal, const std::optional<ExactAmount> &extractedTotal)
{
    if (!extractedTotal || extractedTotal->sign() <= 0)
        return false;
    return (grandTotal - *extractedTotal).abs() / *extractedTotal > mismatchShare;
}

bool lineNeedsReview(const PurchaseLine &line)
{
    // Confirming such a line does not make it postable: stock is counted in whole
    // tablets, so the quantity itself has to change.
    if (!hasWholeTablets(line))
        return true;
    if (line.manuallyConfirmed)
        return false;
    return line.suspiciousQty || line.confidences.anyBelow(purchaseconfidence::reviewBelow);
}

bool isSuspiciousRow(const PurchaseLine &line, bool financialMismatch, const ExactAmount &grandTotal)
{
    if (line.manuallyConfirmed || !financialMismatch)
        return false;
    return line.confidences.anyBelow(purchaseconfidence::full)
           || line.lineTotal() > largeLineShare * grandTotal;
}

bool hasPendingReviews(const QList<PurchaseLine> &lines, const ExactAmount &grandTotal,
                       const std::optional<ExactAmount> &extractedTotal)
{
    const bool mismatch = hasFinancialMismatch(grandTotal, extractedTotal);
    return std::any_of(lines.cbegin(), lines.cend(), [&](const PurchaseLine &line) {
        return lineNeedsReview(line) || isSuspiciousRow(line, mismatch, grandTotal);
    });
}

} // namespace tessaro
