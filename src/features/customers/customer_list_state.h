#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "core/state/provider_container.h"
#include "features/customers/customer_list_fields.h"
#include "features/parties/party_store.h"

namespace tessaro {

class CustomerConsoleState;
class CustomerRepository;

// The customer tabs' list, kept with the root container for the session so that a page
// shown again finds it. It tells the console which customer is selected and has that
// customer's ledger loaded.
class CustomerListState : public QObject
{
    Q_OBJECT

public:
    CustomerListState(std::shared_ptr<CustomerRepository> customers,
                      std::shared_ptr<CustomerConsoleState> console, QObject *parent = nullptr);

    const CustomerListFields &fields() const { return _store.fields(); }

    QCoro::Task<> loadCustomers();
    QCoro::Task<> selectCustomer(qint64 customerId);
    void clearMessages();

    QCoro::Task<> createCustomer(QByteArray customer);
    // Rethrows after publishing the error.
    QCoro::Task<> updateCustomer(qint64 customerId, QByteArray customer);
    // Rethrows after publishing the error.
    QCoro::Task<> deleteCustomer(qint64 customerId);

    // Another user or tenant signed in, or nobody is: back to the initial state, and the
    // replies of loads started before are dropped.
    void resetSession();

signals:
    void changed();

private:
    using Store = PartyStore<CustomerListFields>;

    // Hands the selection to the console, then announces the change.
    void announce();

    std::shared_ptr<CustomerRepository> _customerRepository;
    std::shared_ptr<CustomerConsoleState> _console;
    GenerationCounter _loads;
    Store _store;
};

extern const Provider<CustomerListState> customerListStateProvider;

} // namespace tessaro
