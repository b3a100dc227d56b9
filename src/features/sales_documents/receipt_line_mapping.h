#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "features/billing/pos_receipt_line.h"

namespace tessaro::sales_documents {

// True when a reloaded invoice is printed as a wholesale tax invoice: the server marks
// it "b2b_tax", or the store is a distributor.
bool isWholesaleInvoice(const QJsonObject &details, const QString &businessType);

// The elements of the details' "items", each of which must be an object; a missing or
// null "items" gives none. Throws TypeError otherwise.
QList<QJsonObject> invoiceItems(const QJsonObject &details);

// What a retail line does with an item whose units per pack is below 1, when strips
// cannot be counted.
enum class ShortPackRule {
    // The item fails with TypeError (the print preview then keeps the lines it was given).
    refuse,
    // One unit to the pack, as on a wholesale line, so that one odd item does not stop
    // a whole reprint.
    countAsOne,
};

// The line total without its GST. A rate of -100 % or below has no tax to take out, so
// the total is returned as it is rather than divided by zero or a negative factor.
double taxableValue(double lineTotal, double gstRate);

// The figures that every printed form of a saved invoice item shares, so that a bill
// counts the same in the print preview, the customer's ledger and the invoice history.
// Items carry units (tablets) and the price of one unit; numbers are read leniently.
// Fills `qtyLabel`, `rate`, `qty`, `freeQty`, `mrp`, `packSize`, `lineTotal`,
// `discountPercent` and `gstRate`:
//  - retail: strips and loose tablets ("2 Str + 5 Tab"), the unit price, the item's own
//    free quantity;
//  - wholesale: the paid packs, taken out of the line total by the GST, the discount and
//    the pack price and rounded to three decimals; the free packs are the rest of the
//    units. With nothing to divide by (no price, a full discount) the packs come from
//    the units and none is free. A units per pack below 1 counts as one.
// The MRP is the batch's, else the medicine's, else the rate. The texts that name the
// item and the GST amount are left to the caller, whose documents differ in them.
// Throws TypeError when "medicine" or "batch" is not an object or a pack text is no
// text, and, under ShortPackRule::refuse, for a retail item with a units per pack below 1.
PosReceiptLine countedInvoiceItem(const QJsonObject &item, bool wholesale, ShortPackRule shortPacks);

// One item of an invoice's details ("items" of GET /invoices/<id>) as the sales print
// preview prints it: countedInvoiceItem() under ShortPackRule::refuse, with the GST
// worked from the units, the unit price and the discount amount, the medicine's name,
// HSN code (only for a medicine with an id) and manufacturer, and the batch's number and
// expiry. Throws TypeError as above, and when a name-like value is not text.
PosReceiptLine receiptLineFromInvoiceItem(const QJsonObject &item, bool wholesale);

// Every element of the details' "items", in order; throws as above.
QList<PosReceiptLine> receiptLinesFromInvoiceDetails(const QJsonObject &details, bool wholesale);

} // namespace tessaro::sales_documents
