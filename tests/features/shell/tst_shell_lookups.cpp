#include <QPointer>
#include <QTest>

#include "features/settings/company_name_provider.h"
#include "features/shell/shell_nav_item.h"
#include "support/test_registry.h"
#include "tst_shell_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

const FakeReply serverError = FakeReply::json(500, QJsonObject{{"message", "down"}});

QStringList labels(const QList<LookupItem> &items)
{
    QStringList names;
    for (const LookupItem &item : items)
        names << item.name;
    return names;
}

// Runs one load of the lookups to its end.
void load(ErpShellScreen &shell)
{
    await(shell.state()._loadPosLookups());
}

} // namespace

class TestShellLookups : public QObject
{
    Q_OBJECT

private slots:
    void openingTheShellLoadsEveryLookup();
    void walkInPatient_data();
    void walkInPatient();
    void noBranchLeavesTheBranchAbsent();
    void aFailedListChangesNothing_data();
    void aFailedListChangesNothing();
    void aFailedSummaryFallsBack();
    void aFailedLayoutOrCategoryReadKeepsTheLastGood_data();
    void aFailedLayoutOrCategoryReadKeepsTheLastGood();
    void anEarlierLoadNeverOverwritesALaterOne();
    void nothingIsStoredOnceTheShellIsGone();
};

void TestShellLookups::openingTheShellLoadsEveryLookup()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    const ShellLookupFields &lookups = shell->state().lookups;
    QCOMPARE(lookups._branchId, 4);
    QCOMPARE(labels(lookups._customers),
             (QStringList{"Ravi Kumar (9000000001)", "Walk-in Customer (9845012345)", "City Pharma"}));
    QCOMPARE(lookups._doctors,
             (QList<LookupItem>{{21, "Dr. Mehta (Cardio)", std::nullopt}, {22, "Dr. Iyer", std::nullopt}}));
    QCOMPARE(lookups._suppliers.size(), 1);
    QCOMPARE(lookups._suppliers.first().name, "Apex Distributors");
    QCOMPARE(lookups._todayInvoiceCount, 7);
    QCOMPARE(lookups._nextInvoiceNumber, "INV-0008");
    QCOMPARE(lookups._warehouseLayout, WarehouseLayout({WarehouseRack("R1", 5)}));
    QCOMPARE(lookups._categories, (QStringList{"Tablets", "Syrups"}));
    QCOMPARE(shell->state().retail._patientId, 12);
    QCOMPARE(shell->state().retail._patientText, "Walk-in Customer");

    // One after the other, in this order.
    QStringList order;
    for (const RecordedRequest &request : fixture.server.requests())
        order << request.path;
    const QStringList expected{
        api("/branches"),           api("/customers"),        api("/doctors"),
        api("/suppliers"),          api("/invoices/summary"), api("/settings/warehouse"),
        api("/settings/categories")};
    QStringList lookupOrder;
    for (const QString &path : order) {
        if (expected.contains(path))
            lookupOrder << path;
    }
    QCOMPARE(lookupOrder, expected);
}

void TestShellLookups::walkInPatient_data()
{
    QTest::addColumn<QJsonArray>("customers");
    QTest::addColumn<std::optional<qint64>>("patientId");
    QTest::addColumn<QString>("patientText");
    QTest::newRow("a retail walk-in is preferred")
        << QJsonArray{customer(5, "Walk-in Trade Counter", "wholesale"), customer(6, "Ravi", "retail"),
                      customer(7, "walk-in customer", "retail", "98450")}
        << std::optional<qint64>(7) << "walk-in customer";
    QTest::newRow("no retail customer: among all")
        << QJsonArray{customer(5, "City Pharma", "wholesale"),
                      customer(8, "WALK-IN Buyer", "wholesale", "22")}
        << std::optional<qint64>(8) << "WALK-IN Buyer";
    QTest::newRow("retail customers without a walk-in clear the patient")
        << QJsonArray{customer(5, "Walk-in Trade", "wholesale"), customer(6, "Ravi", "retail")}
        << std::optional<qint64>() << "";
    QTest::newRow("no customers keep the patient")
        << QJsonArray{} << std::optional<qint64>(99) << "Typed Patient";
}

void TestShellLookups::walkInPatient()
{
    QFETCH(QJsonArray, customers);
    QFETCH(std::optional<qint64>, patientId);
    QFETCH(QString, patientText);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    shell->state().retail._patientId = 99;
    shell->state().retail._patientText = "Typed Patient";

    fixture.server.setReply("GET", api("/customers"), dataReply(customers));
    load(*shell);
    QCOMPARE(shell->state().retail._patientId, patientId);
    QCOMPARE(shell->state().retail._patientText, patientText);
}

void TestShellLookups::noBranchLeavesTheBranchAbsent()
{
    ShellFixture fixture;
    fixture.server.setReply("GET", api("/branches"), dataReply(QJsonArray{}));
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    QCOMPARE(shell->state().lookups._branchId, std::nullopt);
    QCOMPARE(shell->state().lookups._customers.size(), 3);

    // A branch that was known stays known when a later load lists none.
    fixture.scriptUsualReplies();
    load(*shell);
    fixture.server.setReply("GET", api("/branches"), dataReply(QJsonArray{}));
    load(*shell);
    QCOMPARE(shell->state().lookups._branchId, 4);
}

void TestShellLookups::aFailedListChangesNothing_data()
{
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
    shell->state().retail._patientText = "Typed Patient";
    const ShellLookupFields before = shell->state().lookups;

    fixture.server.setReply("GET", api("/customers"),
                            dataReply(QJsonArray{customer(40, "New Customer", "retail")}));
    fixture.server.setReply("GET", api("/invoices/summary"),
                            dataReply(QJsonObject{{"invoiceCount", 9}, {"nextInvoiceNumber", "INV-0010"}}));
    fixture.server.setReply("GET", api(path), serverError);
    fixture.server.clearRequests();
    load(*shell);

    const ShellLookupFields &after = shell->state().lookups;
    QCOMPARE(labels(after._customers), labels(before._customers));
    QCOMPARE(after._doctors, before._doctors);
    QCOMPARE(after._suppliers, before._suppliers);
    QCOMPARE(after._nextInvoiceNumber, before._nextInvoiceNumber);
    QCOMPARE(after._todayInvoiceCount, before._todayInvoiceCount);
    QCOMPARE(shell->state().retail._patientText, "Typed Patient");
    // The load ended at the failure.
    QCOMPARE(fixture.count("/invoices/summary"), 0);
}

void TestShellLookups::aFailedSummaryFallsBack()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    QCOMPARE(shell->state().lookups._nextInvoiceNumber, "INV-0008");

    fixture.server.setReply("GET", api("/invoices/summary"), serverError);
    fixture.server.setReply("GET", api("/doctors"),
                            dataReply(QJsonArray{QJsonObject{{"id", 23}, {"name", "Dr. Rao"}}}));
    load(*shell);
    const ShellLookupFields &lookups = shell->state().lookups;
    QCOMPARE(lookups._todayInvoiceCount, 0);
    QCOMPARE(lookups._nextInvoiceNumber, std::nullopt);
    QCOMPARE(labels(lookups._doctors), QStringList{"Dr. Rao"});
    QCOMPARE(lookups._categories, (QStringList{"Tablets", "Syrups"}));
}

void TestShellLookups::aFailedLayoutOrCategoryReadKeepsTheLastGood_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("layout unreachable") << "/settings/warehouse" << FakeReply::drop();
    QTest::newRow("layout refused") << "/settings/warehouse" << serverError;
    QTest::newRow("layout malformed") << "/settings/warehouse" << dataReply(QJsonObject{{"racks", "A, B"}});
    QTest::newRow("categories refused") << "/settings/categories" << serverError;
    QTest::newRow("categories malformed") << "/settings/categories" << dataReply(QJsonArray{1, 2});
}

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
    const ShellLookupFields &lookups = shell->state().lookups;
    QCOMPARE(lookups._warehouseLayout, WarehouseLayout({WarehouseRack("R1", 5)}));
    QCOMPARE(lookups._categories, (QStringList{"Tablets", "Syrups"}));
    // The rest of the load still applies.
    QCOMPARE(lookups._suppliers.first().name, "Bharat Pharma");
}

void TestShellLookups::anEarlierLoadNeverOverwritesALaterOne()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));

    // The first load meets a slow server; the second one, started while it waits, is
    // answered at once.
    fixture.server.setReply("GET", api("/customers"),
                            dataReply(QJsonArray{customer(50, "Walk-in Old", "retail")}).after(400));
    fixture.server.setReply("GET", api("/settings/categories"), dataReply(QJsonArray{"Old"}));
    auto earlier = shell->state()._loadPosLookups();
    QVERIFY(waitUntil([&] { return fixture.server.requestsTo("GET", api("/customers")).size() == 2; }));

    fixture.server.setReply("GET", api("/customers"),
                            dataReply(QJsonArray{customer(60, "Walk-in New", "retail")}));
    fixture.server.setReply("GET", api("/settings/categories"), dataReply(QJsonArray{"New"}));
    load(*shell);
    QCOMPARE(shell->state().lookups._categories, QStringList{"New"});

    await(std::move(earlier));
    QCOMPARE(shell->state().lookups._categories, QStringList{"New"});
    QCOMPARE(labels(shell->state().lookups._customers), QStringList{"Walk-in New"});
    QCOMPARE(shell->state().retail._patientId, 60);
}

void TestShellLookups::nothingIsStoredOnceTheShellIsGone()
{
    ShellFixture fixture;
    fixture.server.setReply("GET", api("/branches"), dataReply(QJsonArray{}).after(200));
    fixture.server.setReply("GET", api("/settings/company"),
                            dataReply(QJsonObject{{"name", "Old Store"}}).after(200));
    auto shell = fixture.openShell();
    QPointer<ErpShellScreenState> state = &shell->state();
    QVERIFY(fixture.server.waitForRequests(2));
    shell.reset();
    QVERIFY(state.isNull());

    // Both answers arrive after the shell went; the loads end without touching it, and
    // the next user's window is not named after this store.
    QVERIFY(waitUntil([&] { return fixture.count("/settings/categories") == 1; }, 3000));
    QTest::qWait(100);
    QCOMPARE(fixture.container().read(companyNameProvider).state(), defaultCompanyName());
}

TESSARO_TEST(TestShellLookups)
#include "tst_shell_lookups.moc"
