/*
 * Drives CustomerStateNotifier against the fake server held by PartiesFixture and checks the
 * states it publishes. Each test fills the fixture's customer, supplier or doctor lists and canned
 * replies first. It then awaits one or more notifier calls and reads either f.state() or the
 * sequence caught by a StateLog attached just before the call. The tests cover the order of states
 * during a create and how the selection and its ledger follow a delete, a reload or a quicker
 * later selection. They also cover the error text each changing operation leaves and whether it
 * rethrows, and the reset on logout, including a load still in flight.
 */
#include <functional>

#include <QTest>
#include <QUuid>

#include "core/network/api_error.h"
#include "features/auth/auth_state_notifier.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "features/parties/parties_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

// One changing operation of the state holder, started against a loaded state.
using Operation = std::function<QCoro::Task<>(CustomerStateNotifier &)>;
// Registering the std::function type lets QTest::addColumn<Operation> carry lambdas as row data,
// which failureTextAndRethrow_data depends on.
Q_DECLARE_METATYPE(Operation)

namespace {

// Gives -1 when selectedLedger() yields nothing, so "no ledger shown" can be compared as a plain
// number; the deleteAndTheSelection row for an emptied list expects exactly -1.0.
double ledgerSales(const CustomerState &state)
{
    const std::optional<LedgerData> ledger = state.selectedLedger();
    return ledger ? ledger->summary.totalSales : -1;
}

// Keeps the server's list order, so a comparison also checks ordering, e.g. {9, 3} once the new
// customer 9 is listed ahead of 3.
QList<qint64> customerIds(const CustomerState &state)
{
    QList<qint64> ids;
    for (const CustomerModel &customer : state.customers)
        ids.append(customer.id);
    return ids;
}

} // namespace

class TestCustomerState : public QObject
{
    Q_OBJECT

private slots:
    void createPublishesInOrder();
    void deleteAndTheSelection_data();
    void deleteAndTheSelection();
    void leavingACustomerDropsItsLedger();
    void failureTextAndRethrow_data();
    void failureTextAndRethrow();
    void deleteFailureTexts();
    void settleWithoutADoctorSendsNothing();
    void vanishedPartyIsDeselected();
    void ledgerOfAnotherCustomerIsNeverShown();
    void newSessionStartsAfresh();
    void loadOfAnEndedSessionIsDropped();
};

void TestCustomerState::createPublishesInOrder()
{
    PartiesFixture f;
    f.customers = {customer(3, "Ravi")};
    f.server.setReply("POST", customersPath, data(customer(9, "Asha Traders")));
    f.serveLedgers({9});
    // The list served on the reload that the create triggers; the created customer comes first in
    // it.
    f.customers = {customer(9, "Asha Traders"), customer(3, "Ravi")};
    // Attached only now, so the log holds the states caused by createCustomer and none from
    // fixture setup.
    StateLog log(f.notifier());
    await(f.notifier().createCustomer(QJsonObject{{"name", "Asha Traders"}}));

    // Five states in order: submitting; done, with the new id selected and the success message;
    // reload begun, with the message cleared; list loaded; ledger of 9 arrived. Elsewhere
    // serveLedgers gives 100 for 1 and 200 for 2, and here 900 for 9.
    QCOMPARE(log.states.size(), 5);
    QVERIFY(log.states[0].isSubmitting);
    QVERIFY(!log.states[1].isSubmitting);
    QCOMPARE(log.states[1].selectedCustomerId, 9);
    QCOMPARE(log.states[1].message, "Customer \"Asha Traders\" created successfully.");
    QVERIFY(log.states[2].isLoading);
    QVERIFY(!log.states[2].message);
    QCOMPARE(customerIds(log.states[3]), (QList<qint64>{9, 3}));
    QVERIFY(!log.states[3].isLoading);
    QCOMPARE(ledgerSales(log.states[4]), 900.0);
}

void TestCustomerState::deleteAndTheSelection_data()
{
    // Each row gives the ids loaded, the one deleted, the selection expected after the delete's
    // reload, and the selected ledger's total sales, -1 meaning none shown.
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<qint64>("deleted");
    QTest::addColumn<std::optional<qint64>>("selectedAfter");
    QTest::addColumn<double>("ledgerAfter");
    // Deleting the selected 1 of {1, 2, 3} leaves {2, 3}, so 2 becomes selected and its ledger
    // (200) is fetched.
    QTest::newRow("the selected, others left: the first remaining")
        << QList<qint64>{1, 2, 3} << qint64(1) << std::optional<qint64>(2) << 200.0;
    QTest::newRow("the last one: nothing")
        << QList<qint64>{1} << qint64(1) << std::optional<qint64>() << -1.0;
    // Deleting an unselected customer keeps 1 selected; the reload still fetches its ledger once,
    // which the request count below expects.
    QTest::newRow("another: selection kept")
        << QList<qint64>{1, 2, 3} << qint64(2) << std::optional<qint64>(1) << 100.0;
}

void TestCustomerState::deleteAndTheSelection()
{
    QFETCH(QList<qint64>, before);
    QFETCH(qint64, deleted);
    QFETCH(std::optional<qint64>, selectedAfter);
    QFETCH(double, ledgerAfter);
    PartiesFixture f;
    for (qint64 id : before)
        f.customers.append(customer(id, QStringLiteral("C%1").arg(id)));
    f.serveLedgers({1, 2, 3});
    await(f.notifier().loadCustomers());
    // loadCustomers selects the first listed customer when none is selected yet, which every row
    // starts from.
    QCOMPARE(f.state().selectedCustomerId, 1);

    // The delete reply and the shrunken list are prepared before the call because deleteCustomer
    // reloads the customers itself before it finishes.
    f.server.setReply("DELETE", customerPath(deleted), data(QJsonValue()));
    QJsonArray after;
    for (qint64 id : before) {
        if (id != deleted)
            after.append(customer(id, QStringLiteral("C%1").arg(id)));
    }
    f.customers = after;
    // Cleared so the count below sees only the ledger fetches caused by the delete.
    f.server.clearRequests();
    await(f.notifier().deleteCustomer(deleted));

    QCOMPARE(f.state().selectedCustomerId, selectedAfter);
    QCOMPARE(ledgerSales(f.state()), ledgerAfter);
    // One ledger fetch when a customer remains selected, none when the list ended up empty.
    QCOMPARE(f.server.requestsTo("GET", ledgerPath(1)).size()
                 + f.server.requestsTo("GET", ledgerPath(2)).size(),
             selectedAfter ? 1 : 0);
}

void TestCustomerState::leavingACustomerDropsItsLedger()
{
    PartiesFixture f;
    f.customers = {customer(1, "A"), customer(2, "B")};
    // Ledger 1 answers only after a delay of 300 in after()'s units, so selecting 2 completes
    // while the first fetch is still pending.
    f.server.setReply("GET", ledgerPath(1), data(ledger(100)).after(300));
    f.server.setReply("GET", ledgerPath(2), data(ledger(200)));
    // Kept as a pending task, not awaited, so both selections overlap.
    auto first = f.notifier().selectCustomer(1);
    // Waiting for the first request ensures selection 1 is on the wire before 2 is chosen.
    QVERIFY(f.server.waitForRequests(1));
    await(f.notifier().selectCustomer(2));
    // The late ledger 1 lands here; the checks confirm it neither replaced ledger 2 nor moved the
    // selection back.
    await(std::move(first));
    QCOMPARE(f.state().selectedCustomerId, 2);
    // ledgerCustomerId records whose ledger is held, separate from which customer is selected.
    QCOMPARE(*f.state().ledgerCustomerId, 2);
    QCOMPARE(ledgerSales(f.state()), 200.0);
}

void TestCustomerState::failureTextAndRethrow_data()
{
    // Each row names the request that is refused, the operation that sends it, the prefix expected
    // before the server's message, and whether the operation rethrows the ApiException after
    // recording the error.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("rethrows");
    const QJsonObject map{{"name", "X"}};
    // Creating a customer, setting a credit limit and settling commissions record the error
    // without rethrowing; the other rows rethrow.
    QTest::newRow("create customer") << QByteArray("POST") << customersPath
                                     << Operation([map](auto &n) { return n.createCustomer(map); })
                                     << "Failed to create customer" << false;
    QTest::newRow("update customer") << QByteArray("PUT") << customerPath(1)
                                     << Operation([map](auto &n) { return n.updateCustomer(1, map); })
                                     << "Failed to update customer" << true;
    QTest::newRow("delete customer") << QByteArray("DELETE") << customerPath(1)
                                     << Operation([](auto &n) { return n.deleteCustomer(1); })
                                     << "Failed to delete customer" << true;
    QTest::newRow("credit limit") << QByteArray("PUT") << customerPath(1) + "/credit-limit"
                                  << Operation([](auto &n) { return n.updateCreditLimit(1, 500); })
                                  << "Failed to update credit limit" << false;
    // A coroutine wrapper so whatever recordPayment's awaited result is, it is dropped and the
    // column's Task<> type fits.
    QTest::newRow("payment") << QByteArray("POST") << customerPath(1) + "/payments"
                             << Operation([map](auto &n) -> QCoro::Task<> {
                                    co_await n.recordPayment(1, map, QStringLiteral("The payment"));
                                })
                             << "Failed to record payment" << true;
    // settleCommissions takes no doctor id; the request reaches doctor 4 because
    // failureTextAndRethrow loads doctor 4 first.
    QTest::newRow("settle") << QByteArray("POST") << doctorPath(4) + "/settle" << Operation([](auto &n) {
        return n.settleCommissions("2025-03-01", "2025-03-31");
    }) << "Failed to settle commissions"
                            << false;
    QTest::newRow("register doctor") << QByteArray("POST") << doctorsPath
                                     << Operation([map](auto &n) { return n.createDoctor(map); })
                                     << "Failed to register doctor" << true;
    QTest::newRow("update doctor") << QByteArray("PUT") << doctorPath(4)
                                   << Operation([map](auto &n) { return n.updateDoctor(4, map); })
                                   << "Failed to update doctor" << true;
    QTest::newRow("delete doctor") << QByteArray("DELETE") << doctorPath(4)
                                   << Operation([](auto &n) { return n.deleteDoctor(4); })
                                   << "Failed to delete doctor" << true;
    QTest::newRow("register supplier")
        << QByteArray("POST") << suppliersPath << Operation([map](auto &n) { return n.createSupplier(map); })
        << "Failed to register supplier" << true;
    QTest::newRow("update supplier") << QByteArray("PUT") << supplierPath(6)
                                     << Operation([map](auto &n) { return n.updateSupplier(6, map); })
                                     << "Failed to update supplier" << true;
    QTest::newRow("delete supplier") << QByteArray("DELETE") << supplierPath(6)
                                     << Operation([](auto &n) { return n.deleteSupplier(6); })
                                     << "Failed to delete supplier" << true;
    QTest::newRow("supplier payment")
        << QByteArray("POST") << supplierPaymentsPath(6) << Operation([map](auto &n) -> QCoro::Task<> {
               co_await n.recordSupplierPayment(6, map, QStringLiteral("The payment"));
           })
        << "Failed to record supplier payment" << true;
}

void TestCustomerState::failureTextAndRethrow()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(Operation, operation);
    QFETCH(QString, prefix);
    QFETCH(bool, rethrows);
    PartiesFixture f;
    f.doctors = {doctor(4, "Dr Rao")};
    // Loading doctor 4 gives settleCommissions a target; without any doctor it sends nothing, as
    // settleWithoutADoctorSendsNothing shows.
    await(f.notifier().loadDoctors());
    // A 422 refusal for the row's request; its message "Not allowed" should appear after the
    // prefix and a colon.
    f.server.setReply(method, path, refusal(422, "Not allowed"));
    StateLog log(f.notifier());
    // awaitFailure yields a value only when the task ended with ApiException, so threw stays false
    // for operations that swallow the error.
    const bool threw = awaitFailure<ApiException>(operation(f.notifier())).has_value();
    QCOMPARE(threw, rethrows);
    // The last published state carries the error text and has left submitting, whether or not the
    // exception was rethrown.
    QCOMPARE(log.states.last().error, prefix + ": Not allowed");
    QVERIFY(!log.states.last().isSubmitting);
}

void TestCustomerState::deleteFailureTexts()
{
    PartiesFixture f;
    f.server.setReply("DELETE", customerPath(5), refusal(409, "Customer has invoices"));
    // deleteCustomer rethrows, so the refusal is available here as an ApiException.
    const auto refused = awaitFailure<ApiException>(f.notifier().deleteCustomer(5));
    QVERIFY(refused);
    QCOMPARE(f.state().error, "Failed to delete customer: Customer has invoices");

    // A refused connection has no reply: its own description follows the prefix.
    f.server.close();
    const auto unreachable = awaitFailure<ApiException>(f.notifier().deleteCustomer(5));
    QVERIFY(unreachable);
    QVERIFY(!unreachable->hasReply());
    // The wording is taken from the exception itself, since a connection failure's description is
    // not fixed by the test.
    QCOMPARE(f.state().error, "Failed to delete customer: " + unreachable->message());
}

void TestCustomerState::settleWithoutADoctorSendsNothing()
{
    PartiesFixture f;
    // No doctors are loaded, so settleCommissions has nothing to settle and must publish no state
    // at all.
    StateLog log(f.notifier());
    await(f.notifier().settleCommissions("2025-03-01", "2025-03-31"));
    QVERIFY(log.states.isEmpty());
    // Waiting for replies to settle gives any stray request time to reach the server before the
    // emptiness check.
    QVERIFY(waitUntilRepliesSettled(f.server, f.env->container()));
    QVERIFY(f.server.requests().isEmpty());
}

void TestCustomerState::vanishedPartyIsDeselected()
{
    PartiesFixture f;
    f.customers = {customer(1, "A"), customer(2, "B")};
    f.serveLedgers({1, 2});
    await(f.notifier().loadCustomers());
    // loadCustomers selected 1 first; choosing 2 fetches ledger 2 once.
    await(f.notifier().selectCustomer(2));
    QCOMPARE(ledgerSales(f.state()), 200.0);

    // B went away on another terminal: the first customer takes over, with its ledger.
    f.customers = {customer(1, "A"), customer(3, "C")};
    await(f.notifier().loadCustomers());
    QCOMPARE(f.state().selectedCustomerId, 1);
    QCOMPARE(ledgerSales(f.state()), 100.0);
    // B's ledger is not asked for again.
    QCOMPARE(f.server.requestsTo("GET", ledgerPath(2)).size(), 1);

    // The same for suppliers and their payments.
    f.suppliers = {supplier(6, "Medline"), supplier(7, "Acme")};
    // Supplier 6's served payments hold a single one with id 60, going by the checks at the end.
    f.servePayments({6, 7});
    await(f.notifier().loadSuppliers());
    await(f.notifier().selectSupplier(7));
    f.suppliers = {supplier(6, "Medline")};
    // The reload without 7 moves the selection to the first listed supplier and shows its
    // payments.
    await(f.notifier().loadSuppliers());
    QCOMPARE(f.state().selectedSupplierId, 6);
    QCOMPARE(f.state().selectedSupplierPayments().size(), 1);
    QCOMPARE(f.state().selectedSupplierPayments().first().id, 60);
}

void TestCustomerState::ledgerOfAnotherCustomerIsNeverShown()
{
    PartiesFixture f;
    f.customers = {customer(1, "A"), customer(2, "B")};
    f.serveLedgers({1});
    // Ledger 2 fails with a 500, so after selecting 2 the state still holds ledger 1's data.
    f.server.setReply("GET", ledgerPath(2), refusal(500, "Ledger down"));
    await(f.notifier().loadCustomers());
    QCOMPARE(ledgerSales(f.state()), 100.0);

    // Attached after the load, so every logged state belongs to the selection of 2.
    StateLog log(f.notifier());
    await(f.notifier().selectCustomer(2));
    // From the moment B is selected, A's ledger is not B's: nothing is shown, for good.
    for (const CustomerState &state : log.states)
        QVERIFY(!state.selectedLedger());
    // The raw ledger field still holds customer 1's figures; selectedLedger() withholds it because
    // it is not the selected customer's.
    QCOMPARE(f.state().ledger->summary.totalSales, 100.0);
    // startsWith leaves room for anything the notifier appends after the server's message.
    QVERIFY(f.state().error->startsWith("Failed to load customer ledger: Ledger down"));
}

void TestCustomerState::newSessionStartsAfresh()
{
    PartiesFixture f;
    f.customers = {customer(1, "Tenant A customer")};
    f.suppliers = {supplier(6, "Tenant A supplier")};
    f.serveLedgers({1});
    f.servePayments({6});
    await(f.notifier().loadCustomers());
    await(f.notifier().loadSuppliers());
    QCOMPARE(f.state().customers.size(), 1);

    // Logging out through the auth provider resets the notifier to a default CustomerState.
    await(f.container().read(authStateProvider).logout());
    QCOMPARE(f.state(), CustomerState{});

    // A different session signs in, and every customer load now fails.
    f.env->signIn(TestEnvironment::sampleSession(8));
    f.server.setHandler("GET", customersPath, [](const RecordedRequest &) { return refusal(500, "Down"); });
    await(f.notifier().loadCustomers());
    // Nothing of the earlier session returns through the failed load: no list, selection, ledger
    // or suppliers, only the error.
    QVERIFY(f.state().customers.isEmpty());
    QVERIFY(!f.state().selectedCustomerId);
    QVERIFY(!f.state().ledger);
    QVERIFY(f.state().suppliers.isEmpty());
    QCOMPARE(f.state().error, "Failed to load customers: Down");
}

void TestCustomerState::loadOfAnEndedSessionIsDropped()
{
    PartiesFixture f;
    // The delayed reply keeps the load in flight across the logout below.
    f.server.setHandler("GET", customersPath, [](const RecordedRequest &) {
        return data(QJsonArray{customer(1, "Tenant A")}).after(300);
    });
    auto load = f.notifier().loadCustomers();
    QVERIFY(f.server.waitForRequests(1));
    await(f.container().read(authStateProvider).logout());
    // The reply arriving after logout must not refill the state, and no ledger is fetched for the
    // customer it lists.
    await(std::move(load));
    QCOMPARE(f.state(), CustomerState{});
    QVERIFY(f.server.requestsTo("GET", ledgerPath(1)).isEmpty());
}

// Registers the class with the project's test runner; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
TESSARO_TEST(TestCustomerState)
#include "tst_customer_state.moc"
