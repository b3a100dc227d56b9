#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "features/partner_orders/partner_orders_page.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/medicine/medicine_item.h"
#include "features/purchase_returns/return_fixtures.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/shell/shell_nav_entry.h"
#include "features/session/page_registry.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "shared/session/page_index.h"
#include "support/focus_walk.h"
#include "support/medicine_replies.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"
#include "counter_shell.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

QString focusReport(const QString &page, const QStringList &faults)
{
    return page + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "));
}

// What keeps a keyboard user from working `scope` from the focus it has now, Tab and
// Shift+Tab.
QStringList walkFaults(QWidget *scope)
{
    const FocusWalk forward = walkFocus(scope, Qt::Key_Tab);
    QStringList faults = focusWalkFaults(scope, forward);
    if (forward.cameBack) {
        const FocusWalk backward = walkFocus(scope, Qt::Key_Backtab);
        faults += focusWalkFaults(scope, backward);
        if (backward.cameBack)
            faults += focusOrderFaults(forward, backward);
    }
    faults.removeDuplicates();
    if (!faults.isEmpty()) {
        // The whole story, which a failure message would cut short.
        qWarning().noquote() << faults.join(QStringLiteral("\n  ")) << "\n  walk:\n    "
                             << describeWalk(forward);
    }
    return faults;
}

// The tables on show in `scope` that hold no row: a walk past them would not try the
// keys inside a table, where a row's own controls and editors are.
QStringList emptyTables(QWidget *scope)
{
    QStringList empty;
    for (QAbstractItemView *view : scope->findChildren<QAbstractItemView *>()) {
        if (view->isVisible() && (view->focusPolicy() & Qt::TabFocus) && view->model()
            && view->model()->rowCount() == 0)
            empty << QStringLiteral("a table without rows: ") + describeWidget(view);
    }
    return empty;
}


// Closes `dialog` by Esc and gives what is wrong with where the keys went then: they
// belong to a named control on show inside `scope`, in the window the dialog stood over.
QStringList closeByKeysFaults(QWidget *window, QPointer<QDialog> dialog, QWidget *scope)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog.data(), Qt::Key_Escape);
    if (!waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }))
        return {QStringLiteral("Esc leaves the dialog open")};
    settle();
    // The window system hands the activation back; the offscreen one does not.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return {QStringLiteral("the window never has the keys again")};
    settle();
    QWidget *after = QApplication::focusWidget();
    if (after && scope->isAncestorOf(after) && after->isVisible() && after->width() > 0 && after->height() > 0
        && !after->accessibleName().isEmpty())
        return {};
    return {QStringLiteral("after the dialog the keys are on ") + describeWidget(after)};
}



} // namespace

class TestShellFocusWalk : public QObject
{
    Q_OBJECT

private slots:
    void everyPageCanBeWorkedByKeys_data();
    void everyPageCanBeWorkedByKeys();
    void everyViewOfAPageCanBeWorkedByKeys_data();
    void everyViewOfAPageCanBeWorkedByKeys();
    void everyDialogCanBeWorkedByKeys_data();
    void everyDialogCanBeWorkedByKeys();
    void stockPaneCanBeWorkedByKeys_data();
    void stockPaneCanBeWorkedByKeys();
    void countersWithLinesCanBeWorkedByKeys_data();
    void countersWithLinesCanBeWorkedByKeys();
    void settingsTabFromTheNameToSaveChanges();
    void aSaveKeepsTheKeysOnThePageItSaved();
    void requestDetailsOpenOnAFieldAndKeepTheKeysAfterApprove();
};

void TestShellFocusWalk::everyPageCanBeWorkedByKeys_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("role");
    for (const char *role : {"tenant_admin", "staff"}) {
        for (int index = 0; index < PageRegistry::count(); ++index)
            QTest::addRow("%s, %s", qPrintable(PageRegistry::at(index).nav.label), role) << index << role;
    }
}

void TestShellFocusWalk::everyPageCanBeWorkedByKeys()
{
    QFETCH(int, index);
    QFETCH(QString, role);
    CounterShell s(role);
    QVERIFY(s.openPage(index));
    const QStringList empty = emptyTables(s.shell->currentPage());
    QVERIFY2(empty.isEmpty(), qPrintable(focusReport(s.pageName(), empty)));
    const QStringList faults = walkFaults(s.shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(focusReport(s.pageName(), faults)));
}

void TestShellFocusWalk::everyViewOfAPageCanBeWorkedByKeys_data()
{
    everyPageCanBeWorkedByKeys_data();
}

// Each tab or segment of a page, chosen by keys, walked from where the choice leaves
// the keys: the views are found on the page, not listed here.
void TestShellFocusWalk::everyViewOfAPageCanBeWorkedByKeys()
{
    QFETCH(int, index);
    QFETCH(QString, role);
    CounterShell s(role);
    QVERIFY(s.openPage(index));
    QStringList faults;
    for (const QString &view : viewButtons(s.shell->currentPage())) {
        // A button that asks something is no view; its dialog is walked on its own.
        const CounterShellParts::ViewShown shown = s.showView(view);
        QVERIFY(shown != CounterShellParts::ViewShown::unsettled);
        if (shown != CounterShellParts::ViewShown::yes)
            continue;
        for (const QString &fault : emptyTables(s.shell->currentPage()) + walkFaults(s.shell.get()))
            faults << view + QStringLiteral(": ") + fault;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(focusReport(s.pageName(), faults)));
}

void TestShellFocusWalk::everyDialogCanBeWorkedByKeys_data()
{
    addDialogRows();
}

// A dialog opened by keys starts on a named control and is worked by keys alone.
void TestShellFocusWalk::everyDialogCanBeWorkedByKeys()
{
    QFETCH(int, page);
    QFETCH(QStringList, presses);
    QFETCH(QString, dialog);
    CounterShell s;
    QPointer<QDialog> opened = s.openDialog(page, presses, dialog);
    QVERIFY(opened);
    QWidget *first = QApplication::focusWidget();
    QVERIFY2(first && opened->isAncestorOf(first), qPrintable(describeWidget(first)));
    const QStringList faults = walkFaults(opened) + closeByKeysFaults(s.shell.get(), opened, s.shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(focusReport(dialog, faults)));
}

void TestShellFocusWalk::stockPaneCanBeWorkedByKeys_data()
{
    QTest::addColumn<QString>("role");
    QTest::newRow("admin") << "tenant_admin";
    QTest::newRow("staff") << "staff";
}

// The stock page with the side pane open on a row chosen by keys, its batches in.
void TestShellFocusWalk::stockPaneCanBeWorkedByKeys()
{
    QFETCH(QString, role);
    CounterShell s(role);
    QVERIFY(s.openPage(shellpage::medicineStock));
    auto *table = s.shell->currentPage()->findChild<QTableView *>(QStringLiteral("stockTable"));
    QVERIFY(table);
    QVERIFY(waitUntil([&] { return table->model()->rowCount() > 0; }));
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    auto *pane = s.shell->currentPage()->findChild<QWidget *>(QStringLiteral("stockSidePane"));
    QVERIFY(waitUntil([&] { return pane && pane->isVisible(); }));
    QVERIFY(waitUntil([&] { return pane->findChild<QPushButton *>(QStringLiteral("stockBatchReturn0")); }));
    QVERIFY(waitUntilRepliesSettled(s.fixture.server, s.fixture.container()));
    settle();
    const QStringList faults = emptyTables(s.shell->currentPage()) + walkFaults(s.shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(focusReport(QStringLiteral("stock pane"), faults)));
    // A batch's return, asked and cancelled by keys, gives the keys back to the pane.
    QVERIFY(pressByKeys(pane, QStringLiteral("stockBatchReturn0")));
    QPointer<QDialog> asked = waitForDialog(s.shell.get(), QStringLiteral("supplierReturnDialog"));
    QVERIFY(asked);
    QVERIFY(QTest::qWaitForWindowActive(asked));
    settle();
    const QStringList askedFaults = walkFaults(asked) + closeByKeysFaults(s.shell.get(), asked, pane);
    QVERIFY2(askedFaults.isEmpty(), qPrintable(focusReport(QStringLiteral("batch return"), askedFaults)));
    // Esc in the pane closes it and leaves the keys on the table, not the sidebar.
    pane->findChild<QPushButton *>(QStringLiteral("stockPaneCloseButton"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !pane->isVisible(); }));
    QCOMPARE(QApplication::focusWidget(), table);
}

void TestShellFocusWalk::countersWithLinesCanBeWorkedByKeys_data()
{
    QTest::addColumn<bool>("wholesale");
    QTest::addColumn<QString>("role");
    for (const char *role : {"tenant_admin", "staff"}) {
        QTest::addRow("retail, %s", role) << false << role;
        QTest::addRow("wholesale, %s", role) << true << role;
    }
}

// The counters with lines on the bill: every cell of the lines is a stop as well. The
// retail one has a bill held besides, so its HELD badge is on show.
void TestShellFocusWalk::countersWithLinesCanBeWorkedByKeys()
{
    QFETCH(bool, wholesale);
    QFETCH(QString, role);
    CounterShell s(role);
    QVERIFY(s.openPage(shellpage::billing));
    if (wholesale) {
        QVERIFY(pressByKeys(s.shell->currentPage(), QStringLiteral("billingSubTabButton1")));
        WholesaleCounterState &counter = s.shell->session().wholesaleCounter();
        counter.addLine();
        counter.addLine();
        QVERIFY(waitUntil([&] { return counter.fields().b2bLines.size() == 3; }));
    } else {
        RetailCounterState &counter = s.shell->session().retailCounter();
        QVERIFY(counter.addMedicine(MedicineItem::fromApi(sellableMedicineRow(1, "Dolo 650"), 1)));
        QVERIFY(counter.holdBill());
        for (int id : {2, 3}) {
            const std::optional<qint64> key =
                counter.addMedicine(MedicineItem::fromApi(sellableMedicineRow(id, QStringLiteral("Azee %1").arg(id)), 1));
            QVERIFY(key);
            counter.commitCell(*key, PosCell::Strips, QStringLiteral("1"));
        }
        auto *page = s.shell->findChild<RetailCounterPage *>();
        QVERIFY(page);
        QVERIFY(waitUntil([&] { return page->rowCount() == 2; }));
        page->searchField()->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(waitUntilRepliesSettled(s.fixture.server, s.fixture.container()));
    settle();
    const QStringList faults = walkFaults(s.shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(focusReport(s.pageName(), faults)));
    if (wholesale)
        return;
    // The held bills and the checkout, asked by keys and cancelled, give the keys back to
    // the counter. The checkout is one stop, worked by its own keys (1, 2, 3 for the
    // payment, Enter, Esc); its buttons are for the mouse.
    const std::tuple<QString, QString, bool> asks[] = {{"posHeldBadge", "heldBillsDialog", true},
                                                       {"posBillButton", "posCheckoutDialog", false}};
    for (const auto &[button, dialog, walked] : asks) {
        QVERIFY2(pressByKeys(s.shell->currentPage(), button), qPrintable(button));
        QPointer<QDialog> asked = waitForDialog(s.shell.get(), dialog);
        QVERIFY2(asked, qPrintable(dialog));
        QVERIFY(QTest::qWaitForWindowActive(asked));
        settle();
        QStringList askedFaults = walked ? walkFaults(asked) : QStringList();
        askedFaults += closeByKeysFaults(s.shell.get(), asked, s.shell->currentPage());
        QVERIFY2(askedFaults.isEmpty(), qPrintable(focusReport(dialog, askedFaults)));
    }
}

// The names of the Tab stops from `from` on, until the walk leaves `scope`.
QStringList stopsWithin(QWidget *from, QWidget *scope)
{
    QStringList names;
    from->setFocus(Qt::TabFocusReason);
    for (QWidget *at = from; at && scope->isAncestorOf(at) && names.size() < 100; at = QApplication::focusWidget()) {
        names << at->objectName();
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return names;
}

// The company section reads top down: Business Name first, Save Changes last.
void TestShellFocusWalk::settingsTabFromTheNameToSaveChanges()
{
    CounterShell s;
    s.fixture.server.setReply("GET", api("/settings/company"),
                              dataReply(QJsonObject{{"name", "Rao Medicals"}, {"businessType", "both"}}));
    QVERIFY(s.openPage(shellpage::settings));
    QWidget *section = s.shell->currentPage()->findChild<QWidget *>(QStringLiteral("companySection"));
    QVERIFY(section && section->isVisible());
    auto *name = section->findChild<QWidget *>(QStringLiteral("businessNameField"));
    QVERIFY(name);
    const QStringList stops = stopsWithin(name, section);
    QVERIFY2(stops.size() > 5, qPrintable(stops.join(", ")));
    QCOMPARE(stops.first(), QStringLiteral("businessNameField"));
    QCOMPARE(stops.mid(1, 3), (QStringList{"businessTypeField", "partnerCodeField", "copyPartnerCodeButton"}));
    const qsizetype save = stops.indexOf(QStringLiteral("saveButton"));
    QVERIFY2(save == stops.size() - 1, qPrintable(stops.join(", ")));
    QCOMPARE(stops.mid(stops.indexOf(QStringLiteral("gstNumberField")), 4),
             (QStringList{"gstNumberField", "panNumberField", "drugLicenseNumberField", "fssaiNumberField"}));
    QCOMPARE(stops.at(stops.indexOf(QStringLiteral("fssaiNumberField")) + 1), QStringLiteral("phoneField"));
}

// "Save Changes" pressed by keys is the last stop of the page: while it saves (the
// button off) the keys stay on the page rather than fall to the sidebar's Dashboard,
// and after the save they are on the button again.
void TestShellFocusWalk::aSaveKeepsTheKeysOnThePageItSaved()
{
    CounterShell s;
    s.fixture.server.setReply("GET", api("/settings/company"),
                              dataReply(QJsonObject{{"name", "Rao Medicals"}, {"businessType", "both"}}));
    const auto answer = std::make_shared<FakeReplyGate>();
    s.fixture.server.setReply("PUT", api("/settings/company"),
                              dataReply(QJsonObject{{"name", "Rao Medicals"}}).heldBy(answer));
    QVERIFY(s.openPage(shellpage::settings));
    QWidget *page = s.shell->currentPage();
    auto *save = page->findChild<QPushButton *>(QStringLiteral("saveButton"));
    QVERIFY(save && save->isVisible());
    save->setFocus(Qt::TabFocusReason);
    QTest::keyClick(save, Qt::Key_Return);
    QVERIFY(
        waitUntil([&] { return s.fixture.server.requestsTo("PUT", api("/settings/company")).size() == 1; }));
    settle();
    QVERIFY(!save->isEnabled());
    QWidget *during = QApplication::focusWidget();
    QVERIFY2(during && page->isAncestorOf(during), qPrintable(describeWidget(during)));
    // Keys pressed meanwhile do nothing: no second save.
    QTest::keyClick(during, Qt::Key_Return);
    answer->open();
    QVERIFY(waitUntilRepliesSettled(s.fixture.server, s.fixture.container()));
    QVERIFY(waitUntil([&] { return save->isEnabled(); }));
    QCOMPARE(QApplication::focusWidget(), save);
    QCOMPARE(s.fixture.server.requestsTo("PUT", api("/settings/company")).size(), 1);
}

// A partner's request opens on its first quantity, and after Approve the keys stay on
// the page on a named stop.
void TestShellFocusWalk::requestDetailsOpenOnAFieldAndKeepTheKeysAfterApprove()
{
    CounterShell s;
    QVERIFY(s.openPage(shellpage::b2bOrders));
    auto *page = qobject_cast<PartnerOrdersPage *>(s.shell->currentPage());
    QVERIFY(page);
    s.shell->session().partnerOrders().setPanel(1);
    QVERIFY(waitUntilRepliesSettled(s.fixture.server, s.fixture.container()));
    settle();
    page->showB2BRequestDetailsDialog(partnerRequest());
    QPointer<QDialog> opened = waitForDialog(s.shell.get(), QStringLiteral("requestDetailsDialog"));
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowActive(opened));
    settle();
    QWidget *first = QApplication::focusWidget();
    QVERIFY2(first && opened->isAncestorOf(first) && first->objectName() == QStringLiteral("approvedQty0"),
             qPrintable(describeWidget(first)));
    const QStringList faults = walkFaults(opened);
    QVERIFY2(faults.isEmpty(), qPrintable(focusReport(QStringLiteral("Order Request Details"), faults)));
    s.fixture.server.setReply("PUT", api("/purchases/b2b-orders/201/respond"), dataReply(QJsonObject{{"id", 201}}));
    s.fixture.server.setReply("GET", api("/medicines"),
                              FakeReply::json(200, medicinePageReply({"Dolo 650"})));
    QVERIFY(pressByKeys(opened, QStringLiteral("approveButton")));
    QVERIFY(waitUntil([&] { return opened.isNull() || !opened->isVisible(); }));
    QVERIFY(waitUntilRepliesSettled(s.fixture.server, s.fixture.container()));
    settle();
    // The window the dialog stood over has the keys again.
    s.shell->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.shell.get()));
    settle();
    QWidget *after = QApplication::focusWidget();
    QVERIFY2(after && s.shell->isAncestorOf(after) && after->width() > 0 && after->height() > 0
                 && !after->accessibleName().isEmpty(),
             qPrintable(describeWidget(after)));
}

TESSARO_TEST(TestShellFocusWalk)
#include "tst_shell_focus_walk.moc"
