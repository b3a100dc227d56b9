/*
 * These tests check which dialogs close when a session ends. Each case signs a served client in,
 * opens a dialog, then signs out or lets the session expire. The dialog may hang off the window or
 * a page, delete itself on close, be a message box or file dialog, have no parent, or be marked as
 * saving. Every case checks that the session's dialogs end up hidden or deleted. A notice naming a
 * dialog must appear only when a save was cut off. Signing in, on the other hand, must leave the
 * sign-in screen's dialogs open.
 */
#include <functional>

#include <QFileDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/host_window.h"
#include "features/auth/auth_state_notifier.h"
#include "features/auth/login_screen.h"
#include "features/medicine/medicine_item.h"
#include "features/medicine_stock/medicine_edit_dialog.h"
#include "features/session/signed_in_session.h"
#include "features/shell/shell_screen.h"
#include "features/shell/sync_progress_dialog.h"
#include "shared/widgets/navigator.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/session_dialogs.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Opens a dialog the way a page of the shell does and gives the one to watch.
using Opener = std::function<QDialog *(QWidget *window, ShellScreen *shell)>;

// Uses open() rather than exec(), so the dialog shows window-modal and control comes back to the
// test at once. It returns the same dialog so a row's lambda can open and return it in one
// expression.
QDialog *openOver(QDialog *dialog)
{
    dialog->open();
    return dialog;
}

struct SignedInWindowParts : ServedFixture
{
    // The window is built on the environment's container, so env.signIn and logout change what its
    // navigator shows as home.
    HostWindow window{env.container()};

    SignedInWindowParts()
    {
        window.resize(1366, 768);
        window.show();
        // Signing in after show() lets the navigator's home switch to the shell on a window that
        // is already visible.
        env.signIn(TestEnvironment::sampleSession());
    }

    // Gives null whenever home is not a ShellScreen, so tests use it directly as a check that the
    // shell is showing.
    ShellScreen *shell() const { return qobject_cast<ShellScreen *>(window.app()->navigator()->home()); }
    bool onSignIn() const { return qobject_cast<LoginScreen *>(window.app()->navigator()->home()); }
    // Blocks until logout completes, so the checks that follow already see the sign-in screen.
    void signOut() { await(env.container().read(authStateProvider).logout()); }

    QStringList notices() const
    {
        QStringList texts;
        NoticeBar *bar = NoticeBar::of(window.app());
        // Reads and then dismisses each notice in turn, so the bar ends up empty. A later call
        // returns only the notices raised since this one.
        while (bar && bar->isShowingNotice()) {
            texts << bar->currentText();
            bar->dismissCurrent();
        }
        return texts;
    }
};
using SignedInWindow = Served<SignedInWindowParts>;

void settleDeletes()
{
    // A single round can run deletions that post further deferred deletes, such as a dialog
    // deleted on close together with its children. Three rounds give those time to settle too.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

// Lets QTest data columns hold an Opener, which QFETCH then reads back.
Q_DECLARE_METATYPE(Opener)

class TestSessionDialogs : public QObject
{
    Q_OBJECT

private slots:
    void signOutClosesTheDialogsOfTheSession_data();
    void signOutClosesTheDialogsOfTheSession();
    void signOutEndsADialogRunByExec();
    void expiryDuringASaveSaysSo();
    void signingInKeepsTheDialogsOfTheSignInScreen();
};

void TestSessionDialogs::signOutClosesTheDialogsOfTheSession_data()
{
    QTest::addColumn<Opener>("opener");
    QTest::addColumn<bool>("busy");
    QTest::newRow("over the main window")
        << Opener([](QWidget *window, ShellScreen *) { return openOver(new QDialog(window)); }) << false;
    QTest::newRow("under a page") << Opener([](QWidget *, ShellScreen *shell) {
        return openOver(new QDialog(shell->currentPage()));
    }) << false;
    QTest::newRow("deleted on close") << Opener([](QWidget *window, ShellScreen *) {
        auto *dialog = new QDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        return openOver(dialog);
    }) << false;
    QTest::newRow("refuses to close while working")
        << Opener([](QWidget *window, ShellScreen *) { return openOver(new SyncProgressDialog(window)); })
        << false;
    QTest::newRow("question over a dialog") << Opener([](QWidget *window, ShellScreen *) {
        auto *form = new QDialog(window);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->open();
        // The question hangs off a form that deletes itself on close. Sign-out has to reach the
        // inner dialog as well as its parent.
        auto *question = new ShellAlertDialog(LineIcon::Warning, Qt::red, QStringLiteral("Sure?"),
                                              QStringLiteral("Really?"), form);
        return openOver(question);
    }) << false;
    QTest::newRow("message box") << Opener([](QWidget *window, ShellScreen *) {
        return openOver(new QMessageBox(QMessageBox::Warning, QStringLiteral("Stock"), QStringLiteral("Low"),
                                        QMessageBox::Ok, window));
    }) << false;
    QTest::newRow("file dialog") << Opener([](QWidget *window, ShellScreen *) {
        auto *dialog = new QFileDialog(window);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        return openOver(dialog);
    }) << false;
    QTest::newRow("without a parent") << Opener([](QWidget *, ShellScreen *) {
        auto *dialog = new QDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        return openOver(dialog);
    }) << false;
    QTest::newRow("saving") << Opener([](QWidget *window, ShellScreen *) {
        auto *dialog = new QDialog(window);
        dialog->setWindowTitle(QStringLiteral("Record Payment"));
        // Marking work as under way is what makes this the busy row. The expected notice then
        // names the dialog's title, "Record Payment".
        markDialogWorkUnderWay(dialog, true);
        return openOver(dialog);
    }) << true;
    QTest::newRow("saved") << Opener([](QWidget *window, ShellScreen *) {
        auto *dialog = new QDialog(window);
        dialog->setWindowTitle(QStringLiteral("Record Payment"));
        markDialogWorkUnderWay(dialog, true);
        // Work that was marked and then ended leaves nothing cut off, so no notice is expected for
        // this row.
        markDialogWorkUnderWay(dialog, false);
        return openOver(dialog);
    }) << false;
}

// Whatever kind of dialog a page opened, and wherever it hangs, it goes with the session.
void TestSessionDialogs::signOutClosesTheDialogsOfTheSession()
{
    QFETCH(Opener, opener);
    QFETCH(bool, busy);
    SignedInWindow client;
    QVERIFY(client.shell());
    // The QPointer becomes null if the dialog deletes itself. The checks below, and the delete at
    // the end, therefore accept either outcome.
    QPointer<QDialog> dialog = opener(&client.window, client.shell());
    QVERIFY(dialog->isVisible());
    // Clears the notices raised by signing in, so only those caused by sign-out are compared
    // later.
    client.notices();

    client.signOut();
    QVERIFY(client.onSignIn());
    QVERIFY(!dialog || !dialog->isVisible());
    settleDeletes();
    // Goes through every top-level widget, which also catches the parentless dialog and any
    // message box.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!(qobject_cast<QDialog *>(widget) && widget->isVisible()), qPrintable(widget->objectName()));
    const QStringList notices = client.notices();
    if (busy)
        QCOMPARE(notices, QStringList{cutOffWorkNotice({QStringLiteral("Record Payment")})});
    else
        QVERIFY(notices.isEmpty());
    // Deleting a null QPointer does nothing. This removes only the dialogs that were not deleted
    // on close.
    delete dialog;
}

// A dialog run in a loop of its own gives the caller back its control at sign-out.
void TestSessionDialogs::signOutEndsADialogRunByExec()
{
    SignedInWindow client;
    QDialog dialog(&client.window);
    // A zero timer fires inside exec()'s own loop. exec() only returns Rejected if sign-out ends
    // that loop.
    QTimer::singleShot(0, &dialog, [&] { client.signOut(); });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(client.onSignIn());
}

// An expired session cuts off a save under way: the dialog goes with the page it edits,
// and the sign-in screen tells the clerk the change may be lost.
void TestSessionDialogs::expiryDuringASaveSaysSo()
{
    SignedInWindow client;
    // The save answers 401 and so does the token refresh, so the session cannot be renewed and
    // expires in the middle of the save.
    client.server.setReply("PUT", "/api/v1/medicines/5",
                           FakeReply::json(401, QJsonObject{{"message", "expired"}}));
    client.server.setReply("POST", "/api/v1/auth/refresh",
                           FakeReply::json(401, QJsonObject{{"message", "refresh expired"}}));
    const MedicineItem medicine = MedicineItem::fromApi(
        QJsonObject{{"id", 5}, {"medicineName", "Shelcal 500"}, {"hsnCode", "3004"}}, 1);
    QPointer<MedicineEditDialog> dialog =
        new MedicineEditDialog(client.shell()->session().medicineStock(), medicine, &client.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    dialog->field(QStringLiteral("Product Name"))->setText(QStringLiteral("Shelcal 500 mg"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);

    QVERIFY(waitUntil([&] { return client.onSignIn(); }));
    QVERIFY(!dialog || !dialog->isVisible());
    // Exactly one PUT shows the save was not retried after the refresh failed.
    QCOMPARE(client.server.requestsTo("PUT", "/api/v1/medicines/5").size(), 1);
    const QStringList notices = client.notices();
    QVERIFY2(!notices.isEmpty(), "nothing said");
    QCOMPARE(notices.first(), cutOffWorkNotice({QStringLiteral("Edit Medicine Details")}));
    settleDeletes();
    // Because the dialog was set to delete on close, it must be gone once deferred deletes have
    // settled.
    QVERIFY(!dialog);
}

// Signing in is no end of a session: what the sign-in screen showed stays.
void TestSessionDialogs::signingInKeepsTheDialogsOfTheSignInScreen()
{
    // A plain fixture that is not signed in, so the window first shows the sign-in screen. The
    // window is held by the client so it lives for the whole test.
    Served<ServedFixture> client;
    auto &window = client.hold<HostWindow>(client.env.container());
    window.show();
    // The dialog is opened on the sign-in screen before signing in; it must still be visible once
    // the shell is home.
    QDialog notice(&window);
    notice.open();
    client.env.signIn(TestEnvironment::sampleSession());
    QVERIFY(qobject_cast<ShellScreen *>(window.app()->navigator()->home()));
    QVERIFY(notice.isVisible());
}

TESSARO_TEST(TestSessionDialogs)
#include "tst_session_dialogs.moc"
