#pragma once

#include <optional>

#include <QString>

namespace tessaro {

// One printable line of a sale, as the counters, the sales documents, the parties page
// and the invoice history share it. Each producer fills what its source has; the
// optional fields it cannot fill stay absent.
struct PosReceiptLine
{
    QString name;
    // Quantity as printed: "2 Str + 5 Tab" on a retail line, whole strips on a wholesale one.
    QString qtyLabel;
    // Price per printed unit (strip or tablet, as the producing counter decides).
    double rate = 0;
    double gstAmount = 0;
    // Line total including tax.
    double lineTotal = 0;
    // Tablets on a retail line, strips on a wholesale line.
    double qty = 0;
    // The MRP column, per strip.
    double mrp = 0;
    std::optional<QString> hsnCode;
    // Pack text such as "1×10".
    std::optional<QString> packSize;
    // Manufacturer.
    std::optional<QString> companyName;
    std::optional<QString> batchNumber;
    // As the source gives it.
    std::optional<QString> expiryDate;
    std::optional<double> freeQty;
    double discountPercent = 0;
    // The line's discount in rupees as billed: to the paisa as a server's invoice gives
    // it, unrounded from a counter's own line. With it the line's amount before discount
    // is lineTotal - gstAmount + discountAmount, so a document prints the billed figures
    // rather than working them again from qty x rate; none: qty x rate less
    // discountPercent.
    std::optional<double> discountAmount;
    // A saved invoice's line as the server billed it, each figure to the paisa: its
    // taxable amount (none: lineTotal - gstAmount), and its amount before discount (none:
    // worked from the other figures). A server that rounds each figure apart from the
    // others gives figures that need not add up to the paisa; each prints as given.
    std::optional<double> taxableAmount;
    std::optional<double> amount;
    double gstRate = 0;

    bool operator==(const PosReceiptLine &) const = default;
};

} // namespace tessaro
