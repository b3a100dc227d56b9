/*
 * Holds the state of the Customers page and changes it with async calls to the customer and
 * billing repositories. Each change copies the state through next(), edits the copy and publishes
 * it with changed(). load() fetches whole lists, with a generation counter per list so that only
 * the newest reply is applied. loadForSelected() fetches per-party data and drops it if the
 * selection has moved. submit() wraps writes and sets isSubmitting. A session epoch, raised by
 * resetSession() when the signed-in identity changes, makes every reply from an earlier session
 * drop out. Credit limits, payments and settlements go through BookingActions.
 */
#include "features/parties/customer_state_notifier.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include <QPointer>
#include <QUuid>

#include "core/network/api_error.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_repository.h"
#include "features/parties/customer_repository.h"
#include "shared/utils/app_error.h"
#include "shared/utils/json_read.h"
#include "shared/utils/rupee_format.h"

namespace tessaro {

namespace {

// Who is signed in, as far as the parties are concerned: a renewed token or accepted
// terms keep the lists, another user or tenant does not.
struct SessionIdentity
{
    bool signedIn = false;
    std::optional<qint64> tenantId;
    std::optional<QString> userName;

    // The token is not part of the identity, so a refreshed session compares equal and keeps the
    // lists.
    static SessionIdentity of(const AuthSession &session)
    {
        return {session.isLoggedIn(), session.tenantId, session.userName};
    }
    bool operator==(const SessionIdentity &) const = default;
};

// A payment's key as the repository takes it.
QUuid paymentKey(const QByteArray &key)
{
    // A key that does not parse gives the null UUID, and postPayment() refuses that before
    // sending.
    return QUuid::fromString(QString::fromLatin1(key));
}

template <typename Party> bool containsId(const QList<Party> &parties, qint64 id)
{
    return std::any_of(parties.cbegin(), parties.cend(), [id](const Party &party) { return party.id == id; });
}

} // namespace

// Rethrows the failure to choose by its type. For an ApiException, the body's "message" wins when
// it reads as text; otherwise the exception's own message is used. For example, a body of
// {"message": "Forbidden"} under "Failed to load customers" gives "Failed to load customers:
// Forbidden".
QString partyErrorText(const QString &prefix, std::exception_ptr failure)
{
    QString detail;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &api) {
        const QJsonValue message = api.responseBody().toObject().value(QStringLiteral("message"));
        const std::optional<QString> text = message.isNull() ? std::nullopt : json::scalarText(message);
        detail = text ? *text : api.message();
    } catch (const std::exception &other) {
        detail = errorText(other);
    } catch (...) {
        detail = currentExceptionText(failure);
    }
    return prefix + QStringLiteral(": ") + detail;
}

const Provider<CustomerStateNotifier>
    customerStateProvider("customerStateProvider", [](ProviderContainer &c) {
        auto notifier = std::make_shared<CustomerStateNotifier>(c.readShared(customerRepositoryProvider),
                                                                c.readShared(billingRepositoryProvider),
                                                                c.readShared(bookingActionsProvider));
        std::shared_ptr<AuthStateNotifier> auth = c.readShared(authStateProvider);
        std::weak_ptr<AuthStateNotifier> weakAuth = auth;
        QObject::connect(
            auth.get(), &AuthStateNotifier::changed, notifier.get(),
            [parties = notifier.get(), weakAuth, shown = SessionIdentity::of(auth->state())]() mutable {
                const auto current = weakAuth.lock();
                if (!current)
                    return;
                const SessionIdentity now = SessionIdentity::of(current->state());
                if (now == shown)
                    return;
                shown = now;
                parties->resetSession();
            });
        return notifier;
    });

CustomerStateNotifier::CustomerStateNotifier(std::shared_ptr<CustomerRepository> customers,
                                             std::shared_ptr<BillingRepository> billing,
                                             std::shared_ptr<BookingActions> bookings, QObject *parent)
    : QObject(parent)
    , _customerRepository(std::move(customers))
    , _billingRepository(std::move(billing))
    , _bookings(std::move(bookings))
{}

void CustomerStateNotifier::publish(CustomerState state)
{
    // Each state change, including a reset, reaches listeners only through this method.
    _state = std::move(state);
    emit changed();
}

CustomerState CustomerStateNotifier::next() const
{
    // Every new state starts with message and error cleared, so a message shows only in the state
    // that set it.
    CustomerState state = _state;
    state.message.reset();
    state.error.reset();
    return state;
}

bool CustomerStateNotifier::publishFailure(quint64 epoch, const QString &prefix, std::exception_ptr failure)
{
    // Returns false and publishes nothing for a reply from an earlier session.
    if (!sameSession(epoch))
        return false;
    CustomerState state = next();
    state.isSubmitting = false;
    state.error = partyErrorText(prefix, failure);
    publish(std::move(state));
    return true;
}

void CustomerStateNotifier::resetSession()
{
    // Raising the epoch and invalidating all four counters drops every call still in flight. The
    // default state then empties the lists, the selections and the flags.
    ++_epoch;
    _customerLoads.invalidateAll();
    _doctorLoads.invalidateAll();
    _supplierLoads.invalidateAll();
    _commissionLoads.invalidateAll();
    publish(CustomerState{});
}

void CustomerStateNotifier::clearMessages()
{
    publish(next());
}

template <typename Call, typename Apply>
QCoro::Task<std::optional<CustomerStateNotifier::CallResult<Call>>>
CustomerStateNotifier::load(GenerationCounter &loads, bool CustomerState::*loading, QString failurePrefix,
                            Call call, Apply apply)
{
    // The QPointer lets the code after the await see whether the notifier was destroyed meanwhile.
    // The epoch and the ticket are taken before the loading state is published.
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    const auto ticket = loads.next();
    CustomerState started = next();
    started.*loading = true;
    publish(std::move(started));
    CallResult<Call> result{};
    std::exception_ptr failure;
    try {
        result = co_await call();
    } catch (...) {
        failure = std::current_exception();
    }
    // The reply is dropped when the notifier is gone, the session changed, or the counter refuses
    // this ticket.
    if (!self || !sameSession(epoch) || !loads.tryApply(ticket))
        co_return std::nullopt;
    CustomerState state = next();
    // The flag stays set when this ticket is no longer current, since a later load of the same
    // list has started.
    state.*loading = !loads.isCurrent(ticket);
    if (failure) {
        state.error = partyErrorText(failurePrefix, failure);
        publish(std::move(state));
        co_return std::nullopt;
    }
    apply(state, std::as_const(result));
    publish(std::move(state));
    // The result goes back to the caller so that it can choose a selection from the loaded list.
    co_return result;
}

template <typename Call, typename Apply>
QCoro::Task<> CustomerStateNotifier::loadForSelected(std::optional<qint64> CustomerState::*selected,
                                                     qint64 partyId, QString failurePrefix, Call call,
                                                     Apply apply)
{
    // There is no loading flag or counter here. A reply for a party that is no longer selected is
    // dropped, so the ledger for customer 3 that arrives after customer 5 was chosen is never
    // applied. A failure is still shown after the selection moved.
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    try {
        CallResult<Call> result = co_await call();
        if (!self || !sameSession(epoch) || _state.*selected != partyId)
            co_return;
        CustomerState state = next();
        apply(state, std::move(result));
        publish(std::move(state));
    } catch (...) {
        if (!self || !sameSession(epoch))
            co_return;
        CustomerState state = next();
        state.error = partyErrorText(failurePrefix, std::current_exception());
        publish(std::move(state));
    }
}

template <typename Call, typename Apply>
QCoro::Task<bool> CustomerStateNotifier::submit(QString failurePrefix, OnFailure onFailure, Call call,
                                                Apply apply)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    using Result = CallResult<Call>;
    // For a call that returns nothing, result is an unused bool, so the variable always has a
    // type.
    std::conditional_t<std::is_void_v<Result>, bool, Result> result{};
    try {
        if constexpr (std::is_void_v<Result>)
            co_await call();
        else
            result = co_await call();
    } catch (...) {
        // publishFailure() also checks the session, so a failure from an earlier session shows
        // nothing.
        if (self)
            publishFailure(epoch, failurePrefix, std::current_exception());
        // With PublishAndRethrow, the caller gets the exception as well as the published error.
        if (onFailure == OnFailure::PublishAndRethrow)
            throw;
        co_return false;
    }
    if (!self || !sameSession(epoch))
        co_return false;
    CustomerState state = submitted();
    // An operation whose outcome does not need the reply's body takes the state alone.
    if constexpr (std::is_invocable_v<Apply &, CustomerState &>)
        apply(state);
    else
        apply(state, std::as_const(result));
    publish(std::move(state));
    co_return true;
}

QCoro::Task<> CustomerStateNotifier::loadCustomers()
{
    // When the selected customer is missing from the new list, the apply step clears the
    // selection. The branch below then picks the first customer.
    const std::optional<QList<CustomerModel>> customers = co_await load(
        _customerLoads, &CustomerState::isLoading, QStringLiteral("Failed to load customers"),
        [this] { return _customerRepository->fetchCustomers(); },
        [](CustomerState &state, const QList<CustomerModel> &loaded) {
            state.customers = loaded;
            // A customer deleted elsewhere takes its ledger with it; the first one is chosen.
            if (state.selectedCustomerId && !containsId(loaded, *state.selectedCustomerId)) {
                state.selectedCustomerId.reset();
                state.ledger.reset();
                state.ledgerCustomerId.reset();
            }
        });
    if (!customers)
        co_return;
    if (!_state.selectedCustomerId) {
        if (!customers->isEmpty())
            co_await selectCustomer(customers->first().id);
    } else {
        // The kept selection gets its ledger again, since the list may reflect changes to it.
        co_await loadLedger(*_state.selectedCustomerId);
    }
}

QCoro::Task<> CustomerStateNotifier::selectCustomer(qint64 customerId)
{
    CustomerState state = next();
    // The selection is published before the ledger request, so loadForSelected() compares the
    // reply with this id.
    state.selectedCustomerId = customerId;
    publish(std::move(state));
    co_await loadLedger(customerId);
}

QCoro::Task<> CustomerStateNotifier::loadLedger(qint64 customerId)
{
    co_await loadForSelected(
        &CustomerState::selectedCustomerId, customerId, QStringLiteral("Failed to load customer ledger"),
        [this, customerId] { return _customerRepository->fetchCustomerLedger(customerId); },
        [customerId](CustomerState &state, LedgerData ledger) {
            state.ledger = std::move(ledger);
            state.ledgerCustomerId = customerId;
        });
}

QCoro::Task<> CustomerStateNotifier::loadDoctors()
{
    const std::optional<QList<DoctorModel>> doctors = co_await load(
        _doctorLoads, &CustomerState::isDoctorsLoading, QStringLiteral("Failed to load doctors"),
        [this] { return _billingRepository->fetchDoctors(); },
        [](CustomerState &state, const QList<DoctorModel> &loaded) {
            state.doctors = loaded;
            if (state.selectedDoctorId && !containsId(loaded, *state.selectedDoctorId)) {
                state.selectedDoctorId.reset();
                state.commissionsReport.reset();
                state.commissionsPeriod.reset();
            }
        });
    if (doctors && !_state.selectedDoctorId && !doctors->isEmpty())
        selectDoctor(doctors->first().id);
}

void CustomerStateNotifier::selectDoctor(qint64 doctorId)
{
    CustomerState state = next();
    state.selectedDoctorId = doctorId;
    publish(std::move(state));
}

QCoro::Task<> CustomerStateNotifier::loadCommissionsReport(QString startDate, QString endDate)
{
    // The period is fixed with the doctor selected at the call. Both lambdas hold it by reference,
    // which stays valid because this coroutine awaits load() to the end.
    const CommissionPeriod period{_state.selectedDoctorId, startDate, endDate};
    // The newest report applied wins: an older reply that arrives last would show one
    // doctor's figures under another's name.
    co_await load(
        _commissionLoads, &CustomerState::isCommissionsLoading, QStringLiteral("Failed to load commissions"),
        [this, &period] {
            return _billingRepository->fetchDoctorCommissions(period.doctorId, period.startDate,
                                                              period.endDate);
        },
        [&period](CustomerState &state, const DoctorCommissionsResult &report) {
            state.commissionsReport = report;
            state.commissionsPeriod = period;
        });
}

QCoro::Task<> CustomerStateNotifier::loadSuppliers()
{
    const std::optional<QList<SupplierModel>> suppliers = co_await load(
        _supplierLoads, &CustomerState::isSuppliersLoading, QStringLiteral("Failed to load suppliers"),
        [this] { return _customerRepository->fetchSuppliers(); },
        [](CustomerState &state, const QList<SupplierModel> &loaded) {
            state.suppliers = loaded;
            if (state.selectedSupplierId && !containsId(loaded, *state.selectedSupplierId)) {
                state.selectedSupplierId.reset();
                state.supplierPayments.clear();
                state.supplierPaymentsSupplierId.reset();
            }
        });
    if (!suppliers)
        co_return;
    if (!_state.selectedSupplierId) {
        if (!suppliers->isEmpty())
            co_await selectSupplier(suppliers->first().id);
    } else {
        co_await loadSupplierPayments(*_state.selectedSupplierId);
    }
}

QCoro::Task<> CustomerStateNotifier::selectSupplier(qint64 supplierId)
{
    CustomerState state = next();
    state.selectedSupplierId = supplierId;
    publish(std::move(state));
    co_await loadSupplierPayments(supplierId);
}

QCoro::Task<> CustomerStateNotifier::loadSupplierPayments(qint64 supplierId)
{
    co_await loadForSelected(
        &CustomerState::selectedSupplierId, supplierId, QStringLiteral("Failed to load supplier payments"),
        [this, supplierId] { return _customerRepository->fetchSupplierPayments(supplierId); },
        [supplierId](CustomerState &state, QList<SupplierPaymentModel> payments) {
            state.supplierPayments = std::move(payments);
            state.supplierPaymentsSupplierId = supplierId;
        });
}

void CustomerStateNotifier::publishSubmitting()
{
    CustomerState state = next();
    state.isSubmitting = true;
    publish(std::move(state));
}

CustomerState CustomerStateNotifier::submitted() const
{
    CustomerState state = next();
    state.isSubmitting = false;
    return state;
}

QCoro::Task<> CustomerStateNotifier::createCustomer(QJsonObject customer)
{
    const bool done = co_await submit(
        QStringLiteral("Failed to create customer"), OnFailure::Publish,
        [this, &customer] { return _customerRepository->createCustomer(customer); },
        [](CustomerState &state, const CustomerModel &created) {
            // Setting the new customer as selected lets the reload that follows keep it and load
            // its ledger.
            state.selectedCustomerId = created.id;
            state.message = QStringLiteral("Customer \"%1\" created successfully.").arg(created.name);
        });
    if (done)
        co_await loadCustomers();
}

QCoro::Task<> CustomerStateNotifier::updateCustomer(qint64 customerId, QJsonObject customer)
{
    const bool done = co_await submit(
        QStringLiteral("Failed to update customer"), OnFailure::PublishAndRethrow,
        [this, customerId, &customer] { return _customerRepository->updateCustomer(customerId, customer); },
        [](CustomerState &) {});
    if (done)
        co_await loadCustomers();
}

QCoro::Task<> CustomerStateNotifier::deleteCustomer(qint64 customerId)
{
    const bool done = co_await submit(
        QStringLiteral("Failed to delete customer"), OnFailure::PublishAndRethrow,
        [this, customerId] { return _customerRepository->deleteCustomer(customerId); },
        [customerId](CustomerState &state) {
            if (state.selectedCustomerId == customerId) {
                state.selectedCustomerId.reset();
                state.ledger.reset();
                state.ledgerCustomerId.reset();
            }
        });
    if (done)
        co_await loadCustomers();
}

QCoro::Task<> CustomerStateNotifier::updateCreditLimit(qint64 customerId, double creditLimit)
{
    // A limit whose reply was lost stays the customer's pending change: another limit is
    // a new change only once that one is settled.
    const BookingActions::Booking booking{QStringLiteral("credit-limit/%1").arg(customerId),
                                          QStringLiteral("The credit limit of ") + formatRupee(creditLimit),
                                          QJsonObject{{QStringLiteral("creditLimit"), creditLimit}}};
    const std::shared_ptr<BookingActions> bookings = _bookings;
    // While this customer's limit is still running, a second request returns without publishing
    // anything.
    if (bookings->isRunning(booking.action))
        co_return;
    const std::shared_ptr<CustomerRepository> customers = _customerRepository;
    const bool done = co_await submit(
        QStringLiteral("Failed to update credit limit"), OnFailure::Publish,
        [bookings, booking, customers, customerId] {
            // The limit sent is read back from the booking's body, not taken from the argument.
            return bookings->run(booking, [customers, customerId](QByteArray key, QJsonValue body) {
                return customers->updateCreditLimit(
                    customerId, body.toObject().value(QStringLiteral("creditLimit")).toDouble(), key);
            });
        },
        [](CustomerState &state, bool booked) {
            // An action that was not booked shows no message, yet it counts as done, so the
            // customers are still reloaded.
            if (booked)
                state.message = QStringLiteral("Credit limit updated successfully.");
        });
    if (done)
        co_await loadCustomers();
}

QCoro::Task<CustomerStateNotifier::PaymentOutcome>
CustomerStateNotifier::bookPayment(QString action, QString failurePrefix, QJsonObject payment,
                                   QString description, PaymentPost post)
{
    // The action names the booking. BookingActions gets the description and the payment body with
    // it.
    const BookingActions::Booking booking{std::move(action), std::move(description), std::move(payment)};
    const std::shared_ptr<BookingActions> bookings = _bookings;
    bool sent = false;
    const bool done = co_await submit(
        std::move(failurePrefix), OnFailure::PublishAndRethrow,
        [bookings, booking, post] {
            return bookings->run(booking, [post](QByteArray key, QJsonValue body) {
                return post(body.toObject(), paymentKey(key));
            });
        },
        [&sent](CustomerState &state, bool booked) {
            // sent records whether the payment was booked. done is true even when it was not.
            sent = booked;
            if (booked)
                state.message = QStringLiteral("Payment recorded successfully.");
        });
    co_return PaymentOutcome{done, sent};
}

QCoro::Task<bool> CustomerStateNotifier::recordPayment(qint64 customerId, QJsonObject payment,
                                                       QString description)
{
    const std::shared_ptr<CustomerRepository> customers = _customerRepository;
    const PaymentOutcome outcome = co_await bookPayment(
        QStringLiteral("customer-payment/%1").arg(customerId), QStringLiteral("Failed to record payment"),
        std::move(payment), std::move(description), [customers, customerId](QJsonObject body, QUuid key) {
            return customers->recordPayment(customerId, std::move(body), key);
        });
    // Also when not sent: the clerk asked to see the ledger as the server has it now.
    if (outcome.done)
        co_await loadLedger(customerId);
    // Returns whether the payment was booked, not whether the submit ended.
    co_return outcome.sent;
}

QCoro::Task<> CustomerStateNotifier::settleCommissions(QString startDate, QString endDate)
{
    // With no doctor selected, there is no one to settle for, and nothing is sent.
    if (!_state.selectedDoctorId)
        co_return;
    const qint64 doctorId = *_state.selectedDoctorId;
    // One settlement of the doctor is one action: a second press while it runs does
    // nothing, and a retry after a lost reply sends the same key and days.
    const BookingActions::Booking booking{
        QStringLiteral("doctor-settle/%1").arg(doctorId),
        QStringLiteral("The settlement of doctor commissions from %1 to %2").arg(startDate, endDate),
        QJsonObject{{QStringLiteral("startDate"), startDate}, {QStringLiteral("endDate"), endDate}}};
    const std::shared_ptr<BookingActions> bookings = _bookings;
    if (bookings->isRunning(booking.action))
        co_return;
    const std::shared_ptr<BillingRepository> billing = _billingRepository;
    const bool done = co_await submit(
        QStringLiteral("Failed to settle commissions"), OnFailure::Publish,
        [bookings, booking, billing, doctorId] {
            return bookings->run(booking, [billing, doctorId](QByteArray key, QJsonValue body) {
                const QJsonObject days = body.toObject();
                return billing->settleDoctorCommissions(
                    doctorId, days.value(QStringLiteral("startDate")).toString(),
                    days.value(QStringLiteral("endDate")).toString(), key);
            });
        },
        [](CustomerState &state, bool booked) {
            if (booked)
                state.message = QStringLiteral("Doctor commissions cleared/settled successfully.");
        });
    if (done)
        co_await loadCommissionsReport(startDate, endDate);
}

QCoro::Task<> CustomerStateNotifier::createDoctor(QJsonObject doctor)
{
    const bool done = co_await submit(
        QStringLiteral("Failed to register doctor"), OnFailure::PublishAndRethrow,
        [this, &doctor] { return _billingRepository->saveDoctor(doctor); },
        [](CustomerState &state, const DoctorModel &created) { state.selectedDoctorId = created.id; });
    if (done)
        co_await loadDoctors();
}

QCoro::Task<> CustomerStateNotifier::updateDoctor(qint64 doctorId, QJsonObject doctor)
{
    const bool done = co_await submit(
        QStringLiteral("Failed to update doctor"), OnFailure::PublishAndRethrow,
        [this, doctorId, &doctor] { return _billingRepository->updateDoctor(doctorId, doctor); },
        [](CustomerState &) {});
    if (done)
        co_await loadDoctors();
}

QCoro::Task<> CustomerStateNotifier::deleteDoctor(qint64 doctorId)
{
    const bool done = co_await submit(
        QStringLiteral("Failed to delete doctor"), OnFailure::PublishAndRethrow,
        [this, doctorId] { return _billingRepository->deleteDoctor(doctorId); },
        [doctorId](CustomerState &state) {
            if (state.selectedDoctorId == doctorId) {
                state.selectedDoctorId.reset();
                state.commissionsReport.reset();
                state.commissionsPeriod.reset();
            }
        });
    if (done)
        co_await loadDoctors();
}

QCoro::Task<> CustomerStateNotifier::createSupplier(QJsonObject supplier)
{
    const bool done = co_await submit(
        QStringLiteral("Failed to register supplier"), OnFailure::PublishAndRethrow,
        [this, &supplier] { return _customerRepository->createSupplier(supplier); },
        [](CustomerState &state, const SupplierModel &created) { state.selectedSupplierId = created.id; });
    if (done)
        co_await loadSuppliers();
}

QCoro::Task<> CustomerStateNotifier::updateSupplier(qint64 supplierId, QJsonObject supplier)
{
    const bool done = co_await submit(
        QStringLiteral("Failed to update supplier"), OnFailure::PublishAndRethrow,
        [this, supplierId, &supplier] { return _customerRepository->updateSupplier(supplierId, supplier); },
        [](CustomerState &state, const SupplierModel &saved) { state.selectedSupplierId = saved.id; });
    if (done)
        co_await loadSuppliers();
}

QCoro::Task<> CustomerStateNotifier::deleteSupplier(qint64 supplierId)
{
    const bool done = co_await submit(
        QStringLiteral("Failed to delete supplier"), OnFailure::PublishAndRethrow,
        [this, supplierId] { return _customerRepository->deleteSupplier(supplierId); },
        [supplierId](CustomerState &state) {
            if (state.selectedSupplierId == supplierId) {
                state.selectedSupplierId.reset();
                state.supplierPayments.clear();
                state.supplierPaymentsSupplierId.reset();
            }
        });
    if (done)
        co_await loadSuppliers();
}

QCoro::Task<bool> CustomerStateNotifier::recordSupplierPayment(qint64 supplierId, QJsonObject payment,
                                                               QString description)
{
    // The pointer and the epoch are taken up front because the supplier reload and the payments
    // reload are separate awaits.
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    const std::shared_ptr<CustomerRepository> customers = _customerRepository;
    const PaymentOutcome outcome =
        co_await bookPayment(QStringLiteral("supplier-payment/%1").arg(supplierId),
                             QStringLiteral("Failed to record supplier payment"), std::move(payment),
                             std::move(description), [customers, supplierId](QJsonObject body, QUuid key) {
                                 return customers->recordSupplierPayment(supplierId, std::move(body), key);
                             });
    // Returns false when the submit failed or the notifier is gone, without reloading.
    if (!outcome.done || !self)
        co_return false;
    co_await loadSuppliers();
    // The payments are reloaded for this supplier only while the notifier lives and the session is
    // unchanged.
    if (self && sameSession(epoch))
        co_await loadSupplierPayments(supplierId);
    co_return outcome.sent;
}

} // namespace tessaro
