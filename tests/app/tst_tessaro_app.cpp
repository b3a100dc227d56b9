/*
 * Checks the client's root object and host window: which home a session leads to, how the realtime
 * channel and background sync follow sign-in, token refresh and sign-out, the window title sent
 * over the window channel, how a failed start is reported, how window geometry is remembered, and
 * that settings and data files are kept to their owner. Most tests build the root on a served
 * fixture, sign in through the test environment, and then read the home widget and the services
 * from its container. The geometry and permission tests touch the real settings file and remove
 * what they wrote at the end.
 */
#include <sys/stat.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "app/client_files.h"
#include "app/host_window.h"
#include "app/tessaro_app.h"
#include "app/window_channel.h"
#include "core/realtime/socket_realtime_service.h"
#include "core/storage/local_db.h"
#include "core/sync/background_sync_service.h"
#include "features/auth/auth_repository.h"
#include "features/auth/auth_state_notifier.h"
#include "features/auth/eula_screen.h"
#include "features/auth/login_screen.h"
#include "features/settings/company_name_provider.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/session/shell_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/shell_screen.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "shared/session/page_index.h"
#include "shared/widgets/navigator.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

// Registers the home enum with Qt's meta-type system, which QTest::addColumn and QFETCH need in
// order to carry it in data rows.
Q_DECLARE_METATYPE(tessaro::TessaroApp::Home)

namespace {

// Starts from the sample session and takes away what is false: the access token becomes an empty
// string and the tenant is reset, while the terms flag is set as given; sessionWith(true, true,
// true) is the sample with its terms accepted.
AuthSession sessionWith(bool token, bool tenant, bool terms)
{
    AuthSession session = TestEnvironment::sampleSession();
    if (!token)
        session.accessToken = QString();
    if (!tenant)
        session.tenantId.reset();
    session.termsAccepted = terms;
    return session;
}

// The client's root on a client pointed at the fake server.
struct RootParts : ServedFixture
{
    // A base is built before the members, so the fixture's environment and server already exist
    // when the root is built from its container.
    TessaroApp app{env.container()};
};
using RootFixture = Served<RootParts>;

} // namespace

class TestTessaroApp : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheHomeFromTheSession_data();
    void choosesTheHomeFromTheSession();
    void followsTheSessionAndStartsTheServices_data();
    void followsTheSessionAndStartsTheServices();
    void signOutStopsEverything();
    void signOutEndsTheSessionsStates();
    void refreshKeepsTheShell();
    void sendsTheTitleOnEveryRebuild();
    void titleFailureIsOnlyLogged();
    void startupFailureIsReported();
    void windowOpensMaximisedThenAsLeft();
    void rememberedGeometryIsTheOwnersAlone();
    void tightensWhatAnOlderVersionLeftOpen();
    void firstFrameNeedsNoDatabase();
};

void TestTessaroApp::choosesTheHomeFromTheSession_data()
{
    QTest::addColumn<bool>("token");
    QTest::addColumn<bool>("terms");
    QTest::addColumn<TessaroApp::Home>("home");
    // With no token the home is the sign-in screen whatever the terms say; the terms screen needs
    // a token and terms not yet accepted.
    QTest::newRow("no token") << false << true << TessaroApp::Home::Login;
    QTest::newRow("terms pending") << true << false << TessaroApp::Home::Eula;
    QTest::newRow("signed in") << true << true << TessaroApp::Home::Shell;
}

void TestTessaroApp::choosesTheHomeFromTheSession()
{
    QFETCH(bool, token);
    QFETCH(bool, terms);
    QFETCH(TessaroApp::Home, home);
    // homeFor is called without building any widget; the tenant is present on every row, so only
    // token and terms vary, and the empty session is checked on each row to lead to sign-in too.
    QCOMPARE(TessaroApp::homeFor(sessionWith(token, true, terms)), home);
    QCOMPARE(TessaroApp::homeFor(AuthSession::empty()), TessaroApp::Home::Login);
}

void TestTessaroApp::followsTheSessionAndStartsTheServices_data()
{
    QTest::addColumn<bool>("tenant");
    QTest::addColumn<bool>("terms");
    QTest::addColumn<QString>("homeClass");
    QTest::addColumn<bool>("servicesRun");
    QTest::newRow("signed in") << true << true << "tessaro::ShellScreen" << true;
    // The channel and the push already run while the terms are on show.
    QTest::newRow("terms pending") << true << false << "tessaro::EulaScreen" << true;
    // Without a tenant the shell still shows, but neither the realtime channel nor background sync
    // starts.
    QTest::newRow("no tenant") << false << true << "tessaro::ShellScreen" << false;
}

void TestTessaroApp::followsTheSessionAndStartsTheServices()
{
    QFETCH(bool, tenant);
    QFETCH(bool, terms);
    QFETCH(QString, homeClass);
    QFETCH(bool, servicesRun);
    RootFixture f;
    auto &realtime = f.env.container().read(socketRealtimeServiceProvider);
    auto &sync = f.env.container().read(backgroundSyncServiceProvider);

    // First frame: the sign-in screen, nothing started.
    QVERIFY(qobject_cast<LoginScreen *>(f.app.navigator()->home()));
    QVERIFY(!realtime.activeTenant());
    QVERIFY(!sync.isRunning());

    // Signing in must switch the home and start or leave the services in the same turn, since the
    // checks below follow without waiting.
    f.env.signIn(sessionWith(true, tenant, terms));
    QCOMPARE(f.app.navigator()->home()->metaObject()->className(), homeClass);
    QCOMPARE(realtime.activeTenant().has_value(), servicesRun);
    if (servicesRun)
        QCOMPARE(*realtime.activeTenant(), 7);
    QCOMPARE(sync.isRunning(), servicesRun);
}

void TestTessaroApp::signOutStopsEverything()
{
    RootFixture f;
    f.env.signIn(TestEnvironment::sampleSession());
    // A guarded pointer turns null when the shell is destroyed, so the test sees the old shell go
    // without keeping it alive.
    QPointer<QWidget> shell = f.app.navigator()->home();
    QVERIFY(qobject_cast<ShellScreen *>(shell));

    await(f.env.container().read(authStateProvider).logout());
    QVERIFY(qobject_cast<LoginScreen *>(f.app.navigator()->home()));
    QVERIFY(!f.env.container().read(socketRealtimeServiceProvider).activeTenant());
    QVERIFY(!f.env.container().read(backgroundSyncServiceProvider).isRunning());
    // The shell need not be destroyed within the logout call itself, so the test waits for its
    // pointer to clear.
    QVERIFY(waitUntil([&] { return shell.isNull(); }));
}

void TestTessaroApp::signOutEndsTheSessionsStates()
{
    RootFixture f;
    f.env.signIn(TestEnvironment::sampleSession());
    auto *shell = qobject_cast<ShellScreen *>(f.app.navigator()->home());
    QVERIFY(shell);
    SignedInSession &first = shell->session();
    // Guarded pointers to the session and its six states; all seven must be destroyed after
    // sign-out.
    const QList<QPointer<QObject>> states{
        &first,
        &first.shellState(),
        &first.medicineStock(),
        &first.partnerOrders(),
        &first.purchaseEntry(),
        &first.retailCounter(),
        &first.wholesaleCounter(),
    };
    // Moving to the customers page leaves a mark that a reused shell state would carry into the
    // next sign-in.
    first.shellState().onNavItemTapped(shellpage::customers);

    await(f.env.container().read(authStateProvider).logout());
    QVERIFY(waitUntil([&] {
        return std::all_of(states.begin(), states.end(),
                           [](const QPointer<QObject> &state) { return state.isNull(); });
    }));

    // The next user starts on fresh states, not on what the last one left.
    f.env.signIn(TestEnvironment::sampleSession());
    shell = qobject_cast<ShellScreen *>(f.app.navigator()->home());
    QVERIFY(shell);
    // A fresh shell state opens on the dashboard, not on the customers page chosen before
    // sign-out.
    QCOMPARE(shell->state().frame().selectedIndex, shellpage::dashboard);
}

void TestTessaroApp::refreshKeepsTheShell()
{
    RootFixture f;
    f.env.signIn(TestEnvironment::sampleSession());
    QWidget *shell = f.app.navigator()->home();
    auto &sync = f.env.container().read(backgroundSyncServiceProvider);
    // The count is read before the refresh so the check below counts only the restart the refresh
    // causes.
    const int starts = sync.startCount();

    // The refresh endpoint answers with a new access token inside a data object, so the refresh
    // succeeds.
    f.server.setReply(
        "POST", "/api/v1/auth/refresh",
        FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"accessToken", "access-token-2"}}}}));
    await(f.env.container().read(authStateProvider).refreshAccessToken());
    // The same widget pointer shows the shell was kept rather than rebuilt.
    QCOMPARE(f.app.navigator()->home(), shell);
    // A new session restarts the push with a fresh period.
    QCOMPARE(sync.startCount(), starts + 1);
}

void TestTessaroApp::sendsTheTitleOnEveryRebuild()
{
    // Declared before the fixture so the list outlives the handler that appends to it.
    QStringList titles;
    Served<ServedFixture> f;
    f.env.container().read(windowChannelProvider).setHandler("setWindowTitle", [&](const QVariantList &args) {
        titles << args.value(0).toString();
    });
    auto &app = f.hold<TessaroApp>(f.env.container());
    // The handler is installed before the root is built, so the title sent while building is
    // caught as the only entry.
    QCOMPARE(titles, QStringList{"Morvane plus"});
    // A new company name is expected to reach the window as the next title.
    f.env.container().read(companyNameProvider).setState("Rao Medicals");
    QCOMPARE(titles.last(), "Rao Medicals");
    const auto before = titles.size();
    f.env.signIn(TestEnvironment::sampleSession()); // same name, new session: sent again
    QCOMPARE(titles.size(), before + 1);
    QCOMPARE(titles.last(), "Rao Medicals");
}

void TestTessaroApp::titleFailureIsOnlyLogged()
{
    TestEnvironment env;
    LogCapture log;
    TessaroApp app(env.container()); // nobody answers the channel
    // A title nobody receives leaves only a log line; the root still builds and shows sign-in.
    QVERIFY(log.hasLineStartingWith("Failed to set window title: "));
    QVERIFY(qobject_cast<LoginScreen *>(app.navigator()->home()));

    // The host window answers it.
    HostWindow window(env.container());
    // A host window on the same container answers the title call, so it takes the title the root
    // sent.
    QCOMPARE(window.windowTitle(), "Morvane plus");
}

void TestTessaroApp::startupFailureIsReported()
{
    const QString client = qEnvironmentVariable("TESSARO_CLIENT_EXE");
    if (client.isEmpty())
        QSKIP("TESSARO_CLIENT_EXE is not set (run through CTest)");
    // A home whose Documents folder cannot be created: the database cannot be opened.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing can be created under /proc/self, so the client cannot make its Documents folder; the
    // configuration home is put under the same path so the real user's configuration is not used.
    environment.insert("HOME", "/proc/self/no-home");
    environment.insert("XDG_CONFIG_HOME", "/proc/self/no-home/.config");
    // The offscreen platform lets the client start without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(client, {});
    QVERIFY2(process.waitForStarted(20000), qPrintable(process.errorString()));
    const bool finished = process.waitForFinished(20000);
    // Standard error is read before the checks so a timeout or a wrong exit can print what the
    // client said.
    const QByteArray shown = process.readAllStandardError();
    QVERIFY2(finished, qPrintable(process.errorString() + "\n" + QString::fromLocal8Bit(shown)));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // A failed start must end normally with code 1 and the message below, not with a crash.
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(shown.contains("The client cannot start: "), shown.constData());
}

void TestTessaroApp::windowOpensMaximisedThenAsLeft()
{
    // Removing the remembered geometry makes this a first start, which must open maximised.
    QSettings().remove(HostWindow::geometryKey());
    TestEnvironment env;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        HostWindow window(env.container());
        window.showAsLastLeft();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first start takes the whole available area, whatever the screen.
        QVERIFY(window.isMaximized());
        // QTRY_COMPARE retries while the window system settles the maximised size.
        QTRY_COMPARE(window.frameGeometry().size(), available.size());

        window.showNormal();
        // A normal window of 700 by 520 placed 40 and 30 from the available area's top-left
        // corner; this is what must be remembered.
        window.setGeometry(QRect(available.topLeft() + QPoint(40, 30), QSize(700, 520)));
        QTRY_COMPARE(window.size(), QSize(700, 520));
        QVERIFY(window.close());
    }
    // The key was removed at the start, so its presence shows that the first window stored its
    // geometry.
    QVERIFY(QSettings().contains(HostWindow::geometryKey()));
    HostWindow again(env.container());
    again.showAsLastLeft();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    // The second window takes the remembered normal geometry instead of maximising.
    QVERIFY(!again.isMaximized());
    QCOMPARE(again.size(), QSize(700, 520));
    QSettings().remove(HostWindow::geometryKey());
}

// The settings file and the client's folder for it are its owner's, whatever the umask.
void TestTessaroApp::rememberedGeometryIsTheOwnersAlone()
{
    // The settings file and its folder are both removed so the client must create them itself.
    const QString file = QSettings().fileName();
    const QString folder = QFileInfo(file).absolutePath();
    QFile::remove(file);
    QDir(folder).removeRecursively();
    TestEnvironment env;
    // A zero umask lets files keep whatever mode they are created with, so the checks below show
    // the client sets owner-only modes itself rather than relying on the process umask.
    const mode_t oldMask = ::umask(0);
    {
        HostWindow window(env.container());
        window.showAsLastLeft();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.close());
    }
    ::umask(oldMask);
    QVERIFY(QFile::exists(file));
    // Owner bits (0x7000) and those of group and others (0x0077).
    constexpr int shown = 0x7077;
    // The mask leaves out Qt's current-user bits (0x0700), which repeat the owner's access; the
    // file must come out as 0600 and the folder as 0700.
    QCOMPARE(int(QFileInfo(file).permissions()) & shown, int(QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(int(QFileInfo(folder).permissions()) & shown,
             int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QSettings().remove(HostWindow::geometryKey());
}

// An older version left its folders and files readable to all: the start takes that
// away, and never gives any access.
void TestTessaroApp::tightensWhatAnOlderVersionLeftOpen()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString errorLog = QDir(data).filePath("error_log.txt");
    const QString settings = QSettings().fileName();
    QVERIFY(QDir().mkpath(data));
    QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
    const auto write = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    };
    QVERIFY(write(errorLog));
    QVERIFY(write(settings));
    // Read for group and others on top of the owner's read and write; folders also get execute for
    // all three, so 0644 for files and 0755 for folders.
    const QFile::Permissions open =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions openFolder = open | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(errorLog, open));
    // The settings file is left readable to owner and group only, without owner write, to show the
    // start removes group access without adding any.
    QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadGroup));
    // The data folder, its parent and the settings folder are all opened, so each must come back
    // as 0700.
    for (const QString &folder : {data, QFileInfo(data).absolutePath(), QFileInfo(settings).absolutePath()})
        QVERIFY(QFile::setPermissions(folder, openFolder));

    keepClientFilesToOwner();
    // Owner bits (0x7000) and those of group and others (0x0077).
    constexpr int shown = 0x7077;
    const int ownerFolder = int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(int(QFileInfo(errorLog).permissions()) & shown, int(QFile::ReadOwner | QFile::WriteOwner));
    // Only owner read is left: the group's read goes, and owner write is not added.
    QCOMPARE(int(QFileInfo(settings).permissions()) & shown, int(QFile::ReadOwner));
    QCOMPARE(int(QFileInfo(data).permissions()) & shown, ownerFolder);
    QCOMPARE(int(QFileInfo(QFileInfo(data).absolutePath()).permissions()) & shown, ownerFolder);
    QCOMPARE(int(QFileInfo(QFileInfo(settings).absolutePath()).permissions()) & shown, ownerFolder);
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
    // Both files are removed so later tests start without them.
    QFile::remove(settings);
    QFile::remove(errorLog);
}

// The start-up puts up its first frame before the database is open: the root then reads
// nothing stored, and the stored session is restored once it follows the session.
void TestTessaroApp::firstFrameNeedsNoDatabase()
{
    // The handler below writes here until the fixture has gone.
    QStringList titles;
    Served<ServedFixture> f;
    // The sample session is stored while the database is still open, so there is something to
    // restore later.
    await(f.env.container().read(authRepositoryProvider).persistSession(TestEnvironment::sampleSession()));
    // The session check answers success, so a restore that reaches the server keeps the session.
    f.server.setReply("GET", "/api/v1/auth/me", FakeReply::json(200, QJsonObject{{"success", true}}));
    f.env.container().read(windowChannelProvider).setHandler("setWindowTitle", [&](const QVariantList &args) {
        titles << args.value(0).toString();
    });
    // With the database closed, any read from it while the root is built would fail.
    f.env.db().close();
    LogCapture log;

    auto &app = f.hold<TessaroApp>(f.env.container(), nullptr, TessaroApp::SessionFollowing::Later);
    QVERIFY(qobject_cast<LoginScreen *>(app.navigator()->home()));
    QCOMPARE(titles, QStringList{"Morvane plus"});
    f.env.drain();
    // After draining pending work, nothing has started a restore: no session check was requested
    // and no restore failure was logged.
    QVERIFY(!app.isFollowingSession());
    QVERIFY(f.server.requestsTo("GET", "/api/v1/auth/me").isEmpty());
    QVERIFY(!log.hasLineStartingWith("Session restore failed"));

    // Reopened at the same path, so the session stored above is there to restore.
    await(f.env.db().openAt(f.env.dbPath()));
    app.followSession();
    // The restore finishes asynchronously, so the test waits for the shell to become the home.
    QVERIFY(waitUntil([&] { return qobject_cast<ShellScreen *>(app.navigator()->home()) != nullptr; }));
    QCOMPARE(f.server.requestsTo("GET", "/api/v1/auth/me").size(), 1);
    QCOMPARE(f.env.container().read(authStateProvider).state().accessToken,
             TestEnvironment::sampleSession().accessToken);
    // Once only: a second call neither listens twice nor restores again.
    app.followSession();
    f.env.drain();
    QCOMPARE(f.server.requestsTo("GET", "/api/v1/auth/me").size(), 1);
}

TESSARO_TEST(TestTessaroApp)
#include "tst_tessaro_app.moc"
