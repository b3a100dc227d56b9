/*
 * Tests how the shell loads and reloads its shared lookups: branch, customers, doctors, suppliers,
 * invoice summary, warehouse layout and categories, each read from the fake server that
 * ShellFixture scripts. Each test opens a shell through the fixture and waits until lookupsLoaded
 * reports the first load done. It then rescripts some replies with setReply or enqueue, runs
 * another load through the local load helper, and reads the fields back from state().lookups().
 * Several tests also check the retail counter's patient, because a customers reload can move it to
 * a walk-in. FakeReplyGate holds chosen replies back, so two loads can overlap or the shell can be
 * destroyed while a request waits.
 */
#include <QMetaMethod>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "features/retail_counter/retail_counter_state.h"
#include "features/settings/company_name_provider.h"
#include "shared/session/page_index.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"
#include "tst_shell_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// One 500 reply, reused wherever a request has to fail with a server error; no test here asserts
// its message body.
const FakeReply serverError = FakeReply::json(500, QJsonObject{{"message", "down"}});

// Reduces lookup items to their names, so QCOMPARE can compare lists where only the labels matter;
// an empty list gives an empty QStringList.
QStringList labels(const QList<LookupItem> &items)
{
    QStringList names;
    for (const LookupItem &item : items)
        names << item.name;
    return names;
}

// Runs one load of the lookups to its end.
void load(ShellScreen &shell)
{
    // Waiting on the future from load() means any field read right after this call reflects the
    // finished load, not one still in flight.
    await(shell.state().lookups().load());
}

} // namespace

class TestShellLookups : public QObject
{
    Q_OBJECT

private slots:
    void openingTheShellLoadsEveryLookup();
    // Each _data slot adds QTest rows for the test of the same name, which then runs once per row
    // with the columns it fetches.
    void aReloadTellsOnlyOfTheListsThatChanged_data();
    void aReloadTellsOnlyOfTheListsThatChanged();
    void walkInPatient_data();
    void walkInPatient();
    void noBranchLeavesTheBranchAbsent();
    void aFailedListChangesNothing_data();
    void aFailedListChangesNothing();
    void aFailedSummaryFallsBack();
    void aFailedLayoutOrCategoryReadKeepsTheLastGood_data();
    void aFailedLayoutOrCategoryReadKeepsTheLastGood();
    void anEarlierLoadNeverOverwritesALaterOne();
    void aLaterFailedLoadKeepsAnEarlierGoodOne();
    void countsBeyondTwoToThe31Stay();
    void nothingIsStoredOnceTheShellIsGone();
};

void TestShellLookups::openingTheShellLoadsEveryLookup()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    const LookupFields &lookups = shell->state().lookups().fields();
    // The values below are the ones the fixture's usual replies produce for the first load.
    QCOMPARE(lookups.branchId, 4);
    QCOMPARE(labels(lookups.customers),
             (QStringList{"Ravi Kumar (9000000001)", "Walk-in Customer (9845012345)", "City Pharma"}));
    QCOMPARE(lookups.doctors,
             (QList<LookupItem>{{21, "Dr. Mehta (Cardio)", std::nullopt}, {22, "Dr. Iyer", std::nullopt}}));
    QCOMPARE(lookups.suppliers.size(), 1);
    QCOMPARE(lookups.suppliers.first().name, "Apex Distributors");
    QCOMPARE(lookups.todayInvoiceCount, qint64(7));
    QCOMPARE(lookups.nextInvoiceNumber, "INV-0008");
    QCOMPARE(lookups.warehouseLayout, WarehouseLayout({WarehouseRack("R1", 5)}));
    QCOMPARE(lookups.categories, (QStringList{"Tablets", "Syrups"}));
    // Opening the shell also picks the retail counter's patient: customer 12, the walk-in. The
    // patient text is the bare name, without the phone suffix that the customer label carries.
    QCOMPARE(shell->session().retailCounter().fields().patientId, 12);
    QCOMPARE(shell->session().retailCounter().fields().patientText, "Walk-in Customer");

    // One after the other, in this order.
    QStringList order;
    // The server log also holds requests from other parts of the shell, such as the medicines or
    // company name.
    for (const RecordedRequest &request : fixture.server.requests())
        order << request.path;
    const QStringList expected{
        api("/branches"),           api("/customers"),        api("/doctors"),
        api("/suppliers"),          api("/invoices/summary"), api("/settings/warehouse"),
        api("/settings/categories")};
    QStringList lookupOrder;
    // Only the seven lookup paths are kept, so the comparison checks their relative order and
    // ignores anything sent in between.
    for (const QString &path : order) {
        if (expected.contains(path))
            lookupOrder << path;
    }
    QCOMPARE(lookupOrder, expected);
}

void TestShellLookups::aReloadTellsOnlyOfTheListsThatChanged_data()
{
    // Each row rescripts a single path and names the signals expected from a reload; every other
    // path keeps the fixture's usual reply.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QStringList>("signalsSent");

    // The first row returns branch id 4, which is already loaded, so the reload must emit nothing
    // at all.
    QTest::newRow("nothing changed") << "/branches"
                                     << QJsonValue(QJsonArray{QJsonObject{{"id", 4}, {"name", "Main"}}})
                                     << QStringList();
    QTest::newRow("another branch") << "/branches"
                                    << QJsonValue(QJsonArray{QJsonObject{{"id", 5}, {"name", "Two"}}})
                                    << QStringList{"branchChanged"};
    // One customer replaces the usual three, so only the customers list differs.
    QTest::newRow("a new customer") << "/customers"
                                    << QJsonValue(QJsonArray{
                                           customer(12, "Walk-in Customer", "retail", "9845012345")})
                                    << QStringList{"customersChanged"};
    QTest::newRow("a new doctor") << "/doctors"
                                  << QJsonValue(QJsonArray{QJsonObject{{"id", 23}, {"name", "Dr. Rao"}}})
                                  << QStringList{"doctorsChanged"};
    QTest::newRow("a new supplier") << "/suppliers"
                                    << QJsonValue(
                                           QJsonArray{QJsonObject{{"id", 32}, {"name", "Bharat Pharma"}}})
                                    << QStringList{"suppliersChanged"};
    QTest::newRow("a sale's invoice count")
        << "/invoices/summary"
        << QJsonValue(QJsonObject{{"invoiceCount", 8}, {"nextInvoiceNumber", "INV-0009"}})
        << QStringList{"invoiceSummaryChanged"};
    QTest::newRow("another rack") << "/settings/warehouse"
                                  << QJsonValue(QJsonObject{
                                         {"racks", QJsonArray{QJsonObject{{"name", "R2"}, {"shelves", 3}}}}})
                                  << QStringList{"warehouseLayoutChanged"};
    // Categories shrink from Tablets and Syrups to Tablets alone.
    QTest::newRow("another category")
        << "/settings/categories" << QJsonValue(QJsonArray{"Tablets"}) << QStringList{"categoriesChanged"};
}

// A reload after a sale brings seven lists; only a page that shows one that changed
// may wake.
void TestShellLookups::aReloadTellsOnlyOfTheListsThatChanged()
{
    QFETCH(QString, path);
    QFETCH(QJsonValue, data);
    QFETCH(QStringList, signalsSent);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    SharedLookups &lookups = shell->state().lookups();
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
    const QMetaObject *meta = lookups.metaObject();
    // Starting at QObject's method count skips the signals QObject itself declares, such as
    // destroyed, and scans only those added further down.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // customersLoaded is not spied, so the expected lists name only the seven change signals.
        if (method.methodType() == QMetaMethod::Signal && method.name() != "customersLoaded")
            spies.emplace_back(QString::fromLatin1(method.name()),
                               std::make_unique<QSignalSpy>(&lookups, method));
    }
    // If a signal is added to or removed from SharedLookups, this check fails before any row is
    // judged.
    QVERIFY(spies.size() == 7);

    fixture.server.setReply("GET", api(path), dataReply(data));
    load(*shell);

    QStringList sent;
    for (const auto &[name, spy] : spies) {
        // A reload may emit each signal at most once; a second emission fails here even if the
        // name would match.
        QVERIFY(spy->size() <= 1);
        if (!spy->isEmpty())
            sent << name;
    }
    QCOMPARE(sent, signalsSent);
}

void TestShellLookups::walkInPatient_data()
{
    // 0: the field emptied instead of a patient chosen.
    QTest::addColumn<qint64>("chosenId");
    QTest::addColumn<QString>("chosenName");
    QTest::addColumn<QJsonArray>("customers");
    QTest::addColumn<std::optional<qint64>>("patientId");
    QTest::addColumn<QString>("patientText");
    // Customer 5 is a walk-in but wholesale, 6 is retail but not a walk-in, and 7 is the retail
    // walk-in, whose name is in lower case.
    const QJsonArray withWalkIn{customer(5, "Walk-in Trade Counter", "wholesale"), customer(6, "Ravi", "retail"),
                                customer(7, "walk-in customer", "retail", "98450")};
    // With an empty field the retail walk-in 7 wins over wholesale 5, and its name becomes the
    // patient text.
    QTest::newRow("empty field: a retail walk-in is preferred")
        << qint64(0) << "" << withWalkIn << std::optional<qint64>(7) << "walk-in customer";
    // Here no customer is retail, so the search covers everyone and takes wholesale 8; "WALK-IN"
    // in capitals still counts as a walk-in.
    QTest::newRow("empty field, no retail customer: among all")
        << qint64(0) << ""
        << QJsonArray{customer(5, "City Pharma", "wholesale"), customer(8, "WALK-IN Buyer", "wholesale", "22")}
        << std::optional<qint64>(8) << "WALK-IN Buyer";
    // A retail customer exists but none of them is a walk-in, so wholesale walk-in 5 is not taken
    // and the patient stays empty.
    QTest::newRow("empty field, retail customers without a walk-in: nobody")
        << qint64(0) << "" << QJsonArray{customer(5, "Walk-in Trade", "wholesale"), customer(6, "Ravi", "retail")}
        << std::optional<qint64>() << "";
    QTest::newRow("a chosen patient still listed stays")
        << qint64(6) << "Ravi" << withWalkIn
        << std::optional<qint64>(6) << "Ravi";
    // Id 99 is absent from the new list, so the id moves to walk-in 7 while the text the user
    // typed is kept.
    QTest::newRow("a chosen patient no longer listed: walk-in under the name")
        << qint64(99) << "Typed Patient" << withWalkIn
        << std::optional<qint64>(7) << "Typed Patient";
    // An empty customer list leaves the counter exactly as it was, rather than clearing it.
    QTest::newRow("no customers keep the patient")
        << qint64(99) << "Typed Patient" << QJsonArray{}
        << std::optional<qint64>(99) << "Typed Patient";
}

void TestShellLookups::walkInPatient()
{
    QFETCH(qint64, chosenId);
    QFETCH(QString, chosenName);
    QFETCH(QJsonArray, customers);
    QFETCH(std::optional<qint64>, patientId);
    QFETCH(QString, patientText);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    RetailCounterState &counter = shell->session().retailCounter();
    // A zero id stands for a row that wants an emptied field, so the text is cleared instead of a
    // patient being chosen.
    if (chosenId)
        counter.choosePatient({chosenId, chosenName, QStringLiteral("retail")});
    else
        counter.setPatientText(QString());

    fixture.server.setReply("GET", api("/customers"), dataReply(customers));
    load(*shell);
    QCOMPARE(counter.fields().patientId, patientId);
    QCOMPARE(counter.fields().patientText, patientText);
}

void TestShellLookups::noBranchLeavesTheBranchAbsent()
{
    ShellFixture fixture;
    // With no branch listed, the first load leaves branchId unset, yet still stores the other
    // lists, as the three customers show.
    fixture.server.setReply("GET", api("/branches"), dataReply(QJsonArray{}));
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    QCOMPARE(shell->state().lookups().fields().branchId, std::nullopt);
    QCOMPARE(shell->state().lookups().fields().customers.size(), 3);

    // A branch that was known stays known when a later load lists none.
    fixture.scriptUsualReplies();
    // The usual replies give branch 4, so a branch is known before the empty list is sent again.
    load(*shell);
    fixture.server.setReply("GET", api("/branches"), dataReply(QJsonArray{}));
    load(*shell);
    QCOMPARE(shell->state().lookups().fields().branchId, 4);
}

void TestShellLookups::aFailedListChangesNothing_data()
{
    // The rows fail the branches, doctors or suppliers list. Doctors and suppliers come after
    // customers in the load, yet the new customers list must still not be stored.
    QTest::addColumn<QString>("path");
    QTest::newRow("branches") << "/branches";
    QTest::newRow("doctors") << "/doctors";
    QTest::newRow("suppliers") << "/suppliers";
}

void TestShellLookups::aFailedListChangesNothing()
{
    QFETCH(QString, path);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    shell->session().retailCounter().setPatientText("Typed Patient");
    // A copy is taken before the load, so the comparisons below see the old values and not a live
    // reference.
    const LookupFields before = shell->state().lookups().fields();

    // Customers and the invoice summary get new values here, so any partial store by the failed
    // load would show up in the comparisons.
    fixture.server.setReply("GET", api("/customers"),
                            dataReply(QJsonArray{customer(40, "New Customer", "retail")}));
    fixture.server.setReply("GET", api("/invoices/summary"),
                            dataReply(QJsonObject{{"invoiceCount", 9}, {"nextInvoiceNumber", "INV-0010"}}));
    fixture.server.setReply("GET", api(path), serverError);
    // Clearing the log makes the summary count below cover only this load.
    fixture.server.clearRequests();
    load(*shell);

    const LookupFields &after = shell->state().lookups().fields();
    QCOMPARE(labels(after.customers), labels(before.customers));
    QCOMPARE(after.doctors, before.doctors);
    QCOMPARE(after.suppliers, before.suppliers);
    QCOMPARE(after.nextInvoiceNumber, before.nextInvoiceNumber);
    QCOMPARE(after.todayInvoiceCount, before.todayInvoiceCount);
    // The typed text survives because the failed load never applied its customers, so the walk-in
    // choice did not run.
    QCOMPARE(shell->session().retailCounter().fields().patientText, "Typed Patient");
    // The load ended at the failure.
    QCOMPARE(fixture.count("/invoices/summary"), 0);
}

// Unlike a failed list, a failed summary does not end the load. The count falls back to 0 and the
// next number to absent, while the new doctors list is still stored.
void TestShellLookups::aFailedSummaryFallsBack()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    QCOMPARE(shell->state().lookups().fields().nextInvoiceNumber, "INV-0008");

    fixture.server.setReply("GET", api("/invoices/summary"), serverError);
    fixture.server.setReply("GET", api("/doctors"),
                            dataReply(QJsonArray{QJsonObject{{"id", 23}, {"name", "Dr. Rao"}}}));
    load(*shell);
    const LookupFields &lookups = shell->state().lookups().fields();
    QCOMPARE(lookups.todayInvoiceCount, qint64(0));
    QCOMPARE(lookups.nextInvoiceNumber, std::nullopt);
    QCOMPARE(labels(lookups.doctors), QStringList{"Dr. Rao"});
    QCOMPARE(lookups.categories, (QStringList{"Tablets", "Syrups"}));
}

void TestShellLookups::aFailedLayoutOrCategoryReadKeepsTheLastGood_data()
{
    // The rows cover a dropped connection, a 500 reply, and bodies of the wrong shape: racks given
    // as a string, and categories given as numbers.
    QTest::addColumn<QString>("path");
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("layout unreachable") << "/settings/warehouse" << FakeReply::drop();
    QTest::newRow("layout refused") << "/settings/warehouse" << serverError;
    QTest::newRow("layout malformed") << "/settings/warehouse" << dataReply(QJsonObject{{"racks", "A, B"}});
    QTest::newRow("categories refused") << "/settings/categories" << serverError;
    QTest::newRow("categories malformed") << "/settings/categories" << dataReply(QJsonArray{1, 2});
}

// For the layout and categories, a failed read keeps the last good value rather than ending the
// load or clearing the field; suppliers, read earlier in the same load, still change.
void TestShellLookups::aFailedLayoutOrCategoryReadKeepsTheLastGood()
{
    QFETCH(QString, path);
    QFETCH(FakeReply, reply);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));

    fixture.server.setReply("GET", api("/suppliers"),
                            dataReply(QJsonArray{QJsonObject{{"id", 32}, {"name", "Bharat Pharma"}}}));
    fixture.server.setReply("GET", api(path), reply);
    load(*shell);
    const LookupFields &lookups = shell->state().lookups().fields();
    QCOMPARE(lookups.warehouseLayout, WarehouseLayout({WarehouseRack("R1", 5)}));
    QCOMPARE(lookups.categories, (QStringList{"Tablets", "Syrups"}));
    // The rest of the load still applies.
    QCOMPARE(lookups.suppliers.first().name, "Bharat Pharma");
}

void TestShellLookups::anEarlierLoadNeverOverwritesALaterOne()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));

    // The first load meets a slow server; the second one, started while it waits, is
    // answered at once, and the first only after that.
    const auto slow = std::make_shared<FakeReplyGate>();
    fixture.server.setReply("GET", api("/customers"),
                            dataReply(QJsonArray{customer(50, "Walk-in Old", "retail")}).heldBy(slow));
    fixture.server.setReply("GET", api("/settings/categories"), dataReply(QJsonArray{"Old"}));
    auto earlier = shell->state().lookups().load();
    // Two customers requests means the opening load plus this one, whose reply is now held, so the
    // second load can start while the first waits.
    QVERIFY(waitUntil([&] { return fixture.server.requestsTo("GET", api("/customers")).size() == 2; }));

    fixture.server.setReply("GET", api("/customers"),
                            dataReply(QJsonArray{customer(60, "Walk-in New", "retail")}));
    fixture.server.setReply("GET", api("/settings/categories"), dataReply(QJsonArray{"New"}));
    // The second load finishes first and stores New with customer 60.
    load(*shell);
    QCOMPARE(shell->state().lookups().fields().categories, QStringList{"New"});

    // Opening the gate lets the first load finish with Walk-in Old. Its results must not replace
    // the newer ones, so the categories, customers and patient 60 all stay as they are.
    slow->open();
    await(std::move(earlier));
    QCOMPARE(shell->state().lookups().fields().categories, QStringList{"New"});
    QCOMPARE(labels(shell->state().lookups().fields().customers), QStringList{"Walk-in New"});
    QCOMPARE(shell->session().retailCounter().fields().patientId, 60);
}

void TestShellLookups::aLaterFailedLoadKeepsAnEarlierGoodOne()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));

    // The first load meets a slow server; the second one, started while it waits, fails
    // on its doctors and stores nothing. The first one's lists are then the newest.
    const auto slow = std::make_shared<FakeReplyGate>();
    fixture.server.setReply("GET", api("/customers"),
                            dataReply(QJsonArray{customer(50, "Walk-in Fresh", "retail")}).heldBy(slow));
    fixture.server.setReply("GET", api("/invoices/summary"),
                            dataReply(QJsonObject{{"invoiceCount", 11}, {"nextInvoiceNumber", "INV-0012"}}));
    fixture.server.setReply("GET", api("/settings/categories"), dataReply(QJsonArray{"Fresh"}));
    auto earlier = shell->state().lookups().load();
    // As before, the second customers request belongs to the held first load.
    QVERIFY(waitUntil([&] { return fixture.server.requestsTo("GET", api("/customers")).size() == 2; }));

    fixture.server.setReply("GET", api("/customers"),
                            dataReply(QJsonArray{customer(60, "Walk-in Later", "retail")}));
    // Only the second load's doctors request may meet this error; the first load's doctors
    // request, sent after the gate opens, has to succeed for that load to store.
    fixture.server.enqueue("GET", api("/doctors"), serverError);
    load(*shell);
    // A count still at 7, the opening value, shows that the failed second load stored nothing.
    QCOMPARE(shell->state().lookups().fields().todayInvoiceCount, 7);

    slow->open();
    await(std::move(earlier));
    // The first load is the newest one to succeed, so its values are taken: Walk-in Fresh, 11
    // invoices, INV-0012, Fresh and patient 50.
    const LookupFields &lookups = shell->state().lookups().fields();
    QCOMPARE(labels(lookups.customers), QStringList{"Walk-in Fresh"});
    QCOMPARE(lookups.todayInvoiceCount, qint64(11));
    QCOMPARE(lookups.nextInvoiceNumber, "INV-0012");
    QCOMPARE(lookups.categories, QStringList{"Fresh"});
    QCOMPARE(shell->session().retailCounter().fields().patientId, 50);
}

void TestShellLookups::countsBeyondTwoToThe31Stay()
{
    ShellFixture fixture;
    // 3,000,000,000 is above the 32-bit signed limit of 2,147,483,647, and JSON carries it as a
    // double; the test expects the exact value back as qint64.
    fixture.server.setReply("GET", api("/invoices/summary"),
                            dataReply(QJsonObject{{"invoiceCount", 3000000000.0}}));
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    QCOMPARE(shell->state().lookups().fields().todayInvoiceCount, Q_INT64_C(3000000000));
}

void TestShellLookups::nothingIsStoredOnceTheShellIsGone()
{
    ShellFixture fixture;
    const auto shellGone = std::make_shared<FakeReplyGate>();
    // Branches and the company name are held by the same gate, so both requests are still waiting
    // when the shell is destroyed.
    fixture.server.setReply("GET", api("/branches"), dataReply(QJsonArray{}).heldBy(shellGone));
    fixture.server.setReply("GET", api("/settings/company"),
                            dataReply(QJsonObject{{"name", "Old Store"}}).heldBy(shellGone));
    auto shell = fixture.openShell();
    // QPointer turns null once the ShellState it points to is destroyed, which the check after
    // reset relies on.
    QPointer<ShellState> state = &shell->state();
    QVERIFY(fixture.server.waitForRequests(2));
    // Destroying the shell while both replies are held is the case under test.
    shell.reset();
    QVERIFY(state.isNull());
    shellGone->open();

    // Both answers arrive after the shell went; the loads end without touching it, and
    // the next user's window is not named after this store.
    QVERIFY(waitUntil([&] { return fixture.count("/settings/categories") == 1; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    // The company name still being the default shows that the held "Old Store" reply was not
    // stored in the shared container.
    QCOMPARE(fixture.container().read(companyNameProvider).state(), defaultCompanyName());
}

TESSARO_TEST(TestShellLookups)
#include "tst_shell_lookups.moc"
