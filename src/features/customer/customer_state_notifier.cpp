/*
 * Holds the state of the customer, doctor and supplier screens as one CustomerState value, which
 * every change replaces whole through publish, and publish emits changed. Loads publish a busy
 * flag and await a repository. They apply the reply only if the object still lives and the session
 * epoch is the one captured at the start, and list loads also need their ticket accepted.
 * Mutations publish isSubmitting, await the server, then reload the list they touched. The list
 * loads in turn select a first entry or refresh the selected one's details. When the auth notifier
 * reports another signed-in user or tenant, everything is reset and every pending load is
 * invalidated.
 */
#include "features/customer/customer_state_notifier.h"

#include <algorithm>

#include <QPointer>

#include "core/network/api_error.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_repository.h"
#include "features/customer/customer_repository.h"
#include "shared/utils/app_error.h"
#include "shared/utils/json_read.h"

namespace tessaro {

namespace {

// Who is signed in, as far as the parties are concerned: a renewed token or accepted
// terms keep the lists, another user or tenant does not.
struct SessionIdentity
{
    bool signedIn = false;
    std::optional<qint64> tenantId;
    std::optional<QString> userName;

    static SessionIdentity of(const AuthSession &session)
    {
        return {session.isLoggedIn(), session.tenantId, session.userName};
    }
    // Defaulted equality compares all three members, so an absent tenant equals only another
    // absent tenant.
    bool operator==(const SessionIdentity &) const = default;
};

// True when any party in the list has this id; used after each reload to see whether the selection
// survived it.
template <typename Party> bool containsId(const QList<Party> &parties, qint64 id)
{
    return std::any_of(parties.cbegin(), parties.cend(), [id](const Party &party) { return party.id == id; });
}

} // namespace

// Builds "prefix: detail" for a failure. An ApiException gives the server's "message" field when
// it is present and readable as text, else its own message. Other standard exceptions give
// errorText, and anything else the generic exception text. For example, a refused load whose body
// carries the message "Tenant closed" yields "Failed to load customers: Tenant closed".
QString partyErrorText(const QString &prefix, std::exception_ptr failure)
{
    QString detail;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &api) {
        const QJsonValue message = api.responseBody().toObject().value(QStringLiteral("message"));
        // A null "message" is never handed to scalarText; it goes straight to the exception's own
        // message.
        const std::optional<QString> text = message.isNull() ? std::nullopt : json::scalarText(message);
        detail = text ? *text : api.message();
    } catch (const std::exception &other) {
        detail = errorText(other);
    } catch (...) {
        detail = currentExceptionText(failure);
    }
    return prefix + QStringLiteral(": ") + detail;
}

// Builds the notifier over both repositories and ties it to the auth notifier, so that a sign-out,
// a sign-in or a switch of tenant or user resets the party state.
const Provider<CustomerStateNotifier>
    customerStateProvider("customerStateProvider", [](ProviderContainer &c) {
        auto notifier = std::make_shared<CustomerStateNotifier>(c.readShared(customerRepositoryProvider),
                                                                c.readShared(billingRepositoryProvider));
        std::shared_ptr<AuthStateNotifier> auth = c.readShared(authStateProvider);
        // Only a weak reference is captured, so the connection owns no share of the auth notifier;
        // a change arriving after it is gone is ignored.
        std::weak_ptr<AuthStateNotifier> weakAuth = auth;
        QObject::connect(
            auth.get(), &AuthStateNotifier::changed, notifier.get(),
            [parties = notifier.get(), weakAuth, shown = SessionIdentity::of(auth->state())]() mutable {
                const auto current = weakAuth.lock();
                if (!current)
                    return;
                const SessionIdentity now = SessionIdentity::of(current->state());
                // Changes that leave the identity equal, such as a renewed token, stop here and
                // keep the lists and selections.
                if (now == shown)
                    return;
                shown = now;
                parties->resetSession();
            });
        return notifier;
    });

CustomerStateNotifier::CustomerStateNotifier(std::shared_ptr<CustomerRepository> customers,
                                             std::shared_ptr<BillingRepository> billing, QObject *parent)
    : QObject(parent)
    , _customerRepository(std::move(customers))
    , _billingRepository(std::move(billing))
{}

// Replaces the whole state and emits changed even when nothing differs; every write in this file
// goes through here.
void CustomerStateNotifier::publish(CustomerState state)
{
    _state = std::move(state);
    emit changed();
}

// A copy of the current state with message and error cleared: each publish built from it drops the
// last banner unless it sets a new one.
CustomerState CustomerStateNotifier::next() const
{
    CustomerState state = _state;
    state.message.reset();
    state.error.reset();
    return state;
}

// Publishes the failure text and clears isSubmitting, but only while the session that started the
// call is current; returns whether it published.
bool CustomerStateNotifier::publishFailure(quint64 epoch, const QString &prefix, std::exception_ptr failure)
{
    if (!sameSession(epoch))
        return false;
    CustomerState state = next();
    state.isSubmitting = false;
    state.error = partyErrorText(prefix, failure);
    publish(std::move(state));
    return true;
}

// Every task captures _epoch on entry and checks it with sameSession after its await, so raising
// it here makes the old session's replies drop. Invalidating the four load counters does the same
// for their tickets. The state restarts empty, selections included.
void CustomerStateNotifier::resetSession()
{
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

// Loads the customer list, then either selects the first customer or reloads the ledger of the one
// still selected, so a reload also refreshes the visible ledger.
QCoro::Task<> CustomerStateNotifier::loadCustomers()
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    // Each call takes a fresh ticket; when two loads overlap, only a reply whose ticket tryApply
    // accepts changes the state.
    const auto ticket = _customerLoads.next();
    CustomerState loading = next();
    loading.isLoading = true;
    publish(std::move(loading));
    QList<CustomerModel> customers;
    // The failure is caught into a variable so that the guards below run before anything is
    // published for it.
    std::exception_ptr failure;
    try {
        customers = co_await _customerRepository->fetchCustomers();
    } catch (...) {
        failure = std::current_exception();
    }
    // Dropped when the object is gone, the session changed, or the ticket is refused.
    if (!self || !sameSession(epoch) || !_customerLoads.tryApply(ticket))
        co_return;
    CustomerState state = next();
    // Stays true when this ticket is no longer the current one, meaning a later load was started
    // and has not published yet.
    state.isLoading = !_customerLoads.isCurrent(ticket);
    if (failure) {
        state.error = partyErrorText(QStringLiteral("Failed to load customers"), failure);
        publish(std::move(state));
        co_return;
    }
    state.customers = customers;
    // A customer deleted elsewhere takes its ledger with it; the first one is chosen.
    if (state.selectedCustomerId && !containsId(customers, *state.selectedCustomerId)) {
        state.selectedCustomerId.reset();
        state.ledger.reset();
        state.ledgerCustomerId.reset();
    }
    publish(std::move(state));
    // Read back from _state after publish, which now holds the selection as kept or cleared above.
    // With customers [7, 9] and no selection, customer 7 is selected and its ledger loaded; with
    // an empty list nothing is selected.
    if (!_state.selectedCustomerId) {
        if (!customers.isEmpty())
            co_await selectCustomer(customers.first().id);
    } else {
        co_await loadLedger(*_state.selectedCustomerId);
    }
}

// The selection is published before the ledger arrives, so the previous ledger stays in the state
// until loadLedger replaces it; ledgerCustomerId tells which customer it belongs to.
QCoro::Task<> CustomerStateNotifier::selectCustomer(qint64 customerId)
{
    CustomerState state = next();
    state.selectedCustomerId = customerId;
    publish(std::move(state));
    co_await loadLedger(customerId);
}

QCoro::Task<> CustomerStateNotifier::loadLedger(qint64 customerId)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    try {
        LedgerData ledger = co_await _customerRepository->fetchCustomerLedger(customerId);
        // A reply for a customer who is no longer selected is dropped, so a slow ledger cannot
        // replace the one just chosen; this check stands in for a ticket here.
        if (!self || !sameSession(epoch) || _state.selectedCustomerId != customerId)
            co_return;
        CustomerState state = next();
        state.ledger = std::move(ledger);
        state.ledgerCustomerId = customerId;
        publish(std::move(state));
    } catch (...) {
        // Failures check only the session, so the error shows even if the selection moved on
        // meanwhile.
        if (!self || !sameSession(epoch))
            co_return;
        CustomerState state = next();
        state.error =
            partyErrorText(QStringLiteral("Failed to load customer ledger"), std::current_exception());
        publish(std::move(state));
    }
}

// Same pattern as loadCustomers, but choosing the first doctor only sets the selection; the
// commissions report needs a period and comes from loadCommissionsReport.
QCoro::Task<> CustomerStateNotifier::loadDoctors()
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    const auto ticket = _doctorLoads.next();
    CustomerState loading = next();
    loading.isDoctorsLoading = true;
    publish(std::move(loading));
    QList<DoctorModel> doctors;
    std::exception_ptr failure;
    try {
        doctors = co_await _billingRepository->fetchDoctors();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !sameSession(epoch) || !_doctorLoads.tryApply(ticket))
        co_return;
    CustomerState state = next();
    state.isDoctorsLoading = !_doctorLoads.isCurrent(ticket);
    if (failure) {
        state.error = partyErrorText(QStringLiteral("Failed to load doctors"), failure);
        publish(std::move(state));
        co_return;
    }
    state.doctors = doctors;
    // A selected doctor missing from the new list takes its report and period with it.
    if (state.selectedDoctorId && !containsId(doctors, *state.selectedDoctorId)) {
        state.selectedDoctorId.reset();
        state.commissionsReport.reset();
        state.commissionsPeriod.reset();
    }
    publish(std::move(state));
    // This second publish happens only when nothing is selected; with doctors [3, 5] and none
    // chosen, doctor 3 becomes selected.
    if (!_state.selectedDoctorId && !doctors.isEmpty()) {
        CustomerState selected = next();
        selected.selectedDoctorId = doctors.first().id;
        publish(std::move(selected));
    }
}

// Sets the selection alone; the previous report stays until a new period is loaded, and
// commissionsPeriod names the doctor it was for.
void CustomerStateNotifier::selectDoctor(qint64 doctorId)
{
    CustomerState state = next();
    state.selectedDoctorId = doctorId;
    publish(std::move(state));
}

QCoro::Task<> CustomerStateNotifier::loadCommissionsReport(QString startDate, QString endDate)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    const auto ticket = _commissionLoads.next();
    // The doctor and dates are fixed before the await, so the stored period describes the request
    // that produced the report even if the selection changes while it loads. With no doctor
    // selected, the absent id is passed on as it is.
    const CommissionPeriod period{_state.selectedDoctorId, startDate, endDate};
    CustomerState loading = next();
    loading.isCommissionsLoading = true;
    publish(std::move(loading));
    DoctorCommissionsResult report;
    std::exception_ptr failure;
    try {
        report = co_await _billingRepository->fetchDoctorCommissions(period.doctorId, startDate, endDate);
    } catch (...) {
        failure = std::current_exception();
    }
    // The newest report applied wins: an older reply that arrives last would show one
    // doctor's figures under another's name.
    if (!self || !sameSession(epoch) || !_commissionLoads.tryApply(ticket))
        co_return;
    CustomerState state = next();
    state.isCommissionsLoading = !_commissionLoads.isCurrent(ticket);
    if (failure) {
        // A failure keeps the previous report and period in place.
        state.error = partyErrorText(QStringLiteral("Failed to load commissions"), failure);
    } else {
        state.commissionsReport = std::move(report);
        state.commissionsPeriod = period;
    }
    publish(std::move(state));
}

// Mirrors loadCustomers for suppliers: a vanished selection clears its payments, then the first
// supplier is selected or the selected one's payments are reloaded.
QCoro::Task<> CustomerStateNotifier::loadSuppliers()
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    const auto ticket = _supplierLoads.next();
    CustomerState loading = next();
    loading.isSuppliersLoading = true;
    publish(std::move(loading));
    QList<SupplierModel> suppliers;
    std::exception_ptr failure;
    try {
        suppliers = co_await _customerRepository->fetchSuppliers();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !sameSession(epoch) || !_supplierLoads.tryApply(ticket))
        co_return;
    CustomerState state = next();
    state.isSuppliersLoading = !_supplierLoads.isCurrent(ticket);
    if (failure) {
        state.error = partyErrorText(QStringLiteral("Failed to load suppliers"), failure);
        publish(std::move(state));
        co_return;
    }
    state.suppliers = suppliers;
    if (state.selectedSupplierId && !containsId(suppliers, *state.selectedSupplierId)) {
        state.selectedSupplierId.reset();
        state.supplierPayments.clear();
        state.supplierPaymentsSupplierId.reset();
    }
    publish(std::move(state));
    if (!_state.selectedSupplierId) {
        if (!suppliers.isEmpty())
            co_await selectSupplier(suppliers.first().id);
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
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    try {
        QList<SupplierPaymentModel> payments =
            co_await _customerRepository->fetchSupplierPayments(supplierId);
        // Payments arriving for a supplier who is no longer selected are dropped; failures below
        // check only the session.
        if (!self || !sameSession(epoch) || _state.selectedSupplierId != supplierId)
            co_return;
        CustomerState state = next();
        state.supplierPayments = std::move(payments);
        state.supplierPaymentsSupplierId = supplierId;
        publish(std::move(state));
    } catch (...) {
        if (!self || !sameSession(epoch))
            co_return;
        CustomerState state = next();
        state.error =
            partyErrorText(QStringLiteral("Failed to load supplier payments"), std::current_exception());
        publish(std::move(state));
    }
}

// Marks a mutation as in flight; submitted() below clears the flag and the banners for the success
// path.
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

// On failure the error is published and the call ends normally, so the caller's await does not
// fail.
QCoro::Task<> CustomerStateNotifier::createCustomer(QJsonObject customer)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    CustomerModel created;
    try {
        created = co_await _customerRepository->createCustomer(customer);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to create customer"), std::current_exception());
        co_return;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    // The new id is selected before the reload, so loadCustomers finds it in the new list, keeps
    // it and loads its ledger instead of picking the first customer.
    state.selectedCustomerId = created.id;
    state.message = QStringLiteral("Customer \"%1\" created successfully.").arg(created.name);
    publish(std::move(state));
    co_await loadCustomers();
}

// A failure is published and then rethrown, so the caller's await fails as well.
QCoro::Task<> CustomerStateNotifier::updateCustomer(qint64 customerId, QJsonObject customer)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    try {
        co_await _customerRepository->updateCustomer(customerId, customer);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to update customer"), std::current_exception());
        throw;
    }
    if (!self || !sameSession(epoch))
        co_return;
    publish(submitted());
    co_await loadCustomers();
}

QCoro::Task<> CustomerStateNotifier::deleteCustomer(qint64 customerId)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    try {
        co_await _customerRepository->deleteCustomer(customerId);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to delete customer"), std::current_exception());
        throw;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    // Clearing the deleted selection lets the reload choose the first remaining customer.
    if (state.selectedCustomerId == customerId) {
        state.selectedCustomerId.reset();
        state.ledger.reset();
        state.ledgerCustomerId.reset();
    }
    publish(std::move(state));
    co_await loadCustomers();
}

// A failure is published and swallowed; success reloads the list so the new limit shows.
QCoro::Task<> CustomerStateNotifier::updateCreditLimit(qint64 customerId, double creditLimit)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    try {
        co_await _customerRepository->updateCreditLimit(customerId, creditLimit);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to update credit limit"), std::current_exception());
        co_return;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    state.message = QStringLiteral("Credit limit updated successfully.");
    publish(std::move(state));
    co_await loadCustomers();
}

// The caller's idempotency key goes to the repository with the payment; success reloads only this
// customer's ledger, not the list.
QCoro::Task<> CustomerStateNotifier::recordPayment(qint64 customerId, QJsonObject payment,
                                                   QUuid idempotencyKey)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    try {
        co_await _customerRepository->recordPayment(customerId, payment, idempotencyKey);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to record payment"), std::current_exception());
        co_return;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    state.message = QStringLiteral("Payment recorded successfully.");
    publish(std::move(state));
    // loadLedger drops its reply unless this customer is still the selected one.
    co_await loadLedger(customerId);
}

// Does nothing without a selected doctor; the id is read before the await, so the settle targets
// the doctor selected when the call began.
QCoro::Task<> CustomerStateNotifier::settleCommissions(QString startDate, QString endDate)
{
    if (!_state.selectedDoctorId)
        co_return;
    const qint64 doctorId = *_state.selectedDoctorId;
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    try {
        co_await _billingRepository->settleDoctorCommissions(doctorId, startDate, endDate);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to settle commissions"), std::current_exception());
        co_return;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    state.message = QStringLiteral("Doctor commissions cleared/settled successfully.");
    publish(std::move(state));
    // Reloads the report for the same dates so the settled figures show; it uses whichever doctor
    // is selected when it starts.
    co_await loadCommissionsReport(startDate, endDate);
}

// This and every doctor and supplier change below publishes a failure and then rethrows it to the
// caller.
QCoro::Task<> CustomerStateNotifier::createDoctor(QJsonObject doctor)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    DoctorModel created;
    try {
        created = co_await _billingRepository->saveDoctor(doctor);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to register doctor"), std::current_exception());
        throw;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    // Selecting the new doctor first makes loadDoctors keep it rather than select the first one.
    state.selectedDoctorId = created.id;
    publish(std::move(state));
    co_await loadDoctors();
}

QCoro::Task<> CustomerStateNotifier::updateDoctor(qint64 doctorId, QJsonObject doctor)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    try {
        co_await _billingRepository->updateDoctor(doctorId, doctor);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to update doctor"), std::current_exception());
        throw;
    }
    if (!self || !sameSession(epoch))
        co_return;
    publish(submitted());
    co_await loadDoctors();
}

QCoro::Task<> CustomerStateNotifier::deleteDoctor(qint64 doctorId)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    try {
        co_await _billingRepository->deleteDoctor(doctorId);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to delete doctor"), std::current_exception());
        throw;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    // A deleted selected doctor loses its report and period too, and loadDoctors then selects the
    // first remaining doctor.
    if (state.selectedDoctorId == doctorId) {
        state.selectedDoctorId.reset();
        state.commissionsReport.reset();
        state.commissionsPeriod.reset();
    }
    publish(std::move(state));
    co_await loadDoctors();
}

QCoro::Task<> CustomerStateNotifier::createSupplier(QJsonObject supplier)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    SupplierModel created;
    try {
        created = co_await _customerRepository->createSupplier(supplier);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to register supplier"), std::current_exception());
        throw;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    state.selectedSupplierId = created.id;
    publish(std::move(state));
    co_await loadSuppliers();
}

QCoro::Task<> CustomerStateNotifier::updateSupplier(qint64 supplierId, QJsonObject supplier)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    SupplierModel saved;
    try {
        saved = co_await _customerRepository->updateSupplier(supplierId, supplier);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to update supplier"), std::current_exception());
        throw;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    // The selection follows the id the server returns for the saved supplier, and loadSuppliers
    // then reloads its payments.
    state.selectedSupplierId = saved.id;
    publish(std::move(state));
    co_await loadSuppliers();
}

QCoro::Task<> CustomerStateNotifier::deleteSupplier(qint64 supplierId)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    try {
        co_await _customerRepository->deleteSupplier(supplierId);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to delete supplier"), std::current_exception());
        throw;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    // Clearing a deleted selection with its payments lets loadSuppliers pick the first remaining
    // supplier.
    if (state.selectedSupplierId == supplierId) {
        state.selectedSupplierId.reset();
        state.supplierPayments.clear();
        state.supplierPaymentsSupplierId.reset();
    }
    publish(std::move(state));
    co_await loadSuppliers();
}

QCoro::Task<> CustomerStateNotifier::recordSupplierPayment(qint64 supplierId, QJsonObject payment,
                                                           QUuid idempotencyKey)
{
    QPointer<CustomerStateNotifier> self(this);
    const quint64 epoch = _epoch;
    publishSubmitting();
    try {
        co_await _customerRepository->recordSupplierPayment(supplierId, payment, idempotencyKey);
    } catch (...) {
        if (self)
            publishFailure(epoch, QStringLiteral("Failed to record supplier payment"),
                           std::current_exception());
        throw;
    }
    if (!self || !sameSession(epoch))
        co_return;
    CustomerState state = submitted();
    state.message = QStringLiteral("Payment recorded successfully.");
    publish(std::move(state));
    // loadSuppliers already reloads the selected supplier's payments; the extra call below covers
    // this supplier and is dropped by loadSupplierPayments unless it is still selected.
    co_await loadSuppliers();
    // Checked again because loadSuppliers awaited, and the object or the session may be gone by
    // now.
    if (self && sameSession(epoch))
        co_await loadSupplierPayments(supplierId);
}

} // namespace tessaro
