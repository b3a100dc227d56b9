/*
 * Checks that a change to one piece of shared state redraws only the pane of the Customers page
 * that shows it, and no pane on other tabs. TabsParts serves canned replies for parties, ledgers,
 * payments and commissions. open() builds the page on one tab and waits for every reply. make()
 * performs one Change through that state's own load method and requires the state to emit
 * changed(). The test reads per-pane redraw counts before and after the change, then compares the
 * sorted names of panes whose count grew with the row's expected list.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "features/customers/customer_screen.h"
#include "features/customers/customer_view.h"
#include "features/parties/parties_fixture.h"
#include "support/async.h"
#include "support/page_redraws.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

namespace {

// A change of one tab's state, made the way its own operations make it.
enum class Change { consoleLedger, customerList, doctors, suppliers };

// The Customers page on one tab, every reply the tabs ask for served.
struct TabsParts : PartiesParts
{
    // Set by open(); the fixture owns the screen, so it stays alive until the fixture ends.
    std::unique_ptr<CustomerScreen> page;

    TabsParts()
    {
        customers = {customer(1, "Ravi"), customer(2, "Kiran")};
        doctors = {doctor(4, "Dr Rao")};
        suppliers = {supplier(6, "Medline")};
        // The ledgers served include id 3, the customer that Change::customerList appends later.
        serveLedgers({1, 2, 3});
        servePayments({6});
        // An empty commissions report with zero sales, so a tab that asks for commissions still
        // gets an answer.
        server.setReply(
            "GET", commissionsPath,
            data(QJsonObject{{"summary", QJsonObject{{"totalSales", 0}}}, {"records", QJsonArray{}}}));
    }

    void open(int tab)
    {
        page = std::make_unique<CustomerScreen>(container());
        page->resize(1366, 768);
        page->show();
        // Settling after the tab is selected means the "before" counts are not taken while the tab
        // is still loading.
        page->selectTab(tab);
        settle();
    }

    void settle()
    {
        // A failed QVERIFY here only returns from this helper, so callers check
        // QTest::currentTestFailed() afterwards.
        QVERIFY(waitUntilRepliesSettled(server, container()));
        QCoreApplication::processEvents();
    }

    // Makes the change and waits until its state has announced it.
    void make(Change change)
    {
        QObject *state = nullptr;
        std::function<QCoro::Task<>()> run;
        switch (change) {
        case Change::consoleLedger:
            state = &consoleState();
            // A new reply for ledger 1 is set before the reload, so the console state loads data
            // that differs from the first load.
            server.setReply("GET", ledgerPath(1), data(ledger(150)));
            run = [this] { return consoleState().loadLedger(1); };
            break;
        case Change::customerList:
            state = &listState();
            customers.append(customer(3, "Asha"));
            run = [this] { return listState().loadCustomers(); };
            break;
        case Change::doctors:
            state = &doctorsState();
            doctors.append(doctor(5, "Dr Iyer"));
            run = [this] { return doctorsState().loadDoctors(); };
            break;
        case Change::suppliers:
            state = &suppliersState();
            suppliers.append(supplier(7, "Acme"));
            run = [this] { return suppliersState().loadSuppliers(); };
            break;
        }
        // The spy must exist before run() starts, or a changed() emitted during the await would be
        // missed; SIGNAL() needs the state to declare changed().
        QSignalSpy announced(state, SIGNAL(changed()));
        await(run());
        QVERIFY(!announced.isEmpty());
        // Settling again counts redraws caused by any requests the change set off, not just the
        // first.
        settle();
    }
};
using TabsFixture = Served<TabsParts>;

} // namespace

// Needed so QTest::addColumn<Change> and QFETCH can carry the enum.
Q_DECLARE_METATYPE(Change)

class TestCustomerTabRedraws : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheTabOfTheChangedStateRedraws_data();
    void onlyTheTabOfTheChangedStateRedraws();
};

void TestCustomerTabRedraws::onlyTheTabOfTheChangedStateRedraws_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("redrawn");

    // Each expected list is already sorted, because the test sorts what it finds; an empty list
    // means no pane may redraw.
    QTest::newRow("the console's ledger, on a customer tab")
        << customertab::retail << Change::consoleLedger << QStringList{"customerRightPane"};
    QTest::newRow("the doctors, on a customer tab")
        << customertab::retail << Change::doctors << QStringList{};
    QTest::newRow("the suppliers, on a customer tab")
        << customertab::distributor << Change::suppliers << QStringList{};
    QTest::newRow("the customer list, on the doctors tab")
        << customertab::doctors << Change::customerList << QStringList{"customerListPane"};
    QTest::newRow("the suppliers, on the doctors tab")
        << customertab::doctors << Change::suppliers << QStringList{};
    QTest::newRow("the doctors, on the suppliers tab")
        << customertab::suppliers << Change::doctors << QStringList{};
    QTest::newRow("the suppliers, on the suppliers tab")
        << customertab::suppliers << Change::suppliers << QStringList{"supplierTab"};
}

void TestCustomerTabRedraws::onlyTheTabOfTheChangedStateRedraws()
{
    QFETCH(int, tab);
    QFETCH(Change, change);
    QFETCH(QStringList, redrawn);
    TabsFixture f;
    f.open(tab);
    if (QTest::currentTestFailed())
        return;
    // A non-empty map proves the page reports its panes, so an empty result after the change means
    // something.
    const QHash<QString, qint64> before = redrawsByPage(*f.page);
    QVERIFY(!before.isEmpty());

    f.make(change);
    if (QTest::currentTestFailed())
        return;

    QStringList ran;
    const QHash<QString, qint64> after = redrawsByPage(*f.page);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // before.value() gives 0 for a key it lacks, so a pane that first appears after the change
        // counts as redrawn.
        if (it.value() > before.value(it.key()))
            ran << it.key();
    }
    // QHash order is arbitrary; sorting makes the comparison independent of it.
    ran.sort();
    QCOMPARE(ran, redrawn);
}

TESSARO_TEST(TestCustomerTabRedraws)
#include "tst_customer_tab_redraws.moc"
