/*
 * Keeps one console widget on a stack above a placeholder. The console is rebuilt only when the
 * listed type, the selected customer, its record or its own ledger change, so other publications
 * leave the clerk's place in it untouched. Each console's buttons are wired to coroutines that
 * keep the values of that drawing and open dialogs or wait boxes over the pane. Those coroutines
 * hand the requests and bookings to the shared CustomerConsoleState, holding it through a
 * shared_ptr. Those that await before opening anything further over the pane also watch the pane
 * through a QPointer, so a pane destroyed mid-wait opens nothing more.
 */
#include "features/customer_console/customer_console_pane.h"

#include <utility>

#include "core/network/kept_body.h"
#include "core/state/provider_container.h"
#include "features/customer_console/combined_invoices_preview_opener.h"
#include "features/customer_console/credit_limit_dialog.h"
#include "features/customer_console/customer_console.h"
#include "features/customer_console/customer_console_logic.h"
#include "features/customer_console/customer_console_state.h"
#include "features/customer_console/invoice_waiting_dialog.h"
#include "features/customer_console/payment_receipt_dialog.h"
#include "features/customer_console/record_payment_dialog.h"
#include "features/parties/party_error_text.h"
#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/page_redraw.h"

namespace tessaro {

CustomerConsolePane::CustomerConsolePane(ProviderContainer &container, QWidget *parent)
    : QStackedWidget(parent)
    , _container(container)
    , _console(container.readShared(customerConsoleStateProvider))
{
    setObjectName(QStringLiteral("customerRightPane"));
    // The placeholder is the stack's first page and is never removed; only consoles are added and
    // removed.
    _placeholder =
        new EmptyState(lineIconAsIcon(LineIcon::People, theme::textMuted), QString(),
                       QStringLiteral("Select or create a customer to manage credit ledger"), nullptr, this);
    _placeholder->setObjectName(QStringLiteral("customerPanePlaceholder"));
    addWidget(_placeholder);
    _redraws = new PageRedraw(this, [] {});
    // Every publication of the state reaches render, which decides for itself whether anything
    // must be rebuilt.
    connect(_console.get(), &CustomerConsoleState::changed, this, &CustomerConsolePane::render);
}

CustomerConsolePane::~CustomerConsolePane() = default;

void CustomerConsolePane::showCustomersOfType(std::optional<QString> type)
{
    _type = std::move(type);
    render();
}

void CustomerConsolePane::render()
{
    _redraws->ran();
    // With no type on show nothing is drawn and _drawn is left as it was, so the next type is
    // compared with the last real drawing.
    if (!_type)
        return;
    const CustomerConsoleFields &fields = _console->fields();
    // The ledger is compared through selectedLedger, so a reply for another customer rebuilds
    // nothing. A change of message, error or isSubmitting alone does not rebuild either.
    const bool changed = !_drawn || _drawnType != _type || _drawn->customerId != fields.customerId
                         || _drawn->customer != fields.customer
                         || _drawn->selectedLedger() != fields.selectedLedger();
    if (changed) {
        // The old console leaves the stack and is hidden at once, but it is deleted from the event
        // loop rather than here.
        if (_shown) {
            removeWidget(_shown);
            _shown->hide();
            _shown->deleteLater();
            _shown.clear();
        }
        // A selected customer of another type leaves the placeholder showing, for example a
        // wholesale customer while the retail tab is listed.
        const std::optional<CustomerModel> customer = fields.customerOfType(*_type);
        if (customer) {
            _shown = buildConsole(*customer, fields.selectedLedger());
            addWidget(_shown);
            setCurrentWidget(_shown);
        } else {
            setCurrentWidget(_placeholder);
        }
    }
    // This runs on every render, rebuilt or not, so the buttons follow isSubmitting without a new
    // console. While the placeholder shows, _shown is null and the cast gives null.
    if (auto *console = qobject_cast<CustomerConsole *>(_shown.data()))
        console->setSubmitting(fields.isSubmitting);
    // Recorded after each drawing, rebuilt or not, so the next comparison starts from what is on
    // screen now.
    _drawn = fields;
    _drawnType = _type;
}

QWidget *CustomerConsolePane::buildConsole(const CustomerModel &customer,
                                           const std::optional<LedgerData> &ledger)
{
    auto *console = new CustomerConsole(customer, ledger, this);
    // Each action keeps what this drawing showed: a redraw in between changes nothing of
    // an action already asked for.
    const QList<LedgerTimelineItem> pending = pendingInvoices(ledger);
    // Every invoice, paid or not, in timeline order, for the combined document; pending holds only
    // the unpaid ones for the payment dialog.
    QList<LedgerTimelineItem> invoices;
    if (ledger) {
        for (const LedgerTimelineItem &entry : ledger->timeline) {
            if (entry.isInvoice())
                invoices.append(entry);
        }
    }
    // The selected record as of this drawing supplies the receipt's name, shop and phone.
    const std::optional<CustomerModel> selected = _console->fields().customer;
    connect(console, &CustomerConsole::creditLimitRequested, this,
            [this, customer] { askCreditLimit(customer); });
    connect(console, &CustomerConsole::recordPaymentRequested, this,
            [this, customer, pending] { askPayment(customer, pending); });
    connect(console, &CustomerConsole::allInvoicesRequested, this,
            [this, customer, invoices] { showAllInvoices(customer, invoices); });
    // Only the id is kept, because the reprint fetches the invoice's details afresh.
    connect(console, &CustomerConsole::invoiceReprintRequested, this,
            [this](const LedgerTimelineItem &entry) { showReprint(entry.id); });
    connect(console, &CustomerConsole::receiptRequested, this,
            [this, selected](const LedgerTimelineItem &entry) {
                showPaymentReceiptDialog(this, paymentReceiptFor(entry, selected));
            });
    return console;
}

QCoro::Task<void> CustomerConsolePane::askCreditLimit(CustomerModel customer)
{
    // The QPointer turns null if the pane is destroyed while the dialog or the request waits, and
    // the loop then stops.
    QPointer<CustomerConsolePane> self(this);
    // Held by copy, so the state stays alive across the awaits even if the pane goes.
    const std::shared_ptr<CustomerConsoleState> console = _console;
    // The customer's own limit, not the ledger's copy of it.
    std::optional<ExactAmount> limit =
        co_await showCreditLimitDialog(this, customer.creditLimit);
    // Ends when the dialog is cancelled, which gives no limit, or when the pane is gone.
    while (self && limit) {
        const bool unsent = co_await console->updateCreditLimit(customer.id, *limit);
        // False means the typed limit went, or a limit booking for this customer was already
        // running; either way nothing is asked again.
        if (!self || !unsent)
            co_return;
        // The limit typed did not go (a kept one went in its place, or nothing did): it
        // is back on screen as typed, to be sent on its own.
        limit = co_await showCreditLimitDialog(this, *limit);
    }
}

QCoro::Task<void> CustomerConsolePane::askPayment(CustomerModel customer, QList<LedgerTimelineItem> pending)
{
    // Sent from the dialog, which stays open on a failure: trying again there is the same
    // payment under the same key, never a second one.
    const std::shared_ptr<CustomerConsoleState> console = _console;
    // Only the id and the state are captured, so the callback reaches nothing of the pane when the
    // dialog calls it.
    const qint64 customerId = customer.id;
    // The dialog gets this drawing's unpaid invoices, and whatever recordPayment yields goes back
    // to it.
    co_await showRecordPaymentDialog(
        this, std::move(pending), [console, customerId](CustomerPayment payment) {
            return console->recordPayment(customerId, keptBody(payment.body), std::move(payment.description));
        });
}

QCoro::Task<void> CustomerConsolePane::showReprint(qint64 invoiceId)
{
    QPointer<CustomerConsolePane> self(this);
    // The wait box is tracked by a QPointer: once it is closed the pointer is null, and the code
    // after the fetch reads that as a cancel.
    QPointer<InvoiceWaitingDialog> waiting = InvoiceWaitingDialog::showOver(this);
    const std::shared_ptr<CustomerConsoleState> console = _console;
    // Both are copied before the await, so neither depends on the pane once the fetch is under
    // way.
    std::shared_ptr<SalesReceiptPreviewOpener> opener =
        _container.readShared(salesReceiptPreviewOpenerProvider);
    SalesReceiptPreviewFields fields;
    try {
        fields = co_await console->reprintInvoice(invoiceId);
    } catch (...) {
        // On failure the notice shows only over a pane that still exists, and a wait box already
        // closed is left alone.
        if (self) {
            if (waiting)
                waiting->finish();
            NoticeBar::show(
                this,
                partyErrorText(QStringLiteral("Failed to load invoice details"), std::current_exception()),
                NoticeKind::Error);
        }
        co_return;
    }
    // Esc on the wait cancels the reprint.
    if (!self || !waiting)
        co_return;
    waiting->finish();
    co_await opener->open(this, std::move(fields));
}

QCoro::Task<void> CustomerConsolePane::showAllInvoices(CustomerModel customer,
                                                       QList<LedgerTimelineItem> invoices)
{
    QPointer<CustomerConsolePane> self(this);
    QPointer<InvoiceWaitingDialog> waiting = InvoiceWaitingDialog::showOver(this);
    const std::shared_ptr<CustomerConsoleState> console = _console;
    std::shared_ptr<CombinedInvoicesPreviewOpener> opener =
        _container.readShared(combinedInvoicesPreviewOpenerProvider);
    // The numbers as the cards show them, in the document's order.
    QStringList numbers;
    // Built before the invoices are moved below: one title per invoice, in the same order as the
    // pages.
    for (const LedgerTimelineItem &entry : invoices)
        numbers.append(timelineCardText(entry).title);
    std::optional<QByteArray> pdf;
    try {
        // A pane left meanwhile, or Esc on the wait, asks for no more.
        pdf = co_await console->compileAllInvoices(customer, std::move(invoices),
                                                   [self, waiting] { return self && waiting; });
    } catch (...) {
        if (self) {
            if (waiting)
                waiting->finish();
            NoticeBar::show(
                this, partyErrorText(QStringLiteral("Failed to compile all bills"), std::current_exception()),
                NoticeKind::Error);
        }
        co_return;
    }
    // A pane destroyed while compiling opens nothing.
    if (!self)
        co_return;
    if (waiting)
        waiting->finish();
    // No PDF means the compile stopped early, either because the pane or the wait went, or because
    // there were no invoices.
    if (!pdf)
        co_return;
    // The proprietor's name, not the shop's.
    opener->open(this, std::move(*pdf), customer.name, std::move(numbers));
}

} // namespace tessaro
