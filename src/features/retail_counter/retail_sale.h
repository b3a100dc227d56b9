#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>

#include "features/billing/pos_payment_mode.h"
#include "features/billing/pos_receipt_line.h"
#include "features/retail_counter/pos_cart_line.h"

namespace tessaro {

// Who and where a retail sale is for, as the counter's header holds it.
struct RetailSaleParties
{
    std::optional<qint64> branchId;
    std::optional<qint64> patientId;
    std::optional<qint64> doctorId;
};

// The amounts the checkout shows and the sale posts, exact.
struct RetailCheckoutAmounts
{
    // Value of the billable lines before discount.
    ExactAmount subtotal;
    ExactAmount tax;
    ExactAmount grandTotal;

    // Each rounded once to the paisa, as the checkout shows it and hands it on to be
    // printed: its "Payable" is the footer's total.
    ExactAmount shownSubtotal() const;
    ExactAmount shownTax() const;
    ExactAmount shownGrandTotal() const;
};

// The lines that can be sold: some quantity and a price, in bill order.
QList<PosCartLine> validPosBillLines(const QList<PosCartLine> &lines);

// The bill's amounts as the footer sums them (posTotals()), unrounded: the checkout's
// "Payable", the printed grand total and the footer's total are one figure.
RetailCheckoutAmounts retailCheckoutAmounts(const QList<PosCartLine> &lines);

// One printable line per cart line, in order: the quantity in tablets at the price of one
// tablet, the medicine's MRP (its strip price when it has none), and the line's own
// discount, GST and line total, exact and unrounded (the documents round each where
// they print it).
QList<PosReceiptLine> posReceiptLines(const QList<PosCartLine> &lines);

// The body posted to "/invoices" for a retail sale of `lines` (the valid lines), as the
// compact JSON text that the sale sends and queues: every quantity in tablets at the
// price of one tablet. A sale without a branch or patient goes out under branch 1 and
// customer 1, the server's defaults. Byte for byte what QJsonDocument writes of the same
// body built as a QJsonObject, written straight from the lines, since building and
// writing the QJsonObject was most of the work of a sale queued offline. Every figure
// is exact, so none can be a number JSON cannot carry.
QByteArray retailSaleJson(const RetailSaleParties &parties, PosPaymentMode mode,
                          const QList<PosCartLine> &lines);

} // namespace tessaro
