#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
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

// The figures that every printed form of a saved invoice item shares, so that a bill
// counts the same in the print preview, the customer's ledger and the invoice history.
// Items carry units (tablets) and the price of one unit; numbers are read leniently.
// Fills `qtyLabel`, `rate`, `qty`, `freeQty`, `mrp`, `packSize`, `amount`,
// `discountAmount`, `taxableAmount`, `gstAmount`, `lineTotal`, `discountPercent` and
// `gstRate`:
//  - the quantities are the item's own, never worked back from its amounts:
//    retail: strips and loose tablets ("2 Str + 5 Tab"), the unit price, the item's own
//    free quantity; wholesale: the units as strips ("1.5"), the price of a strip, and
//    `freeUnits` (the free strips' units joined to it, soldItems()) as free strips. A
//    units per pack below 1 counts as one;
//  - the amounts are the server's, each read exactly from the decimal it wrote and
//    printed as given, never worked again from other rounded figures: its
//    "discountAmount", "taxableAmount", "taxAmount" and "lineTotal". One it leaves out
//    is what its given ones make of it (a line total less its tax, a line total less
//    the taxable amount), else it is worked exactly (the document rounds it once); the
//    amount before discount is the quantity times the unit price.
// The MRP is the batch's, else the medicine's, else the rate. The texts that name the
// item are left to the caller, whose documents differ in them.
// Throws TypeError when "medicine" or "batch" is not an object or a pack text is no
// text, and, under ShortPackRule::refuse, for a retail item with a units per pack below 1.
PosReceiptLine countedInvoiceItem(const QJsonObject &item, bool wholesale, ShortPackRule shortPacks,
                                  const ExactAmount &freeUnits = {});

// An item with the units of the free strips given with it.
struct SoldItem
{
    QJsonObject item;
    ExactAmount freeUnits;
};

// The items of an invoice as lines. On a wholesale invoice the counter sends free
// strips as an item of their own at no price; each such item is joined back to the
// priced item of the same medicine and batch (the nearest before it, else after it)
// as its free units. Free strips with no such item stay a line of their own that sells
// nothing and gives them all. A retail invoice's items are its lines as they are.
QList<SoldItem> soldItems(const QList<QJsonObject> &items, bool wholesale);

// One item of an invoice's details ("items" of GET /invoices/<id>) as the sales print
// preview prints it: countedInvoiceItem() under ShortPackRule::refuse, with the
// medicine's name, HSN code (only for a medicine with an id) and manufacturer, and the
// batch's number and expiry. Throws TypeError as above, and when a name-like value is
// not text.
PosReceiptLine receiptLineFromInvoiceItem(const QJsonObject &item, bool wholesale,
                                          const ExactAmount &freeUnits = {});

// The lines of the details' "items" (soldItems()), in order; throws as above.
QList<PosReceiptLine> receiptLinesFromInvoiceDetails(const QJsonObject &details, bool wholesale);

} // namespace tessaro::sales_documents
