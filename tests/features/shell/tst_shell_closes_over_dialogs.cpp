/*
 * Runs eleven scenarios, each opening one dialog over a signed-in shell and then destroying the
 * shell while that dialog is still up, as a sign-out or an expired session would. Each row of the
 * data table holds a plain function, and the test slot fetches and calls it. Every scenario ends
 * in closeShellOver, which destroys the shell and checks that the dialog went with it. It then
 * releases any fake server reply held back by a gate and pumps deferred deletions and events, so
 * that whatever the dialog was waiting on resumes only after its page is gone. The scenes come
 * from RetailScene, wholesale::CounterFixture or a bare ShellFixture with scripted server replies.
 */
#include <functional>

#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "features/customers/customer_screen.h"
#include "features/customers/customer_view.h"
#include "features/medicine/medicine_item.h"
#include "features/partner_orders/partner_orders_page.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_import_dialog.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/settings/settings_screen.h"
#include "shared/session/page_index.h"
#include "features/shell/tst_shell_fixture.h"
#include "features/wholesale_counter/tst_wholesale_counter_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// Builds a shell, opens one dialog of a page over it and gives the shell and the
// dialog's object name.
using Scenario = std::function<void()>;

// Closes the shell (a sign-out, an expired session) while `dialogName` is open over it.
// The dialog goes with the shell, which settles whatever awaited it: those waits resume
// once the events are delivered, and must find their page gone without touching it.
void closeShellOver(std::unique_ptr<ShellScreen> &shell, const QString &dialogName,
                    const std::shared_ptr<FakeReplyGate> &gate = nullptr)
{
    // The dialog must be on show before the shell goes, or the scenario proves nothing. A null
    // here fails the row with the dialog's name.
    QDialog *dialog = waitForDialog(shell.get(), dialogName);
    QVERIFY2(dialog, qPrintable(dialogName + QStringLiteral(" did not open")));
    // A QPointer clears itself when its QObject is destroyed, so it can watch the dialog's end
    // without dangling.
    QPointer<QDialog> open(dialog);
    // Destroying the ShellScreen deletes its child widgets, so a dialog parented under it is
    // deleted too.
    shell.reset();
    // QVERIFY returns from this helper on failure, so the gate below stays shut when the dialog
    // outlived the shell.
    QVERIFY(!open);
    // A request the dialog's work sent is answered only now, after the shell is gone.
    if (gate)
        gate->open();
    // deleteLater calls are not run by processEvents at this loop level, so they are sent
    // explicitly. The two steps repeat because a deletion or a released reply can post further
    // events and deletions; five rounds of up to 50 ms each give those chains room to finish.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// Builds one medicine row as the API gives it. The batch id is ten times the id and the batch
// number is "B" plus the id, so id 1 gives batch 10 named "B1". Price, MRP, GST, pack size and
// stock are fixed, and only the drug schedule varies between callers.
QJsonObject medicineRow(int id, const QString &name, const QString &schedule)
{
    return QJsonObject{{"id", id},
                       {"batchId", id * 10},
                       {"medicineName", name},
                       {"batchNumber", QStringLiteral("B%1").arg(id)},
                       {"salePrice", 50},
                       {"mrp", 56},
                       {"gstPercent", 12},
                       {"unitsPerPack", 10},
                       {"availableQty", 100},
                       {"stockQty", 100},
                       {"drugSchedule", schedule},
                       {"expiryDate", "2030-01-01"}};
}

// A pharmacy's retail counter with one line of `schedule` on the bill.
struct RetailSceneParts : ShellParts
{
    // Names this object's own ShellParts base, so the constructor can call openShell on it.
    ShellParts &fixture = *this;
    // Owns the shell; resetting it is how a scenario closes the shell.
    std::unique_ptr<ShellScreen> shell;
    // Points into the shell's children, so it is valid only while `shell` is.
    RetailCounterPage *page = nullptr;

    // Opens the shell, makes it the active window and loads its lookups, then goes to billing. It
    // appends the line through the session's retail counter state, not through the page's widgets.
    explicit RetailSceneParts(const QString &schedule = QStringLiteral("OTC"))
    {
        shell = fixture.openShell();
        QApplication::setActiveWindow(shell.get());
        ShellFixture::lookupsLoaded(*shell);
        shell->state().onNavItemTapped(shellpage::billing);
        page = shell->findChild<RetailCounterPage *>();
        QVERIFY(page);
        // One strip of medicine 1; `stripsText` is set to match `strips`.
        PosCartLine line(MedicineItem::fromApi(medicineRow(1, "Azithral 500", schedule), 1));
        line.strips = 1;
        line.stripsText = wholeNumberText(1);
        shell->session().retailCounter().appendLine(line);
    }
};
using RetailScene = Served<RetailSceneParts>;

// The customers page of a shell on `tab`.
CustomerScreen *customersPage(ShellScreen &shell, int tab)
{
    // The cast yields null when the current page is not a CustomerScreen. No tab is then chosen,
    // and the null goes back to the caller's QVERIFY.
    shell.state().onNavItemTapped(shellpage::customers);
    auto *page = qobject_cast<CustomerScreen *>(shell.currentPage());
    if (page)
        page->selectTab(tab);
    return page;
}

// Presses the button once it is shown and usable.
void pressWhenShown(QWidget *parent, const QString &buttonName)
{
    // Looked up again on each poll, since the button may be built only after a reply arrives.
    QAbstractButton *button = nullptr;
    QVERIFY2(waitUntil([&] {
                 button = parent->findChild<QAbstractButton *>(buttonName);
                 return button && button->isVisible() && button->isEnabled();
             }),
             qPrintable(buttonName));
    // Reached only when the wait succeeded, because QVERIFY2 returns from this helper on failure.
    QTest::mouseClick(button, Qt::LeftButton);
}

// The Bill button on the one-line OTC bill opens the checkout dialog, which is then closed with
// the shell.
void checkout()
{
    RetailScene scene;
    pressWhenShown(scene.page, QStringLiteral("posBillButton"));
    closeShellOver(scene.shell, QStringLiteral("posCheckoutDialog"));
}

// The same bill with a schedule "H" line. Pressing Bill here shows scheduleDialog, and the shell
// is closed over that.
void scheduleCheck()
{
    RetailScene scene(QStringLiteral("H"));
    pressWhenShown(scene.page, QStringLiteral("posBillButton"));
    closeShellOver(scene.shell, QStringLiteral("scheduleDialog"));
}

// Holds the first bill, then puts a second line on the fresh bill so the cart is not empty when
// the held one is recalled. The held-bills dialog then opens recallHeldBillDialog over the page.
void heldBillRecall()
{
    RetailScene scene;
    // Emitted directly, in place of the page's own hold action.
    emit scene.page->holdRequested();
    drainNotices(scene.shell.get());
    PosCartLine line(MedicineItem::fromApi(medicineRow(2, "Dolo 650", QStringLiteral("OTC")), 1));
    line.strips = 2;
    line.stripsText = wholeNumberText(2);
    scene.shell->session().retailCounter().appendLine(line);
    pressWhenShown(scene.page, QStringLiteral("posHeldBadge"));
    // The held-bills list is looked up under the page rather than the shell.
    QDialog *held = waitForDialog(scene.page, QStringLiteral("heldBillsDialog"));
    QVERIFY(held);
    pressWhenShown(held, QStringLiteral("heldBillRecall"));
    closeShellOver(scene.shell, QStringLiteral("recallHeldBillDialog"));
}

// The same line as rateAboveMrp, billed with F9 at the "city" buyer. The rate question is answered
// with "bill anyway" so that the credit limit dialog comes next.
void creditOverride()
{
    wholesale::CounterFixture counter;
    counter.chooseBuyer(QStringLiteral("city"));
    QVERIFY(counter.buyerLoaded());
    counter.fillLine(0, QStringLiteral("5714.29"), QStringLiteral("1"));
    // F9 goes to whichever widget fillLine left with focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    // A rate this far above the fixture's MRP is questioned first; the clerk bills anyway.
    QDialog *rateQuestion = waitForDialog(counter.screen.get(), QStringLiteral("rateAboveMrpDialog"));
    QVERIFY(rateQuestion);
    press(rateQuestion, "billAboveMrpButton");
    closeShellOver(counter.screen, QStringLiteral("creditLimitDialog"));
}

// Stops at the first question the F9 bill raises and closes the shell over it.
void rateAboveMrp()
{
    wholesale::CounterFixture counter;
    counter.chooseBuyer(QStringLiteral("city"));
    QVERIFY(counter.buyerLoaded());
    counter.fillLine(0, QStringLiteral("5714.29"), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    closeShellOver(counter.screen, QStringLiteral("rateAboveMrpDialog"));
}

// A bare shell on the settings page. Opening the categories list and pressing a delete button
// brings up the confirmation that the shell is closed over.
void categoryDelete()
{
    ShellFixture fixture;
    std::unique_ptr<ShellScreen> shell = fixture.openShell();
    shell->state().onNavItemTapped(shellpage::settings);
    auto *page = qobject_cast<SettingsScreen *>(shell->currentPage());
    QVERIFY(page);
    // The categories' entry of the sections the signed-in role sees, then its list, which
    // is read from the server: the delete buttons come with it.
    auto *categories = page->findChild<QAbstractButton *>(QStringLiteral("categoriesEntry"));
    QVERIFY(categories);
    categories->click();
    QAbstractButton *remove = nullptr;
    // The assignment inside the predicate keeps the button it found. The verdict rests on the
    // pointer checked next.
    waitUntil([&] { return (remove = shell->findChild<QAbstractButton *>(QStringLiteral("deleteCategoryButton"))); });
    QVERIFY(remove);
    remove->click();
    closeShellOver(shell, QStringLiteral("deleteCategoryDialog"));
}

// The return's POST is answered only through `gate`. The test waits until the request has reached
// the server, so the dialog's confirmation is still in flight when the shell closes;
// closeShellOver opens the gate afterwards.
void supplierReturn()
{
    ShellFixture fixture;
    const auto gate = std::make_shared<FakeReplyGate>();
    fixture.server.setReply("POST", api("/medicines/1/returns"),
                            dataReply(QJsonObject{{"message", "Returned"}}).heldBy(gate));
    std::unique_ptr<ShellScreen> shell = fixture.openShell();
    shell->state().onNavItemTapped(shellpage::medicineStock);
    const MedicineItem medicine = MedicineItem::fromApi(medicineRow(1, "Azithral 500", "OTC"), 1);
    const QJsonObject batch{{"id", 10},           {"batchNumber", "B1"},        {"stockQty", 20},
                            {"availableQty", 20}, {"expiryDate", "2030-01-01"}, {"purchasePrice", 30}};
    SupplierReturnDialog *dialog =
        showSupplierReturnDialog(shell.get(), fixture.container(), medicine, batch, [] {});
    QVERIFY(dialog);
    auto *quantity = dialog->findChild<QLineEdit *>(QStringLiteral("returnQuantityField"));
    QVERIFY(quantity);
    quantity->setText(QStringLiteral("1"));
    pressWhenShown(dialog, QStringLiteral("confirmReturnButton"));
    // The server's log of requests shows the confirmation was sent before the shell goes.
    QVERIFY(
        waitUntil([&] { return !fixture.server.requestsTo("POST", api("/medicines/1/returns")).isEmpty(); }));
    closeShellOver(shell, QStringLiteral("supplierReturnDialog"), gate);
}

// Scripts customer 13's ledger with 1000 outstanding against a 50000 limit and one invoice. The
// test then chooses the first customer tile on the distributor tab and opens Record Payment.
void customerPayment()
{
    ShellFixture fixture;
    fixture.server.setReply(
        "GET", api("/customers/13/ledger"),
        dataReply(QJsonObject{
            {"summary", QJsonObject{{"openingBalance", 0},
                                    {"totalSales", 1000},
                                    {"totalPaid", 0},
                                    {"outstandingBalance", 1000},
                                    {"creditLimit", 50000},
                                    {"availableCredit", 49000}}},
            {"timeline",
             QJsonArray{QJsonObject{
                 {"id", 7}, {"type", "invoice"}, {"amount", 1000}, {"date", "2025-03-04T20:07:00Z"}}}}}));
    std::unique_ptr<ShellScreen> shell = fixture.openShell();
    CustomerScreen *page = customersPage(*shell, customertab::distributor);
    QVERIFY(page);
    QWidget *tile = nullptr;
    // The tile appears only once the customers list has loaded.
    QVERIFY(waitUntil([&] {
        tile = page->findChild<QWidget *>(QStringLiteral("customerTile"));
        return tile && tile->isVisible();
    }));
    QTest::mouseClick(tile, Qt::LeftButton);
    pressWhenShown(page, QStringLiteral("recordPaymentButton"));
    closeShellOver(shell, QStringLiteral("recordPaymentDialog"));
}

// One supplier, id 31 with 560 outstanding and no payments, so the suppliers tab can offer a
// settlement.
void supplierSettlement()
{
    ShellFixture fixture;
    fixture.server.setReply("GET", api("/suppliers"),
                            dataReply(QJsonArray{QJsonObject{
                                {"id", 31}, {"name", "Apex Distributors"}, {"outstandingBalance", 560}}}));
    fixture.server.setReply("GET", api("/suppliers/31/payments"), dataReply(QJsonArray()));
    std::unique_ptr<ShellScreen> shell = fixture.openShell();
    CustomerScreen *page = customersPage(*shell, customertab::suppliers);
    QVERIFY(page);
    pressWhenShown(page, QStringLiteral("recordSettlementButton"));
    closeShellOver(shell, QStringLiteral("supplierSettlementDialog"));
}

// The same single request answers all four b2b-order lists, so whichever the page reads holds it.
// The details dialog is opened by calling the page directly.
void partnerOrderAction()
{
    ShellFixture fixture;
    const QJsonObject request = partnerRequest();
    for (const char *path : {"/partners", "/partners/pending", "/outgoing", "/incoming"})
        fixture.server.setReply("GET", api(QStringLiteral("/purchases/b2b-orders") + QLatin1String(path)),
                                dataReply(QJsonArray{request}));
    std::unique_ptr<ShellScreen> shell = fixture.openShell();
    shell->state().onNavItemTapped(shellpage::b2bOrders);
    auto *page = qobject_cast<PartnerOrdersPage *>(shell->currentPage());
    QVERIFY(page);
    shell->session().partnerOrders().setPanel(1);
    page->showB2BRequestDetailsDialog(request);
    closeShellOver(shell, QStringLiteral("requestDetailsDialog"));
}

// A one-line file with a PDF header is put in a temporary folder and handed to the AI scan import.
// The parse-ai reply is held, so the scan progress dialog stays up until the shell is gone.
void importProgress()
{
    ShellFixture fixture;
    const auto gate = std::make_shared<FakeReplyGate>();
    fixture.server.setReply("POST", api("/purchases/parse-ai"), dataReply(QJsonObject()).heldBy(gate));
    std::unique_ptr<ShellScreen> shell = fixture.openShell();
    shell->state().onNavItemTapped(shellpage::purchaseEntry);
    // The folder and the file in it are removed when `dir` goes out of scope at the end of the
    // function.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bill.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4");
    file.close();
    processAIScanImport(shell->session().purchaseEntry(), shell->currentPage(), path);
    QVERIFY(
        waitUntil([&] { return !fixture.server.requestsTo("POST", api("/purchases/parse-ai")).isEmpty(); }));
    closeShellOver(shell, QStringLiteral("scanProgressDialog"), gate);
}

} // namespace

// Lets a std::function be stored in a QTest data column and read back by QFETCH.
Q_DECLARE_METATYPE(Scenario)

class TestShellClosesOverDialogs : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the _data slot first and then the test slot once per row.
    void closingTheShellOverADialog_data();
    void closingTheShellOverADialog();
};

// One row per dialog. The row name is what a failure reports.
void TestShellClosesOverDialogs::closingTheShellOverADialog_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::newRow("retail checkout") << Scenario(checkout);
    QTest::newRow("schedule check") << Scenario(scheduleCheck);
    QTest::newRow("held bill recall") << Scenario(heldBillRecall);
    QTest::newRow("wholesale credit override") << Scenario(creditOverride);
    QTest::newRow("wholesale rate above MRP") << Scenario(rateAboveMrp);
    QTest::newRow("category delete") << Scenario(categoryDelete);
    QTest::newRow("supplier return, sent") << Scenario(supplierReturn);
    QTest::newRow("customer payment") << Scenario(customerPayment);
    QTest::newRow("supplier settlement") << Scenario(supplierSettlement);
    QTest::newRow("partner order actions") << Scenario(partnerOrderAction);
    QTest::newRow("scan import progress") << Scenario(importProgress);
}

// Whatever a page awaits, a shell closed over its dialog (sign-out, an expired
// session) takes the page and the dialog away cleanly: the waits end without touching
// what is gone (the sanitizers watch).
void TestShellClosesOverDialogs::closingTheShellOverADialog()
{
    // Takes this row's scenario; calling it builds the scene, opens the dialog and closes the
    // shell.
    QFETCH(Scenario, scenario);
    scenario();
}

TESSARO_TEST(TestShellClosesOverDialogs)
#include "tst_shell_closes_over_dialogs.moc"
