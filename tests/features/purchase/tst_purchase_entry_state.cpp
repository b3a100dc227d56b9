/*
 * Tests that PurchaseEntryState emits changed exactly once when an operation alters the entry, and
 * not at all when the same operation is repeated. Both data-driven tests share one table of
 * prepare and operation pairs and build a fresh fixture per row. A third test stubs the purchase
 * endpoint with a 201 reply and checks one POST, two saving signals, two changes and default
 * fields after submitting.
 */
#include <functional>

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "features/lookups/shared_lookups.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/async.h"
#include "support/recording_page_host.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using purchase::line;

namespace {

using EntryOperation = std::function<void(PurchaseEntryState &)>;

// Members initialise in declaration order after the ShellParts base, so the container, host and
// lookups all exist before state receives them.
struct EntryStateParts : shell::ShellParts
{
    // Lets tests reach shell parts explicitly, as with f.base.server below.
    shell::ShellParts &base = *this;
    RecordingPageHost host;
    SharedLookups lookups{base.container()};
    PurchaseEntryState state{base.container(), lookups, host};
};
using EntryStateFixture = Served<EntryStateParts>;

} // namespace

// QTest::addColumn and QFETCH can only carry a std::function column once it is a declared
// metatype.
Q_DECLARE_METATYPE(EntryOperation)

class TestPurchaseEntryState : public QObject
{
    Q_OBJECT

private slots:
    // Each operation starts from a new entry after `prepare`, and changes what it finds.
    void repeatedOperationSendsNothing_data() { operations(); }
    // The spy is attached only after the first run, so only the repeat is counted; the field
    // snapshot then proves the repeat left the entry untouched.
    void repeatedOperationSendsNothing()
    {
        QFETCH(EntryOperation, prepare);
        QFETCH(EntryOperation, operation);
        EntryStateFixture f;
        prepare(f.state);
        operation(f.state);
        const PurchaseEntryFields done = f.state.fields();
        QSignalSpy changes(&f.state, &PurchaseEntryState::changed);
        operation(f.state);
        QCOMPARE(changes.size(), 0);
        QVERIFY(f.state.fields() == done);
    }

    void changeSendsOnce_data() { operations(); }
    void changeSendsOnce()
    {
        QFETCH(EntryOperation, prepare);
        QFETCH(EntryOperation, operation);
        EntryStateFixture f;
        prepare(f.state);
        const PurchaseEntryFields before = f.state.fields();
        // Attaching the spy after prepare keeps signals from the setup out of the count.
        QSignalSpy changes(&f.state, &PurchaseEntryState::changed);
        operation(f.state);
        QCOMPARE(changes.size(), 1);
        QVERIFY(f.state.fields() != before);
    }

    // A saved purchase clears the entry and ends the submit in one change.
    void savedPurchaseClearsInOneChange()
    {
        EntryStateFixture f;
        f.base.server.setReply("POST", shell::api("/purchases"),
                               FakeReply::json(201, QJsonObject{{"success", true}}));
        f.state.setSupplierName(QStringLiteral("Apex"));
        f.state.setInvoiceNumber(QStringLiteral("SUP-1"));
        f.state.replaceLines({line(QStringLiteral("Azee 500"), QStringLiteral("3"), QStringLiteral("10"))});
        QSignalSpy changes(&f.state, &PurchaseEntryState::changed);
        QSignalSpy saving(&f.state, &PurchaseEntryState::savingChanged);
        // Awaiting runs the submit coroutine to completion, so the request and every signal are in
        // place before counting.
        await(f.state.submit());
        QCOMPARE(f.base.server.requestsTo("POST", shell::api("/purchases")).size(), 1);
        QCOMPARE(saving.size(), 2);
        // The spy was attached after setup, so both changes come from the submit itself and none
        // from the supplier, invoice or line set above.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(f.state.fields(), PurchaseEntryFields());
    }

private:
    // Most rows prepare with nothing; typeALine fills row 0, so it serves both as an operation and
    // as the setup that gives removing or clearing something to change.
    static void operations()
    {
        QTest::addColumn<EntryOperation>("prepare");
        QTest::addColumn<EntryOperation>("operation");
        const EntryOperation nothing = [](PurchaseEntryState &) {};
        const PurchaseLine azee = line(QStringLiteral("Azee 500"), QStringLiteral("3"), QStringLiteral("10"));
        const EntryOperation typeALine = [azee](PurchaseEntryState &entry) { entry.fill(0, azee); };
        QTest::newRow("supplier") << nothing << EntryOperation([](PurchaseEntryState &entry) {
            entry.setSupplierName(QStringLiteral("Apex"));
        });
        QTest::newRow("invoice number") << nothing << EntryOperation([](PurchaseEntryState &entry) {
            entry.setInvoiceNumber(QStringLiteral("SUP-1"));
        });
        QTest::newRow("discount") << nothing << EntryOperation([](PurchaseEntryState &entry) {
            entry.setDiscountText(QStringLiteral("5"));
        });
        QTest::newRow("master fields")
            << nothing << EntryOperation([](PurchaseEntryState &entry) { entry.setShowMasterFields(true); });
        QTest::newRow("edit") << nothing << EntryOperation([](PurchaseEntryState &entry) {
            // Row 0 is edited on a fresh entry, so these rows rely on a new entry already holding
            // one line.
            entry.edit(0, PurchaseLineField::medicineName, QStringLiteral("Azee"));
        });
        QTest::newRow("fill") << nothing << typeALine;
        QTest::newRow("replace lines") << nothing << EntryOperation([azee](PurchaseEntryState &entry) {
            entry.replaceLines({azee, azee});
        });
        QTest::newRow("import") << nothing << EntryOperation([azee](PurchaseEntryState &entry) {
            // The same supplier and invoice values as the single-field rows, so this row checks
            // the whole import as one change.
            entry.applyImport(QStringLiteral("Apex"), QStringLiteral("SUP-1"), 500, {azee});
        });
        // The only line goes blank; a blank only line stays as it is.
        QTest::newRow("remove the only line")
            << typeALine << EntryOperation([](PurchaseEntryState &entry) { entry.removeLine(0); });
        QTest::newRow("clear all") << typeALine
                                   << EntryOperation([](PurchaseEntryState &entry) { entry.reset(); });
        // On a fresh entry, starting an import is expected to change the fields once.
        QTest::newRow("start an import")
            << nothing << EntryOperation([](PurchaseEntryState &entry) { entry.startImport(); });
        // Ending an import is prepared by starting one, since only an import already under way has
        // anything to end.
        QTest::newRow("end an import")
            << EntryOperation([](PurchaseEntryState &entry) { entry.startImport(); })
            << EntryOperation([](PurchaseEntryState &entry) { entry.endImport(); });
    }
};

TESSARO_TEST(TestPurchaseEntryState)
#include "tst_purchase_entry_state.moc"
