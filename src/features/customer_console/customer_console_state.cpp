/*
 * Holds the customer console's fields in a store and runs its server work. That work loads the
 * selected customer's ledger, books credit limits and payments as actions named per customer,
 * reprints one invoice, and compiles all of a customer's invoices into one PDF. Every publication
 * of the store emits changed, the one signal the pane redraws on. Each booking carries a check
 * that, for a kept booking whose reply was lost, asks the server whether its figure is there. The
 * coroutines copy the repositories they need before their first await, so later steps do not reach
 * back into the state.
 */
#include "features/customer_console/customer_console_state.h"

#include <utility>

#include <QPointer>

#include "base/json_exact.h"
#include "base/rupee_format.h"
#include "core/bookings/booking_actions.h"
#include "core/bookings/sent_figures.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_repository.h"
#include "features/customer_console/customer_console_logic.h"
#include "features/parties/customer_repository.h"
#include "features/parties/kept_payment_check.h"
#include "features/parties/party_session_watch.h"
#include "features/sales_documents/combined_invoices.h"
#include "features/sales_documents/invoice_receipt_lines.h"
#include "features/sales_documents/invoice_reprint.h"
#include "features/settings/settings_repository.h"
#include "shared/printing/pdf_build.h"

namespace tessaro {

namespace {

// The limit a credit limit booking holds: its decimal text, or a number kept before.
ExactAmount keptLimit(const QJsonValue &body)
{
    // Without a creditLimit key, the result is the default-constructed ExactAmount.
    return json::lenientExact(body.toObject().value(QStringLiteral("creditLimit")), ExactAmount());
}

} // namespace

const Provider<CustomerConsoleState>
    customerConsoleStateProvider("customerConsoleStateProvider", [](ProviderContainer &c) {
        // The reset callback holds a raw pointer, not the shared_ptr, so it does not itself keep
        // the state alive.
        std::shared_ptr<AuthStateNotifier> auth = c.readShared(authStateProvider);
        auto state = std::make_shared<CustomerConsoleState>(
            c.readShared(customerRepositoryProvider), c.readShared(billingRepositoryProvider),
            c.readShared(settingsRepositoryProvider), auth, c.readShared(bookingActionsProvider));
        resetWithSession(auth, state.get(), [console = state.get()] { console->resetSession(); });
        return state;
    });

CustomerConsoleState::CustomerConsoleState(std::shared_ptr<CustomerRepository> customers,
                                           std::shared_ptr<BillingRepository> billing,
                                           std::shared_ptr<SettingsRepository> settings,
                                           std::shared_ptr<AuthStateNotifier> auth,
                                           std::shared_ptr<BookingActions> bookings, QObject *parent)
    : QObject(parent)
    , _customerRepository(std::move(customers))
    , _billingRepository(std::move(billing))
    , _settingsRepository(std::move(settings))
    , _auth(std::move(auth))
    , _bookings(std::move(bookings))
    , _store(this, [this] { emit changed(); })
{}

void CustomerConsoleState::showCustomer(std::optional<qint64> customerId,
                                        std::optional<CustomerModel> customer)
{
    // Starts from the current fields, so the ledger, messages and submitting flag carry over a
    // change of selection.
    CustomerConsoleFields fields = _store.fields();
    fields.customerId = customerId;
    fields.customer = std::move(customer);
    // With a new id the old ledger is kept, but selectedLedger hides it because ledgerCustomerId
    // still names the old customer. Only clearing the selection drops it. Example: with customer
    // 5's ledger loaded, selecting 8 shows no ledger until 8's ledger arrives.
    if (!customerId) {
        fields.ledger.reset();
        fields.ledgerCustomerId.reset();
    }
    _store.publish(std::move(fields));
}

void CustomerConsoleState::clearMessages()
{
    _store.publish(_store.next());
}

void CustomerConsoleState::resetSession()
{
    _store.resetSession();
}

QCoro::Task<> CustomerConsoleState::loadLedger(qint64 customerId)
{
    // The ledger and the id it was loaded for are written together, which is the pair
    // selectedLedger checks.
    co_await _store.loadForSelected(
        &CustomerConsoleFields::customerId, customerId, QStringLiteral("Failed to load customer ledger"),
        [this, customerId] { return _customerRepository->fetchCustomerLedger(customerId); },
        [customerId](CustomerConsoleFields &fields, LedgerData ledger) {
            fields.ledger = std::move(ledger);
            fields.ledgerCustomerId = customerId;
        });
}

QCoro::Task<bool> CustomerConsoleState::updateCreditLimit(qint64 customerId, ExactAmount creditLimit)
{
    // A limit whose reply was lost stays the customer's pending change: another limit is
    // a new change only once that one is settled. It is kept as its decimal text, so that
    // it waits and goes as the figure typed; one kept as a number before is read as well.
    const std::shared_ptr<CustomerRepository> customers = _customerRepository;
    // The action is named per customer, for example "credit-limit/17", so isRunning below looks
    // only at this customer's limit bookings.
    const BookingActions::Booking booking{
        QStringLiteral("credit-limit/%1").arg(customerId),
        QStringLiteral("The credit limit of ") + formatRupee(creditLimit),
        QJsonObject{{QStringLiteral("creditLimit"), creditLimit.decimalText(17)}},
        [customers, customerId](PendingBooking kept) -> QCoro::Task<QString> {
            // The customer's limit is the whole record of it: equal, the kept one holds.
            const CustomerModel customer = co_await customers->fetchCustomerById(customerId);
            // Compares the server's current limit with the kept figure and returns a sentence for
            // the clerk either way.
            const ExactAmount asKept = keptLimit(kept.body);
            if (customer.creditLimit == asKept)
                co_return QStringLiteral("the customer's credit limit there is ") + formatRupee(asKept)
                    + QStringLiteral(", the figure kept: it is on the server.");
            co_return QStringLiteral("the customer's credit limit there is ")
                + formatRupee(customer.creditLimit) + QStringLiteral(", not the ") + formatRupee(asKept)
                + QStringLiteral(" kept: it is not on the server yet.");
        }};
    const std::shared_ptr<BookingActions> bookings = _bookings;
    // A limit booking for this customer is already in flight: nothing is sent, and false keeps the
    // pane from asking again.
    if (bookings->isRunning(booking.action))
        co_return false;
    QPointer<CustomerConsoleState> self(this);
    // SentFigures follows what the booking sends; the message and the return value below read it.
    const SentFigures figures(bookings, booking);
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to update credit limit"), Store::OnFailure::Publish,
        [bookings, booking, customers, customerId, figures] {
            return bookings->run(
                booking, figures.noting([customers, customerId](QByteArray key, QJsonValue body) {
                    // The limit sent is read back from the body handed over, not from creditLimit,
                    // so a kept booking goes with its own figure.
                    return customers->updateCreditLimit(customerId, keptLimit(body), key);
                }));
        },
        [figures](CustomerConsoleFields &fields, bool booked) {
            // There is a message only when the booking went and a body was sent, and it names the
            // limit in that body.
            if (booked && figures.body())
                fields.message = figures.told(
                    QStringLiteral("Credit limit set to ")
                    + formatRupee(keptLimit(*figures.body())));
        },
        [figures](QString text) { return figures.toldWith(std::move(text)); });
    // Checked after the await because the state may be gone. The signal is emitted only when
    // submit reports done.
    if (done && self)
        emit customerRecordChanged();
    // What the clerk typed and did not go (a kept limit went in its place, or nothing
    // did) is still the clerk's to send.
    co_return !figures.anySent() || figures.keptInstead().has_value();
}

QCoro::Task<bool> CustomerConsoleState::recordPayment(qint64 customerId, QJsonValue payment,
                                                      QString description)
{
    QPointer<CustomerConsoleState> self(this);
    const std::shared_ptr<CustomerRepository> customers = _customerRepository;
    // Named per customer, for example "customer-payment/17".
    const Store::PaymentOutcome outcome = co_await _store.bookPayment(
        _bookings,
        BookingActions::Booking{
            QStringLiteral("customer-payment/%1").arg(customerId), std::move(description), std::move(payment),
            [customers, customerId](PendingBooking kept) -> QCoro::Task<QString> {
                // The check lists the ledger's payment entries, meaning everything that is not an
                // invoice, by amount and date. KeptPaymentCheck then judges the kept payment
                // against them.
                const LedgerData ledger = co_await customers->fetchCustomerLedger(customerId);
                QList<KeptPaymentCheck::Listed> listed;
                for (const LedgerTimelineItem &entry : ledger.timeline) {
                    if (!entry.isInvoice())
                        listed.append({entry.amount, entry.date});
                }
                co_return KeptPaymentCheck::finding(kept, listed, QStringLiteral("its ledger"));
            }},
        QStringLiteral("Failed to record payment"), [customers, customerId](QJsonValue body, QUuid key) {
            return customers->recordPayment(customerId, std::move(body), key);
        });
    // Also when not sent: the clerk asked to see the ledger as the server has it now.
    if (outcome.done && self)
        co_await loadLedger(customerId);
    // What the dialog's callback receives.
    co_return outcome.sent;
}

QCoro::Task<SalesReceiptPreviewFields> CustomerConsoleState::reprintInvoice(qint64 invoiceId)
{
    // Copies taken before the await keep the repository and the notifier alive for the coroutine.
    const std::shared_ptr<BillingRepository> billing = _billingRepository;
    const std::shared_ptr<AuthStateNotifier> auth = _auth;
    const QJsonObject details = co_await billing->fetchInvoiceDetails(invoiceId);
    // An unknown business type is passed on as an empty string.
    co_return reprintPreviewFields(invoiceId, details, auth->state().businessType.value_or(QString()));
}

QCoro::Task<std::optional<QByteArray>>
CustomerConsoleState::compileAllInvoices(CustomerModel customer, QList<LedgerTimelineItem> invoices,
                                         std::function<bool()> wanted)
{
    const std::shared_ptr<BillingRepository> billing = _billingRepository;
    const std::shared_ptr<SettingsRepository> settings = _settingsRepository;
    const QString businessType = _auth->state().businessType.value_or(QString());
    QPointer<CustomerConsoleState> self(this);
    // The state lives on past the page; it is checked all the same, as the threads below
    // are its own.
    const auto stillWanted = [&self, &wanted] { return self && wanted(); };
    // The company profile is fetched first. stillWanted refers to self and wanted in this
    // coroutine's frame, so the references stay valid across every await, and it is checked after
    // each one.
    const CompanyProfile company = co_await settings->fetchCompany();
    if (!stillWanted())
        co_return std::nullopt;
    QList<sales_documents::CombinedInvoice> pages;
    // One after the other, never in parallel.
    for (const LedgerTimelineItem &entry : invoices) {
        // Each reply becomes one page whose lines are read for the session's business type. A
        // failed fetch ends the coroutine by throwing, and the pages gathered so far are dropped.
        const QJsonObject details = co_await billing->fetchInvoiceDetails(entry.id);
        if (!stillWanted())
            co_return std::nullopt;
        pages.append(combinedInvoiceFor(entry, details, receiptLinesFromInvoiceItems(details, businessType)));
    }
    // An empty invoice list ends here with no PDF, just as a cancel does.
    if (pages.isEmpty())
        co_return std::nullopt;
    // A year of bills is many pages: made off the UI thread while the wait still shows.
    QByteArray pdf = co_await buildPdfOffUiThread(
        _pdfBuilds, [parties = combinedParties(company, customer), pages = std::move(pages)] {
            // The parties and pages are captured by value into the lambda, so the off-thread build
            // reads only its own copies.
            return sales_documents::buildCombinedWholesaleInvoicesPdf(parties, pages);
        });
    // Checked once more, so a wait cancelled during the build discards the finished PDF.
    if (!stillWanted())
        co_return std::nullopt;
    co_return pdf;
}

} // namespace tessaro
