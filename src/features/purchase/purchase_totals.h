#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/purchase/purchase_line.h"

namespace tessaro {

// The footer of a purchase entry, worked out afresh from the texts at each use, exactly.
// Nothing is rounded here; the page, the body sent and the printed document each round
// a figure once, to the paisa, so the three agree.
struct PurchaseTotals
{
    // qty × rate over every line, complete or not.
    ExactAmount subtotal;
    // The bill discount in rupees as typed; a negative one is kept as it stands.
    ExactAmount discount;
    // The lines' GST lowered in proportion to the discount; 0 once the discount reaches
    // the subtotal.
    ExactAmount gst;
    // Never below 0.
    ExactAmount grandTotal;

    static PurchaseTotals of(const QList<PurchaseLine> &lines, const QString &discountText);
    // The same from the lines' sums of qty × rate and of their GST.
    static PurchaseTotals fromSums(const ExactAmount &subtotal, const ExactAmount &lineGst,
                                   const QString &discountText);
};

// Why the bill discount's text cannot be taken ("Discount must be a number: ...", or
// "Discount must be in rupees and paise: ..." below the paisa), or none; an empty field
// is a discount of 0. Submitting and printing stop on it, since a
// refused text counts as 0 in the totals and would be booked as no discount at all.
std::optional<QString> purchaseDiscountProblem(const QString &discountText);

} // namespace tessaro
