/*
 * Drives the partner-orders page inside a shell served by a fake HTTP server, then checks the
 * requests the server recorded, the session's partner-order fields, the table model's cells and
 * the notices shown. init builds a fresh fixture for every slot and gives it canned replies for
 * the partner, pending-partner, outgoing and incoming lists. openPage then reaches the page by
 * navigation and waits for its first load to settle. openDetails, openCreate and loadSettled read
 * the shell and page that openPage stores, so each slot calls openPage (or opens the shell itself)
 * first. The anonymous-namespace helpers build the JSON rows the server returns and reduce
 * recorded requests to "METHOD /suffix" strings. cleanup drops the page pointer and then the
 * fixture, so the next slot starts from an unopened shell.
 */
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include "features/partner_orders/create_request_dialog.h"
#include "features/partner_orders/partner_network_view.h"
#include "features/partner_orders/partner_orders_page.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/partner_orders/request_details_dialog.h"
#include "features/partner_orders/request_table_model.h"
#include "shared/session/page_index.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/suggestion_popup.h"
#include "support/log_capture.h"
#include "support/replies_settled.h"
#include "support/scoped_time_zone.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// Every list and action endpoint hangs off this base. b2bCalls strips it, so a GET of the full
// partners path is recorded as "GET /partners".
const QString ordersBase = QStringLiteral("/purchases/b2b-orders");
const QString partnersPath = ordersBase + "/partners";
const QString pendingPath = ordersBase + "/partners/pending";
const QString outgoingPath = ordersBase + "/outgoing";
const QString incomingPath = ordersBase + "/incoming";

// One row of the partners list, with the id stored as a double. The connection id defaults to 500,
// which is why the block and disconnect rows in partnerCalls_data expect "/500/block" and "/500"
// rather than the partner id 9. Passing QJsonValue() gives a row with a null connection id, as
// partnerWithoutIdsDoesNothing needs.
QJsonObject partner(qint64 id, const QString &name, const QString &code, const QJsonValue &connectionId = 500)
{
    return {{"id", double(id)}, {"name", name}, {"code", code}, {"connectionId", connectionId}};
}

// The id is a QJsonValue so a test can pass a non-numeric id, such as the path-like string in
// partnerWithoutIdsDoesNothing. The retailer's name and code are what the network view's labels
// show for the row.
QJsonObject pendingRequest(const QJsonValue &id, const QString &name, const QString &code)
{
    return {{"id", id}, {"retailer", QJsonObject{{"name", name}, {"code", code}}}};
}

QJsonObject request(const QJsonValue &id, const QString &number, const QString &status,
                    const QJsonArray &items = {
                        QJsonObject{{"id", 1}, {"medicineName", "Dolo 650"}, {"requestedQty", 10}},
                        QJsonObject{{"id", 2}, {"medicineName", "Azee"}, {"requestedQty", 4}}})
{
    return {{"id", id},
            {"requestNumber", number},
            {"status", status},
            {"requestedAt", "2026-12-14T09:30:00.000Z"},
            {"supplier", QJsonObject{{"name", "Apex Pharma"}}},
            {"retailer", QJsonObject{{"name", "Rao Medicals"}}},
            {"items", items}};
}

// Presses Approve and, where a line is left unmapped, answers the question with yes.
void approveAnyway(RequestDetailsDialog *dialog)
{
    QTest::mouseClick(dialog->button(b2b::RequestAction::Approve), Qt::LeftButton);
    // The question dialog appears only when some line has no mapping. When it is absent, the
    // Approve click has already started the approval and nothing more is needed.
    auto *ask = dialog->findChild<QDialog *>("unmappedItemsDialog");
    if (ask && ask->isVisible()) {
        press(ask, "unmappedApproveButton");
        // The approval goes once the question has closed.
        QVERIFY(waitUntil([&] { return dialog->isBusy(); }));
    }
}

// Keeps only the requests under the orders base, in the order they were recorded. For example, a
// GET of api(ordersBase) + "/partners/pending" becomes "GET /partners/pending". Calls elsewhere,
// such as medicines or lookups, are dropped, so comparisons see only this feature's traffic.
QStringList b2bCalls(const RecordedRequests &requests)
{
    QStringList calls;
    for (const RecordedRequest &request : requests) {
        if (request.path.startsWith(api(ordersBase)))
            calls << QString::fromLatin1(request.method) + " " + request.path.mid(api(ordersBase).size());
    }
    return calls;
}

// Builds a 200 reply whose body has success set to true, then merges in the keys of extra. Because
// insert replaces existing keys, an extra "success" key overrides the default.
FakeReply ok(const QJsonObject &extra = {})
{
    QJsonObject body{{"success", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        body.insert(it.key(), it.value());
    return FakeReply::json(200, body);
}

// The shell a test opens, shown until the server has stopped.
struct PartnerOrdersParts : ShellParts
{
    // Null until openPage, or a test that opens the shell itself, fills it. Because it lives in
    // the fixture's parts, resetting _fixture destroys it together with the server.
    std::unique_ptr<ShellScreen> shell;
};

} // namespace

// Each private slot is one QtTest case, and each _data slot supplies the rows for the slot of the
// same name. Every case runs between its own init and cleanup.
class TestPartnerOrdersPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstDisplayLoadsInOrder();
    void networkPanelLoadsIncomingToo();
    void unsuccessfulListIsKeptAndLoadGoesOn();
    void failureEndsTheLoad_data();
    void failureEndsTheLoad();
    void olderReplyNeverReplacesNewerList();
    void tableShowsTheCells();
    void emptyListShowsThePlaceholder();

    void createPostsTheRequest();
    void createWalksTheLinesBeforeSubmit();
    void createSendsNothingWithoutPartnerOrName();
    void createRefusesAQuantityItMayNotSend_data();
    void createRefusesAQuantityItMayNotSend();
    void createSendsTheTypedQuantityExactly_data();
    void createSendsTheTypedQuantityExactly();
    void createFailureKeepsDialogAndKey();
    void createDialogStaysWhileSending();
    void lowStockOpensTheDialog();
    void noLowStockSaysSo();

    void partnerCalls_data();
    void partnerCalls();
    void connectWithBlanksSendsNothing();
    void partnerWithoutIdsDoesNothing();

    void approveSendsTheEditedQuantities();
    void approveRefusesNegativeQuantities();
    void mappingSearchOffersEachMedicineOnce();
    void approvingWithAnUnmappedLineAsksFirst();
    void invoiceSendsTheBranch_data();
    void invoiceSendsTheBranch();
    void failedActionKeepsEdits();
    void failedConfirmReceiptSaysSo();
    void requestWithoutIdsOpensWithCloseAlone();
    void retailerSeesMappedNames();
    void outsideClickWaitsForTheAnswer();

    void everyControlHasAName();
    void screenshots();

private:
    PartnerOrdersPage *openPage();
    // Polls the session's b2bLoading flag until it is false. It reads _fixture->shell, so it needs
    // a shell that is already open. It returns false when waitUntil gives up.
    bool loadSettled()
    {
        return waitUntil([&] { return !_fixture->shell->session().partnerOrders().fields().b2bLoading; });
    }
    // Sets the session panel before showing the request, because the panel decides which actions
    // the dialog offers. On panel 1, a pending request gets Close, Reject Order and Approve. On
    // panel 0, an approved request gets Close alone. The page method is called directly instead of
    // clicking a table row.
    RequestDetailsDialog *openDetails(int panel, const QJsonObject &request);
    CreateRequestDialog *openCreate();
    // The create dialog of the open page with one line, "Dolo 650" asking for `typed`,
    // submitted; the posts before it cleared.
    CreateRequestDialog *submitTypedQuantity(const QString &typed);

    // Rebuilt by init for every slot, so the server's replies and recorded requests never carry
    // over between cases.
    std::unique_ptr<Served<PartnerOrdersParts>> _fixture;
    // Points into the shell, which owns the page. cleanup nulls it before the fixture, and the
    // shell with it, is destroyed.
    PartnerOrdersPage *_page = nullptr;
};

// The replies are set before any shell opens, so the first load sees one partner, two pending
// requests (ids 31 and 32), two outgoing requests and one incoming request. Tests override single
// replies either before openPage or before a refresh.
void TestPartnerOrdersPage::init()
{
    _fixture = std::make_unique<Served<PartnerOrdersParts>>();
    FakeHttpServer &server = _fixture->server;
    server.setReply("GET", api(partnersPath), dataReply(QJsonArray{partner(9, "Apex Pharma", "DIST-9")}));
    server.setReply("GET", api(pendingPath),
                    dataReply(QJsonArray{pendingRequest(31, "City Chemist", "PH-31"),
                                         pendingRequest(32, "Care Plus", "PH-32")}));
    server.setReply(
        "GET", api(outgoingPath),
        dataReply(QJsonArray{request(101, "REQ-101", "PENDING"), request(102, "REQ-102", "COMPLETED")}));
    server.setReply("GET", api(incomingPath), dataReply(QJsonArray{request(201, "REQ-201", "PENDING")}));
}

// _page is cleared first, so no pointer outlives the shell that _fixture.reset() destroys.
void TestPartnerOrdersPage::cleanup()
{
    _page = nullptr;
    _fixture.reset();
}

// Returns null if navigation does not land on a PartnerOrdersPage or if either wait times out, so
// QVERIFY(openPage()) fails the case. Outgoing is the last step of the first load, so once it has
// been asked the partners and pending steps are already done. loadSettled then waits for the reply
// to be applied.
PartnerOrdersPage *TestPartnerOrdersPage::openPage()
{
    _fixture->shell = _fixture->openShell();
    _fixture->shell->state().onNavItemTapped(shellpage::b2bOrders);
    _page = qobject_cast<PartnerOrdersPage *>(_fixture->shell->currentPage());
    // The waits run in order and short-circuit, so loadSettled runs only after the outgoing list
    // has been requested.
    if (!_page || !waitUntil([&] { return _fixture->count(outgoingPath) > 0; }) || !loadSettled())
        return nullptr;
    return _page;
}

void TestPartnerOrdersPage::firstDisplayLoadsInOrder()
{
    QVERIFY(openPage());
    // The first load runs step by step in this order. The field counts 1, 2 and 2 follow init's
    // replies.
    QCOMPARE(b2bCalls(_fixture->server.requests()),
             (QStringList{"GET /partners", "GET /partners/pending", "GET /outgoing"}));
    const PartnerOrdersFields &fields = _fixture->shell->session().partnerOrders().fields();
    QCOMPARE(fields.b2bPartners.size(), 1);
    QCOMPARE(fields.b2bPendingPartners.size(), 2);
    QCOMPARE(fields.b2bOutgoingRequests.size(), 2);
    QCOMPARE(_page->model()->rowCount(), 2);
    // The segment label counts the pending requests, two here. unsuccessfulListIsKeptAndLoadGoesOn
    // shows the count left out once that list is empty.
    QCOMPARE(_page->segment(2)->text(), QString("Partner Network (2)"));

    // A later visit shows what was loaded and asks nothing.
    _fixture->server.clearRequests();
    // Leaving for the dashboard and coming back must reuse the same page object and its loaded
    // lists.
    _fixture->shell->state().onNavItemTapped(shellpage::dashboard);
    _fixture->shell->state().onNavItemTapped(shellpage::b2bOrders);
    QCOMPARE(_fixture->shell->currentPage(), _page);
    // Waits until every reply has settled, so any request the return visit made would be recorded
    // before the empty comparison.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    QCOMPARE(b2bCalls(_fixture->server.requests()), QStringList{});
}

void TestPartnerOrdersPage::networkPanelLoadsIncomingToo()
{
    QVERIFY(openPage());
    _fixture->server.clearRequests();
    // Segment 2 is the partner network. It loads partners and pending as before, then the incoming
    // list in place of outgoing.
    QTest::mouseClick(_page->segment(2), Qt::LeftButton);
    QCOMPARE(_fixture->shell->session().partnerOrders().fields().b2bPanel, 2);
    QVERIFY(loadSettled());
    QVERIFY(waitUntil([&] { return _fixture->count(incomingPath) == 1; }));
    QVERIFY(loadSettled());
    QCOMPARE(b2bCalls(_fixture->server.requests()),
             (QStringList{"GET /partners", "GET /partners/pending", "GET /incoming"}));
    QVERIFY(_page->networkView()->isVisible());
    // The low-stock button belongs to the request panels, so it is hidden on the network panel.
    QVERIFY(!_page->lowStockButton()->isVisible());

    // Panel 1 shows the incoming list at once and loads it again.
    _fixture->server.setReply(
        "GET", api(incomingPath),
        FakeReply::json(200, QJsonObject{{"success", true}, {"data", QJsonArray{}}}).after(300));
    QTest::mouseClick(_page->segment(1), Qt::LeftButton);
    QVERIFY(_fixture->shell->session().partnerOrders().fields().b2bLoading);
    // The one row is the incoming request from the earlier load. The party column shows the
    // retailer on this panel, while panel 0 shows the supplier, as tableShowsTheCells checks.
    QCOMPARE(_page->model()->rowCount(), 1);
    QCOMPARE(_page->model()->index(0, RequestTableModel::PartyColumn).data().toString(),
             QString("Rao Medicals"));
    // The second incoming request is the reload. Once its empty list arrives, it replaces the
    // stored one.
    QVERIFY(waitUntil([&] { return _fixture->count(incomingPath) == 2; }));
    QVERIFY(waitUntil(
        [&] { return _fixture->shell->session().partnerOrders().fields().b2bIncomingRequests.isEmpty(); }));
}

void TestPartnerOrdersPage::unsuccessfulListIsKeptAndLoadGoesOn()
{
    QVERIFY(openPage());
    // A 200 with success false does not replace the partner list, so the one partner from the
    // first load stays. The load still goes on to the pending and outgoing steps.
    _fixture->server.setReply("GET", api(partnersPath),
                              FakeReply::json(200, QJsonObject{{"success", false}, {"data", QJsonArray{}}}));
    _fixture->server.setReply("GET", api(pendingPath), dataReply(QJsonArray{}));
    _fixture->server.clearRequests();
    QTest::mouseClick(_page->refreshButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _fixture->count(outgoingPath) == 1; }));
    QVERIFY(loadSettled());
    const PartnerOrdersFields &fields = _fixture->shell->session().partnerOrders().fields();
    QCOMPARE(fields.b2bPartners.size(), 1);
    // The empty pending list does replace the old one. With zero pending requests, the segment
    // label loses its count.
    QCOMPARE(fields.b2bPendingPartners.size(), 0);
    QCOMPARE(_page->segment(2)->text(), QString("Partner Network"));
}

void TestPartnerOrdersPage::failureEndsTheLoad_data()
{
    // Three ways the pending step can fail: an HTTP error status, data that is not an array, and a
    // dropped connection.
    QTest::addColumn<FakeReply>("pendingReply");
    QTest::newRow("error status") << FakeReply::json(500, QJsonObject{{"message", "boom"}});
    QTest::newRow("data that is no list")
        << FakeReply::json(200, QJsonObject{{"success", true}, {"data", QJsonObject{{"rows", 1}}}});
    QTest::newRow("no answer") << FakeReply::drop();
}

// After openPage, the pending and outgoing lists hold two each. The refresh first replaces
// partners with an empty list and then fails at pending. So partners drop to 0 while pending and
// outgoing keep their 2.
void TestPartnerOrdersPage::failureEndsTheLoad()
{
    QFETCH(FakeReply, pendingReply);
    QVERIFY(openPage());
    // Captures the log before the refresh starts, so the line written on failure is caught.
    LogCapture log;
    _fixture->server.setReply("GET", api(pendingPath), pendingReply);
    _fixture->server.setReply("GET", api(partnersPath), dataReply(QJsonArray{}));
    _fixture->server.clearRequests();
    QTest::mouseClick(_page->refreshButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return log.hasLineStartingWith("Error loading B2B data: "); }));
    QVERIFY(loadSettled());
    // The load stops at the failed step (a dropped connection may be tried twice by
    // the network layer): the request list is never asked for.
    const QStringList calls = b2bCalls(_fixture->server.requests());
    // Only the first two calls are compared, because a dropped connection may repeat the pending
    // request.
    QCOMPARE(calls.mid(0, 2), (QStringList{"GET /partners", "GET /partners/pending"}));
    QVERIFY(!calls.contains("GET /outgoing"));
    const PartnerOrdersFields &fields = _fixture->shell->session().partnerOrders().fields();
    // Steps before the failure are kept; the lists after it keep what they held.
    QCOMPARE(fields.b2bPartners.size(), 0);
    QCOMPARE(fields.b2bPendingPartners.size(), 2);
    QCOMPARE(fields.b2bOutgoingRequests.size(), 2);
    // The failure is reported only in the log: no notice is shown.
    QVERIFY(drainNotices(_fixture->shell.get()).isEmpty());
}

void TestPartnerOrdersPage::olderReplyNeverReplacesNewerList()
{
    FakeHttpServer &server = _fixture->server;
    // The first load is answered only once the refresh's newer list is shown.
    const auto firstLoad = std::make_shared<FakeReplyGate>();
    server.enqueue("GET", api(outgoingPath),
                   FakeReply::json(200, QJsonObject{{"success", true},
                                                    {"data", QJsonArray{request(1, "OLD-1", "PENDING")}}})
                       .heldBy(firstLoad));
    server.enqueue("GET", api(outgoingPath),
                   dataReply(QJsonArray{request(2, "NEW-2", "PENDING"), request(3, "NEW-3", "PENDING")}));
    _fixture->shell = _fixture->openShell();
    _fixture->shell->state().onNavItemTapped(shellpage::b2bOrders);
    _page = qobject_cast<PartnerOrdersPage *>(_fixture->shell->currentPage());
    QVERIFY(_page);
    // The click must come after the first load has reached the outgoing step, so that both
    // outgoing requests are in flight together.
    QVERIFY(waitUntil([&] { return _fixture->count(outgoingPath) == 1; }));
    QTest::mouseClick(_page->refreshButton(), Qt::LeftButton);
    const PartnerOrdersFields &fields = _fixture->shell->session().partnerOrders().fields();
    // The refresh's two-row list is stored while the held first load is still waiting.
    QVERIFY(waitUntil([&] { return fields.b2bOutgoingRequests.size() == 2; }));
    // The first load still runs: the spinner stays.
    QVERIFY(fields.b2bLoading);
    QVERIFY(_page->spinner()->isVisible());
    firstLoad->open();
    // Zero delayed replies means the held old list has now been delivered. The checks below show
    // it was discarded: still two rows, with the newer request first.
    QVERIFY(waitUntil([&] { return server.delayedReplies() == 0; }));
    QVERIFY(loadSettled());
    QCOMPARE(fields.b2bOutgoingRequests.size(), 2);
    QCOMPARE(_page->model()->index(0, 0).data().toString(), QString("NEW-2"));
}

// The columns are request number, party, request date as day-month-year in the local time zone,
// status, a dash and the action text. The second row has no number and no supplier, so its number
// cell is empty and its party cell shows the "Supplier" fallback. Its timestamp is just before UTC
// midnight, so in the set zone it falls on the next calendar day.
void TestPartnerOrdersPage::tableShowsTheCells()
{
    // The dates are the store's days in India: 23:59 UTC on the 1st is the 2nd there.
    const ScopedTimeZone india("Asia/Kolkata");
    _fixture->server.setReply(
        "GET", api(outgoingPath),
        dataReply(QJsonArray{
            request(101, "REQ-101", "COMPLETED"),
            QJsonObject{{"id", 102}, {"status", "DELIVERED"}, {"requestedAt", "2026-12-01T23:59:59Z"}}}));
    QVERIFY(openPage());
    RequestTableModel *model = _page->model();
    auto cells = [&](int row) {
        QStringList texts;
        for (int c = 0; c < RequestTableModel::ColumnCount; ++c)
            texts << model->index(row, c).data().toString();
        return texts;
    };
    QCOMPARE(cells(0),
             (QStringList{"REQ-101", "Apex Pharma", "14-12-2026", "COMPLETED", "-", "View Details"}));
    QCOMPARE(cells(1), (QStringList{"", "Supplier", "02-12-2026", "DELIVERED", "-", "View Details"}));
    // CompletedRole is true for the COMPLETED row and false for the DELIVERED one. Only COMPLETED
    // counts as done here.
    QVERIFY(model->index(0, RequestTableModel::StatusColumn).data(RequestTableModel::CompletedRole).toBool());
    QVERIFY(
        !model->index(1, RequestTableModel::StatusColumn).data(RequestTableModel::CompletedRole).toBool());
    // The action cell's accessible text joins the label and the request number, so a screen reader
    // can tell the rows apart.
    QCOMPARE(model->index(0, RequestTableModel::ActionColumn).data(Qt::AccessibleTextRole).toString(),
             QString("View Details, REQ-101"));
    // No widget per row: the table paints its cells.
    QCOMPARE(_page->table()->indexWidget(model->index(0, RequestTableModel::ActionColumn)), nullptr);
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("Request Number"));

    // A click on "View Details" opens the request.
    QTableView *table = _page->table();
    // Clicks the centre of the action cell in the viewport, as a user would, rather than calling a
    // slot.
    const QRect cell = table->visualRect(model->index(0, RequestTableModel::ActionColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    auto *dialog =
        qobject_cast<RequestDetailsDialog *>(waitForDialog(_fixture->shell.get(), "requestDetailsDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString("Order Request Details: REQ-101"));
    // A completed outgoing request offers only one action button.
    QCOMPARE(dialog->actionButtons().size(), 1);
}

void TestPartnerOrdersPage::emptyListShowsThePlaceholder()
{
    _fixture->server.setReply("GET", api(outgoingPath), dataReply(QJsonArray{}));
    QVERIFY(openPage());
    // With an empty outgoing list, the placeholder is shown and the table is hidden.
    QVERIFY(_page->emptyState()->isVisible());
    QVERIFY(!_page->table()->isVisible());
}

// Returns null if no dialog with this object name appears or it is not a CreateRequestDialog, so
// callers QVERIFY the result.
CreateRequestDialog *TestPartnerOrdersPage::openCreate()
{
    QTest::mouseClick(_page->newRequestButton(), Qt::LeftButton);
    return qobject_cast<CreateRequestDialog *>(waitForDialog(_fixture->shell.get(), "createRequestDialog"));
}

// The POST reply is set to success, so any quantity the dialog accepts gets through. The typed
// text replaces the default quantity because the field is selected first. Earlier notices and
// recorded requests are cleared, so the caller sees only what this one submit produced.
CreateRequestDialog *TestPartnerOrdersPage::submitTypedQuantity(const QString &typed)
{
    _fixture->server.setReply("POST", api(ordersBase), ok());
    CreateRequestDialog *dialog = openCreate();
    if (!dialog)
        return nullptr;
    auto *name = dialog->findChild<QLineEdit *>("lineName0");
    auto *quantity = dialog->findChild<QLineEdit *>("lineQty0");
    QTest::keyClicks(name, "Dolo 650");
    quantity->selectAll();
    // Key by key with its text, which also types digits of other scripts.
    for (const QChar character : typed)
        QTest::sendKeyEvent(QTest::Click, quantity, Qt::Key_unknown, QString(character), Qt::NoModifier);
    drainNotices(_fixture->shell.get());
    _fixture->server.clearRequests();
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    return dialog;
}

// The lines stand under the distributor and come next in the Tab order, before Submit;
// Add Item puts the keys in the new line.
void TestPartnerOrdersPage::createWalksTheLinesBeforeSubmit()
{
    // Before focus and Tab presses behave as they do for a user, the dialog must be the active
    // window.
    QVERIFY(openPage());
    CreateRequestDialog *dialog = openCreate();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QVERIFY(waitUntil([&] { return QApplication::activeWindow() == dialog; }));
    auto field = [&](const QString &name) { return dialog->findChild<QLineEdit *>(name); };
    dialog->addItemButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog->addItemButton(), Qt::Key_Return);
    QVERIFY(field("lineName1"));
    QVERIFY(waitUntil([&] { return QApplication::focusWidget() == field("lineName1"); }));
    // The new rows show on the next turn of the event loop.
    QVERIFY(waitUntil([&] { return field("lineName1")->isVisible(); }));
    QStringList order;
    // The walk starts on the partner combo, so the combo itself is not in the recorded order.
    dialog->partnerChoice()->setFocus(Qt::TabFocusReason);
    QVERIFY(waitUntil([&] { return QApplication::focusWidget() == dialog->partnerChoice(); }));
    // Capped at 20 presses, so a broken tab chain fails the comparison instead of looping forever.
    // Each press records the name of the widget that now has focus, stopping at Submit.
    for (int steps = 0; steps < 20 && QApplication::focusWidget() != dialog->submitButton(); ++steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    const QStringList expected{"lineName0",    "lineQty0",           "removeLine0",   "lineName1",
                               "lineQty1",     "removeLine1",        "addItemButton", "remarksField",
                               "cancelButton", "submitRequestButton"};
    QCOMPARE(order.join(' '), expected.join(' '));
}

void TestPartnerOrdersPage::createPostsTheRequest()
{
    QVERIFY(openPage());
    _fixture->server.setReply("POST", api(ordersBase), ok());
    CreateRequestDialog *dialog = openCreate();
    QVERIFY(dialog);
    // Partners were already loaded by the page, so the loading label is hidden and the first
    // partner is chosen.
    QVERIFY(!dialog->partnersLoading()->isVisible());
    QCOMPARE(dialog->partnerChoice()->currentText(), QString("Apex Pharma (DIST-9)"));
    auto field = [&](const QString &name) { return dialog->findChild<QLineEdit *>(name); };
    QCOMPARE(field("lineQty0")->text(), QString("10.0"));
    QTest::keyClicks(field("lineName0"), "Dolo 650");
    QTest::mouseClick(dialog->addItemButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return field("lineName1") != nullptr; }));
    QTest::keyClicks(field("lineName1"), "  ");
    field("lineQty1")->selectAll();
    QTest::keyClick(field("lineQty1"), Qt::Key_Backspace);
    QTest::mouseClick(dialog->addItemButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return field("lineName2") != nullptr; }));
    QTest::keyClicks(dialog->remarksField(), "  Before Friday  ");
    _fixture->server.clearRequests();
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);

    // A reload of the page may still be on its way; wait for the post itself.
    QVERIFY(waitUntil([&] { return !_fixture->server.requestsTo("POST", api(ordersBase)).isEmpty(); }));
    const RecordedRequest posted = _fixture->server.requestsTo("POST", api(ordersBase)).first();
    const QJsonObject body = posted.json().toObject();
    // The supplier id 9 comes from the default partner. The remarks are sent trimmed.
    QCOMPARE(body.value("supplierTenantId").toInteger(), 9);
    QCOMPARE(body.value("remarks").toString(), QString("Before Friday"));
    QCOMPARE(body.value("items").toArray(),
             (QJsonArray{QJsonObject{{"medicineName", "Dolo 650"}, {"requestedQty", 10.0}},
                         QJsonObject{{"medicineName", "  "}, {"requestedQty", 1.0}}}));
    // The idempotency key must parse as a UUID of the random kind, version 4.
    QVERIFY(!QUuid(body.value("idempotencyKey").toString()).isNull());
    QCOMPARE(QUuid(body.value("idempotencyKey").toString()).version(), QUuid::Random);

    // After success, the outgoing list reloads once, the dialog closes or is gone, and exactly one
    // success notice is shown.
    QVERIFY(waitUntil([&] { return _fixture->count(outgoingPath) == 1; }));
    QVERIFY(_fixture->shell->findChild<CreateRequestDialog *>() == nullptr
            || !_fixture->shell->findChild<CreateRequestDialog *>()->isVisible());
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, QString("Purchase request sent successfully!"));
    QCOMPARE(notices.first().kind, NoticeKind::Success);
}

void TestPartnerOrdersPage::createRefusesAQuantityItMayNotSend_data()
{
    // The negative row expects the shared negative-quantity text. Every other row is text that is
    // not plain ASCII digits, such as a thousands separator, exponents, hexadecimal, a decimal
    // comma or digits of another script. Each gets a notice that quotes the text as it was typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("notice");
    QTest::newRow("negative") << "-5" << b2b::negativeRequestText;
    // The field keeps showing what was typed, so the request may not ask for 1 in its place.
    QTest::newRow("no figure") << "1,500"
                               << "Qty must be a number: \"1,500\" is not one.";
    QTest::newRow("an exponent") << "1.5e1"
                                 << "Qty must be a number: \"1.5e1\" is not one.";
    QTest::newRow("a capital exponent") << "1E2"
                                        << "Qty must be a number: \"1E2\" is not one.";
    QTest::newRow("hexadecimal") << "0x10"
                                 << "Qty must be a number: \"0x10\" is not one.";
    QTest::newRow("a decimal comma") << "12,5"
                                     << "Qty must be a number: \"12,5\" is not one.";
    QTest::newRow("Devanagari digits") << "\u0967\u0968"
                                       << "Qty must be a number: \"\u0967\u0968\" is not one.";
}

void TestPartnerOrdersPage::createRefusesAQuantityItMayNotSend()
{
    QFETCH(QString, typed);
    QFETCH(QString, notice);
    QVERIFY(openPage());
    CreateRequestDialog *dialog = submitTypedQuantity(typed);
    QVERIFY(dialog);
    auto field = [&](const QString &name) { return dialog->findChild<QLineEdit *>(name); };
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, notice);
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    QVERIFY(dialog->isVisible());
    // A refused quantity sends nothing and leaves the dialog open.
    QVERIFY(_fixture->server.requestsTo("POST", api(ordersBase)).isEmpty());

    // The same dialog then takes a valid "15.0" and posts 15, so a refusal leaves the dialog
    // usable.
    field("lineQty0")->selectAll();
    QTest::keyClicks(field("lineQty0"), "15.0");
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !_fixture->server.requestsTo("POST", api(ordersBase)).isEmpty(); }));
    const QJsonObject body = _fixture->server.requestsTo("POST", api(ordersBase)).first().json().toObject();
    QCOMPARE(body.value("items").toArray().first().toObject().value("requestedQty").toDouble(), 15.0);
}

void TestPartnerOrdersPage::createSendsTheTypedQuantityExactly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    // Requests are for whole units; fractions and longer figures are refused before this.
    QTest::newRow("a million") << "1000000" << QByteArray("1000000");
    QTest::newRow("a trailing zero") << "30.0" << QByteArray("30");
    QTest::newRow("fifteen digits") << "999999999999999" << QByteArray("999999999999999");
}

// The quantity goes as the decimal typed, byte for byte, never through a double or as
// an exponent.
void TestPartnerOrdersPage::createSendsTheTypedQuantityExactly()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QVERIFY(openPage());
    QVERIFY(submitTypedQuantity(typed));
    QVERIFY(waitUntil([&] { return !_fixture->server.requestsTo("POST", api(ordersBase)).isEmpty(); }));
    const RecordedRequest posted = _fixture->server.requestsTo("POST", api(ordersBase)).first();
    // The whole body is compared as bytes. The keys are in alphabetical order, the remarks are an
    // empty string when none was typed, and the supplier id 9 is the default partner. The key in
    // the body must equal the idempotency-key header.
    QCOMPARE(posted.body, R"({"idempotencyKey":")" + posted.header("idempotency-key")
                              + R"(","items":[{"medicineName":"Dolo 650","requestedQty":)" + sent
                              + R"(}],"remarks":"","supplierTenantId":9})");
}

void TestPartnerOrdersPage::createSendsNothingWithoutPartnerOrName()
{
    // The first load gets no partners, so the dialog opens with none and asks for them itself.
    _fixture->server.setReply("GET", api(partnersPath), dataReply(QJsonArray{}));
    QVERIFY(openPage());
    _fixture->server.setReply("POST", api(ordersBase), ok());
    // The gate holds the partners reply the dialog asks for, so the "Loading partners..." label
    // can be checked before the list arrives.
    const auto partners = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply("GET", api(partnersPath),
                              dataReply(QJsonArray{partner(9, "Apex Pharma", "DIST-9")}).heldBy(partners));
    CreateRequestDialog *dialog = openCreate();
    QVERIFY(dialog);
    // No partners yet: the dialog asks for them and says so.
    QVERIFY(dialog->partnersLoading()->isVisible());
    QCOMPARE(dialog->partnersLoading()->text(), QString("Loading partners..."));
    partners->open();
    QTest::keyClicks(dialog->findChild<QLineEdit *>("lineName0"), "Dolo 650");
    // This submit has a named line but no partner yet, and it sends nothing.
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return dialog->partnerChoice()->isVisible(); }));
    // Opened while the list was empty: no partner chosen until the user picks one.
    QCOMPARE(dialog->partnerChoice()->currentIndex(), -1);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    QCOMPARE(_fixture->server.requestsTo("POST", api(ordersBase)).size(), 0);

    // A partner but only unnamed lines: still nothing.
    dialog->partnerChoice()->setCurrentIndex(0);
    emit dialog->partnerChoice()->activated(0);
    QCOMPARE(dialog->chosenPartner(), std::optional<qint64>(9));
    // With a partner chosen but the only line's name cleared to empty, there is still no line to
    // send.
    QLineEdit *name = dialog->findChild<QLineEdit *>("lineName0");
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    QCOMPARE(_fixture->server.requestsTo("POST", api(ordersBase)).size(), 0);
    // No send was started, so the dialog is not busy.
    QVERIFY(!dialog->isBusy());
}

void TestPartnerOrdersPage::createFailureKeepsDialogAndKey()
{
    QVERIFY(openPage());
    // The POST reply stays 422 for the whole case, so every submit below is refused.
    _fixture->server.setReply("POST", api(ordersBase),
                              FakeReply::json(422, QJsonObject{{"message", "Partner blocked"}}));
    CreateRequestDialog *dialog = openCreate();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->findChild<QLineEdit *>("lineName0"), "Dolo 650");
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    // While the post runs, the dialog is busy and Cancel is disabled.
    QVERIFY(dialog->isBusy());
    QVERIFY(!dialog->cancelButton()->isEnabled());
    QVERIFY(waitUntil([&] { return !dialog->isBusy(); }));
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->submitButton()->isEnabled());
    QCOMPARE(dialog->findChild<QLineEdit *>("lineName0")->text(), QString("Dolo 650"));
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(notices.size(), 1);
    // The notice starts with "Failed to submit: " and carries the server's message.
    QVERIFY2(notices.first().text.startsWith("Failed to submit: "), qPrintable(notices.first().text));
    QVERIFY(notices.first().text.contains("Partner blocked"));
    QCOMPARE(notices.first().kind, NoticeKind::Error);

    // Refused, nothing was booked: the retry is a new request, its key in the header too.
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _fixture->server.requestsTo("POST", api(ordersBase)).size() == 2; }));
    const RecordedRequests posts = _fixture->server.requestsTo("POST", api(ordersBase));
    const QString key = posts.at(1).json().toObject().value("idempotencyKey").toString();
    QVERIFY(posts.at(0).json().toObject().value("idempotencyKey").toString() != key);
    QCOMPARE(QString::fromLatin1(posts.at(1).header("idempotency-key")), key);
    QCOMPARE(dialog->idempotencyKey(), key);
    QVERIFY(waitUntil([&] { return !dialog->isBusy(); }));

    // Refused, it is settled: a new dialog is a new request.
    dialog->reject();
    // A new dialog starts with an empty key. Its key is made at submit and differs from the old
    // dialog's.
    CreateRequestDialog *next = openCreate();
    QVERIFY(next);
    QVERIFY(next->idempotencyKey().isEmpty());
    QTest::keyClicks(next->findChild<QLineEdit *>("lineName0"), "Dolo 650");
    QTest::mouseClick(next->submitButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _fixture->server.requestsTo("POST", api(ordersBase)).size() == 3; }));
    const QString nextKey = _fixture->server.requestsTo("POST", api(ordersBase))
                                .at(2)
                                .json()
                                .toObject()
                                .value("idempotencyKey")
                                .toString();
    QVERIFY(nextKey != key);
    QCOMPARE(QUuid(nextKey).version(), QUuid::Random);
    QVERIFY(waitUntil([&] { return !next->isBusy(); }));
}

void TestPartnerOrdersPage::createDialogStaysWhileSending()
{
    QVERIFY(openPage());
    // The success reply is delayed by 300 ms, so the close attempts below happen while the post is
    // still running.
    _fixture->server.setReply("POST", api(ordersBase), ok().after(300));
    CreateRequestDialog *dialog = openCreate();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->findChild<QLineEdit *>("lineName0"), "Dolo 650");
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    // Cleared after the submit, so the outgoing count below counts only the reload that follows
    // success.
    _fixture->server.clearRequests();
    // ×, Escape and a click outside while the call runs leave it open: its outcome
    // needs it.
    QPointer<CreateRequestDialog> shown(dialog);
    dialog->close();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::mouseClick(_page, Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QVERIFY(waitUntil([&] { return _fixture->count(outgoingPath) == 1; }));
    QVERIFY(waitUntil([&] { return !shown || !shown->isVisible(); }));
    QCOMPARE(noticeTexts(drainNotices(_fixture->shell.get())),
             QStringList{"Purchase request sent successfully!"});
    // The click outside reached neither the page nor the shell in a way that closed it.
    QVERIFY(_fixture->shell->isVisible());
}

void TestPartnerOrdersPage::lowStockOpensTheDialog()
{
    QVERIFY(openPage());
    // The shared medicine list may already be loaded by the shell, so it is refreshed only when it
    // is empty.
    MedicineListNotifier &list = _fixture->container().read(medicineListProvider);
    if (list.state().items.isEmpty())
        list.refresh();
    QVERIFY(waitUntil([&] { return list.state().items.size() == 2; }));
    QTest::mouseClick(_page->lowStockButton(), Qt::LeftButton);
    auto *dialog =
        qobject_cast<CreateRequestDialog *>(waitForDialog(_fixture->shell.get(), "createRequestDialog"));
    QVERIFY(dialog);
    // The fixture's medicines hold 10 each, at their reorder level of 10.
    QCOMPARE(dialog->lines().size(), 2);
    QCOMPARE(dialog->lines().first(),
             (QJsonObject{{"medicineId", 1}, {"medicineName", "Azee"}, {"requestedQty", 10.0}}));
    QCOMPARE(dialog->findChild<QLineEdit *>("lineName1")->text(), QString("Dolo 650"));
}

void TestPartnerOrdersPage::noLowStockSaysSo()
{
    // A single medicine with stock 500, far above its reorder level of 10, so nothing is low.
    QJsonArray rows;
    rows.append(QJsonObject{{"id", 1}, {"medicineName", "Azee"}, {"stockQty", 500}, {"reorderLevel", 10}});
    _fixture->server.setReply(
        "GET", api("/medicines"),
        FakeReply::json(200, QJsonObject{{"data", rows}, {"meta", QJsonObject{{"total", 1}}}}));
    QVERIFY(openPage());
    MedicineListNotifier &list = _fixture->container().read(medicineListProvider);
    list.refresh();
    QVERIFY(waitUntil([&] { return !list.state().isLoading && list.state().items.size() == 1; }));
    // Notices left over from the load are cleared, so the only one left is the low-stock message.
    drainNotices(_fixture->shell.get());
    QTest::mouseClick(_page->lowStockButton(), Qt::LeftButton);
    QCOMPARE(noticeTexts(drainNotices(_fixture->shell.get())),
             QStringList{"No low stock medicines identified."});
    // No create dialog is opened when there is nothing to restock.
    QCOMPARE(_fixture->shell->findChild<CreateRequestDialog *>(), nullptr);
}

void TestPartnerOrdersPage::partnerCalls_data()
{
    // The kind column holds the NoticeKind as an int. The reloads column says whether the incoming
    // list must be asked for again after the action.
    QTest::addColumn<QString>("button"); // object name, or "connect"
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("sent");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("reloads");

    struct Call
    {
        const char *name;
        const char *button;
        QByteArray method;
        QString path;
        QJsonValue sent;
        QString success;
        NoticeKind successKind;
        QString fallback;
        QString error;
    };
    // Accept on pending row 1 targets id 32 and decline on row 0 targets id 31, both from init's
    // replies. Block and disconnect use the connection id 500, not the partner id. Only block
    // reports its success as a Warning.
    const QList<Call> calls{
        {"connect", "connect", "POST", partnersPath + "/connect", QJsonObject{{"code", "DIST-77"}},
         "Connection request sent successfully!", NoticeKind::Success, "Failed to send request",
         "Error sending connection request"},
        {"accept", "acceptPartner1", "PUT", partnersPath + "/32/respond", QJsonObject{{"status", "APPROVED"}},
         "Connection request accepted!", NoticeKind::Success, "Failed to update request",
         "Error responding to connection request"},
        {"decline", "declinePartner0", "PUT", partnersPath + "/31/respond",
         QJsonObject{{"status", "REJECTED"}}, "Connection request declined!", NoticeKind::Success,
         "Failed to update request", "Error responding to connection request"},
        {"block", "blockPartner0", "POST", partnersPath + "/500/block", QJsonValue(),
         "Partner blocked successfully!", NoticeKind::Warning, "Failed to block partner",
         "Error blocking partner"},
        {"disconnect", "disconnectPartner0", "DELETE", partnersPath + "/500", QJsonValue(),
         "Partner disconnected successfully!", NoticeKind::Success, "Failed to disconnect",
         "Error disconnecting partner"},
    };
    // Every action is paired with six replies, giving thirty rows. Only the success row reloads
    // the list.
    for (const Call &call : calls) {
        auto row = [&](const char *ending) -> QTestData & {
            return QTest::newRow(qPrintable(QString("%1, %2").arg(call.name, ending)));
        };
        row("success") << call.button << call.method << call.path << call.sent << ok() << call.success
                       << int(call.successKind) << true;
        // A 200 that is not the call's own answer says nothing of what the server did:
        // told as not confirmed, in the server's words when it gave some.
        const QString unconfirmed =
            QStringLiteral(": the server may have done it. Check before trying again.");
        row("success false with message")
            << call.button << call.method << call.path << call.sent
            << FakeReply::json(200, QJsonObject{{"success", false}, {"message", "Not allowed"}})
            << QString::fromUtf8("Not confirmed (HTTP 200, the server said: \u201CNot allowed\u201D)")
                   + unconfirmed
            << int(NoticeKind::Error) << false;
        row("success false without message")
            << call.button << call.method << call.path << call.sent
            << FakeReply::json(200, QJsonObject{{"success", false}})
            << "Not confirmed (HTTP 200)" + unconfirmed << int(NoticeKind::Error) << false;
        // A 400 gives the action's own error text.
        row("failed") << call.button << call.method << call.path << call.sent
                      << FakeReply::json(400, QJsonObject{{"message", "down"}}) << call.error
                      << int(NoticeKind::Error) << false;
        // The server may have done it: never told as failed.
        row("no answer")
            << call.button << call.method << call.path << call.sent
            << FakeReply::json(500, QJsonObject{{"message", "down"}})
            << "Not confirmed (HTTP 500): the server may have done it. Check before trying again."
            << int(NoticeKind::Error) << false;
        row("no body") << call.button << call.method << call.path << call.sent << FakeReply::text(200, "")
                       << "Not confirmed (HTTP 200)" + unconfirmed << int(NoticeKind::Error) << false;
    }
}

void TestPartnerOrdersPage::partnerCalls()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonValue, sent);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    QFETCH(int, kind);
    QFETCH(bool, reloads);

    // Opens the network panel and waits for its load. Only then is the action's reply replaced and
    // the requests and notices cleared, so just the action's own traffic is checked.
    QVERIFY(openPage());
    QTest::mouseClick(_page->segment(2), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _fixture->count(incomingPath) == 1; }));
    QVERIFY(loadSettled());
    PartnerNetworkView *view = _page->networkView();
    QVERIFY(view->isVisible());
    _fixture->server.setReply(method, api(path), reply);
    _fixture->server.clearRequests();
    drainNotices(_fixture->shell.get());
    LogCapture log;
    if (button == "connect") {
        // The surrounding spaces are trimmed, so the body sends the bare code, and the field is
        // emptied before any answer comes back.
        QTest::keyClicks(view->codeField(), "  DIST-77 ");
        QTest::mouseClick(view->connectButton(), Qt::LeftButton);
        // Cleared at once, before any answer.
        QCOMPARE(view->codeField()->text(), QString());
    } else {
        press(view, button);
    }
    QVERIFY(waitUntil([&] { return !_fixture->server.requestsTo(method, api(path)).isEmpty(); }));
    const RecordedRequest call = _fixture->server.requestsTo(method, api(path)).first();
    // Rows with a null or undefined sent value expect a request with no body at all.
    if (sent.isUndefined() || sent.isNull())
        QVERIFY(call.body.isEmpty());
    else
        QCOMPARE(call.json(), sent);
    // Waits until the notice bar exists and is showing something, because the notice arrives only
    // after the reply.
    QVERIFY(waitUntil([&] {
        return NoticeBar::of(_fixture->shell.get())
               && NoticeBar::of(_fixture->shell.get())->isShowingNotice();
    }));
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text, notice);
    QCOMPARE(int(notices.first().kind), kind);
    // Success must reload the incoming list once. Any other outcome must leave the partners list
    // un-asked after everything settles.
    if (reloads)
        QVERIFY(waitUntil([&] { return _fixture->count(incomingPath) == 1; }));
    else {
        QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
        QCOMPARE(_fixture->count(partnersPath), 0);
    }
    // An error notice that does not start with "Failed" must also leave a log line starting with
    // "Error ".
    if (kind == int(NoticeKind::Error) && notice != "Not allowed" && !notice.startsWith("Failed"))
        QVERIFY(log.hasLineStartingWith("Error "));
}

void TestPartnerOrdersPage::connectWithBlanksSendsNothing()
{
    QVERIFY(openPage());
    QTest::mouseClick(_page->segment(2), Qt::LeftButton);
    QVERIFY(loadSettled());
    PartnerNetworkView *view = _page->networkView();
    _fixture->server.clearRequests();
    // A code made only of spaces is neither sent nor cleared from the field.
    QTest::keyClicks(view->codeField(), "   ");
    QTest::mouseClick(view->connectButton(), Qt::LeftButton);
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    QCOMPARE(view->codeField()->text(), QString("   "));
    QCOMPARE(b2bCalls(_fixture->server.requests()), QStringList{});
}

void TestPartnerOrdersPage::partnerWithoutIdsDoesNothing()
{
    // The partner has a null connection id. One pending request has a path-like string id and the
    // other has no retailer at all.
    _fixture->server.setReply("GET", api(partnersPath),
                              dataReply(QJsonArray{partner(9, "Apex Pharma", "DIST-9", QJsonValue())}));
    _fixture->server.setReply(
        "GET", api(pendingPath),
        dataReply(QJsonArray{pendingRequest("../9", "City Chemist", "PH-31"), QJsonObject{{"id", 40}}}));
    QVERIFY(openPage());
    QTest::mouseClick(_page->segment(2), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _fixture->count(incomingPath) == 1; }));
    QVERIFY(loadSettled());
    PartnerNetworkView *view = _page->networkView();
    _fixture->server.clearRequests();
    // Every action on row 0 is pressed, and none may send a request, because the ids they need are
    // missing or not numbers.
    for (const char *name : {"acceptPartner0", "declinePartner0", "blockPartner0", "disconnectPartner0"})
        press(view, name);
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    QCOMPARE(b2bCalls(_fixture->server.requests()), QStringList{});
    // A pending request without a retailer shows the fallbacks.
    QStringList texts;
    for (QLabel *label : view->findChildren<QLabel *>())
        texts << label->text();
    // The row with no retailer shows "Retailer" and "Code: -" as fallbacks.
    QVERIFY(texts.contains("Retailer"));
    QVERIFY(texts.contains("Code: -"));
}

RequestDetailsDialog *TestPartnerOrdersPage::openDetails(int panel, const QJsonObject &request)
{
    _fixture->shell->session().partnerOrders().setPanel(panel);
    _page->showB2BRequestDetailsDialog(request);
    return qobject_cast<RequestDetailsDialog *>(waitForDialog(_fixture->shell.get(), "requestDetailsDialog"));
}

void TestPartnerOrdersPage::approveSendsTheEditedQuantities()
{
    // The distributor's own list holds "dolo 650 " under another case and blanks.
    QJsonArray rows;
    rows.append(QJsonObject{{"id", 70}, {"medicineName", " DOLO 650 "}, {"stockQty", 50}});
    rows.append(QJsonObject{{"id", 71}, {"medicineName", "Azithral"}, {"stockQty", 50}});
    _fixture->server.setReply(
        "GET", api("/medicines"),
        FakeReply::json(200, QJsonObject{{"data", rows}, {"meta", QJsonObject{{"total", 2}}}}));
    QVERIFY(openPage());
    MedicineListNotifier &list = _fixture->container().read(medicineListProvider);
    list.refresh();
    QVERIFY(waitUntil([&] { return !list.state().isLoading && list.state().items.size() == 2; }));

    RequestDetailsDialog *dialog = openDetails(1, request(201, "REQ-201", "PENDING"));
    QVERIFY(dialog);
    QCOMPARE(dialog->approvedField(0)->text(), QString("10.0"));
    // Each approved field's accessible name includes its line's medicine name.
    QCOMPARE(dialog->approvedField(0)->accessibleName(), QString("Approved quantity, Dolo 650"));
    QCOMPARE(dialog->mappingField(0)->text(), QString(" DOLO 650 "));
    QCOMPARE(dialog->mappingField(1)->text(), QString());
    QCOMPARE(dialog->mappingField(1)->placeholderText(), QString("Map item..."));
    QStringList labels;
    for (QPushButton *button : dialog->actionButtons())
        labels << button->text();
    QCOMPARE(labels, (QStringList{"Close", "Reject Order", "Approve / Respond"}));

    // 10 to 6; a minus sign is not taken.
    dialog->approvedField(0)->selectAll();
    QTest::keyClicks(dialog->approvedField(0), "-6");
    QCOMPARE(dialog->approvedField(0)->text(), QString("6"));
    _fixture->server.setReply("PUT", api(ordersBase + "/201/respond"), ok());
    _fixture->server.clearRequests();
    QTest::mouseClick(dialog->button(b2b::RequestAction::Approve), Qt::LeftButton);
    // "Azee" has no medicine of the store: approved only once the clerk says so.
    press(waitForDialog(dialog, "unmappedItemsDialog"), "unmappedApproveButton");
    QVERIFY(waitUntil([&] { return _fixture->count(incomingPath) == 1; }));
    // The quantities go as typed and as the server sent them, byte for byte.
    QCOMPARE(_fixture->server.requestsTo("PUT", api(ordersBase + "/201/respond")).first().body,
             QByteArray(R"({"items":[{"approvedQty":6,"id":1},{"approvedQty":4,"id":2}],)"
                        R"("mappings":{"Dolo 650":70},"status":"PARTIALLY_APPROVED"})"));
    QVERIFY(_fixture->shell->findChild<RequestDetailsDialog *>() == nullptr
            || !_fixture->shell->findChild<RequestDetailsDialog *>()->isVisible());

    // Untouched: "APPROVED".
    RequestDetailsDialog *again = openDetails(1, request(201, "REQ-201", "PENDING"));
    QVERIFY(again);
    _fixture->server.clearRequests();
    QTest::mouseClick(again->button(b2b::RequestAction::Approve), Qt::LeftButton);
    press(waitForDialog(again, "unmappedItemsDialog"), "unmappedApproveButton");
    QVERIFY(waitUntil(
        [&] { return _fixture->server.requestsTo("PUT", api(ordersBase + "/201/respond")).size() == 1; }));
    QCOMPARE(_fixture->server.requestsTo("PUT", api(ordersBase + "/201/respond"))
                 .first()
                 .json()["status"]
                 .toString(),
             QString("APPROVED"));
}

// The mapping searches the store's whole list on the server, as the counters do: a
// medicine beyond the page the client holds is found by typing, each medicine once
// however many batches it has.
void TestPartnerOrdersPage::mappingSearchOffersEachMedicineOnce()
{
    QVERIFY(openPage());
    // Two batches share medicine id 80 and one row has id 81. The suggestions show two entries,
    // one per medicine id.
    const QJsonArray found{
        QJsonObject{{"id", 80}, {"batchId", 1}, {"medicineName", "Shelcal 500"}, {"stockQty", 20}},
        QJsonObject{{"id", 80}, {"batchId", 2}, {"medicineName", "Shelcal 500"}, {"stockQty", 5}},
        QJsonObject{{"id", 81}, {"batchId", 3}, {"medicineName", "Shelcal CT"}, {"stockQty", 0}}};
    // The handler answers the "shel" search with the three rows and any other search with an empty
    // list, so only the typed search can find them.
    _fixture->server.setHandler("GET", api("/medicines"), [found](const RecordedRequest &asked) {
        const QJsonArray rows = asked.queryValue("search") == "shel" ? found : QJsonArray();
        return FakeReply::json(200,
                               QJsonObject{{"data", rows}, {"meta", QJsonObject{{"total", rows.size()}}}});
    });
    RequestDetailsDialog *dialog = openDetails(1, request(201, "REQ-201", "PENDING"));
    QVERIFY(dialog);
    QLineEdit *field = dialog->mappingField(1);
    SuggestionPopup *list = dialog->mappingSuggestions(1);
    // The dialog is made the active window, so the field takes focus and key presses.
    QApplication::setActiveWindow(dialog);
    field->setFocus();
    // Whatever the line was mapped to from the list on hand is typed over.
    field->selectAll();
    QTest::keyClicks(field, "shel");
    QVERIFY(waitUntil([&] { return list->isOpen(); }));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QString("Shelcal 500"));
    QCOMPARE(list->item(1)->text(), QString("Shelcal CT"));
    // The arrow keys move the highlight only; Enter takes it.
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(field->text(), QString("shel"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), QString("Shelcal CT"));
    QVERIFY(!list->isOpen());

    _fixture->server.setReply("PUT", api(ordersBase + "/201/respond"), ok());
    approveAnyway(dialog);
    QVERIFY(waitUntil(
        [&] { return _fixture->server.requestsTo("PUT", api(ordersBase + "/201/respond")).size() == 1; }));
    const QJsonObject body =
        _fixture->server.requestsTo("PUT", api(ordersBase + "/201/respond")).first().json().toObject();
    QCOMPARE(body.value("mappings").toObject().value("Azee").toInt(), 81);
}

void TestPartnerOrdersPage::approvingWithAnUnmappedLineAsksFirst()
{
    QVERIFY(openPage());
    RequestDetailsDialog *dialog = openDetails(1, request(201, "REQ-201", "PENDING"));
    QVERIFY(dialog);
    // A mapping typed over is a mapping no more, whatever the list held.
    QApplication::setActiveWindow(dialog);
    // Typing over each mapping field, even with one letter, drops whatever mapping the field held.
    for (int line : {0, 1}) {
        dialog->mappingField(line)->setFocus();
        QTest::keyClicks(dialog->mappingField(line), "x");
    }
    _fixture->server.setReply("PUT", api(ordersBase + "/201/respond"), ok());
    _fixture->server.clearRequests();

    QTest::mouseClick(dialog->button(b2b::RequestAction::Approve), Qt::LeftButton);
    QDialog *ask = waitForDialog(dialog, "unmappedItemsDialog");
    QVERIFY(ask);
    QStringList texts;
    for (QLabel *label : ask->findChildren<QLabel *>())
        texts << label->text();
    // The question names both unmapped lines, in the text b2b::unmappedLinesQuestion builds.
    QVERIFY2(texts.contains(b2b::unmappedLinesQuestion({"Dolo 650", "Azee"})), qPrintable(texts.join(" | ")));
    // Enter takes the safe answer: back to the mapping, nothing sent.
    QTest::keyClick(ask->focusWidget() ? ask->focusWidget() : ask, Qt::Key_Return);
    // The question is destroyed, not just hidden, and the details dialog stays open.
    QVERIFY(waitUntil([&] { return !dialog->findChild<QDialog *>("unmappedItemsDialog"); }));
    QVERIFY(dialog->isVisible());

    // Asked again and approved: the one request sent is this one.
    QTest::mouseClick(dialog->button(b2b::RequestAction::Approve), Qt::LeftButton);
    // This time the question is answered yes. Exactly one PUT goes out, and its mappings is an
    // empty object.
    press(waitForDialog(dialog, "unmappedItemsDialog"), "unmappedApproveButton");
    QVERIFY(waitUntil(
        [&] { return _fixture->server.requestsTo("PUT", api(ordersBase + "/201/respond")).size() == 1; }));
    QCOMPARE(_fixture->server.requestsTo("PUT", api(ordersBase + "/201/respond"))
                 .first()
                 .json()["mappings"]
                 .toObject(),
             QJsonObject());
}

void TestPartnerOrdersPage::approveRefusesNegativeQuantities()
{
    QVERIFY(openPage());
    // A request made elsewhere carries a negative approved quantity.
    const QJsonArray items{
        QJsonObject{{"id", 1}, {"medicineName", "Dolo 650"}, {"requestedQty", 10}, {"approvedQty", -3}}};
    RequestDetailsDialog *dialog = openDetails(1, request(201, "REQ-201", "PENDING", items));
    QVERIFY(dialog);
    drainNotices(_fixture->shell.get());
    _fixture->server.clearRequests();
    // Approve sends nothing, shows an error notice, and leaves the dialog open and not busy.
    QTest::mouseClick(dialog->button(b2b::RequestAction::Approve), Qt::LeftButton);
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    QCOMPARE(b2bCalls(_fixture->server.requests()), QStringList{});
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(noticeTexts(notices), QStringList{"Approved quantities cannot be negative."});
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isBusy());
}

void TestPartnerOrdersPage::invoiceSendsTheBranch_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("branch");
    // Both statuses offer the invoice action. The rows differ only in whether the shell's lookups
    // hold a branch.
    QTest::newRow("approved, branch known") << "APPROVED" << true;
    QTest::newRow("partially approved, no branch") << "PARTIALLY_APPROVED" << false;
}

void TestPartnerOrdersPage::invoiceSendsTheBranch()
{
    QFETCH(QString, status);
    QFETCH(bool, branch);
    QVERIFY(openPage());
    // The lookups must be loaded before the branch is read or removed.
    QVERIFY(ShellFixture::lookupsLoaded(*_fixture->shell));
    if (!branch) {
        // A copy of the lookups without a branch id is written back, so the invoice sends a null
        // branchId.
        LookupFields lookups = _fixture->shell->state().lookups().fields();
        lookups.branchId.reset();
        _fixture->shell->state().lookups().replace(lookups);
    }
    RequestDetailsDialog *dialog = openDetails(1, request(201, "REQ-201", status));
    QVERIFY(dialog);
    QVERIFY(dialog->button(b2b::RequestAction::Invoice));
    _fixture->server.setReply("POST", api(ordersBase + "/201/invoice"), ok());
    QTest::mouseClick(dialog->button(b2b::RequestAction::Invoice), Qt::LeftButton);
    QVERIFY(waitUntil(
        [&] { return !_fixture->server.requestsTo("POST", api(ordersBase + "/201/invoice")).isEmpty(); }));
    const QJsonObject body =
        _fixture->server.requestsTo("POST", api(ordersBase + "/201/invoice")).first().json().toObject();
    // With a branch, the fixture's branch id 4 is sent. Without one, branchId is sent as JSON null
    // rather than left out.
    const QJsonObject expected =
        branch ? QJsonObject{{"branchId", 4}} : QJsonObject{{"branchId", QJsonValue(QJsonValue::Null)}};
    QCOMPARE(body, expected);
}

void TestPartnerOrdersPage::failedActionKeepsEdits()
{
    QVERIFY(openPage());
    RequestDetailsDialog *dialog = openDetails(1, request(201, "REQ-201", "PENDING"));
    QVERIFY(dialog);
    dialog->approvedField(1)->selectAll();
    QTest::keyClick(dialog->approvedField(1), Qt::Key_Backspace);
    // The gate holds the 400 reply, so the busy state can be checked before the refusal lands.
    const auto refusal = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply("PUT", api(ordersBase + "/201/respond"),
                              FakeReply::json(400, QJsonObject{{"message", "down"}}).heldBy(refusal));
    drainNotices(_fixture->shell.get());
    approveAnyway(dialog);
    QVERIFY(dialog->isBusy());
    // While busy, Reject Order and the first action button, Close, are both disabled.
    QVERIFY(!dialog->button(b2b::RequestAction::Reject)->isEnabled());
    // Close waits for the answer too: the outcome needs the dialog.
    QVERIFY(!dialog->actionButtons().first()->isEnabled());
    refusal->open();
    QVERIFY(waitUntil([&] { return !dialog->isBusy(); }));
    QVERIFY(dialog->isVisible());
    // After the refusal, the buttons are enabled again and the cleared field still shows empty.
    QVERIFY(dialog->button(b2b::RequestAction::Approve)->isEnabled());
    QCOMPARE(dialog->approvedField(1)->text(), QString());
    QCOMPARE(dialog->approvedQuantities(), (b2b::ApprovedQuantities{{1, 10}, {2, 0}}));
    const QJsonObject body =
        _fixture->server.requestsTo("PUT", api(ordersBase + "/201/respond")).first().json().toObject();
    QCOMPARE(body.value("status").toString(), QString("PARTIALLY_APPROVED"));
    // Every action that fails says why.
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().text.startsWith("Failed to approve the order: "),
             qPrintable(notices.first().text));
    QCOMPARE(notices.first().kind, NoticeKind::Error);
}

void TestPartnerOrdersPage::failedConfirmReceiptSaysSo()
{
    QVERIFY(openPage());
    // Panel 0 with a DELIVERED request offers Close and Confirm Receipt.
    RequestDetailsDialog *dialog = openDetails(0, request(101, "REQ-101", "DELIVERED"));
    QVERIFY(dialog);
    QStringList labels;
    for (QPushButton *button : dialog->actionButtons())
        labels << button->text();
    // The ampersand shows as one, not as a mnemonic underline.
    QCOMPARE(labels, (QStringList{"Close", "Confirm Receipt && Auto Stock Entry"}));
    QCOMPARE(dialog->button(b2b::RequestAction::ConfirmReceipt)->accessibleName(),
             "Confirm Receipt & Auto Stock Entry");
    // A 422 from confirm-receipt gives a notice starting "Failed to confirm receipt: ". The dialog
    // stays open with the button enabled again.
    _fixture->server.setReply("PUT", api(ordersBase + "/101/confirm-receipt"),
                              FakeReply::json(422, QJsonObject{{"message", "Already received"}}));
    drainNotices(_fixture->shell.get());
    QTest::mouseClick(dialog->button(b2b::RequestAction::ConfirmReceipt), Qt::LeftButton);
    QVERIFY(waitUntil([&] {
        return NoticeBar::of(_fixture->shell.get())
               && NoticeBar::of(_fixture->shell.get())->isShowingNotice();
    }));
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().text.startsWith("Failed to confirm receipt: "),
             qPrintable(notices.first().text));
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->button(b2b::RequestAction::ConfirmReceipt)->isEnabled());
}

void TestPartnerOrdersPage::requestWithoutIdsOpensWithCloseAlone()
{
    QVERIFY(openPage());
    const QJsonArray lineWithoutId{QJsonObject{{"medicineName", "Dolo 650"}, {"requestedQty", 10}}};
    // A null request id, a path-like string id, and an item without an id each open a read-only
    // dialog with Close alone.
    for (const QJsonObject &bad :
         {request(QJsonValue(), "REQ-X", "PENDING"), request("7/../../x", "REQ-Y", "PENDING"),
          request(201, "REQ-Z", "PENDING", lineWithoutId)}) {
        RequestDetailsDialog *dialog = openDetails(1, bad);
        QVERIFY(dialog);
        QCOMPARE(dialog->actionButtons().size(), 1);
        QCOMPARE(dialog->actionButtons().first()->text(), QString("Close"));
        QVERIFY(!dialog->editable());
        dialog->reject();
        // Each dialog is destroyed before the next opens, so findChild lookups never find the
        // previous one.
        QVERIFY(waitUntil([&] { return _fixture->shell->findChild<RequestDetailsDialog *>() == nullptr; }));
    }
}

void TestPartnerOrdersPage::retailerSeesMappedNames()
{
    QVERIFY(openPage());
    MedicineListNotifier &list = _fixture->container().read(medicineListProvider);
    if (list.state().items.isEmpty())
        list.refresh();
    QVERIFY(waitUntil([&] { return list.state().items.size() == 2; }));
    // A line without a medicineId shows "Not Mapped". Id 1 is in the store's list, so its line
    // shows that medicine's name. The string id "999" is not in the list, so its line shows just
    // "Mapped".
    const QJsonArray items{
        QJsonObject{{"id", 1}, {"medicineName", "Dolo"}, {"requestedQty", 10}},
        QJsonObject{
            {"id", 2}, {"medicineName", "Azee"}, {"requestedQty", 4}, {"approvedQty", 4}, {"medicineId", 1}},
        QJsonObject{{"id", 3}, {"medicineName", "Zinc"}, {"requestedQty", 4}, {"medicineId", "999"}}};
    RequestDetailsDialog *dialog = openDetails(0, request(101, "REQ-101", "APPROVED", items));
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel *>("mappingText0")->text(), QString("Not Mapped"));
    QCOMPARE(dialog->findChild<QLabel *>("mappingText1")->text(), QString("Azee"));
    QCOMPARE(dialog->findChild<QLabel *>("mappingText2")->text(), QString("Mapped"));
    QCOMPARE(dialog->actionButtons().size(), 1);
    // Panel 0 is read-only for an approved request: Close alone, and no approved fields.
    QCOMPARE(dialog->approvedField(0), nullptr);
}

void TestPartnerOrdersPage::outsideClickWaitsForTheAnswer()
{
    QVERIFY(openPage());
    RequestDetailsDialog *dialog = openDetails(1, request(201, "REQ-201", "PENDING"));
    QVERIFY(dialog);
    QPointer<RequestDetailsDialog> watched(dialog);
    const auto answer = std::make_shared<FakeReplyGate>();
    // The gate holds the success reply, so the dialog stays busy while the clicks below are tried.
    _fixture->server.setReply("PUT", api(ordersBase + "/201/respond"), ok().heldBy(answer));
    _fixture->server.clearRequests();
    approveAnyway(dialog);
    QVERIFY(dialog->isBusy());
    // A click on the page beneath presses nothing there, and leaves the dialog open
    // until the answer, which closes it and reloads.
    QTest::mouseClick(_page->refreshButton(), Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(watched && watched->isVisible());
    QCOMPARE(_fixture->count(incomingPath), 0);
    // Once released, the answer closes the dialog and reloads the incoming list once. The later
    // count of 1 shows the ignored refresh click queued no second load.
    answer->open();
    QVERIFY(waitUntil([&] { return _fixture->count(incomingPath) == 1; }));
    QVERIFY(waitUntil([&] { return !watched || !watched->isVisible(); }));
    QVERIFY(loadSettled());
    QCOMPARE(_fixture->count(incomingPath), 1);
    QVERIFY(_fixture->shell->isVisible());
    QCOMPARE(_fixture->shell->currentPage(), _page);
}

void TestPartnerOrdersPage::everyControlHasAName()
{
    QVERIFY(openPage());
    // Collects the buttons, combos, line edits and tables visible under root that have an empty
    // accessible name. Each is listed as class and object name, so a failure names it.
    auto unnamedIn = [](QWidget *root) {
        QStringList unnamed;
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
                                 || qobject_cast<QLineEdit *>(widget) || qobject_cast<QTableView *>(widget);
            if (control && widget->isVisibleTo(root) && widget->accessibleName().isEmpty())
                unnamed << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
        }
        return unnamed;
    };
    QVERIFY2(unnamedIn(_page).isEmpty(), qPrintable(unnamedIn(_page).join(", ")));
    QCOMPARE(_page->refreshButton()->accessibleName(), QString("Refresh"));
    QTest::mouseClick(_page->segment(2), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return _fixture->count(incomingPath) == 1; }));
    QVERIFY(loadSettled());
    // Checked again on the network panel, whose per-row buttons carry names such as "Accept"
    // followed by the retailer's name.
    QVERIFY2(unnamedIn(_page).isEmpty(), qPrintable(unnamedIn(_page).join(", ")));
    QVERIFY(_page->networkView()->findChild<QToolButton *>("acceptPartner0"));
    QCOMPARE(_page->networkView()->findChild<QToolButton *>("acceptPartner0")->accessibleName(),
             QString("Accept City Chemist"));
    RequestDetailsDialog *details = openDetails(1, request(201, "REQ-201", "PENDING"));
    QVERIFY(details);
    QVERIFY2(unnamedIn(details).isEmpty(), qPrintable(unnamedIn(details).join(", ")));
    details->reject();
    // The panel is set back to 0 before the create dialog is opened.
    _fixture->shell->session().partnerOrders().setPanel(0);
    CreateRequestDialog *create = openCreate();
    QVERIFY(create);
    QVERIFY2(unnamedIn(create).isEmpty(), qPrintable(unnamedIn(create).join(", ")));
}

// Pictures of the panels and dialogs for a reviewer: runs only when
// PARTNER_ORDERS_SHOTS names a folder, on a real display (QT_QPA_PLATFORM=xcb).
void TestPartnerOrdersPage::screenshots()
{
    // Skipped unless the variable names a folder. Pictures are saved there as PNG files.
    const QString folder = qEnvironmentVariable("PARTNER_ORDERS_SHOTS");
    if (folder.isEmpty())
        QSKIP("PARTNER_ORDERS_SHOTS is not set");
    const QJsonArray partial{
        QJsonObject{{"id", 1},
                    {"medicineName", "Dolo 650"},
                    {"requestedQty", 10},
                    {"approvedQty", 6},
                    {"medicineId", 1}},
        QJsonObject{{"id", 2}, {"medicineName", "Azee 500"}, {"requestedQty", 4}, {"approvedQty", 4}}};
    // An outgoing request with one mapped line, one unmapped line, approved quantities and
    // remarks, so the partial details view has every field filled in.
    QJsonObject partialRequest = request(102, "REQ-102", "PARTIALLY_APPROVED", partial);
    partialRequest.insert("remarks", "Before Friday");
    _fixture->server.setReply("GET", api(outgoingPath),
                              dataReply(QJsonArray{request(101, "REQ-101", "PENDING"), partialRequest,
                                                   request(103, "REQ-103", "COMPLETED")}));
    _fixture->server.setReply(
        "GET", api(incomingPath),
        dataReply(QJsonArray{request(201, "REQ-201", "PENDING"), request(202, "REQ-202", "INVOICED")}));
    QVERIFY(openPage());
    MedicineListNotifier &list = _fixture->container().read(medicineListProvider);
    if (list.state().items.isEmpty())
        list.refresh();
    QVERIFY(waitUntil([&] { return list.state().items.size() == 2; }));
    // Waits 300 ms for painting to finish before grabbing. A failed save fails the case.
    auto shoot = [&](QWidget *widget, const QString &name) {
        QTest::qWait(300);
        QVERIFY(widget->grab().save(folder + "/" + name + ".png"));
    };
    shoot(_fixture->shell.get(), "panel0-my-requests");
    QTest::mouseClick(_page->segment(1), Qt::LeftButton);
    QVERIFY(loadSettled());
    shoot(_fixture->shell.get(), "panel1-incoming");
    QTest::mouseClick(_page->segment(2), Qt::LeftButton);
    QVERIFY(loadSettled());
    shoot(_fixture->shell.get(), "panel2-network");

    // Each details dialog is rejected before the panel changes, so the next grab shows only the
    // dialog that is meant.
    QTest::mouseClick(_page->segment(1), Qt::LeftButton);
    QVERIFY(loadSettled());
    RequestDetailsDialog *pending = openDetails(1, request(201, "REQ-201", "PENDING"));
    QVERIFY(pending);
    shoot(pending, "details-pending-panel1");
    pending->reject();
    QTest::mouseClick(_page->segment(0), Qt::LeftButton);
    QVERIFY(loadSettled());
    RequestDetailsDialog *partly = openDetails(0, partialRequest);
    QVERIFY(partly);
    shoot(partly, "details-partial-panel0");
    partly->reject();
    // The create dialog opened from low stock stays open while the rejected-request dialog is
    // opened and grabbed.
    QTest::mouseClick(_page->lowStockButton(), Qt::LeftButton);
    auto *create =
        qobject_cast<CreateRequestDialog *>(waitForDialog(_fixture->shell.get(), "createRequestDialog"));
    QVERIFY(create);
    create->remarksField()->setText("Restock before the weekend");
    shoot(create, "create-dialog");
    RequestDetailsDialog *rejected = openDetails(0, request(104, "REQ-104", "REJECTED"));
    QVERIFY(rejected);
    shoot(rejected, "details-rejected");
}

TESSARO_TEST(TestPartnerOrdersPage)
#include "tst_partner_orders_page.moc"
