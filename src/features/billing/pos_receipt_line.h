#pragma once

#include <optional>

#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// One printable line of a sale, as the counters, the sales documents, the parties page
// and the invoice history share it. Each producer fills what its source has; the
// optional fields it cannot fill stay absent. Every figure is exact, as billed (a counter's
// line unrounded, a server's line as the decimals it wrote): a document rounds each one
// once, where it prints it.
struct PosReceiptLine
{
    QString name;
    // Quantity as printed: "2 Str + 5 Tab" on a retail line, whole strips on a wholesale one.
    QString qtyLabel;
    // Price per printed unit (strip or tablet, as the producing counter decides).
    ExactAmount rate;
    ExactAmount gstAmount;
    // Line total including tax.
    ExactAmount lineTotal;
    // Tablets on a retail line, strips on a wholesale line.
    ExactAmount qty;
    // The MRP column, per strip.
    ExactAmount mrp;
    std::optional<QString> hsnCode;
    // Pack text such as "1×10".
    std::optional<QString> packSize;
    // Manufacturer.
    std::optional<QString> companyName;
    std::optional<QString> batchNumber;
    // As the source gives it.
    std::optional<QString> expiryDate;
    std::optional<ExactAmount> freeQty;
    ExactAmount discountPercent;
    // The line's discount in rupees as billed: as a server's invoice gives it, unrounded
    // from a counter's own line. With it the line's amount before discount
    // is lineTotal - gstAmount + discountAmount, so a document prints the billed figures
    // rather than working them again from qty x rate; none: qty x rate less
    // discountPercent.
    std::optional<ExactAmount> discountAmount;
    // A saved invoice's line as the server billed it, each figure as it wrote it: its
    // taxable amount (none: lineTotal - gstAmount), and its amount before discount (none:
    // worked from the other figures). A server that rounds each figure apart from the
    // others gives figures that need not add up to the paisa; each prints as given.
    std::optional<ExactAmount> taxableAmount;
    std::optional<ExactAmount> amount;
    ExactAmount gstRate;
    // The tablets in one strip of a retail line (whose qty counts tablets at a tablet's
    // rate); none on a wholesale line, which counts strips already. A document prices a
    // count of strips at rate x this, so each count stands beside the price of its unit.
    std::optional<ExactAmount> tabletsPerStrip;

    bool operator==(const PosReceiptLine &) const = default;
};

} // namespace tessaro
