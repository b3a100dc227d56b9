#include "features/wholesale_counter/wholesale_invoice_submit.h"

#include <QPointer>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/network/idempotency_key.h"
#include "core/state/auth_session.h"
#include "features/billing/billing_repository.h"
#include "features/lookups/lookup_lists.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/settings/settings_repository.h"
#include "features/wholesale_counter/wholesale_counter_prompts.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "features/wholesale_counter/wholesale_totals.h"
#include "shared/session/page_host.h"

namespace tessaro {

namespace {

// Sales go to branch 1 while the server has listed no branch.
constexpr qint64 defaultBranchId = 1;

} // namespace

WholesaleInvoiceSubmit::WholesaleInvoiceSubmit(WholesaleCounterState &state)
    : _state(state)
{}

QCoro::Task<void> WholesaleInvoiceSubmit::run()
{
    QPointer<WholesaleInvoiceSubmit> self(this);
    const WholesaleCounterFields &fields = _state.fields();
    PageHost &host = _state.host();
    if (fields.b2bSubmitting)
        co_return;
    if (!fields.b2bCustomerId) {
        host.showMessage(QStringLiteral("Please select a Pharmacy Buyer/Customer first."));
        co_return;
    }
    if (const std::optional<QString> refusal = refusedFigureMessage(fields)) {
        host.showMessage(*refusal);
        co_return;
    }
    const WholesaleTotals totals =
        WholesaleTotals::of(fields.b2bLines, fields.b2bDiscountText, fields.b2bAdjustmentText);
    if (totals.validLines == 0) {
        host.showMessage(QStringLiteral("Please add at least one valid product line."));
        co_return;
    }
    for (const std::optional<QString> &refusal :
         {fractionalTabletsMessage(fields), billDiscountAboveBillMessage(fields)}) {
        if (refusal) {
            host.showMessage(*refusal);
            co_return;
        }
    }
    // A rate typed with a digit too many is billed to the buyer unless someone looks.
    // Nobody to ask (the counter has gone): nothing is billed past a question unanswered.
    if (const std::optional<QString> question = rateAboveMrpMessage(fields)) {
        if (!_state.prompts())
            co_return;
        const bool billAnyway = co_await _state.prompts()->confirmRateAboveMrp(*question);
        if (!self || !billAnyway)
            co_return;
    }

    // The check fails closed: without the buyer's figures nobody knows the limit holds.
    // Only an administrator may let an invoice past the limit; others can only cancel.
    const bool mayApprove = mayOverrideCreditLimit(_state.session().role);
    bool approved = true;
    const bool overLimit =
        !fields.b2bCustomer
        || exceedsCreditLimit(fields.b2bOutstanding, totals.totalPayable, fields.b2bCreditLimit);
    if (overLimit && !_state.prompts())
        co_return;
    if (!fields.b2bCustomer) {
        approved = co_await _state.prompts()->approveCreditOverride(
            QStringLiteral("Credit Limit Not Verified"), creditFiguresMissingMessage(), mayApprove);
        approved = approved && mayApprove;
    } else if (overLimit) {
        approved = co_await _state.prompts()->approveCreditOverride(
            QStringLiteral("Credit Limit Exceeded"),
            creditLimitExceededMessage(fields.b2bOutstanding, totals.totalPayable, fields.b2bCreditLimit),
            mayApprove);
        approved = approved && mayApprove;
    }
    // Another submit that waited on the same question may have saved the invoice.
    if (!self || !approved || _state.fields().b2bSubmitting)
        co_return;

    // What is sent and what is printed are taken together now: edits made while the
    // invoice travels belong to no invoice.
    QByteArray invoice;
    try {
        invoice = wholesaleInvoiceJson(fields, _state.lookups().branchId().value_or(defaultBranchId));
    } catch (const AppError &error) {
        // Nothing was sent or queued: the invoice stays on the counter.
        host.showMessage(QStringLiteral("Failed to save B2B invoice: ") + error.message());
        co_return;
    }
    const std::optional<QString> reopenedFrom = wholesaleReopenedBill(fields);
    SalesReceiptPreviewFields preview = wholesalePreviewFields(fields);
    const auto billing = _state.container().readShared(billingRepositoryProvider);
    const auto settings = _state.container().readShared(settingsRepositoryProvider);
    _state.setSubmitting(true);

    try {
        // Every invoice goes under a key of its own: once it has left the counter, any
        // further try of it is the queue's, under that key.
        // A reopened refused bill is settled as this invoice's row is written, when the
        // invoice sends its lines.
        const QString key = QString::fromLatin1(newIdempotencyKey());
        const BillingSubmitResult result = co_await billing->submitInvoiceText(invoice, key, reopenedFrom);
        if (result.mode == BillingSubmitMode::failed) {
            // Refused: the invoice stays, to be corrected and saved again.
            if (self)
                host.showMessage(result.message);
        } else if (self) {
            // Saved, queued or unconfirmed, the invoice has left the counter: it goes,
            // so that nothing is left to bill twice. A failed read of the settings
            // prints, as a new store does.
            bool print = InvoiceSettings().autoPrintOnSave;
            try {
                print = (co_await settings->fetchInvoiceSettings()).autoPrintOnSave;
            } catch (...) {
                debugLine(QStringLiteral("DEBUG: Invoice settings unavailable after a saved invoice: ")
                          + currentExceptionText(std::current_exception()));
            }
            // A refused invoice is on no invoice book: there is nothing to print.
            if (self && print && result.mode != BillingSubmitMode::refusedKept && _state.prompts()) {
                preview.invoiceId = result.invoiceId;
                preview.invoiceNumber = result.invoiceNumber.value_or(QString());
                if (!result.invoiceNumber)
                    preview.billReference = key;
                co_await _state.prompts()->showPrintPreview(preview);
            }
            if (self) {
                // Only a saved invoice was generated; the clerk reads what became of
                // any other.
                host.showMessage(result.mode == BillingSubmitMode::online
                                     ? QStringLiteral("Wholesale tax invoice generated successfully!")
                                     : result.message);
                _state.startAfterSave();
                // The stock moved on the server; a queued invoice has moved none yet.
                if (result.mode == BillingSubmitMode::online)
                    _state.container().readShared(medicineListProvider)->refresh();
            }
        }
    } catch (...) {
        // The invoice could not be written to the queue, so it was not sent: it stays
        // on the counter.
        if (self)
            host.showMessage(QStringLiteral("Failed to save B2B invoice: ")
                             + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    _state.setSubmitting(false);
}

} // namespace tessaro
