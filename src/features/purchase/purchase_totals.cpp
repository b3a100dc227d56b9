/*
 * Adds up each line's taxable value and GST, then works the footer from those two sums and the
 * discount text. of() only gathers the sums, so fromSums() alone holds the footer's arithmetic.
 */
#include "features/purchase/purchase_totals.h"

#include "base/typed_number.h"

namespace tessaro {

PurchaseTotals PurchaseTotals::of(const QList<PurchaseLine> &lines, const QString &discountText)
{
    ExactAmount subtotal;
    ExactAmount lineGst;
    for (const PurchaseLine &line : lines) {
        const PurchaseLine::Figures figures = line.figures();
        subtotal += figures.taxable;
        lineGst += figures.gst;
    }
    return fromSums(subtotal, lineGst, discountText);
}

PurchaseTotals PurchaseTotals::fromSums(const ExactAmount &subtotal, const ExactAmount &lineGst,
                                        const QString &discountText)
{
    PurchaseTotals totals;
    totals.subtotal = subtotal;
    totals.discount = readPurchaseNumber(discountText);
    if (totals.subtotal.sign() > 0)
        totals.gst = lineGst * max(ExactAmount(), ExactAmount(1) - totals.discount / totals.subtotal);
    // With the figures above, the grand total is 1000 − 100 + 162 = 1062.
    totals.grandTotal = max(ExactAmount(), totals.subtotal - totals.discount + totals.gst);
    return totals;
}

std::optional<QString> purchaseDiscountProblem(const QString &discountText)
{
    return readTypedField(QStringLiteral("Discount"), discountText, TypedKind::Money).problem;
}

} // namespace tessaro
