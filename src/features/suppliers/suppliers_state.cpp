/*
 * Drives the suppliers tab: it loads the list, keeps a selection, loads that supplier's payments,
 * and sends creates, updates, deletes and payments through the repository, publishing each new
 * SuppliersFields through the store, whose callback emits changed. A successful write reloads the
 * list. loadSuppliers in turn either selects the first supplier when none is selected or refreshes
 * the selected one's payments, so the selection follows the latest list. Coroutines keep a
 * QPointer to this object and stop after a suspension once it is gone. The provider hands
 * resetWithSession a callback that runs resetSession on this instance.
 */
#include "features/suppliers/suppliers_state.h"

#include <utility>

#include <QPointer>

#include "core/bookings/booking_actions.h"
#include "features/auth/auth_state_notifier.h"
#include "features/parties/customer_repository.h"
#include "features/parties/kept_payment_check.h"
#include "features/parties/party_pick.h"
#include "features/parties/party_session_watch.h"

namespace tessaro {

namespace {

// Clears the selection together with its payments and their owner id, so selectedSupplierPayments
// returns nothing until a new load.
void forgetSupplier(SuppliersFields &fields)
{
    fields.selectedSupplierId.reset();
    fields.supplierPayments.clear();
    fields.supplierPaymentsSupplierId.reset();
}

} // namespace

const Provider<SuppliersState> suppliersStateProvider("suppliersStateProvider", [](ProviderContainer &c) {
    auto state = std::make_shared<SuppliersState>(c.readShared(customerRepositoryProvider),
                                                  c.readShared(bookingActionsProvider));
    resetWithSession(c.readShared(authStateProvider), state.get(),
                     [suppliers = state.get()] { suppliers->resetSession(); });
    return state;
});

SuppliersState::SuppliersState(std::shared_ptr<CustomerRepository> customers,
                               std::shared_ptr<BookingActions> bookings, QObject *parent)
    : QObject(parent)
    , _customerRepository(std::move(customers))
    , _bookings(std::move(bookings))
    , _store(this, [this] { emit changed(); })
{}

void SuppliersState::clearMessages()
{
    _store.publish(_store.next());
}

void SuppliersState::resetSession()
{
    // Invalidated before the store reset, so that no load already out can write into the fresh
    // state.
    _loads.invalidateAll();
    _store.resetSession();
}

QCoro::Task<> SuppliersState::loadSuppliers()
{
    // After the awaited load this object may have been deleted; the guard stops the follow-up
    // steps.
    QPointer<SuppliersState> self(this);
    const std::optional<QList<SupplierModel>> suppliers = co_await _store.load(
        _loads, &SuppliersFields::isSuppliersLoading, QStringLiteral("Failed to load suppliers"),
        [this] { return _customerRepository->fetchSuppliers(); },
        [](SuppliersFields &fields, const QList<SupplierModel> &loaded) {
            fields.suppliers = loaded;
            // A selected supplier that the new list lacks is forgotten with its payments, so the
            // selection cannot point at a missing supplier.
            if (fields.selectedSupplierId && !containsParty(loaded, *fields.selectedSupplierId))
                forgetSupplier(fields);
        });
    if (!suppliers || !self)
        co_return;
    // Read again after the await, since the apply step may have just cleared the selection; e.g.
    // after the selected supplier is deleted, the first remaining one becomes selected.
    if (!fields().selectedSupplierId) {
        if (!suppliers->isEmpty())
            co_await selectSupplier(suppliers->first().id);
    } else {
        co_await loadSupplierPayments(*fields().selectedSupplierId);
    }
}

QCoro::Task<> SuppliersState::selectSupplier(qint64 supplierId)
{
    // The selection is published before the fetch, so the tab shows the new supplier at once while
    // its payments stay hidden until they arrive.
    SuppliersFields fields = _store.next();
    fields.selectedSupplierId = supplierId;
    _store.publish(std::move(fields));
    co_await loadSupplierPayments(supplierId);
}

QCoro::Task<> SuppliersState::loadSupplierPayments(qint64 supplierId)
{
    co_await _store.loadForSelected(
        &SuppliersFields::selectedSupplierId, supplierId, QStringLiteral("Failed to load supplier payments"),
        [this, supplierId] { return _customerRepository->fetchSupplierPayments(supplierId); },
        [supplierId](SuppliersFields &fields, QList<SupplierPaymentModel> payments) {
            fields.supplierPayments = std::move(payments);
            // Recording the owner lets selectedSupplierPayments hand these out only while
            // supplierId is still selected.
            fields.supplierPaymentsSupplierId = supplierId;
        });
}

QCoro::Task<> SuppliersState::createSupplier(QByteArray supplier)
{
    QPointer<SuppliersState> self(this);
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to register supplier"), Store::OnFailure::PublishAndRethrow,
        [this, &supplier] { return _customerRepository->createSupplier(supplier); },
        [](SuppliersFields &fields, const SupplierModel &created) {
            // Selecting the new supplier first makes the following reload fetch its payments
            // instead of picking the first supplier.
            fields.selectedSupplierId = created.id;
        });
    if (done && self)
        co_await loadSuppliers();
}

QCoro::Task<> SuppliersState::updateSupplier(qint64 supplierId, QByteArray supplier)
{
    QPointer<SuppliersState> self(this);
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to update supplier"), Store::OnFailure::PublishAndRethrow,
        [this, supplierId, &supplier] { return _customerRepository->updateSupplier(supplierId, supplier); },
        [](SuppliersFields &fields, const SupplierModel &saved) { fields.selectedSupplierId = saved.id; });
    if (done && self)
        co_await loadSuppliers();
}

QCoro::Task<> SuppliersState::deleteSupplier(qint64 supplierId)
{
    QPointer<SuppliersState> self(this);
    const bool done = co_await _store.submit(
        QStringLiteral("Failed to delete supplier"), Store::OnFailure::PublishAndRethrow,
        [this, supplierId] { return _customerRepository->deleteSupplier(supplierId); },
        [supplierId](SuppliersFields &fields) {
            // Deleting the selected supplier clears it, so the reload then selects the first
            // remaining one.
            if (fields.selectedSupplierId == supplierId)
                forgetSupplier(fields);
        });
    if (done && self)
        co_await loadSuppliers();
}

QCoro::Task<bool> SuppliersState::recordSupplierPayment(qint64 supplierId, QJsonValue payment,
                                                        QString description)
{
    QPointer<SuppliersState> self(this);
    // Taken before any await, so a session reset during the reload stops the payments fetch for
    // the old session.
    const quint64 epoch = _store.epoch();
    // The lambdas capture this copy of the repository, not this, so a booking still out can use it
    // after this object is gone.
    const std::shared_ptr<CustomerRepository> customers = _customerRepository;
    const Store::PaymentOutcome outcome = co_await _store.bookPayment(
        _bookings,
        BookingActions::Booking{
            QStringLiteral("supplier-payment/%1").arg(supplierId), std::move(description), std::move(payment),
            [customers, supplierId](PendingBooking kept) -> QCoro::Task<QString> {
                // For a kept booking, lists the supplier's current payments as amount and creation
                // time and returns KeptPaymentCheck's finding text.
                const QList<SupplierPaymentModel> made =
                    co_await customers->fetchSupplierPayments(supplierId);
                QList<KeptPaymentCheck::Listed> listed;
                for (const SupplierPaymentModel &payment : made)
                    listed.append({payment.amount, payment.createdAt});
                co_return KeptPaymentCheck::finding(kept, listed, QStringLiteral("the supplier's payments"));
            }},
        QStringLiteral("Failed to record supplier payment"),
        [customers, supplierId](QJsonValue body, QUuid key) {
            // Sends the body together with the booking's QUuid key.
            return customers->recordSupplierPayment(supplierId, std::move(body), key);
        });
    // Not done, or this object gone: false, and nothing is reloaded.
    if (!outcome.done || !self)
        co_return false;
    co_await loadSuppliers();
    if (self && _store.sameSession(epoch))
        co_await loadSupplierPayments(supplierId);
    co_return outcome.sent;
}

} // namespace tessaro
