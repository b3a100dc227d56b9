#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/billing/pos_payment_mode.h"
#include "features/billing/pos_receipt_line.h"
#include "features/billing/sales_receipt_preview_fields.h"

// A saved invoice opened again for print, the same from every page that reprints one
// (the customer's ledger, the invoice history).
namespace tessaro {

// The sum of quantity times rate over the lines: tablets at the tablet price on a retail
// line, packs at the pack price on a wholesale one.
ExactAmount linesSubtotal(const QList<PosReceiptLine> &lines);

// The subtotal the server billed, its "subtotalAmount" (so a discount or a round-off it
// applied prints as billed); only an invoice without one falls back to linesSubtotal().
ExactAmount billedSubtotal(const QJsonObject &invoiceDetails, const QList<PosReceiptLine> &lines);

// The credit or debit adjustment the server billed ("adjustmentAmount", else
// "adjustment_amount"), and its bill discount ("discountAmount"); none when it gave
// none.
std::optional<ExactAmount> invoiceAdjustment(const QJsonObject &invoiceDetails);
std::optional<ExactAmount> invoiceBillDiscount(const QJsonObject &invoiceDetails);
// The line discounts the server totalled: its "totalDiscount" less its bill discount;
// none when it gave no total discount above 0 (a server that leaves it at 0 has not
// totalled the lines' discounts). A server that sums exact figures can total them a
// paisa away from its lines each rounded, and the total is the one it billed.
std::optional<ExactAmount> invoiceItemDiscount(const QJsonObject &invoiceDetails);

// When the invoice was made: its "invoiceDate", else its "createdAt", in local time;
// none when neither reads as a moment.
std::optional<QDateTime> invoiceMoment(const QJsonObject &invoiceDetails);

// "account" and "cash" are themselves, a missing mode is cash, any other is online.
PosPaymentMode reprintPaymentMode(const QJsonObject &invoiceDetails);

// What the reprint of a saved invoice (the details of GET /invoices/<id>) hands the sales
// print preview. The figures are the ones the server billed: billedSubtotal(),
// "totalTaxAmount", "totalAmount", the adjustment and bill discount, the "gstType"
// the tax was split by, and the moment it was made. The lines are
// receiptLinesFromInvoiceItems()
// of the details; the customer values come from the invoice's own "customer".
// Throws when the items cannot be read.
SalesReceiptPreviewFields reprintPreviewFields(qint64 invoiceId, const QJsonObject &invoiceDetails,
                                               const QString &businessType);

} // namespace tessaro
