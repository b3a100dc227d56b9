#pragma once

#include <optional>

#include <QString>

#include "features/parties/customer_model.h"
#include "features/wholesale_counter/b2b_line_form.h"

namespace tessaro {

// The wholesale counter's state: the invoice being typed, its buyer
// with the buyer's credit figures, and the choices that carry over from one invoice to
// the next (payment mode and GST type). It lives as long as the signed-in session.
struct WholesaleCounterFields
{
    // In display order; never empty.
    B2BLines b2bLines{std::make_shared<B2BLineForm>()};
    std::optional<qint64> b2bCustomerId;
    // "credit", "cash", "upi" or "bank".
    QString b2bPaymentMode = QStringLiteral("credit");
    // "intra" (CGST + SGST) or "inter" (IGST); the buyer load sets it too.
    QString b2bGstType = QStringLiteral("intra");
    bool b2bSubmitting = false;
    // The Buyer field's text.
    QString b2bCustomerText;
    // Rupees, may be negative.
    QString b2bAdjustmentText = QStringLiteral("0.00");
    // Rupees.
    QString b2bDiscountText = QStringLiteral("0.00");
    std::optional<QString> b2bLastInvoiceNumber;
    // Local date, yyyy-MM-dd.
    std::optional<QString> b2bLastInvoiceDate;
    std::optional<ExactAmount> b2bLastInvoiceAmount;
    ExactAmount b2bOutstanding;
    ExactAmount b2bCreditLimit;
    ExactAmount b2bAvailableCredit;
    // The chosen buyer's record; set only once its figures above have loaded, so the
    // figures in use are always this buyer's.
    std::optional<CustomerModel> b2bCustomer;

    // Forgets the buyer's record and figures (not the buyer itself), and sets the GST
    // type back to within the state until the buyer's record decides it.
    void clearBuyerFigures();
};

} // namespace tessaro
