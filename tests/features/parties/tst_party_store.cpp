/*
 * Tests the four party tab states (customer list, customer console, doctors, suppliers) against
 * the fixture's fake server. A table of changing operations is each run against a 422 refusal,
 * checking the error text, whether the ApiException reaches the caller and that the submitting
 * flag is cleared. Other tests cover delete failures with and without a reply, and logout
 * resetting every state so a new session starts with nothing from the old one. They also check
 * that a load answered after logout is dropped, and that a publication that changes no field is
 * not announced.
 */
#include <functional>

#include <QTest>
#include <QUuid>

#include "core/network/api_error.h"
#include "features/auth/auth_state_notifier.h"
#include "features/parties/parties_fixture.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

// One changing operation of a tab's state, started against a loaded state; the error
// and submitting flag it left, read from that state.
struct Operation
{
    std::function<QCoro::Task<>(PartiesFixture &)> run;
    std::function<std::optional<QString>(PartiesFixture &)> error;
    std::function<bool(PartiesFixture &)> submitting;
};
// Needed so QTest::addColumn<Operation> and QFETCH can carry an Operation through the data table.
Q_DECLARE_METATYPE(Operation)

namespace {

// Stores only the pointer to the fixture's state accessor, and each lambda calls it on the fixture
// it is given. That lets a row be built in the data function, before any fixture exists, and run
// against the fixture the test body makes.
template <typename State>
Operation on(State &(PartiesParts::*state)(), std::function<QCoro::Task<>(State &)> run)
{
    return Operation{[state, run](PartiesFixture &f) { return run((f.*state)()); },
                     [state](PartiesFixture &f) { return (f.*state)().fields().error; },
                     [state](PartiesFixture &f) { return (f.*state)().fields().isSubmitting; }};
}

// Naming the state type here turns the row's generic lambda (auto &n) into a std::function of that
// type before it reaches on(), so State is deduced from arguments that agree.
Operation onList(std::function<QCoro::Task<>(CustomerListState &)> run)
{
    return on(&PartiesFixture::listState, std::move(run));
}

Operation onConsole(std::function<QCoro::Task<>(CustomerConsoleState &)> run)
{
    return on(&PartiesFixture::consoleState, std::move(run));
}

Operation onDoctors(std::function<QCoro::Task<>(DoctorsState &)> run)
{
    return on(&PartiesFixture::doctorsState, std::move(run));
}

Operation onSuppliers(std::function<QCoro::Task<>(SuppliersState &)> run)
{
    return on(&PartiesFixture::suppliersState, std::move(run));
}

} // namespace

class TestPartyStore : public QObject
{
    Q_OBJECT

private slots:
    void failureTextAndRethrow_data();
    void failureTextAndRethrow();
    void deleteFailureTexts();
    void newSessionStartsAfresh();
    void loadOfAnEndedSessionIsDropped();
    void aPublicationThatChangesNothingIsNotAnnounced();
};

// Each row gives the method and path that get refused, the operation, the expected error prefix,
// and whether the ApiException reaches the caller. Create customer, credit limit and settle keep
// it to themselves; every other row rethrows it.
void TestPartyStore::failureTextAndRethrow_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("rethrows");
    // The payment rows take a JSON object, while the create and update rows take the raw body
    // bytes.
    const QJsonObject map{{"name", "X"}};
    const QByteArray body = R"({"name":"X"})";
    QTest::newRow("create customer") << QByteArray("POST") << customersPath
                                     << onList([body](auto &n) { return n.createCustomer(body); })
                                     << "Failed to create customer" << false;
    QTest::newRow("update customer") << QByteArray("PUT") << customerPath(1)
                                     << onList([body](auto &n) { return n.updateCustomer(1, body); })
                                     << "Failed to update customer" << true;
    QTest::newRow("delete customer") << QByteArray("DELETE") << customerPath(1)
                                     << onList([](auto &n) { return n.deleteCustomer(1); })
                                     << "Failed to delete customer" << true;
    QTest::newRow("credit limit") << QByteArray("PUT") << customerPath(1) + "/credit-limit"
                                  << onConsole([](auto &n) -> QCoro::Task<> {
                                         co_await n.updateCreditLimit(1, 500);
                                     })
                                  << "Failed to update credit limit" << false;
    QTest::newRow("payment") << QByteArray("POST") << customerPath(1) + "/payments"
                             << onConsole([map](auto &n) -> QCoro::Task<> {
                                    co_await n.recordPayment(1, map, QStringLiteral("The payment"));
                                })
                             << "Failed to record payment" << true;
    // The path names doctor 4 although the call passes only dates. The test body loads doctor 4
    // before the operation runs.
    QTest::newRow("settle") << QByteArray("POST") << doctorPath(4) + "/settle" << onDoctors([](auto &n) {
        return n.settleCommissions("2025-03-01", "2025-03-31");
    }) << "Failed to settle commissions"
                            << false;
    QTest::newRow("register doctor") << QByteArray("POST") << doctorsPath
                                     << onDoctors([body](auto &n) { return n.createDoctor(body); })
                                     << "Failed to register doctor" << true;
    QTest::newRow("update doctor") << QByteArray("PUT") << doctorPath(4)
                                   << onDoctors([body](auto &n) { return n.updateDoctor(4, body); })
                                   << "Failed to update doctor" << true;
    QTest::newRow("delete doctor") << QByteArray("DELETE") << doctorPath(4)
                                   << onDoctors([](auto &n) { return n.deleteDoctor(4); })
                                   << "Failed to delete doctor" << true;
    QTest::newRow("register supplier") << QByteArray("POST") << suppliersPath
                                       << onSuppliers([body](auto &n) { return n.createSupplier(body); })
                                       << "Failed to register supplier" << true;
    QTest::newRow("update supplier") << QByteArray("PUT") << supplierPath(6)
                                     << onSuppliers([body](auto &n) { return n.updateSupplier(6, body); })
                                     << "Failed to update supplier" << true;
    QTest::newRow("delete supplier") << QByteArray("DELETE") << supplierPath(6)
                                     << onSuppliers([](auto &n) { return n.deleteSupplier(6); })
                                     << "Failed to delete supplier" << true;
    QTest::newRow("supplier payment")
        << QByteArray("POST") << supplierPaymentsPath(6) << onSuppliers([map](auto &n) -> QCoro::Task<> {
               co_await n.recordSupplierPayment(6, map, QStringLiteral("The payment"));
           })
        << "Failed to record supplier payment" << true;
}

void TestPartyStore::failureTextAndRethrow()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(Operation, operation);
    QFETCH(QString, prefix);
    QFETCH(bool, rethrows);
    PartiesFixture f;
    // Loaded for every row, so the doctors operations have doctor 4 in their state.
    f.doctors = {doctor(4, "Dr Rao")};
    await(f.doctorsState().loadDoctors());
    f.server.setReply(method, path, refusal(422, "Not allowed"));
    // awaitFailure yields the exception only if the task threw ApiException, so has_value() tells
    // whether the operation rethrew.
    const bool threw = awaitFailure<ApiException>(operation.run(f)).has_value();
    QCOMPARE(threw, rethrows);
    // Whether or not the operation rethrew, the error is the prefix, ": " and the server's
    // message, e.g. "Failed to delete doctor: Not allowed".
    QCOMPARE(operation.error(f), prefix + ": Not allowed");
    // The submitting flag must be cleared on the failure path too, or the form would stay busy.
    QVERIFY(!operation.submitting(f));
}

void TestPartyStore::deleteFailureTexts()
{
    PartiesFixture f;
    f.server.setReply("DELETE", customerPath(5), refusal(422, "Customer has invoices"));
    // A refusal with a reply is both rethrown and shown with the delete prefix.
    const auto refused = awaitFailure<ApiException>(f.listState().deleteCustomer(5));
    QVERIFY(refused);
    QCOMPARE(f.listState().fields().error, "Failed to delete customer: Customer has invoices");

    // No reply at all: the server may have deleted it, so it is not told as failed.
    f.server.close();
    const auto unreachable = awaitFailure<ApiException>(f.listState().deleteCustomer(5));
    QVERIFY(unreachable);
    // The failure with no reply is told apart by hasReply(). Its text replaces the prefixed form
    // because the outcome is unknown.
    QVERIFY(!unreachable->hasReply());
    QCOMPARE(f.listState().fields().error,
             "Not confirmed (no answer): the server may have done it. Check before trying again.");
}

void TestPartyStore::newSessionStartsAfresh()
{
    PartiesFixture f;
    f.customers = {customer(1, "Tenant A customer")};
    f.suppliers = {supplier(6, "Tenant A supplier")};
    f.doctors = {doctor(4, "Tenant A doctor")};
    // Customer 1's ledger is served so that, after the list loads, the console holds a selected
    // ledger, as checked below.
    f.serveLedgers({1});
    f.servePayments({6});
    await(f.listState().loadCustomers());
    await(f.suppliersState().loadSuppliers());
    await(f.doctorsState().loadDoctors());
    QCOMPARE(f.listState().fields().customers.size(), 1);
    QVERIFY(f.consoleState().fields().selectedLedger());

    // Logout must return every tab's fields to their default-constructed values, not just the
    // customer list.
    await(f.container().read(authStateProvider).logout());
    QCOMPARE(f.listState().fields(), CustomerListFields{});
    QCOMPARE(f.consoleState().fields(), CustomerConsoleFields{});
    QCOMPARE(f.doctorsState().fields(), DoctorsFields{});
    QCOMPARE(f.suppliersState().fields(), SuppliersFields{});

    // A different sample session from the fixture's own, standing for the next tenant.
    f.env.signIn(TestEnvironment::sampleSession(8));
    // The customer load is refused, so an empty list afterwards can only mean nothing from the old
    // session was kept.
    f.server.setHandler("GET", customersPath, [](const RecordedRequest &) { return refusal(500, "Down"); });
    await(f.listState().loadCustomers());
    QVERIFY(f.listState().fields().customers.isEmpty());
    QVERIFY(!f.listState().fields().selectedCustomerId);
    QVERIFY(!f.consoleState().fields().ledger);
    QVERIFY(f.suppliersState().fields().suppliers.isEmpty());
    QCOMPARE(f.listState().fields().error, "Failed to load customers: Down");
}

void TestPartyStore::loadOfAnEndedSessionIsDropped()
{
    PartiesFixture f;
    // The list arrives only once its session has ended.
    const auto signedOut = std::make_shared<FakeReplyGate>();
    f.server.setHandler("GET", customersPath, [signedOut](const RecordedRequest &) {
        return data(QJsonArray{customer(1, "Tenant A")}).heldBy(signedOut);
    });
    auto load = f.listState().loadCustomers();
    // Waiting for the request makes sure logout comes after the load was sent; otherwise the load
    // might simply start in the new state.
    QVERIFY(f.server.waitForRequests(1));
    await(f.container().read(authStateProvider).logout());
    signedOut->open();
    // The load finishes only after the session has ended, and its list must not be applied.
    await(std::move(load));
    QCOMPARE(f.listState().fields(), CustomerListFields{});
    QCOMPARE(f.consoleState().fields(), CustomerConsoleFields{});
    // Had the list been applied, no request for customer 1's ledger would show it either way; the
    // test requires that none is made.
    QVERIFY(f.server.requestsTo("GET", ledgerPath(1)).isEmpty());
}

// A page redraws on each announcement: one that changes nothing would redraw for nothing.
void TestPartyStore::aPublicationThatChangesNothingIsNotAnnounced()
{
    PartiesFixture f;
    f.doctors = {doctor(4, "Dr Rao")};
    await(f.doctorsState().loadDoctors());
    // StateLog records each state the doctors state announces from here on.
    StateLog log(f.doctorsState());
    // The test expects the load to have left doctor 4 selected and no message set, so this call
    // and clearMessages() change nothing and must announce nothing.
    f.doctorsState().selectDoctor(4);
    f.doctorsState().clearMessages();
    QVERIFY(log.states.isEmpty());
    // Selecting 5 changes the selection, even though no doctor 5 was loaded: exactly one
    // announcement.
    f.doctorsState().selectDoctor(5);
    QCOMPARE(log.states.size(), 1);
}

TESSARO_TEST(TestPartyStore)
#include "tst_party_store.moc"
