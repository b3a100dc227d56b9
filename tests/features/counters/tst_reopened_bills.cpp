#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "features/counters/billing_page.h"
#include "features/counters/reopened_bills.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/shell_nav_entry.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/tst_shell_fixture.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "shared/session/page_index.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

// The refused bills reopened on the counters, as the billing page hears of them.
class TestReopenedBills : public QObject
{
    Q_OBJECT

private slots:
    void aKeystrokeThatChangesNoBillTellsNothing_data();
    void aKeystrokeThatChangesNoBillTellsNothing();
};

void TestReopenedBills::aKeystrokeThatChangesNoBillTellsNothing_data()
{
    QTest::addColumn<int>("subTab");
    QTest::addColumn<QString>("field");
    QTest::newRow("retail address") << 0 << "posAddressField";
    QTest::newRow("wholesale buyer") << 1 << "b2bCustomerField";
}

// A keystroke on a counter that holds no reopened bill changes neither what the counters
// hold nor what a sale settles: the line under the counter is not redrawn for it.
void TestReopenedBills::aKeystrokeThatChangesNoBillTellsNothing()
{
    QFETCH(int, subTab);
    QFETCH(QString, field);
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    QApplication::setActiveWindow(shell.get());
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    QTest::mouseClick(shell->sidebar()->entry(shellpage::billing), Qt::LeftButton);
    auto *page = qobject_cast<BillingPage *>(shell->currentPage());
    QVERIFY(page);
    QTest::mouseClick(page->subTabButton(subTab), Qt::LeftButton);
    auto *typed = page->currentCounter()->findChild<QLineEdit *>(field);
    QVERIFY(typed);
    typed->setFocus(Qt::OtherFocusReason);

    QSignalSpy told(&shell->session().reopenedBills(), &ReopenedBills::changed);
    QSignalSpy retail(&shell->session().retailCounter(), &RetailCounterState::changed);
    QSignalSpy wholesale(&shell->session().wholesaleCounter(), &WholesaleCounterState::changed);
    QTest::keyClick(typed, 'R');
    // The counter took the keystroke: its own state told its change.
    QVERIFY(waitUntil([&] { return retail.count() + wholesale.count() > 0; }));
    QCOMPARE(typed->text(), "R");
    QCOMPARE(told.count(), 0);
}

TESSARO_TEST(TestReopenedBills)
#include "tst_reopened_bills.moc"
