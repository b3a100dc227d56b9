/*
 * Checks that leaving the printers page through the shell sidebar destroys its screen, and that
 * coming back builds a new screen that fetches the printer list again. The fixture's server
 * answers the list with three printers. The test waits for three tiles, opens a form on the first
 * printer and switches to the dashboard. It then waits for that screen to be deleted, returns, and
 * expects a screen with no open form and a second list request.
 */
#include <QPointer>
#include <QTest>

#include "features/printers/printer_form.h"
#include "features/printers/printer_setup_notifier.h"
#include "features/printers/printer_setup_screen.h"
#include "features/printers/printer_tile.h"
#include "features/shell/shell_nav_entry.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

class TestPrintersInShell : public QObject
{
    Q_OBJECT

private slots:
    void eachVisitBuildsAFreshPage();
};

void TestPrintersInShell::eachVisitBuildsAFreshPage()
{
    ShellFixture fixture;
    fixture.server.setReply(
        "GET", api("/print/printers"),
        dataReply(QJsonArray{QJsonObject{{"id", 1}, {"name", "Counter Thermal"}},
                             QJsonObject{{"id", 2}, {"name", "Billing A4"}, {"isDefault", true}},
                             QJsonObject{{"id", 3}, {"name", "Zebra Labels"}, {"role", "label"}}}));
    auto shell = fixture.openShell();
    QTest::mouseClick(shell->sidebar()->entry(shellpage::printers), Qt::LeftButton);
    // A QPointer becomes null once the screen is deleted, which is what the wait after leaving the
    // page watches for.
    QPointer<PrinterSetupScreen> first = qobject_cast<PrinterSetupScreen *>(shell->currentPage());
    QVERIFY(first);
    QVERIFY(waitUntil([&] { return first->findChildren<PrinterTile *>().size() == 3; }));
    // Opening a form here makes the later check for no form show that the new screen carries over
    // none of the old screen's state.
    first->selectPrinter(first->notifier().state().printers.first());
    QVERIFY(first->form());

    QTest::mouseClick(shell->sidebar()->entry(shellpage::dashboard), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return first.isNull(); }));

    QTest::mouseClick(shell->sidebar()->entry(shellpage::printers), Qt::LeftButton);
    auto *second = qobject_cast<PrinterSetupScreen *>(shell->currentPage());
    QVERIFY(second);
    QVERIFY(!second->form());
    QVERIFY(waitUntil([&] { return second->findChildren<PrinterTile *>().size() == 3; }));
    // Two requests, one per visit, show that the second screen loads the list itself rather than
    // reusing the first one's.
    QCOMPARE(fixture.server.requestsTo("GET", api("/print/printers")).size(), 2);
}

TESSARO_TEST(TestPrintersInShell)

#include "tst_printers_in_shell.moc"
