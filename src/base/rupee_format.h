#pragma once

#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// An amount in rupees as every screen shows money: "₹" directly before the number,
// Indian grouping (the last three digits of the whole part, then groups of two:
// "₹12,34,567.50"), exactly two decimals, and a minus sign before the symbol
// ("-₹1,234.00"). An amount that rounds to zero carries no sign. A double is read as the
// decimal it stands for to fifteen significant digits, so that 2.675 (held as
// 2.67499999...) and a sum with binary noise (54.004999999999995 for 54.005) round as the
// decimals they mean; infinity and NaN are written as such.
QString formatRupee(double amount);
// The same of an exact amount, rounded once by roundToPaisa(const ExactAmount &).
QString formatRupee(const ExactAmount &amount);

// An amount as the parties pages and the invoice list write it: "₹" and the number with
// exactly two decimals, no grouping, a minus sign before the symbol ("₹1500.00",
// "-₹250.50"). An amount that rounds to zero carries no sign.
QString formatRupeeUngrouped(double amount);
// The same of an exact amount, rounded once by roundToPaisa(const ExactAmount &).
QString formatRupeeUngrouped(const ExactAmount &amount);

// An amount as the counters' grids, footers and notices, the documents and every other
// place that writes a bare amount write it: the number rounded once to the paisa with
// exactly two decimals, no grouping and no currency ("1250.50", "-75.50"). An amount
// that rounds to zero carries no sign. Every money text in this header rounds the same.
QString amountText(double amount);
// The same of an exact amount, rounded once by roundToPaisa(const ExactAmount &): the
// text every counter shows, sends and prints of its exact figures.
QString amountText(const ExactAmount &amount);

// An amount as the dashboard, the counters and the documents write it in plain text:
// "INR " and the number with exactly two decimals, no grouping, a minus sign after
// the code ("INR 1250.50", "INR -75.50"). An amount that rounds to zero carries no sign.
QString formatPlainAmount(double amount);
// The same of an exact amount, rounded once by roundToPaisa(const ExactAmount &).
QString formatPlainAmount(const ExactAmount &amount);

// The digits of a whole number grouped the Indian way: "1234567" gives "12,34,567".
QString indianGrouping(const QString &digits);

} // namespace tessaro
