#pragma once

#include <QString>

#include "base/exact_amount.h"

namespace tessaro::documents {

// The words line of the tax invoices: rupees and paise spelt out with the Indian
// grouping, "and" only after "Hundred": 1234.56 gives "Amount in Words: Rupees One
// Thousand Two Hundred and Thirty Four and Paise Fifty Six Only"; exactly 0 gives
// "Rupees Zero Only". The amount is first rounded once to the paisa by roundToPaisa(),
// as the figure it stands beside is printed, so the words always name that figure. A
// negative amount reads "Minus " before the words of its absolute value ("Amount in
// Words: Minus Rupees Five Only"). Amounts beyond a crore repeat the rule for the
// number of crores, however large.
QString convertNumberToWords(const ExactAmount &amount);

// The purchase document's words: the whole rupees of the amount rounded to the paisa as
// it prints (the paise are then cut off; 0.995 prints 1.00 and reads one rupee), no
// "and": 1234.56 gives "Rs. One Thousand Two Hundred Thirty Four Only"; below one
// rupee "Zero Rupees Only". Negative amounts as above ("Minus Rs. Five Only"); a crore
// count of 1000 or more is itself grouped into lakh, thousand and hundreds rather than
// dropped.
QString numberToWords(const ExactAmount &amount);

} // namespace tessaro::documents
