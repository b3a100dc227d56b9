#pragma once

#include <QList>

#include "base/exact_amount.h"
#include "features/billing/pos_payment_mode.h"
#include "features/billing/pos_receipt_line.h"

namespace tessaro {

// What the clerk confirmed at checkout: the payment type with the bill exactly as the
// dialog showed it, so that the sale posts the amounts the customer saw.
struct PosCheckoutConfirm
{
    PosPaymentMode paymentMode = PosPaymentMode::cash;
    QList<PosReceiptLine> lines;
    // Each rounded to the paisa, as the checkout showed it.
    ExactAmount subtotal;
    ExactAmount tax;
    ExactAmount grandTotal;
};

} // namespace tessaro
