#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "core/threading/worker_thread.h"
#include "features/billing/sales_receipt_preview_fields.h"
#include "features/customer_console/customer_console_fields.h"
#include "features/parties/ledger_timeline_item.h"
#include "features/parties/party_store.h"

namespace tessaro {

class AuthStateNotifier;
class BillingRepository;
class BookingActions;
class CustomerRepository;
class SettingsRepository;

// The customer console's state, kept with the root container for the session: the
// selected customer's ledger and what the console books or prints for that customer.
// The customer list decides which customer it is (showCustomer()).
class CustomerConsoleState : public QObject
{
    Q_OBJECT

public:
    // `bookings` are the session's: a payment outlives the dialog and page that sent it.
    CustomerConsoleState(std::shared_ptr<CustomerRepository> customers,
                         std::shared_ptr<BillingRepository> billing,
                         std::shared_ptr<SettingsRepository> settings,
                         std::shared_ptr<AuthStateNotifier> auth, std::shared_ptr<BookingActions> bookings,
                         QObject *parent = nullptr);

    const CustomerConsoleFields &fields() const { return _store.fields(); }

    // The customer the list has selected now. Another customer keeps the ledger loaded
    // before, which is shown with its own customer only; none drops it.
    void showCustomer(std::optional<qint64> customerId, std::optional<CustomerModel> customer);
    QCoro::Task<> loadLedger(qint64 customerId);
    void clearMessages();

    // True when the limit given did not go (a limit kept unconfirmed went in its place,
    // or the clerk chose to send nothing now): it is still the clerk's to send.
    QCoro::Task<bool> updateCreditLimit(qint64 customerId, ExactAmount creditLimit);
    // The customer's payment under the session's key for it (see BookingActions): true
    // once booked, false when the clerk chose not to send it now. Rethrows after
    // publishing the error, so that the payment dialog stays open. `description` names
    // it to the clerk should its reply be lost.
    QCoro::Task<bool> recordPayment(qint64 customerId, QJsonValue payment, QString description);
    // The preview of an invoice as the server billed it; throws when its details cannot
    // be loaded.
    QCoro::Task<SalesReceiptPreviewFields> reprintInvoice(qint64 invoiceId);
    // The customer's invoices as one document, their details asked for one after the
    // other and the document made off the UI thread; none when there is no invoice or
    // `wanted` says no more between two steps (the page left, the wait cancelled).
    // Throws when any cannot be loaded.
    QCoro::Task<std::optional<QByteArray>> compileAllInvoices(CustomerModel customer,
                                                              QList<LedgerTimelineItem> invoices,
                                                              std::function<bool()> wanted);

    // Another user or tenant signed in, or nobody is: back to the initial state, and the
    // replies of operations started before are dropped.
    void resetSession();

signals:
    void changed();
    // A change of the customer's own record was settled: the customer list reloads, and
    // with it the console's customer.
    void customerRecordChanged();

private:
    using Store = PartyStore<CustomerConsoleFields>;

    std::shared_ptr<CustomerRepository> _customerRepository;
    std::shared_ptr<BillingRepository> _billingRepository;
    std::shared_ptr<SettingsRepository> _settingsRepository;
    std::shared_ptr<AuthStateNotifier> _auth;
    std::shared_ptr<BookingActions> _bookings;
    Store _store;
    // Declared last: a combined document still being made ends before the state does.
    OwnedWorkerThreads _pdfBuilds;
};

extern const Provider<CustomerConsoleState> customerConsoleStateProvider;

} // namespace tessaro
