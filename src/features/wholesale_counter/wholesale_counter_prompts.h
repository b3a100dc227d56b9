#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "features/billing/sales_receipt_preview_fields.h"

namespace tessaro {

// What the wholesale counter's rules ask of the clerk, answered by the counter on show.
// The rules decide when to ask and what follows from each answer.
class WholesaleCounterPrompts
{
public:
    virtual ~WholesaleCounterPrompts() = default;

    // Whether to bill lines whose strip rate is far above the MRP; the safe answer is no.
    virtual QCoro::Task<bool> confirmRateAboveMrp(QString message) = 0;
    // Whether to let the invoice past the credit check. Only an answer that `mayApprove`
    // allows can be yes; the safe answer is no.
    virtual QCoro::Task<bool> approveCreditOverride(QString title, QString message, bool mayApprove) = 0;
    // The print preview of a saved (or queued) invoice; completes once it is closed.
    virtual QCoro::Task<void> showPrintPreview(SalesReceiptPreviewFields preview) = 0;
};

} // namespace tessaro
