/*
 * Drives the customer list state and the customer console state against the parties fixture's fake
 * server, and checks what each one publishes. The tests cover the order of states after a create,
 * where the selection lands after a delete, and whether the console shows a ledger only while it
 * belongs to the selected customer. A StateLog records every state its object publishes from the
 * moment the log is built, so indexes in the assertions count from that point. The fixture's
 * customers array is what the next list fetch returns, so each test sets it before the call that
 * makes the list reload.
 */
#include <QTest>

#include "features/parties/parties_fixture.h"
#include "support/async.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

namespace {

// The selected ledger's total sales, told apart from no ledger at all by -1.
ExactAmount ledgerSales(const CustomerConsoleFields &console)
{
    // selectedLedger yields a value only while the held ledger belongs to the selected customer;
    // ledgerOfAnotherCustomerIsNeverShown relies on this, since the raw ledger field can still
    // hold data while this is empty.
    const std::optional<LedgerData> ledger = console.selectedLedger();
    // -1 can mark "no ledger" because served ledgers in these tests have positive totals, 100
    // times the id: customer 1 gives 100, customer 9 gives 900.
    return ledger ? ledger->summary.totalSales : ExactAmount(-1);
}

// Ids are kept in list order, so comparing them checks order as well as membership.
QList<qint64> customerIds(const CustomerListFields &list)
{
    QList<qint64> ids;
    for (const CustomerModel &customer : list.customers)
        ids.append(customer.id);
    return ids;
}

} // namespace

class TestCustomerListState : public QObject
{
    Q_OBJECT

private slots:
    void createPublishesInOrder();
    void deleteAndTheSelection_data();
    void deleteAndTheSelection();
    void leavingACustomerDropsItsLedger();
    void vanishedCustomerIsDeselected();
    void ledgerOfAnotherCustomerIsNeverShown();
    void newCreditLimitReloadsTheCustomer();
};

void TestCustomerListState::createPublishesInOrder()
{
    PartiesFixture f;
    // The POST reply names the new customer 9, and that id is what the list then selects.
    f.server.setReply("POST", customersPath, data(customer(9, "Asha Traders")));
    f.serveLedgers({9});
    // Set before the create: the reload after it returns this array, with the new customer first.
    f.customers = {customer(9, "Asha Traders"), customer(3, "Ravi")};
    // The logs are attached before the call, so index 0 is the first state the create publishes.
    StateLog list(f.listState());
    StateLog console(f.consoleState());
    await(f.listState().createCustomer(R"({"name":"Asha Traders"})"));

    // Four list states: submitting, then done with the new selection and message, then reloading
    // with the message cleared, then loaded with ids 9 and 3 in that order.
    QCOMPARE(list.states.size(), 4);
    QVERIFY(list.states[0].isSubmitting);
    QVERIFY(!list.states[1].isSubmitting);
    QCOMPARE(list.states[1].selectedCustomerId, 9);
    QCOMPARE(list.states[1].message, "Customer \"Asha Traders\" created successfully.");
    QVERIFY(list.states[2].isLoading);
    QVERIFY(!list.states[2].message);
    QCOMPARE(customerIds(list.states[3]), (QList<qint64>{9, 3}));
    QVERIFY(!list.states[3].isLoading);
    // The console follows the selection, then has its ledger.
    QCOMPARE(console.states.size(), 3);
    // The console's first state already carries the selected id, before the customer record or
    // ledger is known.
    QCOMPARE(console.states[0].customerId, 9);
    QCOMPARE(console.states[1].customer->name, "Asha Traders");
    // 900 is the served ledger total of customer 9.
    QCOMPARE(ledgerSales(console.states[2]), ExactAmount(900));
}

// Each row loads the list, which selects the first id, 1, and then deletes one id; an expected
// ledger of -1 means no ledger is shown.
void TestCustomerListState::deleteAndTheSelection_data()
{
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<qint64>("deleted");
    QTest::addColumn<std::optional<qint64>>("selectedAfter");
    QTest::addColumn<ExactAmount>("ledgerAfter");
    // Deleting the selected 1 from 1, 2, 3 moves the selection to 2, whose ledger totals 200.
    QTest::newRow("the selected, others left: the first remaining")
        << QList<qint64>{1, 2, 3} << qint64(1) << std::optional<qint64>(2) << ExactAmount(200);
    QTest::newRow("the last one: nothing")
        << QList<qint64>{1} << qint64(1) << std::optional<qint64>() << ExactAmount(-1);
    // Deleting 2 keeps 1 selected, with its ledger of 100.
    QTest::newRow("another: selection kept")
        << QList<qint64>{1, 2, 3} << qint64(2) << std::optional<qint64>(1) << ExactAmount(100);
}

void TestCustomerListState::deleteAndTheSelection()
{
    QFETCH(QList<qint64>, before);
    QFETCH(qint64, deleted);
    QFETCH(std::optional<qint64>, selectedAfter);
    QFETCH(ExactAmount, ledgerAfter);
    PartiesFixture f;
    for (qint64 id : before)
        f.customers.append(customer(id, QStringLiteral("C%1").arg(id)));
    f.serveLedgers({1, 2, 3});
    // Loading selects the first customer, so every row starts with id 1 selected.
    await(f.listState().loadCustomers());
    QCOMPARE(f.listState().fields().selectedCustomerId, 1);

    f.server.setReply("DELETE", customerPath(deleted), data(QJsonValue()));
    // This is the list the server returns after the delete: the ids from before, minus the deleted
    // one, in the same order.
    QJsonArray after;
    for (qint64 id : before) {
        if (id != deleted)
            after.append(customer(id, QStringLiteral("C%1").arg(id)));
    }
    f.customers = after;
    // Clearing here makes the ledger request counts below cover only what the delete caused.
    f.server.clearRequests();
    await(f.listState().deleteCustomer(deleted));

    QCOMPARE(f.listState().fields().selectedCustomerId, selectedAfter);
    QCOMPARE(f.consoleState().fields().customerId, selectedAfter);
    QCOMPARE(ledgerSales(f.consoleState().fields()), ledgerAfter);
    // One ledger fetch for whichever of 1 or 2 is selected afterwards, even when the selection is
    // kept, and none when the list ends empty.
    QCOMPARE(f.server.requestsTo("GET", ledgerPath(1)).size()
                 + f.server.requestsTo("GET", ledgerPath(2)).size(),
             selectedAfter ? 1 : 0);
}

void TestCustomerListState::leavingACustomerDropsItsLedger()
{
    PartiesFixture f;
    f.customers = {customer(1, "A"), customer(2, "B")};
    // The first customer's ledger arrives only once the second one's is shown.
    const auto firstLedger = std::make_shared<FakeReplyGate>();
    // The gate holds back the reply for customer 1's ledger until open is called.
    f.server.setReply("GET", ledgerPath(1), data(ledger(100)).heldBy(firstLedger));
    f.server.setReply("GET", ledgerPath(2), data(ledger(200)));
    // The first selection's future is kept, not awaited, so the second selection starts while the
    // first is still pending.
    auto first = f.listState().selectCustomer(1);
    // Waiting for the request makes sure the held reply is really in flight before the switch.
    QVERIFY(f.server.waitForRequests(1));
    await(f.listState().selectCustomer(2));
    // The stale reply is released only after customer 2's ledger is shown, so a late reply for a
    // customer no longer selected must not replace it.
    firstLedger->open();
    await(std::move(first));
    QCOMPARE(f.listState().fields().selectedCustomerId, 2);
    // ledgerCustomerId tells which customer the held ledger belongs to.
    QCOMPARE(*f.consoleState().fields().ledgerCustomerId, 2);
    QCOMPARE(ledgerSales(f.consoleState().fields()), ExactAmount(200));
}

void TestCustomerListState::vanishedCustomerIsDeselected()
{
    PartiesFixture f;
    f.customers = {customer(1, "A"), customer(2, "B")};
    f.serveLedgers({1, 2});
    await(f.listState().loadCustomers());
    await(f.listState().selectCustomer(2));
    QCOMPARE(ledgerSales(f.consoleState().fields()), ExactAmount(200));

    // B went away on another terminal: the first customer takes over, with its ledger.
    f.customers = {customer(1, "A"), customer(3, "C")};
    // Customer 2 is absent from this reload, so the selection falls back to the first customer in
    // the new list.
    await(f.listState().loadCustomers());
    QCOMPARE(f.listState().fields().selectedCustomerId, 1);
    QCOMPARE(f.consoleState().fields().customer->name, "A");
    QCOMPARE(ledgerSales(f.consoleState().fields()), ExactAmount(100));
    // B's ledger is not asked for again.
    QCOMPARE(f.server.requestsTo("GET", ledgerPath(2)).size(), 1);
}

void TestCustomerListState::ledgerOfAnotherCustomerIsNeverShown()
{
    PartiesFixture f;
    f.customers = {customer(1, "A"), customer(2, "B")};
    f.serveLedgers({1});
    // Customer 2's ledger fails with a 500, so while customer 2 is selected the console still
    // holds customer 1's ledger data.
    f.server.setReply("GET", ledgerPath(2), refusal(500, "Ledger down"));
    await(f.listState().loadCustomers());
    QCOMPARE(ledgerSales(f.consoleState().fields()), ExactAmount(100));

    // The log starts after the load, so every logged state comes from the switch to customer 2
    // onward.
    StateLog log(f.consoleState());
    await(f.listState().selectCustomer(2));
    // From the moment B is selected, A's ledger is not B's: nothing is shown, for good.
    QVERIFY(!log.states.isEmpty());
    for (const CustomerConsoleFields &state : log.states)
        QVERIFY(!state.selectedLedger());
    // The raw ledger field still holds customer 1's totals; only selectedLedger hides them.
    QCOMPARE(f.consoleState().fields().ledger->summary.totalSales, ExactAmount(100));
    // The error puts the state's own prefix before the server's message; startsWith allows for
    // text appended after it.
    QVERIFY(f.consoleState().fields().error->startsWith("Failed to load customer ledger: Ledger down"));
}

// The limit is the customer's own record: once booked the list, and with it the
// console's customer, comes from the server again.
void TestCustomerListState::newCreditLimitReloadsTheCustomer()
{
    PartiesFixture f;
    f.customers = {customer(1, "A", "wholesale")};
    f.serveLedgers({1});
    await(f.listState().loadCustomers());
    f.server.setReply("PUT", customerPath(1) + "/credit-limit", data(QJsonValue()));
    QJsonObject limited = customer(1, "A", "wholesale");
    // The server's next list carries the new limit, so seeing 7000 proves the customers were
    // fetched again.
    limited.insert("creditLimit", 7000);
    f.customers = {limited};
    await(f.consoleState().updateCreditLimit(1, 7000));
    // The reload can finish after the update's future, so the console's customer is polled.
    QVERIFY(waitUntil([&] { return f.consoleState().fields().customer->creditLimit == 7000; }));
    // The list's own record carries the new limit, not only the console's copy.
    QCOMPARE(f.listState().fields().customers.first().creditLimit, ExactAmount(7000));
}

// The moc include below is needed because this Q_OBJECT class is declared in a .cpp file.
TESSARO_TEST(TestCustomerListState)
#include "tst_customer_list_state.moc"
