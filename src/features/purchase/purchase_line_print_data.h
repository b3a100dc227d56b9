#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/purchase/purchase_entry_fields.h"
#include "features/purchase/purchase_line.h"

namespace tessaro {

// One line of the purchase document.
struct PurchaseLinePrintData
{
    QString medicineName;
    // "-" when none was keyed in.
    QString batchNumber;
    QString expiryDate;
    // Strips. Each figure exactly as keyed in (0 for an empty cell).
    ExactAmount quantity;
    ExactAmount rate;
    ExactAmount mrp;
    ExactAmount gstPercent;
    QString manufacturer;
    // Tablets per strip of this line, as received.
    qint64 pack = 10;
    QString hsnCode;

    static PurchaseLinePrintData from(const PurchaseLine &line);

    bool operator==(const PurchaseLinePrintData &) const = default;
};

// What the purchase document preview is opened with. The totals are the entry's, over
// every line, also those without a name that are not printed.
struct PurchasePrintInputs
{
    QString supplierName;
    QString invoiceNo;
    QList<PurchaseLinePrintData> lines;
    // Exact, as the entry's footer works them out (PurchaseTotals), never rounded here.
    ExactAmount subtotal;
    ExactAmount gst;
    ExactAmount grandTotal;
    ExactAmount discount;
    // The supplier's GST number when the supplier list knows it: a supplier in another
    // state bills IGST, which the document prints in place of the CGST and SGST halves.
    std::optional<QString> supplierGst;
};

// Why the entry cannot be printed yet, or none. Printing needs a supplier, an invoice
// number, no refused number cell (with submit's message) and one named line; it does
// not look at the review rules.
std::optional<QString> purchasePrintRefusal(const PurchaseEntryFields &entry);
PurchasePrintInputs purchasePrintInputs(const PurchaseEntryFields &entry);

// What the printed lines' amounts (quantity × rate, each rounded once to the paisa) miss
// the printed SUB TOTAL by: the document prints it under the lines, when not zero, so
// that they add up to the entry's own subtotal (roundOffOf()).
ExactAmount purchaseLinesRoundOff(const PurchasePrintInputs &inputs);

} // namespace tessaro
