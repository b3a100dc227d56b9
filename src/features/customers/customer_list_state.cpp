/*
 * Keeps the customer list for the session, loads it through the repository and mirrors the
 * selection to the customer console. Every change goes through the party store, whose publish runs
 * announce(): the console hears the selection first, then changed() is emitted. Create, update and
 * delete each reload the list on success, and the reload either picks the first customer or loads
 * the kept selection's ledger.
 */
#include "features/customers/customer_list_state.h"

#include <utility>

#include <QPointer>

#include "features/auth/auth_state_notifier.h"
#include "features/customer_console/customer_console_state.h"
#include "features/parties/customer_repository.h"
#include "features/parties/party_pick.h"
#include "features/parties/party_session_watch.h"

namespace tessaro {

const Provider<CustomerListState>
    customerListStateProvider("customerListStateProvider", [](ProviderContainer &c) {
        auto state = std::make_shared<CustomerListState>(c.readShared(customerRepositoryProvider),
                                                         c.readShared(customerConsoleStateProvider));
        // Each session change reported by the auth state runs resetSession() on this instance.
        resetWithSession(c.readShared(authStateProvider), state.get(),
                         [list = state.get()] { list->resetSession(); });
        return state;
    });

CustomerListState::CustomerListState(std::shared_ptr<CustomerRepository> customers,
                                     std::shared_ptr<CustomerConsoleState> console, QObject *parent)
    : QObject(parent)
    , _customerRepository(std::move(customers))
    , _console(std::move(console))
    , _store(this, [this] { announce(); })
{
    // A new credit limit is the customer's own record: the list has it from the server.
    connect(_console.get(), &CustomerConsoleState::customerRecordChanged, this, [this] { loadCustomers(); });
}

void CustomerListState::announce()
{
    // The console gets the selection before the page's listeners run, so by the time changed()
    // fires both show the same customer.
    _console->showCustomer(fields().selectedCustomerId, fields().selectedCustomer());
    emit changed();
}

void CustomerListState::clearMessages()
{
    // Publishes the store's next() fields as they come, which also runs announce().
    _store.publish(_store.next());
}

void CustomerListState::resetSession()
{
    // Generations are invalidated before the store resets, so a load reply arriving afterwards is
    // dropped instead of refilling the fresh state.
    _loads.invalidateAll();
    _store.resetSession();
}

QCoro::Task<> CustomerListState::loadCustomers()
{
    QPointer<CustomerListState> self(this);
    // load() drives the isLoading flag, publishes the error text on failure and applies the
    // fetched list only for the current generation.
    const std::optional<QList<CustomerModel>> customers = co_await _store.load(
        _loads, &CustomerListFields::isLoading, QStringLiteral("Failed to load customers"),
        [this] { return _customerRepository->fetchCustomers(); },
        [](CustomerListFields &fields, const QList<CustomerModel> &loaded) {
            fields.customers = loaded;
            // A customer deleted elsewhere takes its ledger with it; the first one is chosen.
            if (fields.selectedCustomerId && !containsParty(loaded, *fields.selectedCustomerId))
                fields.selectedCustomerId.reset();
        });
    // Stops when the load failed, its reply was dropped or this object is gone.
    if (!customers || !self)
        co_return;
    // Example: the selected id 7 is missing from the reload, so the apply step cleared it and the
    // first customer, say id 3, is selected, which loads its ledger too; a kept selection only has
    // its ledger reloaded.
    if (!fields().selectedCustomerId) {
        if (!customers->isEmpty())
            co_await selectCustomer(customers->first().id);
    } else {
        co_await _console->loadLedger(*fields().selectedCustomerId);
    }
}

QCoro::Task<> CustomerListState::selectCustomer(qint64 customerId)
{
    CustomerListFields fields = _store.next();
    fields.selectedCustomerId = customerId;
    _store.publish(std::move(fields));
    // A local copy of the shared pointer keeps the console alive for this await even if the list
    // state is destroyed meanwhile.
    const std::shared_ptr<CustomerConsoleState> console = _console;
    co_await console->loadLedger(customerId);
}

QCoro::Task<> CustomerListState::createCustomer(QByteArray customer)
{
    QPointer<CustomerListState> self(this);
    // A create failure is published but not rethrown; on success the new id is selected, so the
    // reload finds it and loads its ledger.
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to create customer"), Store::OnFailure::Publish,
        [this, &customer] { return _customerRepository->createCustomer(customer); },
        [](CustomerListFields &fields, const CustomerModel &created) {
            fields.selectedCustomerId = created.id;
            fields.message = QStringLiteral("Customer \"%1\" created successfully.").arg(created.name);
        });
    if (done && self)
        co_await loadCustomers();
}

QCoro::Task<> CustomerListState::updateCustomer(qint64 customerId, QByteArray customer)
{
    QPointer<CustomerListState> self(this);
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to update customer"), Store::OnFailure::PublishAndRethrow,
        [this, customerId, &customer] { return _customerRepository->updateCustomer(customerId, customer); },
        [](CustomerListFields &) {});
    if (done && self)
        co_await loadCustomers();
}

QCoro::Task<> CustomerListState::deleteCustomer(qint64 customerId)
{
    QPointer<CustomerListState> self(this);
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to delete customer"), Store::OnFailure::PublishAndRethrow,
        [this, customerId] { return _customerRepository->deleteCustomer(customerId); },
        [customerId](CustomerListFields &fields) {
            // Deleting the selected customer clears the selection, so the reload falls back to the
            // first in the list.
            if (fields.selectedCustomerId == customerId)
                fields.selectedCustomerId.reset();
        });
    if (done && self)
        co_await loadCustomers();
}

} // namespace tessaro
