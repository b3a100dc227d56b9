#include "features/wholesale_counter/wholesale_totals.h"

#include "base/rupee_format.h"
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
        const B2BLineForm::Amounts amounts = line->amounts();
        totals.subtotal += amounts.taxable;
        totals.gstTotal += amounts.gst;
        totals.gross += amounts.gross;
    }
    const TypedField discount = readTypedField(QStringLiteral("Discount"), discountText, TypedKind::Money);
    const TypedField adjustment =
        readTypedField(QStringLiteral("CR/DR Adj"), adjustmentText, TypedKind::Money);
    totals.refusedFigure = discount.problem;
    // A discount below nothing would charge the buyer more than the goods, and the
    // server refuses it: it is corrected before anything is sent, and never swells the
    // total while it is being typed.
    if (!totals.refusedFigure && discount.value < 0)
        totals.refusedFigure = QStringLiteral("The bill discount of ₹") + amountText(discount.value)
                               + QStringLiteral(" is below nothing. Please correct the discount.");
    if (!totals.refusedFigure)
        totals.refusedFigure = adjustment.problem;
    totals.discount = discount.value < 0 ? ExactAmount() : discount.value;
    totals.adjustment = adjustment.value;
    totals.totalPayable = payable(totals.subtotal, totals.gstTotal, totals.adjustment, totals.discount);
    return totals;
}

ExactAmount WholesaleTotals::payable(const ExactAmount &subtotal, const ExactAmount &gst,
                                     const ExactAmount &adjustment, const ExactAmount &discount)
{
    return max(ExactAmount(), subtotal + gst + adjustment - discount);
}

} // namespace tessaro
