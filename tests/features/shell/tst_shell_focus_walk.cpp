#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "features/shell/shell_nav_entry.h"
#include "features/session/page_registry.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "shared/session/page_index.h"
#include "support/focus_walk.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"
#include "tst_shell_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// The page's own first focus, once it has settled: where a clerk who opened the page
// starts. The sidebar entry keeps it when the page takes none.
void settle()
{
    QTest::qWait(0);
    QCoreApplication::processEvents();
}

QString report(const QString &page, const QStringList &faults)
{
    return page + QStringLiteral(":\n  ") + faults.join(QStringLiteral("\n  "));
}

// The pages' usual replies, and every customer's ledger, read when one is chosen.
void scriptWalkReplies(FakeHttpServer &server)
{
    scriptPageReplies(server);
    for (int id : {11, 12, 13}) {
        server.setReply("GET", api(QStringLiteral("/customers/%1/ledger").arg(id)),
                        dataReply(QJsonObject{{"summary", QJsonObject{{"totalSales", 100.0 * id}}},
                                              {"timeline", QJsonArray()}}));
    }
    server.setReply("GET", api("/doctors/commissions"),
                    dataReply(QJsonObject{{"summary", QJsonObject{{"totalSales", 1000},
                                                                  {"outstandingCommissions", 40},
                                                                  {"settledCommissions", 0},
                                                                  {"recordCount", 0}}},
                                          {"records", QJsonArray()}}));
    server.setReply("GET", api("/suppliers/31/payments"), dataReply(QJsonArray()));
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

// Presses the button named `name` in `window` as a keyboard user does: Enter on it.
bool pressByKeys(QWidget *window, const QString &name)
{
    QAbstractButton *button = nullptr;
    for (QAbstractButton *candidate : window->findChildren<QAbstractButton *>(name)) {
        if (candidate->isVisible())
            button = candidate;
    }
    if (!button || !button->isEnabled())
        return false;
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    return true;
}

// The views a page shows behind its tabs and segments: the buttons of an exclusive
// choice, and the checkable entries of a page's own menu.
QStringList viewButtons(QWidget *page)
{
    QStringList names;
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || !button->isCheckable() || button->isChecked()
            || button->objectName().isEmpty() || !qobject_cast<QPushButton *>(button))
            continue;
        names.append(button->objectName());
    }
    names.removeDuplicates();
    return names;
}

// The shell at the size of a counter PC's screen, with the keys in its window, and a
// page opened as a keyboard user does: Enter on its sidebar entry.
struct CounterShell
{
    ShellFixture fixture{QStringLiteral("both")};
    std::unique_ptr<ShellScreen> shell;

    bool openPage(int index)
    {
        scriptWalkReplies(fixture.server);
        shell = fixture.openShell();
        shell->resize(1366, 768);
        shell->activateWindow();
        if (!QTest::qWaitForWindowActive(shell.get()))
            return false;
        ShellNavEntry *entry = shell->sidebar()->entry(index);
        entry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entry, Qt::Key_Return);
        if (shell->state().frame().selectedIndex != index
            || !waitUntilRepliesSettled(fixture.server, fixture.container()))
            return false;
        settle();
        return true;
    }

    QString pageName() const { return shell->currentPage()->objectName(); }
};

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
};

void TestShellFocusWalk::everyPageCanBeWorkedByKeys_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < PageRegistry::count(); ++index)
        QTest::addRow("%s", qPrintable(PageRegistry::at(index).nav.label)) << index;
}

void TestShellFocusWalk::everyPageCanBeWorkedByKeys()
{
    QFETCH(int, index);
    CounterShell s;
    QVERIFY(s.openPage(index));
    const QStringList faults = walkFaults(s.shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(report(s.pageName(), faults)));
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
    CounterShell s;
    QVERIFY(s.openPage(index));
    QStringList faults;
    for (const QString &view : viewButtons(s.shell->currentPage())) {
        if (!pressByKeys(s.shell->currentPage(), view))
            continue;
        QVERIFY(waitUntilRepliesSettled(s.fixture.server, s.fixture.container()));
        settle();
        // A button that asks something (the date chip's picker) is no view; its dialog
        // is walked on its own.
        if (QWidget *asked = QApplication::activeModalWidget()) {
            asked->close();
            settle();
            continue;
        }
        for (const QString &fault : walkFaults(s.shell.get()))
            faults << view + QStringLiteral(": ") + fault;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(report(s.pageName(), faults)));
}

void TestShellFocusWalk::everyDialogCanBeWorkedByKeys_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Add Customer") << shellpage::customers << QStringList{"addCustomerButton"}
                                  << "addCustomerDialog";
    QTest::newRow("Record Payment, nothing pending")
        << shellpage::customers << QStringList{"recordPaymentButton"} << "recordPaymentDialog";
    QTest::newRow("Update Credit Limit")
        << shellpage::customers << QStringList{"updateCreditLimitButton"} << "creditLimitDialog";
    QTest::newRow("Register Doctor") << shellpage::customers
                                     << QStringList{"doctorsTab", "registerDoctorButton"}
                                     << "registerDoctorDialog";
    QTest::newRow("Filter Dates") << shellpage::customers << QStringList{"doctorsTab", "filterDatesButton"}
                                  << "dateRangeDialog";
    QTest::newRow("Add Supplier") << shellpage::customers << QStringList{"suppliersTab", "addSupplierButton"}
                                  << "supplierFormDialog";
    QTest::newRow("Create Purchase Request")
        << shellpage::b2bOrders << QStringList{"newRequestButton"} << "createRequestDialog";
    QTest::newRow("Returns date range")
        << shellpage::purchaseReturns << QStringList{"dateRangeButton"} << "dateRangeDialog";
}

// A dialog opened by keys starts on a named control and is worked by keys alone.
void TestShellFocusWalk::everyDialogCanBeWorkedByKeys()
{
    QFETCH(int, page);
    QFETCH(QStringList, presses);
    QFETCH(QString, dialog);
    CounterShell s;
    QVERIFY(s.openPage(page));
    for (const QString &name : presses) {
        QVERIFY(waitUntilRepliesSettled(s.fixture.server, s.fixture.container()));
        settle();
        QVERIFY2(pressByKeys(s.shell.get(), name), qPrintable(name));
    }
    QPointer<QDialog> opened = waitForDialog(s.shell.get(), dialog);
    QVERIFY(opened);
    QVERIFY(QTest::qWaitForWindowActive(opened));
    settle();
    QWidget *first = QApplication::focusWidget();
    QVERIFY2(first && opened->isAncestorOf(first), qPrintable(describeWidget(first)));
    const QStringList faults = walkFaults(opened);
    opened->reject();
    QVERIFY2(faults.isEmpty(), qPrintable(report(dialog, faults)));
}

TESSARO_TEST(TestShellFocusWalk)
#include "tst_shell_focus_walk.moc"
