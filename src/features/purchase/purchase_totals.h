#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/purchase/purchase_line.h"

namespace tessaro {

// The footer of a purchase entry, worked out afresh from the texts at each use. Nothing
// is rounded; the page shows two decimals.
struct PurchaseTotals
{
    // qty × rate over every line, complete or not.
    double subtotal = 0;
    // The bill discount in rupees as typed; a negative one is kept as it stands.
    double discount = 0;
    // The lines' GST lowered in proportion to the discount; 0 once the discount reaches
    // the subtotal.
    double gst = 0;
    // Never below 0.
    double grandTotal = 0;

    static PurchaseTotals of(const QList<PurchaseLine> &lines, const QString &discountText);
    // The same from the lines' sums of qty × rate and of their GST, added up in the
    // lines' order.
    static PurchaseTotals fromSums(double subtotal, double lineGst, const QString &discountText);
};

// Why the bill discount's text cannot be taken ("Discount must be a number: ..."), or
// none; an empty field is a discount of 0. Submitting and printing stop on it, since a
// refused text counts as 0 in the totals and would be booked as no discount at all.
std::optional<QString> purchaseDiscountProblem(const QString &discountText);

} // namespace tessaro
