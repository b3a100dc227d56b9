#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/billing/pos_receipt_line.h"
#include "shared/documents/document_layout.h"
#include "shared/documents/document_painter.h"

namespace tessaro::sales_documents {

// The dark teal of the table header bands.
inline const QColor bandTeal = QColor(0, 77, 64);

// An amount or quantity as the sales documents print it: amountText(), rounded once to
// the paisa with halves away from zero, no grouping, no currency sign, never "-0.00".
QString twoDecimals(const ExactAmount &value);
// A whole number with no decimals, rounded halves away from zero ("9.996" prints "10").
QString noDecimals(const ExactAmount &value);
// A quantity exactly as it is billed: up to three decimals, none when whole ("1.5",
// "15", "0.25"); never rounded to a whole strip.
QString exactQuantityText(const ExactAmount &value);

// The expiry cell: "-" for none, empty, "—" or "-"; a year-first date (2026-03 or
// 2026-03-31) and a day/month/year or month/year date with a four-digit year
// (31/03/2026, 03/2026) become month/two-digit year ("03/26"); anything else is
// printed trimmed.
QString expiryText(const std::optional<QString> &expiry);
// The batch cell: "-" for none, empty or "—".
QString batchText(const std::optional<QString> &batch);
// The number a wholesale quantity label holds ("12" is 12 strips); 0 when it holds none.
ExactAmount labelQuantity(const QString &qtyLabel);
// A line's amount before discount: its billed amount when it has one (a saved
// invoice's line). A counter's line that carries its discount gives its taxable amount
// plus that discount, so the columns of its document add up to the bill's own totals.
// Any other line gives `quantity` x rate. Exact: the document rounds it where it prints.
ExactAmount billedGross(const PosReceiptLine &line, const ExactAmount &quantity);
// A line's taxable amount: the server's as it gave it, else lineTotal - gstAmount.
ExactAmount billedTaxable(const PosReceiptLine &line);
// A line's discount: the billed one it carries, else `gross` x discountPercent.
ExactAmount billedDiscount(const PosReceiptLine &line, const ExactAmount &gross);
// The discount given on all the lines, exact.
ExactAmount linesDiscount(const QList<PosReceiptLine> &lines);
// The round-off of a tax invoice: what the grand total adds to the subtotal less the
// item and bill discounts plus tax and adjustment, each figure taken as it prints (to the
// paisa), never more than one rupee either way.
ExactAmount taxInvoiceRoundOff(const ExactAmount &grandTotal, const ExactAmount &subtotal,
                               const ExactAmount &discounts, const ExactAmount &tax,
                               const ExactAmount &adjustment);

// The foot of every page of a document that runs over several pages: which bill the
// sheet belongs to ("Bill No. INV-42") and "Page n of N", so loose sheets find their way
// back together.
documents::Node pageMarks(const QString &billLabel);

// The bytes of a rendered document that holds all its content. A document the painter
// had to cut (a line taller than a whole page) or with a character no font draws throws
// AppError with a text for the user: a bill with a part missing must never be printed,
// saved or filed as if complete.
QByteArray completePdf(const documents::PdfOutput &output);

// The PDF of a document built by `build`, asked first without page marks; a document
// that turns out longer than `plainPages` (one page per bill) is built again with them.
// Throws as completePdf() does.
QByteArray renderWithPageMarks(const std::function<documents::Document(bool pageMarks)> &build,
                               const QString &title, int plainPages = 1);

} // namespace tessaro::sales_documents
