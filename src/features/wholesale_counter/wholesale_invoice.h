#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "base/rupee_format.h"
#include "features/billing/pos_payment_mode.h"
#include "features/billing/pos_receipt_line.h"
#include "features/billing/sales_receipt_preview_fields.h"
#include "features/wholesale_counter/wholesale_counter_fields.h"

namespace tessaro {

// How the wholesale counter turns its fields into the invoice it posts and the one it
// prints. Only complete lines are sent and printed, in grid order.

// The payment choice as the server takes it: "cash", "account" for credit, and
// "online" for UPI and bank transfer.
PosPaymentMode wholesalePaymentMode(const QString &choice);

// The body of POST "/invoices" for a tax invoice to the chosen buyer, as the compact JSON
// text sent and queued. Each item carries the medicine and the batch chosen on its line,
// a quantity in single units and the strip rate per single unit; the server works out
// the totals and the number. Every figure is written from its exact value, never through
// a double.
QByteArray wholesaleInvoiceJson(const WholesaleCounterFields &fields, qint64 branchId);
// The same body read back as an object, for what reads its members.
QJsonObject wholesaleInvoicePayload(const WholesaleCounterFields &fields, qint64 branchId);
// The refused invoice whose line the invoice sends, reopened from it; none when it sends
// no such line.
std::optional<QString> wholesaleReopenedBill(const WholesaleCounterFields &fields);

// A complete line as the tax invoice prints it: the strips as billed ("2", "1.5"), the
// rate per strip.
PosReceiptLine wholesaleReceiptLine(const B2BLineForm &line);

// The buyer's balance as the tax invoice prints it, when there is one to show.
std::optional<QString> wholesaleOutstandingText(const ExactAmount &outstanding, const ExactAmount &creditLimit);

// What the print preview of the invoice is given, before the server's id and number.
SalesReceiptPreviewFields wholesalePreviewFields(const WholesaleCounterFields &fields);

// The buyer's outstanding balance with this invoice's Total Payable (rounded, as shown)
// added, and whether that is above the credit limit, judged exactly on the balance and
// the limit as the server wrote them.
ExactAmount outstandingAfter(const ExactAmount &outstanding, const ExactAmount &totalPayable);
bool exceedsCreditLimit(const ExactAmount &outstanding, const ExactAmount &totalPayable,
                        const ExactAmount &creditLimit);
// The question of the credit-limit dialog.
QString creditLimitExceededMessage(const ExactAmount &outstanding, const ExactAmount &totalPayable,
                                   const ExactAmount &creditLimit);
// The question when a line's strip rate is far above its MRP; none when no line's is.
std::optional<QString> rateAboveMrpMessage(const WholesaleCounterFields &fields);
// Why the invoice cannot be sent when a complete line's strips sold or free do not come
// to whole tablets (see B2BLineForm::hasWholeTablets()); none when every line's do.
std::optional<QString> fractionalTabletsMessage(const WholesaleCounterFields &fields);
// Why the invoice cannot be sent while a line with a product, or the bill's Discount or
// CR/DR Adj field, holds text that is no figure ("Dolo 650: Rate must be a number: ..."):
// it would count as 0, billing a line at no price or dropping it; or while the bill
// discount is below nothing. None when all read.
std::optional<QString> refusedFigureMessage(const WholesaleCounterFields &fields);
// Why the invoice cannot be sent when what it takes off is more than the bill: a credit
// in CR/DR Adj above the lines with their GST, or a bill discount above the lines with
// their GST and the CR/DR. One slipped digit would bill the goods at nothing. The
// message names the figure to correct; none when both fit.
std::optional<QString> billDiscountAboveBillMessage(const WholesaleCounterFields &fields);
// The question when the buyer's credit figures could not be had.
QString creditFiguresMissingMessage();

// Only administrators may let an invoice past a buyer's credit limit.
bool mayOverrideCreditLimit(const std::optional<QString> &role);

} // namespace tessaro
