#pragma once

#include <optional>

#include <QList>

#include "features/purchase/purchase_line.h"

namespace tessaro {

// When an entry may be posted. An imported bill may have been read wrong; a doubtful
// line must be looked at (and so confirmed) by the user before the stock moves. A line
// the user confirmed is never held back again.

// The entry's grand total is more than 5 % away from the total printed on the imported
// bill. Without a printed total (or with one of 0 or less) there is nothing to compare.
bool hasFinancialMismatch(const ExactAmount &grandTotal, const std::optional<ExactAmount> &extractedTotal);

// The import flagged the quantity, or was less than 70 % sure of one of the values; or
// the quantity is not a whole number of tablets (2.5 strips of 15), whoever confirmed it.
bool lineNeedsReview(const PurchaseLine &line);

// On a bill whose total does not match: a line the import was not fully sure of, or
// one that carries more than a tenth of the grand total (GST included).
bool isSuspiciousRow(const PurchaseLine &line, bool financialMismatch, const ExactAmount &grandTotal);

// Some line needs review or is a suspicious row; the entry cannot be posted.
bool hasPendingReviews(const QList<PurchaseLine> &lines, const ExactAmount &grandTotal,
                       const std::optional<ExactAmount> &extractedTotal);

} // namespace tessaro
