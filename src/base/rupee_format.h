#pragma once

#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// An amount in rupees as every screen shows money: "₹" directly before the number,
// Indian grouping (the last three digits of the whole part, then groups of two:
// "₹12,34,567.50"), exactly two decimals, and a minus sign before the symbol
// ("-₹1,234.00"). An amount that rounds to zero carries no sign. Rounded once by
// roundToPaisa(const ExactAmount &). Every money text here takes an exact amount only: a
// double would show a figure other than the one booked.
QString formatRupee(const ExactAmount &amount);

// An amount as the parties pages and the invoice list write it: "₹" and the number with
// exactly two decimals, no grouping, a minus sign before the symbol ("₹1500.00",
// "-₹250.50"). An amount that rounds to zero carries no sign. Rounded once by
// roundToPaisa(const ExactAmount &).
QString formatRupeeUngrouped(const ExactAmount &amount);

// An amount as the counters' grids, footers and notices, the documents and every other
// place that writes a bare amount write it: the number rounded once to the paisa with
// exactly two decimals, no grouping and no currency ("1250.50", "-75.50"). An amount
// that rounds to zero carries no sign. Every money text in this header rounds the same,
// once, by roundToPaisa(const ExactAmount &): the text every counter shows, sends and
// prints of its exact figures.
QString amountText(const ExactAmount &amount);

// An amount as the dashboard, the counters and the documents write it in plain text:
// "INR " and the number with exactly two decimals, no grouping, a minus sign after
// the code ("INR 1250.50", "INR -75.50"). An amount that rounds to zero carries no sign.
// Rounded once by roundToPaisa(const ExactAmount &).
QString formatPlainAmount(const ExactAmount &amount);

// The digits of a whole number grouped the Indian way: "1234567" gives "12,34,567".
QString indianGrouping(const QString &digits);

} // namespace tessaro
