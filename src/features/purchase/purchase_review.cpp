#include "features/purchase/purchase_review.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

constexpr double mismatchShare = 0.05;
constexpr double largeLineShare = 0.10;

} // namespace

bool hasFinancialMismatch(double grandTotal, std::optional<double> extractedTotal)
{
    if (!extractedTotal || !(*extractedTotal > 0))
        return false;
    return std::abs(grandTotal - *extractedTotal) / *extractedTotal > mismatchShare;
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

bool isSuspiciousRow(const PurchaseLine &line, bool financialMismatch, double grandTotal)
{
    if (line.manuallyConfirmed || !financialMismatch)
        return false;
    return line.confidences.anyBelow(purchaseconfidence::full)
           || line.lineTotal() > largeLineShare * grandTotal;
}

bool hasPendingReviews(const QList<PurchaseLine> &lines, double grandTotal,
                       std::optional<double> extractedTotal)
{
    const bool mismatch = hasFinancialMismatch(grandTotal, extractedTotal);
    return std::any_of(lines.cbegin(), lines.cend(), [&](const PurchaseLine &line) {
        return lineNeedsReview(line) || isSuspiciousRow(line, mismatch, grandTotal);
    });
}

} // namespace tessaro
