#include <memory>
#include <optional>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "app/host_window.h"
#include "core/bookings/booking_actions.h"
#include "core/network/connectivity.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/auth/auth_state_notifier.h"
#include "features/auth/login_screen.h"
#include "features/billing/billing_repository.h"
#include "features/counters/reopened_bills.h"
#include "features/customer_console/customer_console_state.h"
#include "features/refused_bills/bill_standing_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/shell_screen.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/widgets/navigator.h"
#include "support/async.h"
#include "support/client_database_file.h"
#include "support/damaged_database.h"
#include "support/held_database.h"
#include "support/log_capture.h"
#include "support/real_client.h"
#include "support/replies_settled.h"
#include "support/screen_twin.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// What a signed-in session leaves on this computer as the window closes.
enum class Left {
    bills,
    uncounted,
    booking,
    reopened,
    nothing,
};

// The two roads out of a signed-in session.
enum class Way {
    signOut,
    close,
};

const QString queueTable = QStringLiteral("offline_sync_queue");
// Where the queue is moved to so that SQLite cannot find it: the count fails.
const QString queueOutOfReach = QStringLiteral("queue_out_of_reach");

QString focusedName()
{
    const QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

// A signed-in client in its own window at the counter's size. The session's background
// rounds find no network, so the rows a test writes stay as it wrote them.
struct ClosingWindowParts : ServedFixture
{
    std::unique_ptr<HostWindow> window;

    ClosingWindowParts()
    {
        auto offline = std::make_shared<shell::FixedConnectivity>();
        offline->kinds.clear();
        env.container().overrideValue<Connectivity>(connectivityProvider, offline);
        shell::scriptUsualReplies(server);
        window = std::make_unique<HostWindow>(env.container());
        window->resize(1366, 768);
        window->show();
    }
    ~ClosingWindowParts() { window.reset(); }

    SignedInSession *session() const { return window->app()->signedInSession(); }
    bool signedIn() { return env.container().read(authStateProvider).state().isLoggedIn(); }

    // The questions about closing open over the window.
    QList<QDialog *> questions() const
    {
        QList<QDialog *> shown;
        for (QDialog *dialog : window->findChildren<QDialog *>(QStringLiteral("closePendingDialog"))) {
            if (dialog->isVisible())
                shown << dialog;
        }
        return shown;
    }

    // The questions about leaving the session, a close's and a sign-out's, open over the
    // window, by name.
    QStringList leavingQuestions() const
    {
        QStringList shown;
        for (QDialog *dialog : window->findChildren<QDialog *>()) {
            if (dialog->isVisible()
                && (dialog->objectName() == "closePendingDialog"
                    || dialog->objectName() == "signOutPendingDialog"))
                shown << dialog->objectName();
        }
        return shown;
    }

    // Asks to leave the session `way`, as the clerk does.
    void askToLeave(Way way)
    {
        if (way == Way::close) {
            QVERIFY(!window->close());
            return;
        }
        auto *sidebar = window->findChild<ShellSidebar *>();
        QVERIFY(sidebar);
        sidebar->signOutButton()->click();
    }

    // "Keep working", where the keys start: the question goes, and the window, the
    // session and the rows of `table` stay as they were.
    void keepWorking(const QPointer<QDialog> &asked, const QString &table, const QStringList &before)
    {
        QVERIFY(waitUntil([] { return focusedName() == "keepWorkingButton"; }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The question goes once its answer is taken.
        QVERIFY(waitUntil([&] { return !asked; }));
        QVERIFY(window->isVisible());
        QVERIFY(signedIn());
        QVERIFY(session());
        QCOMPARE(rows(table), before);
    }

    // Each row of `table` as "reference status".
    QStringList rows(const QString &table)
    {
        QStringList rows;
        const sql::Rows read = await(env.db().run([table](QSqlDatabase &db) {
            return sql::select(db, QStringLiteral("SELECT request_key, status FROM ") + table
                                       + QStringLiteral(" ORDER BY id"));
        }));
        for (const sql::Row &row : read)
            rows << row.value("request_key").toString() + QLatin1Char(' ') + row.value("status").toString();
        return rows;
    }

    OfflineSyncQueueService &queue() { return env.container().read(offlineSyncQueueServiceProvider); }
};
using ClosingWindow = Served<ClosingWindowParts>;

QByteArray billText(const QString &ref, qint64 business)
{
    return BillingRepository::queuedBillText(
        ref,
        R"({"branchId":4,"customerId":11,"gstType":"intra","items":[{"batchId":10,"gstRate":12,)"
        R"("medicineId":1,"quantity":20,"unitPrice":5}],"paymentMode":"cash"})",
        business);
}

// Signs `client` in and leaves `left` behind; gives the table the queue's rows are in.
QString leave(ClosingWindow &client, Left left)
{
    const QString refused = QStringLiteral("5f3c2a10-0000-4000-8000-000000000001");
    if (left == Left::bills || left == Left::uncounted) {
        for (const QString ref : {"ref-a", "ref-b"})
            await(client.queue().enqueueText(billText(ref, 7), ref,
                                             OfflineSyncQueueService::unconfirmedStatus));
        // Another business's bill is not this one's to count.
        await(client.queue().enqueueText(billText("ref-c", 8), "ref-c"));
    }
    if (left == Left::reopened) {
        await(client.queue().enqueueText(billText(refused, 7), refused));
        await(client.queue().setStatuses(
            {{refused, OfflineSyncQueueService::pendingStatus, OfflineSyncQueueService::failedStatus,
              QStringLiteral("Insufficient stock")}}));
    }
    client.env.signIn(TestEnvironment::sampleSession());
    if (!client.session())
        return {};
    if (left == Left::uncounted) {
        await(client.env.db().run([](QSqlDatabase &db) {
            sql::exec(db, QStringLiteral("ALTER TABLE offline_sync_queue RENAME TO ") + queueOutOfReach);
        }));
        return queueOutOfReach;
    }
    if (left == Left::booking) {
        client.server.setReply("POST", shell::api("/customers/11/payments"), FakeReply::drop());
        CustomerConsoleState &console = client.env.container().read(customerConsoleStateProvider);
        try {
            await(console.recordPayment(11, QJsonObject{{"amount", 250}}, "The payment of ₹250.00"));
        } catch (const std::exception &) {
            // No answer: the booking is kept, which is what the test needs.
        }
        if (client.env.container().read(bookingActionsProvider).pendingBookings().size() != 1)
            return {};
    }
    if (left == Left::reopened) {
        BillStandingState &standing = client.session()->billStanding();
        if (!waitUntil([&] { return standing.refusedBills().size() == 1; })
            || await(client.session()->reopenedBills().reopen(refused)) != RefusedBillReopen::reopened)
            return {};
    }
    return queueTable;
}

} // namespace

Q_DECLARE_METATYPE(Left)
Q_DECLARE_METATYPE(Way)

class TestHostWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void closingAsksWhatSigningOutAsks_data();
    void closingAsksWhatSigningOutAsks();
    void theSignInScreenClosesAtOnce();
    void aWindowThatGoesWhileAskingTakesTheQuestion();
    void aCountHeldPastItsBoundAsksAsIfBillsMayWait();
    void oneLeavingAtATime_data();
    void oneLeavingAtATime();
    void aSessionThatEndsTakesItsQuestion();
    void aSignOutRightAfterStayingIsOneLeavingToo();
    void theRealClientAsksBeforeItEnds();
};

void TestHostWindow::init()
{
    QSettings().remove(HostWindow::geometryKey());
}

void TestHostWindow::cleanup()
{
    QSettings().remove(HostWindow::geometryKey());
}

void TestHostWindow::closingAsksWhatSigningOutAsks_data()
{
    QTest::addColumn<Left>("left");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("told");
    QTest::newRow("bills waiting")
        << Left::bills << "Close with bills waiting?"
        << "\u2022 2 bill(s) not yet confirmed by the server stay on this computer, "
           "and none is sent while the client is closed.";
    QTest::newRow("count failing") << Left::uncounted << "Close with bills waiting?"
                                   << "\u2022 The bills waiting for the server could not be counted on this "
                                      "computer: some may be waiting.";
    QTest::newRow("kept booking") << Left::booking << "Close with bookings unanswered?"
                                  << "\u2022 The payment of ₹250.00 sent at ";
    QTest::newRow("reopened bill") << Left::reopened << "Close with a reopened bill not billed?"
                                   << "\u2022 The refused bill of ₹112.00 for ";
    QTest::newRow("nothing waiting") << Left::nothing << QString() << QString();
}

// Closing the window while signed in asks what a sign-out asks, in a close's words,
// once however often the close is asked for; "Keep working", where the keys start,
// keeps the window, the session and every row; "Close" closes, and only then is the
// window's place remembered.
void TestHostWindow::closingAsksWhatSigningOutAsks()
{
    QFETCH(Left, left);
    QFETCH(QString, title);
    QFETCH(QString, told);
    ClosingWindow client;
    const QString table = leave(client, left);
    QVERIFY(!table.isEmpty());
    QApplication::setActiveWindow(client.window.get());
    const QStringList rows = client.rows(table);

    // A second close before the count is in asks nothing more.
    QVERIFY(!client.window->close());
    const bool closedByTheSecond = client.window->close();
    if (title.isEmpty()) {
        QVERIFY(waitUntil([&] { return !client.window->isVisible(); }));
        QVERIFY(client.questions().isEmpty());
        QVERIFY(QSettings().contains(HostWindow::geometryKey()));
        QVERIFY(client.signedIn());
        return;
    }
    QVERIFY(!closedByTheSecond);
    QVERIFY(waitUntil([&] { return !client.questions().isEmpty(); }));
    QPointer<QDialog> asked = client.questions().first();
    QCOMPARE(asked->accessibleName(), title);
    const QString text = asked->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(text.startsWith(told), qPrintable(text));
    QVERIFY2(text.contains("when the client is next started here"), qPrintable(text));
    QVERIFY(waitUntil([] { return focusedName() == "keepWorkingButton"; }));
    // Nor does one while the question is open, once its count would have come.
    QVERIFY(!client.window->close());
    client.env.drain();
    QCOMPARE(client.questions().size(), 1);
    QVERIFY(client.questions().first() == asked);
    QVERIFY(!QSettings().contains(HostWindow::geometryKey()));

    client.keepWorking(asked, table, rows);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!QSettings().contains(HostWindow::geometryKey()));

    QVERIFY(!client.window->close());
    QVERIFY(waitUntil([&] { return !client.questions().isEmpty(); }));
    asked = client.questions().first();
    QVERIFY(waitUntil([] { return focusedName() == "keepWorkingButton"; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusedName(), "closeAnywayButton");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !client.window->isVisible(); }));
    QVERIFY(QSettings().contains(HostWindow::geometryKey()));
    // A close is no sign-out: the next start restores the session and what waits.
    QVERIFY(client.signedIn());
    QCOMPARE(client.rows(table), rows);
}

// On the sign-in screen nothing of a business is open: the window closes at once,
// whatever the queue holds.
void TestHostWindow::theSignInScreenClosesAtOnce()
{
    ClosingWindow client;
    QVERIFY(!leave(client, Left::bills).isEmpty());
    await(client.env.container().read(authStateProvider).logout());
    QVERIFY(!client.session());
    QVERIFY(client.window->close());
    QVERIFY(!client.window->isVisible());
    QVERIFY(QSettings().contains(HostWindow::geometryKey()));
}

// The window can go with its question open (the program's end, a test's own end):
// the question goes with it and the close asked for ends there.
void TestHostWindow::aWindowThatGoesWhileAskingTakesTheQuestion()
{
    ClosingWindow client;
    QVERIFY(!leave(client, Left::bills).isEmpty());
    QVERIFY(!client.window->close());
    QVERIFY(waitUntil([&] { return !client.questions().isEmpty(); }));
    QPointer<QDialog> asked = client.questions().first();
    client.window.reset();
    QVERIFY(!asked);
    client.env.drain();
    QVERIFY(!QSettings().contains(HostWindow::geometryKey()));
}

// A count the database thread holds past its bound is a count that failed: the clerk
// is asked, while the thread is still held, as if bills may wait, and a second close
// meanwhile counts nothing more. The count's late answer changes nothing: the one
// question stays as it was, and a close still asks nothing more. "Keep working" keeps
// the window, the session and every row.
void TestHostWindow::aCountHeldPastItsBoundAsksAsIfBillsMayWait()
{
    ClosingWindow client;
    const QString table = leave(client, Left::bills);
    QVERIFY(!table.isEmpty());
    QApplication::setActiveWindow(client.window.get());
    const QStringList rows = client.rows(table);
    LogCapture log;
    HeldDatabase held(client.env.db());
    QVERIFY(held.reached());

    QVERIFY(!client.window->close());
    QVERIFY(!client.window->close());
    QVERIFY(waitUntil([&] { return !client.questions().isEmpty(); }));
    QCOMPARE(client.questions().size(), 1);
    QPointer<QDialog> asked = client.questions().first();
    QCOMPARE(asked->accessibleName(), "Close with bills waiting?");
    const QString text = asked->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(text.startsWith("\u2022 The bills waiting for the server could not be counted on this computer: "
                             "some may be waiting."),
             qPrintable(text));

    held.release();
    QVERIFY(
        waitUntil([&] { return log.hasLineStartingWith("DEBUG: Waiting bills counted after their bound"); }));
    QVERIFY(!client.window->close());
    client.env.drain();
    QCOMPARE(client.questions().size(), 1);
    QVERIFY(client.questions().first() == asked);
    QCOMPARE(asked->findChild<QLabel *>("alertMessage")->text(), text);
    client.keepWorking(asked, table, rows);
}

void TestHostWindow::oneLeavingAtATime_data()
{
    QTest::addColumn<Way>("first");
    QTest::addColumn<bool>("whileCounting");
    QTest::newRow("close during the sign-out's question") << Way::signOut << false;
    QTest::newRow("close during the sign-out's count") << Way::signOut << true;
    QTest::newRow("sign-out during the close's question") << Way::close << false;
    QTest::newRow("sign-out during the close's count") << Way::close << true;
}

// While one way out of the session counts or asks, the other asks nothing: one
// question, the first one's, whose "stay" keeps the window and the session.
void TestHostWindow::oneLeavingAtATime()
{
    QFETCH(Way, first);
    QFETCH(bool, whileCounting);
    ClosingWindow client;
    QVERIFY(!leave(client, Left::bills).isEmpty());
    QApplication::setActiveWindow(client.window.get());
    const QString firstQuestion = first == Way::close ? "closePendingDialog" : "signOutPendingDialog";
    std::optional<HeldDatabase> held;
    if (whileCounting) {
        held.emplace(client.env.db());
        QVERIFY(held->reached());
    }

    client.askToLeave(first);
    if (!whileCounting)
        QVERIFY(waitUntil([&] { return client.leavingQuestions() == QStringList{firstQuestion}; }));
    client.askToLeave(first == Way::close ? Way::signOut : Way::close);
    if (held)
        held->release();
    QVERIFY(waitUntil([&] { return !client.leavingQuestions().isEmpty(); }));
    // A count of the second, had it started, is in by now.
    client.env.drain();
    QCOMPARE(client.leavingQuestions(), QStringList{firstQuestion});

    auto *asked = client.window->findChild<QDialog *>(firstQuestion);
    shell::press(asked, first == Way::close ? "keepWorkingButton" : "staySignedInButton");
    QVERIFY(waitUntil([&] { return client.leavingQuestions().isEmpty(); }));
    client.env.drain();
    QVERIFY(client.leavingQuestions().isEmpty());
    QVERIFY(client.window->isVisible());
    QVERIFY(client.signedIn());
    QVERIFY(client.session());
}

// A session that ends while the clerk is asked about leaving it (it expired, or was
// signed out elsewhere) is no longer the clerk's to leave: its question goes, and the
// window stays, unanswered, on the sign-in screen, which then closes at once.
void TestHostWindow::aSessionThatEndsTakesItsQuestion()
{
    ClosingWindow client;
    QVERIFY(!leave(client, Left::bills).isEmpty());
    QVERIFY(!client.window->close());
    QVERIFY(waitUntil([&] { return !client.questions().isEmpty(); }));
    QPointer<QDialog> asked = client.questions().first();

    await(client.env.container().read(authStateProvider).logout());
    QVERIFY(waitUntil([&] { return !asked && !client.session(); }));
    client.env.drain();
    QVERIFY(client.window->isVisible());
    QVERIFY(client.questions().isEmpty());
    QVERIFY(client.window->close());
}

// "Stay signed in" and "Sign out" again at once, before the first answer reached the
// sidebar: the second sign-out, still counting, is the one leaving, and a close
// meanwhile asks nothing.
void TestHostWindow::aSignOutRightAfterStayingIsOneLeavingToo()
{
    ClosingWindow client;
    QVERIFY(!leave(client, Left::bills).isEmpty());
    client.askToLeave(Way::signOut);
    QVERIFY(waitUntil([&] { return client.leavingQuestions() == QStringList{"signOutPendingDialog"}; }));
    QPointer<QDialog> asked = client.window->findChild<QDialog *>("signOutPendingDialog");
    HeldDatabase held(client.env.db());
    QVERIFY(held.reached());

    shell::press(asked, "staySignedInButton");
    client.askToLeave(Way::signOut);
    // The first answer has reached the sidebar once its question is gone.
    QVERIFY(waitUntil([&] { return !asked; }));
    client.askToLeave(Way::close);
    held.release();
    QVERIFY(waitUntil([&] { return !client.leavingQuestions().isEmpty(); }));
    // A count of the close, had it started, is in by now.
    client.env.drain();
    QCOMPARE(client.leavingQuestions(), QStringList{"signOutPendingDialog"});
}

// Through the window system, on the real client at the counter's size: the window
// manager's close (the close button, Alt+F4) asks, the keys start on "Keep working",
// Enter keeps the client and Shift+Tab, Enter ends it, the bills still in its file.
void TestHostWindow::theRealClientAsksBeforeItEnds()
{
    const QSize counterScreen(1366, 768);
    VirtualDisplay display;
    QString error;
    QVERIFY2(display.start(&error, counterScreen), qPrintable(error));
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("POST", "/api/v1/auth/login",
                    FakeReply::json(200, TestEnvironment::signInReply(TestEnvironment::sampleSession())));
    // The bills stay waiting: their push is taken and never answered.
    server.setReply("POST", "/api/v1/sync/push/offline-invoices", FakeReply::silence());
    RealClient client(display, server.baseUrl());
    const QString documents = QDir(client.homePath()).filePath("Documents");
    QVERIFY(QDir().mkpath(documents));
    const QString file = QDir(documents).filePath("tessaro.db");
    writeQueuedBillsDatabase(file, {"ref-a", "ref-b"});
    QVERIFY2(client.start(&error), qPrintable(error));
    {
        ScreenTwin<LoginScreen> login(client.windowSize());
        QVERIFY(client.click(login.centre("loginEmail")) && client.type("clerk@example.com")
                && client.keys("Tab") && client.type("Secret 1!") && client.keys("Tab Return"));
    }
    QVERIFY2(QTest::qWaitFor([&] { return !server.requestsTo("GET", "/api/v1/settings/company").isEmpty(); },
                             defaultAwaitMs),
             qPrintable(client.output()));

    const QString asked = QStringLiteral("^Close with bills waiting");
    const auto askedToClose = [&] {
        return client.askToClose()
               && QTest::qWaitFor([&] { return client.focusIsOn(asked); }, defaultAwaitMs);
    };
    QVERIFY2(askedToClose(), qPrintable(client.output()));
    client.grab(QDir::temp().filePath(QStringLiteral("close-asked.png")));
    QVERIFY(client.keys("Return"));
    QVERIFY(QTest::qWaitFor([&] { return client.windowTitled(asked).isEmpty(); }, defaultAwaitMs));
    // Still there: it asks again.
    QVERIFY2(askedToClose(), qPrintable(client.output()));
    QVERIFY(client.keys("shift+Tab Return"));
    QVERIFY2(QTest::qWaitFor([&] { return !client.isRunning(); }, defaultAwaitMs),
             qPrintable(client.output()));
    QCOMPARE(onClosedFile(file, {"SELECT count(*) FROM offline_sync_queue WHERE status = 'pending'"}).toInt(),
             2);
}

TESSARO_TEST(TestHostWindow)
#include "tst_host_window.moc"
