#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/billing/pos_payment_mode.h"
#include "features/billing/pos_receipt_line.h"

namespace tessaro {

// What a counter hands the print preview of one sale, in this order. A business type
// of "distributor" asks for the wholesale tax-invoice layout, any other the retail one.
// With an invoice id the preview loads that invoice and prints its own lines.
struct SalesReceiptPreviewFields
{
    std::optional<qint64> invoiceId;
    QString invoiceNumber;
    // A bill that waits for the server: its client reference. When the server books it
    // while the preview is open, the preview takes the number the server gave it.
    std::optional<QString> billReference;
    PosPaymentMode paymentMode = PosPaymentMode::cash;
    QList<PosReceiptLine> items;
    // Rupees.
    ExactAmount subtotal;
    ExactAmount tax;
    ExactAmount grandTotal;
    QString businessType;
    std::optional<QString> customerName;
    std::optional<QString> customerGst;
    std::optional<QString> doctorName;
    std::optional<QString> customerAddress;
    std::optional<QString> outstandingText;
    std::optional<QString> customerPhone;
    std::optional<QString> customerPan;
    std::optional<QString> customerDl;
    std::optional<QString> customerFssai;
    std::optional<ExactAmount> adjustment;
    std::optional<ExactAmount> billDiscount;
    // The line discounts of a saved invoice as the server totalled them; none from a
    // counter's own lines, whose discounts the document adds up itself.
    std::optional<ExactAmount> itemDiscount;
    // The tax type a wholesale invoice was sent with ("inter" or "intra").
    std::optional<QString> gstType;
    // When the server says a saved invoice was made; none for a bill just saved at the
    // counter, which prints as made now.
    std::optional<QDateTime> invoiceMoment;

    bool operator==(const SalesReceiptPreviewFields &) const = default;
};

} // namespace tessaro
