#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "features/billing/pos_receipt_line.h"

namespace tessaro {

// The items of a saved invoice (the details of GET /invoices/<id>) as the lines its
// reprint shows, one per element of "items" in order; a missing or null "items" gives
// none. Used wherever a past invoice is opened again: the customer's ledger, the
// document of all of a customer's invoices and the invoice history.
//
// The lines count exactly as the sales print preview counts them, with the figures the
// server billed (strips and tablets on a retail line; strips sold and the free strips
// joined back to them on a wholesale one, see sales_documents::countedInvoiceItem() and
// sales_documents::soldItems()), with these differences of a reprint:
//  - a line is wholesale when the invoice is a "b2b_tax" one or, for any other invoice,
//    when `businessType` is "distributor";
//  - the name is the medicine's "medicineName", else its "name", else "Medicine"; the
//    HSN code its "hsnCode", else "300490"; no manufacturer is shown;
//  - the batch number is the item's "batchNumber", else the batch's "batchNumber" or
//    "batch_number", else the medicine's "batchNumber", else "-"; the expiry the item's
//    "expiryDate", else the batch's "expiryDate" or "expiry_date", else "-". Each next
//    key is read only when the one before is missing or null: an empty text stops there;
//  - a units per pack below 1 counts as one on a retail line too, so one odd item
//    never stops a reprint.
// Throws TypeError when an element is not an object, "medicine" or "batch" is not an
// object, or a text value is not text.
QList<PosReceiptLine> receiptLinesFromInvoiceItems(const QJsonObject &details, const QString &businessType);

} // namespace tessaro
