#pragma once

#include <QString>

namespace tessaro::documents {

// The words line of the tax invoices: rupees and paise spelt out with the Indian
// grouping, "and" only after "Hundred": 1234.56 gives "Amount in Words: Rupees One
// Thousand Two Hundred and Thirty Four and Paise Fifty Six Only"; exactly 0 gives
// "Rupees Zero Only". The amount is first rounded to the paisa by roundToPaisa(), as
// the figure it stands beside is printed, so the words always name that figure. A negative amount reads
// "Minus " before the words of its absolute value
// ("Amount in Words: Minus Rupees Five Only"); a non-finite amount gives no words
// (an empty text). Amounts beyond a crore repeat the rule for the number of crores,
// however large.
QString convertNumberToWords(double amount);

// The purchase document's words: the whole rupees of the amount rounded to the paisa as
// it prints (the paise are then cut off; 0.995 prints 1.00 and reads one rupee), no
// "and": 1234.56 gives "Rs. One Thousand Two Hundred Thirty Four Only"; below one
// rupee "Zero Rupees Only". Negative and non-finite amounts as above ("Minus Rs. Five
// Only", empty); a crore count of 1000 or more is itself grouped into lakh, thousand
// and hundreds rather than dropped.
QString numberToWords(double amount);

} // namespace tessaro::documents
