#pragma once

#include <QList>

#include "features/billing/pos_payment_mode.h"
#include "features/billing/pos_receipt_line.h"

namespace tessaro {

// What the clerk confirmed at checkout: the payment type with the bill exactly as the
// dialog showed it, so that the sale posts the amounts the customer saw.
struct PosCheckoutConfirm
{
    PosPaymentMode paymentMode = PosPaymentMode::cash;
    QList<PosReceiptLine> lines;
    double subtotal = 0;
    double tax = 0;
    double grandTotal = 0;
};

} // namespace tessaro
