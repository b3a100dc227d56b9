/*
 * Walks the shell by keyboard to each question that would settle, delete, force a sync or cancel,
 * and checks that it opens on the harmless answer. scriptQuestionReplies scripts the fake server
 * so every page has a row to act on. shownWidget and pressWidgetByKeys find a control by object
 * name and press Enter on it. writesTo counts the non-GET requests, so the test can show that
 * Enter on the open question sent nothing. Each data row names the page to open, the controls to
 * press in order to reach the question, the dialog's object name and the button that must hold
 * focus and be the default.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "features/purchase_returns/return_fixtures.h"
#include "shared/session/page_index.h"
#include "support/focus_walk.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"
#include "tst_shell_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// The server's answers that put something to delete, settle or clear on every page.
void scriptQuestionReplies(FakeHttpServer &server)
{
    // The common page replies are scripted first; the routes below add the commission report,
    // three customer ledgers, one supplier's payments and a list of two purchase returns.
    scriptPageReplies(server);
    server.setReply("GET", api("/doctors/commissions"), dataReply(commissionReport(17.15)));
    // Customers 11, 12 and 13 each get a ledger whose total sales is 100 times the id, e.g. 1100.0
    // for customer 11, with an empty timeline.
    for (int id : {11, 12, 13})
        server.setReply("GET", api(QStringLiteral("/customers/%1/ledger").arg(id)),
                        dataReply(QJsonObject{{"summary", QJsonObject{{"totalSales", 100.0 * id}}},
                                              {"timeline", QJsonArray()}}));
    server.setReply("GET", api("/suppliers/31/payments"), dataReply(QJsonArray()));
    server.setReply("GET", api("/purchase-returns"),
                    FakeReply::json(200, returns::listReply(returns::manyReturns(2), 2)));
}

// The shown widget named `name` in `window`, the last one found when there are several.
QWidget *shownWidget(QWidget *window, const QString &name)
{
    QWidget *found = nullptr;
    // Later matches overwrite earlier ones, so with several visible and enabled widgets of the
    // same name the last in findChildren order wins. Hidden or disabled widgets are never
    // returned, and no match gives nullptr.
    for (QWidget *candidate : window->findChildren<QWidget *>(name)) {
        if (candidate->isVisible() && candidate->isEnabled())
            found = candidate;
    }
    return found;
}

// Enter on the widget named `name`, as a keyboard user presses it.
bool pressWidgetByKeys(QWidget *window, const QString &name)
{
    QWidget *target = shownWidget(window, name);
    if (!target)
        return false;
    // Focus is given with the Tab reason, as if the user had tabbed to the widget, and Return is
    // then sent to it rather than a mouse click.
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key_Return);
    return true;
}

// Counts every recorded request whose method is not GET. Comparing the count before and after
// Enter shows whether answering the question wrote anything.
int writesTo(const FakeHttpServer &server)
{
    int writes = 0;
    for (const RecordedRequest &request : server.requests())
        writes += request.method != "GET" ? 1 : 0;
    return writes;
}

} // namespace

class TestShellQuestions : public QObject
{
    Q_OBJECT

private slots:
    void everyQuestionOpensOnItsSafeAnswer_data();
    void everyQuestionOpensOnItsSafeAnswer();
};

// Each row gives the page index to open, the object names to press in order, the question dialog's
// object name and the button that must hold focus as the only default.
void TestShellQuestions::everyQuestionOpensOnItsSafeAnswer_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("safeAnswer");
    // Settlement is three presses deep: the doctors tab, a doctor's row, then the settle button,
    // which is pressed only once it is shown and enabled.
    QTest::newRow("Confirm Settlement")
        << int(shellpage::customers) << QStringList{"doctorsTab", "doctorRow", "settleOutstandingButton"}
        << "confirmSettlementDialog" << "settleCancel";
    QTest::newRow("Delete Doctor") << int(shellpage::customers) << QStringList{"doctorsTab", "deleteDoctorButton"}
                                   << "partyDeleteDialog" << "deleteCancel";
    QTest::newRow("Delete Customer") << int(shellpage::customers) << QStringList{"deleteCustomerButton"}
                                     << "partyDeleteDialog" << "deleteCancel";
    QTest::newRow("Delete Supplier") << int(shellpage::customers)
                                     << QStringList{"suppliersTab", "deleteSupplierButton"} << "partyDeleteDialog"
                                     << "deleteCancel";
    QTest::newRow("Force Sync Data?") << int(shellpage::dashboard) << QStringList{"forceSyncButton"}
                                      << "forceSyncConfirmDialog" << "forceSyncCancelButton";
    QTest::newRow("Cancel Return") << int(shellpage::purchaseReturns) << QStringList{"cancelReturnButton"}
                                   << "cancelReturnDialog" << "noButton";
    QTest::newRow("Delete Category") << int(shellpage::settings)
                                     << QStringList{"categoriesEntry", "deleteCategoryButton"}
                                     << "deleteCategoryDialog" << "deleteCategoryCancelButton";
}

// A question whose yes books money, deletes or settles opens with the keys and the
// default on the answer that does nothing: Enter at once closes it, and nothing is
// sent to the server.
void TestShellQuestions::everyQuestionOpensOnItsSafeAnswer()
{
    QFETCH(int, page);
    QFETCH(QStringList, presses);
    QFETCH(QString, dialog);
    QFETCH(QString, safeAnswer);
    ShellFixture fixture(QStringLiteral("both"));
    scriptQuestionReplies(fixture.server);
    auto shell = fixture.openShell();
    // The window is sized to the common counter screen, so every control in the chain is laid out
    // at the size the clerks see.
    shell->resize(1366, 768);
    shell->activateWindow();
    // The window must be active before navigation, so that focus changes and key clicks behave as
    // they would for a user.
    QVERIFY(QTest::qWaitForWindowActive(shell.get()));
    shell->state().onNavItemTapped(page);
    for (const QString &name : presses) {
        // Before each press, earlier replies are settled and the next control must appear, because
        // a press may load the data that reveals the next control.
        QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
        QVERIFY(waitUntil([&] { return shownWidget(shell.get(), name) != nullptr; }));
        QVERIFY2(pressWidgetByKeys(shell.get(), name), qPrintable(name));
    }
    QPointer<QDialog> asked = waitForDialog(shell.get(), dialog);
    QVERIFY(asked);
    QVERIFY(QTest::qWaitForWindowActive(asked));
    // Replies set off by opening the question are settled before the write count is taken, so that
    // only what Enter causes can change the count.
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    const int writesBefore = writesTo(fixture.server);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && focus->objectName() == safeAnswer, qPrintable(describeWidget(focus)));
    auto *safe = asked->findChild<QPushButton *>(safeAnswer);
    // The safe button must be the default, and the loop below checks that no other button is a
    // default as well.
    QVERIFY(safe && safe->isDefault());
    for (QPushButton *other : asked->findChildren<QPushButton *>())
        QVERIFY2(other == safe || !other->isDefault(), qPrintable(describeWidget(other)));
    // Return goes to the focused widget, exactly as a keyboard user would press it.
    QTest::keyClick(focus, Qt::Key_Return);
    // The question counts as closed whether it was deleted, which nulls the QPointer, or only
    // hidden.
    QVERIFY(waitUntil([&] { return asked.isNull() || !asked->isVisible(); }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    QCOMPARE(writesTo(fixture.server), writesBefore);
}

TESSARO_TEST(TestShellQuestions)
#include "tst_shell_questions.moc"
