/*
 * Checks that MedicineStockState announces each change of its fields through exactly one changed
 * signal, and stays silent when an operation finds nothing to change. Each data row pairs a
 * prepare step with an operation. One test runs the operation twice and listens only to the second
 * run; the other listens to a single run after prepare. A separate test reloads the expiry
 * dashboard with the same reply and expects only the loading flag to move. The fixture builds the
 * state over a served shell container, with shared lookups and a recording page host.
 */
#include <functional>

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "features/lookups/shared_lookups.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "features/medicine_stock/stock_rules.h"
#include "features/shell/tst_shell_fixture.h"
#include "stock_fixtures.h"
#include "support/async.h"
#include "support/recording_page_host.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

using StockOperation = std::function<void(MedicineStockState &)>;

// Members are built in declaration order after the ShellParts base, so the host and the lookups
// exist before the state that takes them by reference.
struct StockStateParts : shell::ShellParts
{
    // A reference to this object's own ShellParts part, so the initialisers below can reach the
    // container through it.
    shell::ShellParts &base = *this;
    RecordingPageHost host;
    SharedLookups lookups{base.container()};
    MedicineStockState state{base.container(), lookups, host, PurchaseHandoff()};
};
using StockStateFixture = Served<StockStateParts>;

} // namespace

// Lets the std::function operation type travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(StockOperation)

class TestMedicineStockState : public QObject
{
    Q_OBJECT

private slots:
    // Each operation starts from a new state after `prepare`, and changes what it finds.
    void repeatedOperationSendsNothing_data() { operations(); }
    void repeatedOperationSendsNothing()
    {
        QFETCH(StockOperation, prepare);
        QFETCH(StockOperation, operation);
        StockStateFixture f;
        prepare(f.state);
        operation(f.state);
        const MedicineStockFields done = f.state.fields();
        // The spy starts only after the first run, so it counts just what the repeat sends.
        QSignalSpy changes(&f.state, &MedicineStockState::changed);
        operation(f.state);
        QCOMPARE(changes.size(), 0);
        QVERIFY(f.state.fields() == done);
    }

    void changeSendsOnce_data() { operations(); }
    void changeSendsOnce()
    {
        QFETCH(StockOperation, prepare);
        QFETCH(StockOperation, operation);
        StockStateFixture f;
        prepare(f.state);
        // The snapshot is taken after prepare, so whatever prepare changed is not counted against
        // the operation.
        const MedicineStockFields before = f.state.fields();
        QSignalSpy changes(&f.state, &MedicineStockState::changed);
        operation(f.state);
        QCOMPARE(changes.size(), 1);
        QVERIFY(f.state.fields() != before);
    }

    // A reload that brings the figures on show again moves only the spinner.
    void reloadOfTheSameFiguresMovesOnlyTheSpinner()
    {
        StockStateFixture f;
        const QJsonObject dashboard{{"success", true}, {"metrics", QJsonObject{{"expiredCount", 3}}}};
        f.base.server.setReply("GET", shell::api("/medicines/expiry-dashboard"),
                               FakeReply::json(200, dashboard));
        await(f.state.loadExpiryDashboard());
        QCOMPARE(f.state.fields().expiryDashboard, std::optional<QJsonObject>(dashboard));

        QSignalSpy changes(&f.state, &MedicineStockState::changed);
        await(f.state.loadExpiryDashboard());
        // Two signals: the loading flag set, then cleared. The dashboard comes back equal, so it
        // adds no third change.
        QCOMPARE(changes.size(), 2);
        QVERIFY(!f.state.fields().expiryDashboardLoading);
        QCOMPARE(f.state.fields().expiryDashboard, std::optional<QJsonObject>(dashboard));
    }

private:
    // Shared data table for both signal tests. The rows that act on the selection pane prepare by
    // selecting a medicine, so the operation has a pane to close, edit or move.
    static void operations()
    {
        QTest::addColumn<StockOperation>("prepare");
        QTest::addColumn<StockOperation>("operation");
        const StockOperation nothing = [](MedicineStockState &) {};
        const MedicineItem azee = stockfix::medicine(QStringLiteral("Azee 500"));
        const StockOperation select = [azee](MedicineStockState &state) { state.selectMedicine(azee); };
        QTest::newRow("search") << nothing << StockOperation([](MedicineStockState &state) {
            state.setSearchText(QStringLiteral("dolo"));
        });
        QTest::newRow("sort") << nothing << StockOperation([](MedicineStockState &state) {
            // The last sort order is taken because changeSendsOnce requires it to differ from the
            // state's starting order.
            state.setSortOrder(stock::sortOrders().constLast());
        });
        QTest::newRow("category") << nothing << StockOperation([](MedicineStockState &state) {
            state.setCategoryFilter(QStringLiteral("Syrups"));
        });
        QTest::newRow("stock filter")
            << nothing
            << StockOperation([](MedicineStockState &state) { state.setStockFilter(stock::filterLowStock); });
        // The medicine and the spinner of its batches arrive as one change.
        QTest::newRow("select") << nothing << select;
        // Clearing needs a selection first; with nothing selected it would send nothing and fail
        // changeSendsOnce.
        QTest::newRow("close the pane")
            << select << StockOperation([](MedicineStockState &state) { state.clearSelection(); });
        QTest::newRow("shelf edit mode")
            << select << StockOperation([](MedicineStockState &state) { state.setShelfEditMode(true); });
        QTest::newRow("rack") << select
                              << StockOperation([](MedicineStockState &state) { state.showRack(2); });
    }
};

TESSARO_TEST(TestMedicineStockState)
#include "tst_medicine_stock_state.moc"
