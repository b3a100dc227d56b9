#pragma once

#include <memory>

#include <QByteArray>
#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "core/state/provider_container.h"
#include "features/parties/party_store.h"
#include "features/suppliers/suppliers_fields.h"

namespace tessaro {

class BookingActions;
class CustomerRepository;

// The suppliers and the selected supplier's payments, kept with the root container for
// the session so that the tab shown again finds them.
class SuppliersState : public QObject
{
    Q_OBJECT

public:
    // `bookings` are the session's: a payment outlives the dialog and page that sent it.
    SuppliersState(std::shared_ptr<CustomerRepository> customers, std::shared_ptr<BookingActions> bookings,
                   QObject *parent = nullptr);

    const SuppliersFields &fields() const { return _store.fields(); }

    QCoro::Task<> loadSuppliers();
    QCoro::Task<> selectSupplier(qint64 supplierId);
    QCoro::Task<> loadSupplierPayments(qint64 supplierId);
    void clearMessages();

    // These rethrow after publishing the error, so that their dialogs stay open.
    QCoro::Task<> createSupplier(QByteArray supplier);
    QCoro::Task<> updateSupplier(qint64 supplierId, QByteArray supplier);
    QCoro::Task<> deleteSupplier(qint64 supplierId);
    // A payment to a supplier under the session's key for it (see BookingActions): true
    // once booked, false when the clerk chose not to send it now. `description` names it
    // to the clerk should its reply be lost.
    QCoro::Task<bool> recordSupplierPayment(qint64 supplierId, QJsonValue payment, QString description);

    // Another user or tenant signed in, or nobody is: back to the initial state, and the
    // replies of loads started before are dropped.
    void resetSession();

signals:
    void changed();

private:
    using Store = PartyStore<SuppliersFields>;

    std::shared_ptr<CustomerRepository> _customerRepository;
    std::shared_ptr<BookingActions> _bookings;
    GenerationCounter _loads;
    Store _store;
};

extern const Provider<SuppliersState> suppliersStateProvider;

} // namespace tessaro
