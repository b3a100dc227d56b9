#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "features/billing/pos_receipt_line.h"

namespace tessaro::sales_documents {

// True when a reloaded invoice is printed as a wholesale tax invoice: the server marks
// it "b2b_tax", or the store is a distributor.
bool isWholesaleInvoice(const QJsonObject &details, const QString &businessType);

// One item of an invoice's details ("items" of GET /invoices/<id>) as the printable
// line. Items carry units (tablets) and the price of one unit; a retail line prints
// strips and loose tablets, a wholesale line the paid strips at the strip price with
// the free strips apart, rebuilt from the stored amounts. Numbers are read leniently.
// Throws TypeError when "medicine" or "batch" is not an object or a name-like value is
// not text, and when a retail item has no units per pack to count strips with.
PosReceiptLine receiptLineFromInvoiceItem(const QJsonObject &item, bool wholesale);

// Every element of the details' "items", in order; throws as above.
QList<PosReceiptLine> receiptLinesFromInvoiceDetails(const QJsonObject &details, bool wholesale);

} // namespace tessaro::sales_documents
