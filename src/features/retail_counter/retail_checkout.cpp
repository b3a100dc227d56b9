#include "features/retail_counter/retail_checkout.h"

#include <QPointer>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/network/idempotency_key.h"
#include "features/billing/billing_repository.h"
#include "features/lookups/lookup_lists.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_counter_prompts.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/retail_counter/retail_sale.h"
#include "features/settings/settings_repository.h"
#include "shared/session/page_host.h"

namespace tessaro {

namespace {

// Optional texts of the print preview: trimmed, absent when empty.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

const QString noValidLines =
    QStringLiteral("Add medicines with valid sale price and quantity before checkout.");

} // namespace

RetailCheckout::RetailCheckout(RetailCounterState &state)
    : _state(state)
{}

bool RetailCheckout::ready()
{
    const RetailCounterFields &retail = _state.fields();
    if (retail.cartLines.isEmpty() || retail.posSubmitting || _checkingOut)
        return false;
    if (const std::optional<QString> unreadable = unreadableFigure(retail.cartLines)) {
        _state.host().showMessage(*unreadable);
        return false;
    }
    if (validPosBillLines(retail.cartLines).isEmpty()) {
        _state.host().showMessage(noValidLines);
        return false;
    }
    // The doctor or Reg.No. may have been cleared since a scheduled line went on.
    return !_state.scheduleUnmetAtCheckout();
}

QCoro::Task<void> RetailCheckout::run()
{
    QPointer<RetailCheckout> self(this);
    const RetailCounterFields &retail = _state.fields();
    if (_checkingOut || retail.posSubmitting)
        co_return;
    if (const std::optional<QString> unreadable = unreadableFigure(retail.cartLines)) {
        _state.host().showMessage(*unreadable);
        co_return;
    }
    const QList<PosCartLine> lines = validPosBillLines(retail.cartLines);
    if (lines.isEmpty()) {
        _state.host().showMessage(noValidLines);
        co_return;
    }
    // Asked again here: the checkout may be asked for without the page's own checks.
    if (_state.scheduleUnmetAtCheckout())
        co_return;
    RetailCounterPrompts *prompts = _state.prompts();
    if (!prompts)
        co_return;
    // Taken now: the sale posts exactly the lines and amounts the checkout shows.
    const RetailCheckoutAmounts amounts = retailCheckoutAmounts(retail.cartLines);
    _checkingOut = true;
    const std::optional<PosCheckoutConfirm> confirm =
        co_await prompts->confirmCheckout(posReceiptLines(lines), amounts);
    if (!self)
        co_return;
    _checkingOut = false;
    if (!confirm)
        co_return;
    co_await complete(*confirm, lines);
}

QCoro::Task<void> RetailCheckout::complete(PosCheckoutConfirm confirm, QList<PosCartLine> lines)
{
    QPointer<RetailCheckout> self(this);
    if (_state.fields().posSubmitting)
        co_return;
    _state.setSubmitting(true);

    // What is sent and what is printed are taken together, before the request goes.
    const RetailCounterFields &retail = _state.fields();
    const RetailSaleParties parties{_state.lookups().branchId(), retail.patientId, retail.doctorId};
    SalesReceiptPreviewFields preview;
    preview.paymentMode = confirm.paymentMode;
    preview.items = confirm.lines;
    // The checkout's figures as it showed them, each to the paisa: read back as those
    // decimals.
    preview.subtotal = confirm.subtotal;
    preview.tax = confirm.tax;
    preview.grandTotal = confirm.grandTotal;
    preview.businessType = QStringLiteral("pharmacy");
    preview.customerName = trimmedOrNone(retail.patientText);
    preview.doctorName = trimmedOrNone(retail.doctorText);
    const auto billing = _state.container().readShared(billingRepositoryProvider);
    const auto settings = _state.container().readShared(settingsRepositoryProvider);

    try {
        // Written once: the request sends this text, and a queued bill keeps it. Every
        // sale goes under a key of its own: once it has left the counter, any further
        // try of it is the queue's, under that key.
        const QByteArray body = retailSaleJson(parties, confirm.paymentMode, lines);
        // A reopened refused bill is settled as this sale's row is written, when the
        // sale carries its lines.
        const QString key = QString::fromLatin1(newIdempotencyKey());
        const BillingSubmitResult result =
            co_await billing->submitInvoiceText(body, key, reopenedBillOf(lines));
        if (!self)
            co_return;
        if (result.mode == BillingSubmitMode::failed) {
            // Refused: the bill stays as it is, to be corrected and billed again.
            _state.host().showMessage(result.message);
        } else {
            // Saved, queued or unconfirmed, the sale has left the counter: the bill goes,
            // so that nothing is left to bill twice. A failed read of the settings (as
            // always when the server is away) prints nothing, and the sale still ends.
            bool print = false;
            try {
                print = (co_await settings->fetchInvoiceSettings()).autoPrintOnSave;
            } catch (...) {
                debugLine(QStringLiteral("DEBUG: Invoice settings unavailable after a saved bill: ")
                          + currentExceptionText(std::current_exception()));
            }
            if (!self)
                co_return;
            // A refused bill is on no invoice: there is no receipt to print.
            if (print && result.mode != BillingSubmitMode::refusedKept && _state.prompts()) {
                preview.invoiceId = result.invoiceId;
                preview.invoiceNumber = result.invoiceNumber.value_or(QStringLiteral("QUEUED"));
                if (!result.invoiceNumber)
                    preview.billReference = key;
                co_await _state.prompts()->showPrintPreview(preview);
                if (!self)
                    co_return;
            }
            _state.host().showMessage(result.message);
            _state.startAfterSale();
            _state.reloadLookups();
            // The stock moved on the server; a queued bill has moved none yet. The
            // counter's own search holds stock from before the sale as well.
            if (result.mode == BillingSubmitMode::online) {
                _state.container().readShared(medicineListProvider)->refresh();
                _state.medicineSearch()->refresh();
            }
        }
    } catch (...) {
        // The bill could not be written to the queue, so it was not sent: it stays on
        // the counter.
        if (self)
            _state.host().showMessage(QStringLiteral("Could not save bill: ")
                                      + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    _state.setSubmitting(false);
    // The buttons were disabled while the sale ran, which took the focus off them.
    if (!_state.fields().cartLines.isEmpty())
        emit _state.cartFocusWanted();
}

} // namespace tessaro
