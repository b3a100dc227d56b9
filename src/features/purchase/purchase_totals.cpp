#include "features/purchase/purchase_totals.h"

#include <algorithm>

#include "base/typed_number.h"

namespace tessaro {

PurchaseTotals PurchaseTotals::of(const QList<PurchaseLine> &lines, const QString &discountText)
{
    double subtotal = 0;
    double lineGst = 0;
    for (const PurchaseLine &line : lines) {
        subtotal += line.taxableTotal();
        lineGst += line.gstAmount();
    }
    return fromSums(subtotal, lineGst, discountText);
}

PurchaseTotals PurchaseTotals::fromSums(double subtotal, double lineGst, const QString &discountText)
{
    PurchaseTotals totals;
    totals.subtotal = subtotal;
    totals.discount = readPurchaseNumber(discountText);
    if (totals.subtotal > 0)
        totals.gst = lineGst * std::max(0.0, 1 - totals.discount / totals.subtotal);
    totals.grandTotal = std::max(0.0, totals.subtotal - totals.discount + totals.gst);
    return totals;
}

std::optional<QString> purchaseDiscountProblem(const QString &discountText)
{
    return typedFigureProblem(QStringLiteral("Discount"), discountText);
}

} // namespace tessaro
