/*
 * Qt Test cases that drive the medicine stock page's side pane and its delete, edit, rack and
 * supplier-return dialogs against a fake HTTP server. init gives every test the same canned
 * replies: a three-rack warehouse layout, batches for medicines 1 and 2, and successful PUTs for
 * both. openStock then opens the shell, navigates to the stock page and waits for the two-row list
 * and the lookups. Tests click table cells, pane controls and dialog buttons, and check the
 * requests the server recorded, the MedicineStockState fields and the notices shown. FakeReplyGate
 * holds chosen replies back so that late answers, overlapping loads and dialogs closed mid-call
 * can be tested.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "features/medicine_stock/delete_batch_dialog.h"
#include "features/medicine_stock/medicine_edit_dialog.h"
#include "features/medicine_stock/medicine_stock_page.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "features/medicine_stock/shelf_slot_model.h"
#include "features/medicine_stock/stock_side_pane.h"
#include "features/medicine_stock/stock_table_model.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "shared/session/page_index.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "features/shell/tst_shell_fixture.h"
#include "stock_fixtures.h"
#include "support/log_capture.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// The shell on show goes after the server stopped.
struct PaneShellParts : ShellParts
{
    // Filled by openStock; dialogsClosedMidCall resets it by hand while replies are still held, to
    // check that late answers find no shell.
    std::unique_ptr<ShellScreen> shell;
};
using PaneShellFixture = Served<PaneShellParts>;

// Used both for the list reply in openStock and for counting list refetches after a batch is
// deleted.
const QString paneMedicinesPath = QStringLiteral("/medicines");

// Azee (id 2) is row 0, Dolo (id 1) row 1 of the default view.
QJsonArray twoRows()
{
    // Azee is the medicine with a known slot and a generic name; Dolo has neither, so it serves as
    // the unassigned case.
    QJsonObject azee = stockfix::row(2, "Azee 500", 25, "H1", "Tablets");
    azee.insert("rackLocation", "B2");
    azee.insert("genericName", "Azithromycin");
    return {stockfix::row(1, "Dolo 650", 40, "OTC", "Tablets"), azee};
}

// Wraps a batch list in the success envelope the batches endpoint answers with.
FakeReply batches(const QJsonArray &list)
{
    return FakeReply::json(200, QJsonObject{{"success", true}, {"data", list}});
}

// Expiry date and MRP are fixed; only id, number, stock and the expired flag vary, because those
// decide which buttons a batch row gets.
QJsonObject batch(qint64 id, const QString &number, double stock, bool expired = false)
{
    return {{"id", double(id)},      {"batchNumber", number}, {"expiryDate", "2027-06-30"}, {"mrp", 42.5},
            {"availableQty", stock}, {"isExpired", expired},  {"isExpiringSoon", false}};
}

// Builds the per-medicine batches URL, e.g. batchesOf(2) gives the api() form of
// "/medicines/2/batches".
QString batchesOf(qint64 id)
{
    return api(QStringLiteral("/medicines/%1/batches").arg(id));
}

// Layout replies carry the racks under "racks" inside the data envelope.
FakeReply layoutReply(const QJsonArray &racks)
{
    return dataReply(QJsonObject{{"racks", racks}});
}

// One rack entry as the layout JSON holds it; the same form is compared against PUT bodies in
// createKeepsARackAddedElsewhere.
QJsonObject rack(const QString &name, int shelves)
{
    return {{"name", name}, {"shelves", shelves}};
}

} // namespace

// Each private slot is one test; init and cleanup give each one a fresh fixture, so no server
// state or shell carries over.
class TestStockSidePane : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheSelectedMedicinesBatches();
    void failedBatchLoadShowsNone();
    void paneShowsTheMedicineSelectedLast();
    void deletesAnExpiredBatch();
    void failedDeleteKeepsTheDialog();
    void slotTapMapsTheLocation();
    void failedSlotTapKeepsTheLocation();
    void reorderFillsPurchaseEntry();
    void reorderWaitsForASubmit();
    void redrawsOnlyForItsOwnChanges();
    void returnOpensTheSupplierReturnDialog();
    void editSavesAndUpdatesThePane();
    void failedSaveKeepsTheDialog();
    void invalidReorderLevelSendsNothing();
    void createKeepsARackAddedElsewhere();
    void cancelledRackQuestionStillSaves();
    void failedLayoutFetchAfterCreateSavesNothing();
    void dialogsClosedMidCall();
    void everyControlHasAName();
    // Only with TESSARO_SCREENSHOT_DIR set, on a real X display: the screens to look at.
    void screenshots();

private:
    // Returns nullptr when any wait fails, so every test starts with QVERIFY(page).
    MedicineStockPage *openStock();
    // Clicks the name cell of `row`.
    void select(MedicineStockPage *page, int row);
    // Opens the edit dialog by clicking the pencil cell of `row`, and returns null when no dialog
    // of that object name appears.
    MedicineEditDialog *openEdit(MedicineStockPage *page, int row);
    // Pane, state and stock accessors go through the shell, so they are valid only between
    // openStock and a reset of the shell.
    StockSidePane *pane(MedicineStockPage *page) { return page->sidePane(); }
    ShellState &state() { return _fixture->shell->state(); }
    MedicineStockState &stock() { return _fixture->shell->session().medicineStock(); }
    // The purchase entry fields, read after a reorder or during a held submit.
    const PurchaseEntryFields &purchase() { return _fixture->shell->session().purchaseEntry().fields(); }
    // Submits a purchase of one line of `medicine` that the server answers only once
    // `gate` opens.
    void startHeldSubmit(const std::shared_ptr<FakeReplyGate> &gate, const QString &medicine);
    // True once a load has finished and the batch list is set, even when it is empty, which is
    // what the failed-load test needs.
    bool batchesShown()
    {
        return waitUntil(
            [&] { return !stock().fields().batchesLoading && stock().fields().selectedMedicineBatches; });
    }

    // Created in init and destroyed in cleanup, so every test gets its own server and recorded
    // requests.
    std::unique_ptr<PaneShellFixture> _fixture;
};

void TestStockSidePane::init()
{
    _fixture = std::make_unique<PaneShellFixture>();
    // The expiry dashboard is answered as unsuccessful, so opening the page always gets a reply
    // for it.
    _fixture->server.setReply("GET", api("/medicines/expiry-dashboard"),
                              FakeReply::json(200, QJsonObject{{"success", false}}));
    // Three racks of four shelves each; openStock waits for exactly three racks, and the rack
    // tests count on A having 4 shelves and on D and E being absent.
    _fixture->server.setReply("GET", api("/settings/warehouse"),
                              layoutReply({rack("A", 4), rack("B", 4), rack("C", 4)}));
    _fixture->server.setReply("GET", batchesOf(1), batches({batch(11, "DL-1", 40)}));
    // Row order matters because pane button names end in the row index: row 0 AZ-LOW (10), row 1
    // AZ-OK (11), row 2 AZ-EXP (expired, 5), row 3 AZ-NONE (0).
    _fixture->server.setReply("GET", batchesOf(2),
                              batches({batch(21, "AZ-LOW", 10), batch(22, "AZ-OK", 11),
                                       batch(23, "AZ-EXP", 5, true), batch(24, "AZ-NONE", 0)}));
    // Both medicine PUTs succeed by default; the failure tests replace the reply for medicine 2.
    _fixture->server.setReply("PUT", api("/medicines/2"), dataReply(QJsonObject{{"id", 2}}));
    _fixture->server.setReply("PUT", api("/medicines/1"), dataReply(QJsonObject{{"id", 1}}));
}

// The POST reply waits on `gate`, so purchase entry stays in its saving state until the test opens
// the gate.
void TestStockSidePane::startHeldSubmit(const std::shared_ptr<FakeReplyGate> &gate, const QString &medicine)
{
    _fixture->server.setReply("POST", api("/purchases"),
                              FakeReply::json(201, QJsonObject{{"success", true}}).heldBy(gate));
    PurchaseEntryState &entry = _fixture->shell->session().purchaseEntry();
    // QVERIFY failing here returns only from this helper, and the calling test carries on.
    QVERIFY(entry.setSupplierName(QStringLiteral("Kamal Agencies")));
    QVERIFY(entry.setInvoiceNumber(QStringLiteral("KA-1")));
    QVERIFY(entry.replaceLines({purchase::line(medicine, "3", "10", "12")}));
    entry.submit();
}

void TestStockSidePane::cleanup()
{
    // Destroys the shell and server of this test before the next init builds new ones.
    _fixture.reset();
}

MedicineStockPage *TestStockSidePane::openStock()
{
    // The list reply must be in place before the shell opens, since the page may request the list
    // as soon as it exists.
    _fixture->server.setReply("GET", api(paneMedicinesPath),
                              FakeReply::json(200, QJsonObject{{"data", twoRows()}}));
    _fixture->shell = _fixture->openShell();
    state().onNavItemTapped(shellpage::medicineStock);
    // Null when navigation landed on some other page type.
    auto *page = qobject_cast<MedicineStockPage *>(_fixture->shell->currentPage());
    if (!page)
        return nullptr;
    auto &list = _fixture->container().read(medicineListProvider);
    // Refreshes the list provider by hand and waits for it to stop loading with both rows in the
    // model.
    list.refresh();
    if (!waitUntil([&] { return !list.state().isLoading && page->model()->rowCount() == 2; }))
        return nullptr;
    ShellFixture::lookupsLoaded(*_fixture->shell);
    // Waits for the warehouse layout from init, three racks, so rack chips and slot maps are built
    // before tests look at them.
    waitUntil([&] {
        return state().lookups().fields().warehouseLayout
               && state().lookups().fields().warehouseLayout->racks.size() == 3;
    });
    return page;
}

void TestStockSidePane::select(MedicineStockPage *page, int row)
{
    QTableView *table = page->table();
    // Clicks the centre of the name cell, which selects the row and opens the pane for that
    // medicine.
    const QRect cell = table->visualRect(page->model()->index(row, StockTableModel::NameColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

MedicineEditDialog *TestStockSidePane::openEdit(MedicineStockPage *page, int row)
{
    QTableView *table = page->table();
    const QModelIndex pencil = page->model()->index(row, StockTableModel::EditColumn);
    // Scrolls the edit column into view first, so the centre of its visual rect lies inside the
    // viewport and the click lands on the pencil.
    table->scrollTo(pencil);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(pencil).center());
    // Waits for the dialog by object name and casts it; the cast gives null for any other dialog
    // type.
    return qobject_cast<MedicineEditDialog *>(waitForDialog(_fixture->shell.get(), "medicineEditDialog"));
}

void TestStockSidePane::showsTheSelectedMedicinesBatches()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // The pane stays hidden until a medicine is selected.
    QVERIFY(!pane(page)->isVisible());
    select(page, 0);
    QVERIFY(pane(page)->isVisible());
    QCOMPARE(pane(page)->width(), StockSidePane::paneWidth);
    QVERIFY(batchesShown());
    // Selecting Azee sends exactly one batches request.
    QCOMPARE(_fixture->server.requestsTo("GET", batchesOf(2)).size(), 1);
    // The chip text comes from Azee's "Tablets" category.
    QCOMPARE(pane(page)->chipLabel()->text(), QStringLiteral("WH-TABLETS"));
    QCOMPARE(pane(page)->genericLabel()->text(), QStringLiteral("Azithromycin"));
    QCOMPARE(pane(page)->infoLabel()->text(), QStringLiteral("Product mapped to active shelf slot: B2"));

    // Rack B is shown with B2 active.
    QVERIFY(pane(page)->rackChips().at(1)->isChecked());
    QCOMPARE(pane(page)->rackChips().at(1)->accessibleName(), QStringLiteral("Rack B"));
    QCOMPARE(pane(page)->slotModel()->rowCount(), 4);
    QCOMPARE(pane(page)->slotModel()->activeRow(), 1);
    QCOMPARE(pane(page)->slotModel()->index(1).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Shelf B2"));

    QWidget *table = pane(page)->batchTable();
    // Batch rows follow the reply order, so row 0 is AZ-LOW with 10 in stock.
    QCOMPARE(table->findChild<QLabel *>("stockBatchQty0")->text(), QStringLiteral("10"));
    QVERIFY(table->findChild<QPushButton *>("stockBatchReturn0"));
    QCOMPARE(table->findChild<QPushButton *>("stockBatchReturn0")->accessibleName(),
             QStringLiteral("Return batch AZ-LOW"));
    QVERIFY(table->findChild<QPushButton *>("stockBatchReturn1"));
    // The expired row 2 gets a delete button and no return button; the empty row 3 gets neither.
    QVERIFY(!table->findChild<QPushButton *>("stockBatchReturn2"));
    QVERIFY(table->findChild<QPushButton *>("stockBatchDelete2"));
    QVERIFY(!table->findChild<QPushButton *>("stockBatchReturn3"));
    QVERIFY(!table->findChild<QPushButton *>("stockBatchDelete3"));

    // Picking rack C shows its slots, none active; the info line still names B2.
    QTest::mouseClick(pane(page)->rackChips().at(2), Qt::LeftButton);
    // Picking a chip only changes the rack being viewed: the active row goes to -1 and the info
    // line still reports the medicine's own slot.
    QCOMPARE(stock().fields().selectedRackIndex, std::optional<int>(2));
    QCOMPARE(pane(page)->slotModel()->activeRow(), -1);
    QCOMPARE(pane(page)->slotModel()->index(0).data().toString(), QStringLiteral("C1"));
    QCOMPARE(pane(page)->infoLabel()->text(), QStringLiteral("Product mapped to active shelf slot: B2"));

    // Closing clears the selected medicine, which hides the pane again.
    QTest::mouseClick(pane(page)->closeButton(), Qt::LeftButton);
    QVERIFY(!stock().fields().selectedMedicine);
    QVERIFY(!pane(page)->isVisible());
}

void TestStockSidePane::failedBatchLoadShowsNone()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // A 500 on the batches request is replaced by an empty list, so the load still ends and
    // batchesShown succeeds.
    _fixture->server.setReply("GET", batchesOf(2), FakeReply::json(500, QJsonObject{{"message", "down"}}));
    // The capture is started before the select so that it records the error line the failed load
    // writes.
    LogCapture log;
    select(page, 0);
    QVERIFY(batchesShown());
    QVERIFY(stock().fields().selectedMedicineBatches->isEmpty());
    QVERIFY(pane(page)->batchTable()->findChild<QLabel *>("stockNoBatches"));
    QVERIFY(log.hasLineStartingWith("Error loading medicine batches: "));

    // An unsuccessful reply also shows none, without a log line.
    _fixture->server.setReply(
        "GET", batchesOf(1),
        FakeReply::json(200, QJsonObject{{"success", false}, {"data", QJsonArray{batch(1, "X", 5)}}}));
    select(page, 1);
    QVERIFY(batchesShown());
    QVERIFY(stock().fields().selectedMedicineBatches->isEmpty());
}

// B is picked before A's reply arrives: the pane ends with B's batches, whichever
// reply comes last.
void TestStockSidePane::paneShowsTheMedicineSelectedLast()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // Azee's batches are held, so its load is still out when Dolo is selected.
    auto slow = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply("GET", batchesOf(2), batches({batch(21, "AZ-SLOW", 30)}).heldBy(slow));
    select(page, 0);
    // Waits until Azee's request has reached the server before selecting Dolo, so the two loads
    // really overlap.
    QVERIFY(_fixture->server.waitForRequests(1));
    select(page, 1);
    QVERIFY(batchesShown());
    QCOMPARE(stock().fields().selectedMedicineBatches->first().value("batchNumber").toString(),
             QStringLiteral("DL-1"));
    // A's reply arrives last and is handed over before the pane is looked at again.
    slow->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    // The late reply causes no second request, and the selection, batches and loading flag all
    // stay with Dolo.
    QCOMPARE(_fixture->server.requestsTo("GET", batchesOf(2)).size(), 1);
    QCOMPARE(stock().fields().selectedMedicine->id, 1);
    QCOMPARE(stock().fields().selectedMedicineBatches->size(), 1);
    QCOMPARE(stock().fields().selectedMedicineBatches->first().value("batchNumber").toString(),
             QStringLiteral("DL-1"));
    QVERIFY(!stock().fields().batchesLoading);
}

void TestStockSidePane::deletesAnExpiredBatch()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0);
    QVERIFY(batchesShown());
    // Batch 23 is AZ-EXP, the expired row 2 whose delete button is clicked.
    _fixture->server.setReply("DELETE", api("/medicines/2/batches/23"), dataReply(QJsonObject()));
    // Clearing first means the counts below cover only what follows the delete.
    _fixture->server.clearRequests();
    // Empties earlier notices so the first one drained later is the delete's own.
    drainNotices(_fixture->shell.get());
    QTest::mouseClick(pane(page)->batchTable()->findChild<QPushButton *>("stockBatchDelete2"),
                      Qt::LeftButton);
    auto *dialog =
        qobject_cast<DeleteBatchDialog *>(waitForDialog(_fixture->shell.get(), "deleteBatchDialog"));
    QVERIFY(dialog);
    // A QPointer because the dialog may delete itself once it closes.
    QPointer<DeleteBatchDialog> guard(dialog);
    QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !guard || !guard->isVisible(); }));
    QCOMPARE(_fixture->server.requestsTo("DELETE", api("/medicines/2/batches/23")).size(), 1);
    // After a delete, the batches and the medicine list are each requested once more.
    QVERIFY(waitUntil([&] {
        return _fixture->count("/medicines/2/batches") == 1 && _fixture->count(paneMedicinesPath) == 1;
    }));
    QVERIFY(batchesShown());
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QVERIFY(!notices.isEmpty());
    QCOMPARE(notices.first().text, QStringLiteral("Expired batch deleted successfully."));
    QCOMPARE(notices.first().kind, NoticeKind::Success);
}

void TestStockSidePane::failedDeleteKeepsTheDialog()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0);
    QVERIFY(batchesShown());
    _fixture->server.setReply("DELETE", api("/medicines/2/batches/23"),
                              FakeReply::json(422, QJsonObject{{"message", "Batch is locked"}}));
    drainNotices(_fixture->shell.get());
    QTest::mouseClick(pane(page)->batchTable()->findChild<QPushButton *>("stockBatchDelete2"),
                      Qt::LeftButton);
    auto *dialog =
        qobject_cast<DeleteBatchDialog *>(waitForDialog(_fixture->shell.get(), "deleteBatchDialog"));
    QVERIFY(dialog);
    QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
    // Delete is disabled while the request is out and enabled again once the 422 answer arrives,
    // with the dialog still open.
    QVERIFY(!dialog->deleteButton()->isEnabled());
    QVERIFY(waitUntil([&] { return dialog->deleteButton()->isEnabled(); }));
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->cancelButton()->isEnabled());
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(notices.size(), 1);
    // The notice puts the server's message after a fixed prefix.
    QVERIFY2(notices.first().text.startsWith("Failed to delete batch: "), qPrintable(notices.first().text));
    QVERIFY(notices.first().text.contains("Batch is locked"));
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    // A failed delete leaves all four batches in the state.
    QCOMPARE(stock().fields().selectedMedicineBatches->size(), 4);
    dialog->reject();
}

void TestStockSidePane::slotTapMapsTheLocation()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // Dolo has no location, so the info line asks for Edit to be used.
    select(page, 1); // Dolo, unassigned
    QVERIFY(batchesShown());
    QCOMPARE(pane(page)->infoLabel()->text(),
             QStringLiteral("Product shelf unassigned. Click Edit to map location."));
    QListView *map = pane(page)->shelfMap();
    // Outside edit mode a tap does nothing.
    QTest::mouseClick(map->viewport(), Qt::LeftButton, {},
                      map->visualRect(pane(page)->slotModel()->index(1)).center());
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/medicines/1")).size(), 0);

    // Rack B is picked so that the tap on row 1 below means slot B2.
    QTest::mouseClick(pane(page)->rackChips().at(1), Qt::LeftButton);
    QTest::mouseClick(pane(page)->editButton(), Qt::LeftButton);
    QVERIFY(stock().fields().shelfEditMode);
    QCOMPARE(pane(page)->editButton()->text(), QStringLiteral("Cancel"));
    QCOMPARE(pane(page)->infoLabel()->text(),
             QStringLiteral("Tap any shelf slot button to map the product location."));
    QTest::mouseClick(map->viewport(), Qt::LeftButton, {},
                      map->visualRect(pane(page)->slotModel()->index(1)).center());
    // A tap in edit mode saves and leaves edit mode; the PUT body holds only the new location.
    QVERIFY(waitUntil([&] { return !stock().fields().shelfEditMode; }));
    const RecordedRequests puts = _fixture->server.requestsTo("PUT", api("/medicines/1"));
    QCOMPARE(puts.size(), 1);
    QCOMPARE(puts.first().json().toObject(), (QJsonObject{{"rackLocation", "B2"}}));
    QCOMPARE(stock().fields().selectedMedicine->rackLocation, std::optional<QString>("B2"));
    // After the save the picked rack is cleared, and the map shows the medicine's own rack with B2
    // active.
    QVERIFY(!stock().fields().selectedRackIndex);
    QCOMPARE(pane(page)->slotModel()->activeRow(), 1);
}

void TestStockSidePane::failedSlotTapKeepsTheLocation()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0); // Azee at B2
    QVERIFY(batchesShown());
    // A 400 for Azee's PUT; the tap on row 3 (B4) fails, so the location stays B2 and one error
    // notice is shown.
    _fixture->server.setReply("PUT", api("/medicines/2"),
                              FakeReply::json(400, QJsonObject{{"message", "down"}}));
    drainNotices(_fixture->shell.get());
    QTest::mouseClick(pane(page)->editButton(), Qt::LeftButton);
    QListView *map = pane(page)->shelfMap();
    QTest::mouseClick(map->viewport(), Qt::LeftButton, {},
                      map->visualRect(pane(page)->slotModel()->index(3)).center());
    QVERIFY(waitUntil([&] { return !stock().fields().shelfEditMode; }));
    QCOMPARE(stock().fields().selectedMedicine->rackLocation, std::optional<QString>("B2"));
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(noticeTexts(notices), QStringList{"Failed to save. Check connection."});
    QCOMPARE(notices.first().kind, NoticeKind::Error);
}

void TestStockSidePane::reorderFillsPurchaseEntry()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // A supplier set beforehand must still be there after the reorder.
    QVERIFY(_fixture->shell->session().purchaseEntry().setSupplierName(QStringLiteral("Kamal Agencies")));
    select(page, 0);
    drainNotices(_fixture->shell.get());
    // Reorder navigates to purchase entry and replaces its lines with one line for Azee, carrying
    // its rack and a GST of "0".
    QTest::mouseClick(pane(page)->reorderButton(), Qt::LeftButton);
    QCOMPARE(state().frame().selectedIndex, shellpage::purchaseEntry);
    QCOMPARE(purchase().lines.size(), 1);
    QCOMPARE(purchase().lines.first().medicineName, QStringLiteral("Azee 500"));
    QCOMPARE(purchase().lines.first().rackLocation, QStringLiteral("B2"));
    QCOMPARE(purchase().lines.first().gstPercent, QStringLiteral("0"));
    QCOMPARE(purchase().supplierName, QStringLiteral("Kamal Agencies"));
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(
        noticeTexts(notices),
        QStringList{"Purchase Entry initiated for \"Azee 500\". Please enter quantity, batch, and prices."});
    QCOMPARE(notices.first().kind, NoticeKind::Accent);
}

void TestStockSidePane::reorderWaitsForASubmit()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0);
    const auto gate = std::make_shared<FakeReplyGate>();
    // The held submit keeps purchase entry saving, which disables the reorder button.
    startHeldSubmit(gate, QStringLiteral("Being saved"));
    QVERIFY(purchase().saving);
    QVERIFY(!pane(page)->reorderButton()->isEnabled());
    // Even when called directly, the lines being submitted stay.
    QVERIFY(!stock().reorderMedicine(*stock().fields().selectedMedicine));
    QCOMPARE(purchase().lines.first().medicineName, QStringLiteral("Being saved"));
    QCOMPARE(state().frame().selectedIndex, shellpage::medicineStock);
    gate->open();
    // Once the POST answer arrives, saving ends and reorder is enabled again.
    QVERIFY(waitUntil([&] { return !purchase().saving; }));
    QVERIFY(pane(page)->reorderButton()->isEnabled());
}

void TestStockSidePane::redrawsOnlyForItsOwnChanges()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0);
    QVERIFY(batchesShown());
    // Counts the stock state's changed signal from this point on.
    QSignalSpy redraws(&stock(), &MedicineStockState::changed);
    // A keystroke on Purchase Entry changes its fields, none this page shows.
    QVERIFY(_fixture->shell->session().purchaseEntry().setSupplierName(QStringLiteral("Kamal Agencies")));
    // Nor does a change of the window's sidebar.
    state().setLastSyncTime(QStringLiteral("15-Dec-2026 07:21 PM"));
    QCOMPARE(redraws.count(), 0);
    // The reorder button follows a submit of Purchase Entry, once per change of it.
    const auto gate = std::make_shared<FakeReplyGate>();
    startHeldSubmit(gate, QStringLiteral("Azee 500"));
    // Starting a submit emits changed once, for the reorder button; a purchaseMayHaveChanged call
    // with nothing new adds no further emission.
    QCOMPARE(redraws.count(), 1);
    stock().purchaseMayHaveChanged();
    QCOMPARE(redraws.count(), 1);
    QVERIFY(!pane(page)->reorderButton()->isEnabled());
    gate->open();
    QVERIFY(waitUntil([&] { return !purchase().saving; }));
    // The end of the submit emits the second change.
    QCOMPARE(redraws.count(), 2);
    QVERIFY(pane(page)->reorderButton()->isEnabled());
}

void TestStockSidePane::returnOpensTheSupplierReturnDialog()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0);
    QVERIFY(batchesShown());
    // Row 1 is AZ-OK, so the supplier return dialog must name that batch.
    QTest::mouseClick(pane(page)->batchTable()->findChild<QPushButton *>("stockBatchReturn1"),
                      Qt::LeftButton);
    SupplierReturnDialog *dialog = nullptr;
    // The return dialog is looked for among all top-level widgets; the loop stops at the first
    // visible one.
    QVERIFY(waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if ((dialog = qobject_cast<SupplierReturnDialog *>(widget)) && widget->isVisible())
                return true;
        return false;
    }));
    // Joins every label of the dialog so the batch number can be found wherever it is shown.
    const QStringList texts = [&] {
        QStringList all;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            all << label->text();
        return all;
    }();
    QVERIFY2(texts.join('|').contains(QStringLiteral("AZ-OK")), qPrintable(texts.join('|')));
    dialog->close();
}

void TestStockSidePane::editSavesAndUpdatesThePane()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0);
    MedicineEditDialog *dialog = openEdit(page, 0);
    QVERIFY(dialog);
    QPointer<MedicineEditDialog> guard(dialog);
    QCOMPARE(dialog->width(), MedicineEditDialog::dialogWidth);
    QCOMPARE(dialog->field("Generic / Formula")->text(), QStringLiteral("Azithromycin"));
    QCOMPARE(dialog->categoryChoice()->currentText(), QStringLiteral("Tablets"));
    QCOMPARE(dialog->scheduleChoice()->currentText(), QStringLiteral("Schedule H1 (Controlled)"));
    dialog->field("Generic / Formula")->clear();
    // The spaces around " 25 " are trimmed, and 25 is sent as a number.
    dialog->field("Reorder Level")->setText(QStringLiteral(" 25 "));
    // The HSN field is cleared, yet the body still carries "300490".
    dialog->field("HSN Code *")->clear();
    dialog->field("Rack Location")->setText(QStringLiteral("a3"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !guard; }));
    const RecordedRequests puts = _fixture->server.requestsTo("PUT", api("/medicines/2"));
    QCOMPARE(puts.size(), 1);
    const QJsonObject body = puts.first().json().toObject();
    // The PUT body has nine keys, and a cleared generic name is sent as null.
    QCOMPARE(body.keys().size(), 9);
    QVERIFY(body.value("genericName").isNull());
    QCOMPARE(body.value("reorderLevel").toInt(), 25);
    QCOMPARE(body.value("hsnCode").toString(), QStringLiteral("300490"));
    QCOMPARE(body.value("rackLocation").toString(), QStringLiteral("a3"));
    // "a3" is a slot of rack A: no rack question, no layout change.
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/settings/warehouse")).size(), 0);
    // With the generic name gone, the pane hides its label, and the map moves to rack A with row 2
    // (A3) active for the lowercase "a3".
    QVERIFY(!stock().fields().selectedMedicine->genericName);
    QVERIFY(!pane(page)->genericLabel()->isVisible());
    QCOMPARE(pane(page)->slotModel()->index(0).data().toString(), QStringLiteral("A1"));
    QCOMPARE(pane(page)->slotModel()->activeRow(), 2);
}

void TestStockSidePane::failedSaveKeepsTheDialog()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // A 400 for the save, so the dialog must recover and keep what was typed.
    _fixture->server.setReply("PUT", api("/medicines/2"),
                              FakeReply::json(400, QJsonObject{{"message", "down"}}));
    MedicineEditDialog *dialog = openEdit(page, 0);
    QVERIFY(dialog);
    drainNotices(_fixture->shell.get());
    dialog->field("Product Name")->setText(QStringLiteral("Azee 500 mg"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QVERIFY(dialog->isSaving());
    // While saving, the button reads "Saving…"; after the failure it returns to "Save Changes" and
    // both buttons are enabled.
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Saving…"));
    QVERIFY(waitUntil([&] { return !dialog->isSaving(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->field("Product Name")->text(), QStringLiteral("Azee 500 mg"));
    QVERIFY(dialog->saveButton()->isEnabled());
    QVERIFY(dialog->cancelButton()->isEnabled());
    QCOMPARE(dialog->saveButton()->text(), QStringLiteral("Save Changes"));
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(noticeTexts(notices), QStringList{"Failed to save. Check connection."});
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    dialog->reject();
}

void TestStockSidePane::invalidReorderLevelSendsNothing()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    MedicineEditDialog *dialog = openEdit(page, 0);
    QVERIFY(dialog);
    drainNotices(_fixture->shell.get());
    // A non-integer reorder level is rejected before any request: the dialog stays open, no save
    // starts, and no PUT reaches the server.
    dialog->field("Reorder Level")->setText(QStringLiteral("12.5"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QVERIFY(!dialog->isSaving());
    QVERIFY(dialog->isVisible());
    QCOMPARE(noticeTexts(drainNotices(_fixture->shell.get())),
             QStringList{"Reorder Level must be an integer between 0 and 100,000."});
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/medicines/2")).size(), 0);
    dialog->reject();
}

// Rack E is added on another terminal while the question is open: creating D keeps it.
void TestStockSidePane::createKeepsARackAddedElsewhere()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // The layout PUT answers with empty racks; the check below is on the PUT body, not on this
    // answer.
    _fixture->server.setReply("PUT", api("/settings/warehouse"), layoutReply({}));
    MedicineEditDialog *dialog = openEdit(page, 0);
    QVERIFY(dialog);
    QPointer<MedicineEditDialog> guard(dialog);
    // "D1" names a rack not in the layout, which brings up the create-rack question for shelf 1.
    dialog->field("Rack Location")->setText(QStringLiteral("D1"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QDialog *ask = waitForDialog(_fixture->shell.get(), "createRackDialog");
    QVERIFY(ask);
    QCOMPARE(
        ask->findChild<QLabel *>("alertMessage")->text(),
        QStringLiteral("Rack \"D\" does not exist in settings. Would you like to automatically create Rack "
                       "\"D\" with 1 shelves?"));
    // The layout changes on the server while the question is open; confirming fetches it again and
    // appends D after E instead of overwriting it.
    _fixture->server.setReply("GET", api("/settings/warehouse"),
                              layoutReply({rack("A", 4), rack("B", 4), rack("C", 4), rack("E", 2)}));
    press(ask, "rackConfirmButton");
    QVERIFY(waitUntil([&] { return !guard; }));
    const RecordedRequests puts = _fixture->server.requestsTo("PUT", api("/settings/warehouse"));
    QCOMPARE(puts.size(), 1);
    QCOMPARE(puts.first().json().toObject(),
             (QJsonObject{{"racks", QJsonArray{rack("A", 4), rack("B", 4), rack("C", 4), rack("E", 2),
                                               rack("D", 1)}}}));
    // The lookups now hold the five racks, and the medicine itself was saved once.
    QCOMPARE(state().lookups().fields().warehouseLayout->racks.size(), 5);
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/medicines/2")).size(), 1);

    // D was added elsewhere too before "Expand": the slot exists, nothing is sent.
    dialog = openEdit(page, 0);
    QVERIFY(dialog);
    guard = dialog;
    // "A-12" is beyond A's 4 shelves, so the expand question appears.
    dialog->field("Rack Location")->setText(QStringLiteral("A-12"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ask = waitForDialog(_fixture->shell.get(), "expandRackDialog");
    QVERIFY(ask);
    QCOMPARE(ask->findChild<QLabel *>("alertMessage")->text(),
             QStringLiteral(
                 "Rack \"A\" currently only has 4 shelves. Would you like to expand it to 12 shelves to "
                 "support this location?"));
    // The fresh fetch shows A already has 20 shelves, so no layout PUT is sent and the lookups
    // take the server's layout as it is.
    _fixture->server.setReply("GET", api("/settings/warehouse"), layoutReply({rack("A", 20)}));
    press(ask, "rackConfirmButton");
    QVERIFY(waitUntil([&] { return !guard; }));
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/settings/warehouse")).size(), 1);
    QCOMPARE(state().lookups().fields().warehouseLayout->racks,
             (QList<WarehouseRack>{WarehouseRack("A", 20)}));
    // The medicine is still saved, making two PUTs in this test.
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/medicines/2")).size(), 2);
}

void TestStockSidePane::cancelledRackQuestionStillSaves()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0);
    MedicineEditDialog *dialog = openEdit(page, 0);
    QVERIFY(dialog);
    QPointer<MedicineEditDialog> guard(dialog);
    // Z is not a rack in the layout; cancelling the question still saves the location, but sends
    // no layout change.
    dialog->field("Rack Location")->setText(QStringLiteral("Z9"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QDialog *ask = waitForDialog(_fixture->shell.get(), "createRackDialog");
    QVERIFY(ask);
    press(ask, "rackCancelButton");
    QVERIFY(waitUntil([&] { return !guard; }));
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/settings/warehouse")).size(), 0);
    QCOMPARE(
        _fixture->server.requestsTo("PUT", api("/medicines/2")).first().json()["rackLocation"].toString(),
        QStringLiteral("Z9"));
    QCOMPARE(stock().fields().selectedMedicine->rackLocation, std::optional<QString>("Z9"));
    // Z9 is not on the rack being shown, so no slot is active.
    QCOMPARE(pane(page)->slotModel()->activeRow(), -1);

    // Beyond the settings' bound there is no question at all.
    dialog = openEdit(page, 0);
    QVERIFY(dialog);
    guard = dialog;
    // "A250" gets no question and is saved as typed.
    dialog->field("Rack Location")->setText(QStringLiteral("A250"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !guard; }));
    QVERIFY(!_fixture->shell->findChild<QDialog *>("createRackDialog"));
    QVERIFY(!_fixture->shell->findChild<QDialog *>("expandRackDialog"));
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/medicines/2")).last().json()["rackLocation"].toString(),
             QStringLiteral("A250"));
}

void TestStockSidePane::failedLayoutFetchAfterCreateSavesNothing()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    MedicineEditDialog *dialog = openEdit(page, 0);
    QVERIFY(dialog);
    drainNotices(_fixture->shell.get());
    dialog->field("Rack Location")->setText(QStringLiteral("D1"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QDialog *ask = waitForDialog(_fixture->shell.get(), "createRackDialog");
    QVERIFY(ask);
    // The layout fetch after confirming fails, so neither the layout nor the medicine is saved and
    // the dialog stays open.
    _fixture->server.setReply("GET", api("/settings/warehouse"),
                              FakeReply::json(500, QJsonObject{{"message", "down"}}));
    press(ask, "rackConfirmButton");
    QVERIFY(waitUntil([&] { return !dialog->isSaving(); }));
    QVERIFY(dialog->isVisible());
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().text.startsWith("Failed to create new rack: "),
             qPrintable(notices.first().text));
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/settings/warehouse")).size(), 0);
    QCOMPARE(_fixture->server.requestsTo("PUT", api("/medicines/2")).size(), 0);
    // The lookups still hold the three racks from init.
    QCOMPARE(state().lookups().fields().warehouseLayout->racks.size(), 3);
    dialog->reject();
}

void TestStockSidePane::dialogsClosedMidCall()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0);
    QVERIFY(batchesShown());
    // Each answer is held until its dialog is gone.
    auto held = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply("DELETE", api("/medicines/2/batches/23"),
                              dataReply(QJsonObject()).heldBy(held));
    QTest::mouseClick(pane(page)->batchTable()->findChild<QPushButton *>("stockBatchDelete2"),
                      Qt::LeftButton);
    auto *deleting =
        qobject_cast<DeleteBatchDialog *>(waitForDialog(_fixture->shell.get(), "deleteBatchDialog"));
    QVERIFY(deleting);
    QTest::mouseClick(deleting->deleteButton(), Qt::LeftButton);
    // Deleting the dialog right after the click leaves the DELETE answer with no dialog to report
    // to.
    delete deleting;

    _fixture->server.setReply("PUT", api("/medicines/2"), dataReply(QJsonObject()).heldBy(held));
    MedicineEditDialog *editing = openEdit(page, 0);
    QVERIFY(editing);
    QTest::mouseClick(editing->saveButton(), Qt::LeftButton);
    delete editing;
    // The PUT must reach the server before the gate opens, so both held answers arrive after their
    // dialogs are gone.
    QVERIFY(waitUntil([&] { return _fixture->server.requestsTo("PUT", api("/medicines/2")).size() == 1; }));
    QCOMPARE(_fixture->server.requestsTo("DELETE", api("/medicines/2/batches/23")).size(), 1);
    held->open();
    // Passing means the late answers were handled without their dialogs.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));

    // The shell itself goes while a batch load and a save are out.
    auto late = std::make_shared<FakeReplyGate>();
    // A second gate holds Dolo's batches and its save, then the shell itself is destroyed before
    // they are let through.
    _fixture->server.setReply("GET", batchesOf(1), batches({}).heldBy(late));
    select(page, 1);
    editing = openEdit(page, 1);
    QVERIFY(editing);
    _fixture->server.setReply("PUT", api("/medicines/1"), dataReply(QJsonObject()).heldBy(late));
    QTest::mouseClick(editing->saveButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _fixture->server.requestsTo("PUT", api("/medicines/1")).size() == 1; }));
    _fixture->shell.reset();
    late->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
}

void TestStockSidePane::everyControlHasAName()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    select(page, 0);
    QVERIFY(batchesShown());
    MedicineEditDialog *dialog = openEdit(page, 0);
    QVERIFY(dialog);
    QStringList unnamed;
    // Looks at the pane and the open edit dialog together.
    for (QWidget *root : {static_cast<QWidget *>(pane(page)), static_cast<QWidget *>(dialog)}) {
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            // Buttons, combo boxes, line edits and item views count as controls; labels and
            // containers do not.
            const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
                                 || qobject_cast<QLineEdit *>(widget)
                                 || qobject_cast<QAbstractItemView *>(widget);
            // isVisibleTo skips controls hidden within their root, and each unnamed one is listed
            // by class and object name so a failure shows which.
            if (control && widget->isVisibleTo(root) && widget->accessibleName().isEmpty())
                unnamed << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
        }
    }
    QCOMPARE(unnamed, QStringList());
    // Besides having a name, the barcode field's name is its label text.
    QCOMPARE(dialog->field("Barcode")->accessibleName(), QStringLiteral("Barcode"));
    dialog->reject();
}

void TestStockSidePane::screenshots()
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    // Skipped unless a folder is given and the platform is xcb, since grabWindow(0) needs a real X
    // screen.
    if (folder.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("Set TESSARO_SCREENSHOT_DIR and run on an X display.");
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // The shell is moved to the origin so the grab of the whole screen shows it.
    _fixture->shell->move(0, 0);
    const auto shoot = [&](const QString &name) {
        // Waits half a second before each grab so painting can catch up.
        QTest::qWait(500);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + ".png"));
    };
    select(page, 0);
    QVERIFY(batchesShown());
    shoot("pane");
    QTest::mouseClick(pane(page)->editButton(), Qt::LeftButton);
    shoot("pane-edit-mode");
    // A second click on Edit leaves edit mode before the delete dialog is opened.
    QTest::mouseClick(pane(page)->editButton(), Qt::LeftButton);
    QTest::mouseClick(pane(page)->batchTable()->findChild<QPushButton *>("stockBatchDelete2"),
                      Qt::LeftButton);
    QDialog *deleting = waitForDialog(_fixture->shell.get(), "deleteBatchDialog");
    QVERIFY(deleting);
    shoot("delete-confirmation");
    deleting->reject();
    MedicineEditDialog *dialog = openEdit(page, 0);
    QVERIFY(dialog);
    shoot("edit-dialog");
    dialog->field("Rack Location")->setText(QStringLiteral("D1"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QDialog *ask = waitForDialog(_fixture->shell.get(), "createRackDialog");
    QVERIFY(ask);
    shoot("create-rack");
    // Rejecting the rack question still lets the save finish, as in
    // cancelledRackQuestionStillSaves, so the test waits for the edit dialog to close.
    ask->reject();
    QVERIFY(waitUntil([&] { return !_fixture->shell->findChild<QDialog *>("medicineEditDialog"); }));
}

TESSARO_TEST(TestStockSidePane)
#include "tst_stock_side_pane.moc"
