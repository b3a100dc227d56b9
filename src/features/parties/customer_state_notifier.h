#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <QJsonObject>
#include <QObject>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "core/state/booking_actions.h"
#include "core/state/generation_counter.h"
#include "core/state/provider_container.h"
#include "features/parties/customer_state.h"

namespace tessaro {

namespace detail {
// The T of a QCoro::Task<T>.
template <typename T> struct TaskValue;
template <typename T> struct TaskValue<QCoro::Task<T>>
{
    using type = T;
};
} // namespace detail

class BillingRepository;
class CustomerRepository;

// "Failed to load customers" and the like, ": ", then the server's "message" when the
// failure is a reply that carries one, else the failure's own description.
QString partyErrorText(const QString &prefix, std::exception_ptr failure);

// The one holder of the Customers page's parties, shared by its four tabs and kept with
// the root container, so that a page shown again finds its lists. Every change publishes
// a new state through `changed`; `message` and `error` last one publication.
class CustomerStateNotifier : public QObject
{
    Q_OBJECT

public:
    // `bookings` are the session's: a payment outlives the dialog and page that sent it.
    CustomerStateNotifier(std::shared_ptr<CustomerRepository> customers,
                          std::shared_ptr<BillingRepository> billing,
                          std::shared_ptr<BookingActions> bookings, QObject *parent = nullptr);

    const CustomerState &state() const { return _state; }

    QCoro::Task<> loadCustomers();
    QCoro::Task<> selectCustomer(qint64 customerId);
    QCoro::Task<> loadLedger(qint64 customerId);
    QCoro::Task<> loadDoctors();
    void selectDoctor(qint64 doctorId);
    QCoro::Task<> loadCommissionsReport(QString startDate, QString endDate);
    QCoro::Task<> loadSuppliers();
    QCoro::Task<> selectSupplier(qint64 supplierId);
    QCoro::Task<> loadSupplierPayments(qint64 supplierId);
    void clearMessages();

    QCoro::Task<> createCustomer(QJsonObject customer);
    // Rethrows after publishing the error.
    QCoro::Task<> updateCustomer(qint64 customerId, QJsonObject customer);
    // Rethrows after publishing the error.
    QCoro::Task<> deleteCustomer(qint64 customerId);
    QCoro::Task<> updateCreditLimit(qint64 customerId, double creditLimit);
    // The customer's payment under the session's key for it (see BookingActions): true
    // once booked, false when the clerk chose not to send it now. Rethrows after
    // publishing the error, so that the payment dialog stays open. `description` names
    // it to the clerk should its reply be lost.
    QCoro::Task<bool> recordPayment(qint64 customerId, QJsonObject payment, QString description);
    // Settles the selected doctor's commissions of the days given; nothing at all when no
    // doctor is selected.
    QCoro::Task<> settleCommissions(QString startDate, QString endDate);
    // The doctor and supplier operations rethrow after publishing the error, so that
    // their dialogs stay open.
    QCoro::Task<> createDoctor(QJsonObject doctor);
    QCoro::Task<> updateDoctor(qint64 doctorId, QJsonObject doctor);
    QCoro::Task<> deleteDoctor(qint64 doctorId);
    QCoro::Task<> createSupplier(QJsonObject supplier);
    QCoro::Task<> updateSupplier(qint64 supplierId, QJsonObject supplier);
    QCoro::Task<> deleteSupplier(qint64 supplierId);
    // Like recordPayment(), for a payment to a supplier.
    QCoro::Task<bool> recordSupplierPayment(qint64 supplierId, QJsonObject payment, QString description);

    // Another user or tenant signed in, or nobody is: back to the initial state, and the
    // replies of loads started before are dropped.
    void resetSession();

signals:
    void changed();

private:
    void publish(CustomerState state);
    // The current state with the two texts cleared, as every plain publication has it.
    CustomerState next() const;
    // The epoch at the start of an operation; a reply that finds another is dropped.
    bool sameSession(quint64 epoch) const { return epoch == _epoch; }
    // Publishes the failure of a changing operation; false when it belongs to an ended
    // session and nothing may be published.
    bool publishFailure(quint64 epoch, const QString &prefix, std::exception_ptr failure);
    void publishSubmitting();
    // next() with the submitting flag down: the outcome of a changing operation.
    CustomerState submitted() const;

    // What `co_await call()` hands back.
    template <typename Call> using CallResult = typename detail::TaskValue<std::invoke_result_t<Call>>::type;

    // The one shape of every operation below. Each checks after its reply that the
    // notifier still lives and the session is the same before publishing anything; `call`
    // starts the repository request and `apply` writes its result into the next state.

    // A list load: takes a ticket from `loads` and raises `loading` while it runs; the
    // newest applied reply wins, and only the newest started one lowers the flag. The
    // applied result, or nothing when failed or dropped.
    template <typename Call, typename Apply>
    QCoro::Task<std::optional<CallResult<Call>>> load(GenerationCounter &loads, bool CustomerState::*loading,
                                                      QString failurePrefix, Call call, Apply apply);
    // A load for one party: its reply is kept only while `selected` is still `partyId`.
    template <typename Call, typename Apply>
    QCoro::Task<> loadForSelected(std::optional<qint64> CustomerState::*selected, qint64 partyId,
                                  QString failurePrefix, Call call, Apply apply);
    // A changing operation: raises the submitting flag, publishes the failure (and
    // rethrows it when asked, so that a dialog stays open) or applies the outcome. True
    // when the outcome was published and the follow-up load may run.
    enum class OnFailure { Publish, PublishAndRethrow };
    template <typename Call, typename Apply>
    QCoro::Task<bool> submit(QString failurePrefix, OnFailure onFailure, Call call, Apply apply);

    // A payment booked under the session's key for `action` (see BookingActions), sent
    // by `post` with its body and key: whether its outcome was published, and whether
    // the server took it.
    struct PaymentOutcome
    {
        bool done = false;
        bool sent = false;
    };
    using PaymentPost = std::function<QCoro::Task<>(QJsonObject body, QUuid key)>;
    QCoro::Task<PaymentOutcome> bookPayment(QString action, QString failurePrefix, QJsonObject payment,
                                            QString description, PaymentPost post);

    std::shared_ptr<CustomerRepository> _customerRepository;
    std::shared_ptr<BillingRepository> _billingRepository;
    CustomerState _state;
    quint64 _epoch = 0;
    GenerationCounter _customerLoads;
    GenerationCounter _doctorLoads;
    GenerationCounter _supplierLoads;
    GenerationCounter _commissionLoads;
    std::shared_ptr<BookingActions> _bookings;
};

extern const Provider<CustomerStateNotifier> customerStateProvider;

} // namespace tessaro
