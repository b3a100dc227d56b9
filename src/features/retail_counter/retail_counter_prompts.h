#pragma once

#include <optional>

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "features/billing/pos_receipt_line.h"
#include "features/billing/sales_receipt_preview_fields.h"
#include "features/retail_counter/pos_checkout_confirm.h"
#include "features/retail_counter/pos_medicine_search.h"
#include "features/retail_counter/retail_sale.h"

namespace tessaro {

// What the retail counter's rules ask of the clerk, answered by the counter on show.
// The rules decide when to ask and what follows from each answer; the counter only shows
// the question and reports the answer.
class RetailCounterPrompts
{
public:
    virtual ~RetailCounterPrompts() = default;

    // The header lacks the doctor or Reg.No. that the medicine's schedule asks for; the
    // medicine stays off the bill (or the bill unsold) until they are filled in.
    virtual void showScheduleNeeds(DrugSchedule schedule, const QString &medicineName, bool doctorGiven,
                                   bool regNoGiven) = 0;
    // The checkout over `lines`: the payment type chosen, or none when cancelled.
    virtual QCoro::Task<std::optional<PosCheckoutConfirm>> confirmCheckout(QList<PosReceiptLine> lines,
                                                                           RetailCheckoutAmounts amounts) = 0;
    // The print preview of a saved (or queued) sale; completes once it is closed.
    virtual QCoro::Task<void> showPrintPreview(SalesReceiptPreviewFields preview) = 0;
    // Whether to throw away the `lineCount` lines on the counter to recall `label`.
    virtual QCoro::Task<bool> confirmRecall(qsizetype lineCount, QString label) = 0;
};

} // namespace tessaro
