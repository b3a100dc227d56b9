#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include <QDir>
#include <QProcess>
#include <QSemaphore>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

#include "app/single_instance.h"
#include "shared/theme/app_theme.h"
#include "support/fake_http_server.h"
#include "support/file_bytes.h"
#include "support/paused_lock.h"
#include "support/program_for_other_user.h"
#include "support/real_client.h"
#include "support/served_fixture.h"
#include "support/small_disk.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

constexpr int startWaitMs = 20000;
const QString mainTitle = QStringLiteral("^Morvane plus$");
const QString secondStartNoticeTitle = QStringLiteral("already running$");

// The pid of a process that has ended: no process has it now.
qint64 endedPid()
{
    QProcess ended;
    ended.start("true", {});
    ended.waitForFinished();
    return ended.processId() > 0 ? ended.processId() : 999'999;
}

// Leaves in `documents` the lock a client (or a crash, or another user) left behind.
bool leaveLock(const QString &documents, const QString &kind)
{
    const QString path = QDir(documents).filePath(SingleInstance::lockName());
    if (kind == "folder") {
        // Not empty, so that it cannot simply go.
        return QDir().mkpath(path + "/kept") && QFile::exists(path + "/kept");
    }
    QFile lock(path);
    if (!lock.open(QIODevice::WriteOnly))
        return false;
    if (kind == "garbled")
        lock.write(QByteArray("\xff\xfe\x00 not a lock \x01\x02").repeated(40));
    else if (kind == "dead client")
        lock.write(QByteArray::number(endedPid()) + "\nTessaro\n" + QSysInfo::machineHostName().toUtf8()
                   + "\n");
    else if (kind == "another user")
        lock.write("4242\nTessaro\nother-host\n");
    lock.close();
    // Another user's, readable by that user alone. A user other than root cannot give a
    // file away: the nearest is one that its owner may not open.
    if (kind == "another user" && ::geteuid() != 0)
        return ::chmod(QFile::encodeName(path).constData(), 0) == 0;
    if (kind == "another user")
        return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0
               && ::chmod(QFile::encodeName(path).constData(), 0400) == 0;
    return true;
}

// The real client without a display, in `home`, against the server at `apiBaseUrl`: a
// start that finds the client running says so and ends, as no window can be shown.
QProcessEnvironment offscreenClient(const QString &home, const QString &apiBaseUrl)
{
    const QString runtime = QDir(home).filePath("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile env(QDir(home).filePath("server.env"));
    if (env.open(QIODevice::WriteOnly))
        env.write("API_BASE_URL=" + apiBaseUrl.toUtf8() + "\n");
    env.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TESSARO_ENV_FILE", env.fileName());
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus");
    return environment;
}

// A home with a data folder that a client of another user can reach too. Folder modes
// do not stop root: run as root, the other user is nobody, who runs a copy of the client
// from a folder that nobody can reach wherever this checkout lies.
struct HomeOfTwoUsers
{
    bool asNobody = ::geteuid() == 0;
    std::optional<ProgramForOtherUser> forNobody;
    QTemporaryDir ownHome;
    QString home;
    QString documents;
    QString lock;

    // Why it could not be made; empty when it was.
    QString make()
    {
        if (asNobody) {
            forNobody.emplace(RealClient::executable());
            if (!forNobody->error().isEmpty())
                return forNobody->error();
        }
        home = asNobody ? forNobody->newFolder("home") : ownHome.path();
        documents = QDir(home).filePath("Documents");
        lock = QDir(documents).filePath(SingleInstance::lockName());
        return !home.isEmpty() && QDir().mkpath(documents) ? QString() : QStringLiteral("no home folder");
    }
};

} // namespace

// One client per data folder, through the real client on a virtual display: a second
// start says that the client is running and brings the first one's window to the front,
// and leaves the database alone.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondStartShowsTheFirstWindow();
    void killedClientLeavesTheFolderFree();
    void lockOfNoLiveClientIsTakenOver_data();
    void lockOfNoLiveClientIsTakenOver();
    void lockTheUserCannotOpen_data();
    void lockTheUserCannotOpen();
    void startsAtTheSameMomentGiveOneClient();
    void liveClientOfAnotherUserIsLeftAlone();
    void startPausedWhileTheClientEndsGivesOneHolder();

private:
    VirtualDisplay _display;
};

void TestSingleInstance::initTestCase()
{
    theme::apply(*qApp);
    QString error;
    QVERIFY2(_display.start(&error, QSize(1366, 768)), qPrintable(error));
}

void TestSingleInstance::secondStartShowsTheFirstWindow()
{
    // The served fixture answers the real client; its own client in this process idles.
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    RealClient first(_display, server.baseUrl());
    QString error;
    QVERIFY2(first.start(&error), qPrintable(error));
    const QString documents = QDir(first.homePath()).filePath("Documents");
    // Open: in WAL mode, its "-wal" lives as long as the connection; the room kept for
    // settling bills is taken last.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return QFile::exists(QDir(documents).filePath("tessaro.db-wal"))
                            && QFile::exists(QDir(documents).filePath("tessaro.db-reserve"));
                 },
                 startWaitMs),
             qPrintable(first.output()));
    const QStringList filesBefore = QDir(documents).entryList(QDir::Files);

    RealClient second(_display, server.baseUrl());
    second.useHomeOf(first);
    QVERIFY2(second.start(&error), qPrintable(error));
    QVERIFY2(QTest::qWaitFor([&] { return second.focusIsOn(secondStartNoticeTitle); }, startWaitMs),
             qPrintable(second.output()));
    QVERIFY2(second.output().contains("Morvane plus is already running on this computer"),
             qPrintable(second.output()));
    // The first one is not asked before the notice is read: the notice would cover it.
    QVERIFY(!first.output().contains("another start of the client asked for this window"));
    QVERIFY(second.keys("Return"));
    QVERIFY2(QTest::qWaitFor([&] { return !second.isRunning(); }, startWaitMs), qPrintable(second.output()));
    QVERIFY2(QTest::qWaitFor(
                 [&] { return first.output().contains("another start of the client asked for this window"); },
                 startWaitMs),
             qPrintable(first.output()));
    QVERIFY2(QTest::qWaitFor([&] { return first.focusIsOn(mainTitle); }, startWaitMs),
             qPrintable(first.output()));
    QVERIFY(first.isRunning());
    // The second start neither opened nor moved the database.
    QCOMPARE(QDir(documents).entryList(QDir::Files), filesBefore);
    QVERIFY(!second.output().contains("local database"));
}

void TestSingleInstance::killedClientLeavesTheFolderFree()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    RealClient first(_display, server.baseUrl());
    QString error;
    QVERIFY2(first.start(&error), qPrintable(error));
    const QString lock = QDir(first.homePath()).filePath("Documents/" + SingleInstance::lockName());
    QVERIFY(QFile::exists(lock));
    QCOMPARE(QFile::permissions(lock) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(::kill(pid_t(first.pid()), SIGKILL) == 0);
    QVERIFY(QTest::qWaitFor([&] { return !first.isRunning(); }, startWaitMs));

    RealClient next(_display, server.baseUrl());
    next.useHomeOf(first);
    QVERIFY2(next.start(&error), qPrintable(error));
    QVERIFY2(QTest::qWaitFor([&] { return !next.windowTitled(mainTitle).isEmpty(); }, startWaitMs),
             qPrintable(next.output()));
    QVERIFY(!next.output().contains("already running"));
    QVERIFY(next.windowTitled(secondStartNoticeTitle).isEmpty());
}

void TestSingleInstance::lockOfNoLiveClientIsTakenOver_data()
{
    QTest::addColumn<QString>("kind");
    // A power cut just after a start: the file was made, and never written.
    QTest::newRow("empty file") << "empty";
    QTest::newRow("garbled file") << "garbled";
    QTest::newRow("a folder in its place") << "folder";
    QTest::newRow("lock of a dead client") << "dead client";
    // Run as root, the client opens it all the same; as another user, it cannot open it
    // and removes it from the user's own folder.
    QTest::newRow("lock owned by another user") << "another user";
}

// Whatever a client that is not running left as its lock, the owner's next start opens
// its window, and holds the folder: a start after it is told that it runs.
void TestSingleInstance::lockOfNoLiveClientIsTakenOver()
{
    QFETCH(QString, kind);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    RealClient first(_display, server.baseUrl());
    const QString documents = QDir(first.homePath()).filePath("Documents");
    QVERIFY(QDir().mkpath(documents));
    QVERIFY(leaveLock(documents, kind));

    QString error;
    QVERIFY2(first.start(&error), qPrintable(error));
    QVERIFY2(QTest::qWaitFor([&] { return !first.windowTitled(mainTitle).isEmpty(); }, startWaitMs),
             qPrintable(first.output()));
    QVERIFY2(!first.output().contains("already running"), qPrintable(first.output()));
    QVERIFY(first.windowTitled(secondStartNoticeTitle).isEmpty());

    RealClient second(_display, server.baseUrl());
    second.useHomeOf(first);
    QVERIFY2(second.start(&error), qPrintable(error));
    QVERIFY2(QTest::qWaitFor([&] { return second.focusIsOn(secondStartNoticeTitle); }, startWaitMs),
             qPrintable(second.output()));
    QVERIFY(second.keys("Return"));
    QVERIFY2(QTest::qWaitFor([&] { return !second.isRunning(); }, startWaitMs), qPrintable(second.output()));
    QVERIFY2(QTest::qWaitFor([&] { return first.focusIsOn(mainTitle); }, startWaitMs),
             qPrintable(first.output()));
    QVERIFY(first.isRunning());
}

void TestSingleInstance::lockTheUserCannotOpen_data()
{
    QTest::addColumn<QString>("where");
    // The user's own folder: the lock goes, and one of the client's takes its place.
    QTest::newRow("in the user's folder") << "own folder";
    // The start says which file to remove and why, and goes no further.
    QTest::newRow("in a folder the user cannot write") << "unwritable folder";
    // A disk mounted read-only (as a failing disk is): no file could go, and what stops
    // the start is the disk, which the database's own open names.
    QTest::newRow("on a read-only disk") << "read-only disk";
}

// A lock file that the user cannot open, with no client running. Folder modes do not
// stop root: the client then runs as nobody, from a copy and in a home nobody can reach,
// and the lock is root's, as a start under sudo leaves it.
void TestSingleInstance::lockTheUserCannotOpen()
{
    QFETCH(QString, where);
    const bool folderWritable = where == "own folder";
    HomeOfTwoUsers made;
    const QString problem = made.make();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    std::unique_ptr<SmallDisk> disk;
    if (where == "read-only disk") {
        // A lock this user cannot read takes another user; a disk of its own takes root.
        if (!made.asNobody)
            QSKIP("A disk of its own and a lock of another user take root");
        disk = std::make_unique<SmallDisk>(2 * 1024 * 1024, made.documents);
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->error()));
    }
    QVERIFY(leaveLock(made.documents, "empty"));
    const QByteArray folderName = QFile::encodeName(made.documents);
    QVERIFY(::chmod(QFile::encodeName(made.lock).constData(), made.asNobody ? 0600 : 0) == 0);
    if (made.asNobody && folderWritable)
        QVERIFY(::chown(folderName.constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(folderName.constData(), folderWritable ? 0700 : 0555) == 0);
    if (disk)
        QVERIFY(disk->setReadOnly(true));
    const auto restore = qScopeGuard([&] { ::chmod(folderName.constData(), 0700); });

    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    QProcess client;
    const QProcessEnvironment environment = offscreenClient(made.home, server.baseUrl());
    client.setProcessEnvironment(made.asNobody ? made.forNobody->environment(environment) : environment);
    if (made.asNobody) {
        client.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    }
    client.start(made.asNobody ? made.forNobody->program() : RealClient::executable(), {});
    QVERIFY2(client.waitForStarted(startWaitMs), qPrintable(client.errorString()));
    if (folderWritable) {
        // The client's own lock, with the line it writes, and the client running.
        QVERIFY2(QTest::qWaitFor([&] { return bytesOf(made.lock).contains("\nTessaro\n"); }, startWaitMs),
                 qPrintable(QString::fromLocal8Bit(client.readAllStandardError())));
        QCOMPARE(client.state(), QProcess::Running);
        client.terminate();
        QVERIFY(client.waitForFinished(startWaitMs));
        return;
    }
    QVERIFY(client.waitForFinished(startWaitMs));
    const QString shown = QString::fromLocal8Bit(client.readAllStandardError());
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 1);
    QVERIFY2(!shown.contains("already running"), qPrintable(shown));
    QVERIFY(!QFile::exists(QDir(made.documents).filePath("tessaro.db")));
    if (disk) {
        // Nothing on the disk can go: removing the lock would not help.
        QVERIFY2(shown.contains("The client's local database cannot be created: its folder is read-only"),
                 qPrintable(shown));
        QVERIFY2(!shown.contains("Remove that file"), qPrintable(shown));
        QVERIFY(QFile::exists(made.lock));
        return;
    }
    QVERIFY2(shown.contains("held by the lock file " + QDir::toNativeSeparators(made.lock)
                            + ", which this user can neither open nor remove"),
             qPrintable(shown));
    QVERIFY2(shown.contains("Remove that file"), qPrintable(shown));
}

// Three starts on one data folder at the same moment, with a stale lock file to take
// over: one client runs, the other two are told that it runs and end.
void TestSingleInstance::startsAtTheSameMomentGiveOneClient()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString documents = QDir(home.path()).filePath("Documents");
    QVERIFY(QDir().mkpath(documents));
    QVERIFY(leaveLock(documents, "garbled"));
    const QProcessEnvironment environment = offscreenClient(home.path(), server.baseUrl());
    std::array<QProcess, 3> starts;
    for (QProcess &start : starts) {
        start.setProcessEnvironment(environment);
        start.setProcessChannelMode(QProcess::MergedChannels);
        start.start(RealClient::executable(), {});
    }
    const auto ended = [&] {
        return int(std::count_if(starts.begin(), starts.end(), [](const QProcess &start) {
            return start.state() == QProcess::NotRunning;
        }));
    };
    QVERIFY2(QTest::qWaitFor([&] { return ended() == 2; }, startWaitMs),
             qPrintable(QString::number(ended())));
    // The one left opened the database (in WAL mode, its "-wal" lives as long as the
    // connection), and holds the folder: a later start is told so too.
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(QDir(documents).filePath("tessaro.db-wal")); },
                            startWaitMs));
    QProcess later;
    later.setProcessEnvironment(environment);
    later.setProcessChannelMode(QProcess::MergedChannels);
    later.start(RealClient::executable(), {});
    QVERIFY(later.waitForFinished(startWaitMs));
    QVERIFY2(later.readAll().contains("already running"), qPrintable(later.errorString()));
    QCOMPARE(ended(), 2);
    for (QProcess &start : starts) {
        if (start.state() == QProcess::NotRunning) {
            QCOMPARE(start.exitCode(), 0);
            QVERIFY(start.readAll().contains("already running"));
        } else {
            start.terminate();
            QVERIFY(start.waitForFinished(startWaitMs));
        }
    }
}

// A client of another user runs on the folder and holds its lock, which this user can
// neither open nor reach through that client: a start says that the client runs, and
// leaves its lock and the database alone. Run as root, the running client is root's and
// the start nobody's, in nobody's own folder, where it could remove any file; run as
// another user, the running client's lock is made one its own user cannot open.
void TestSingleInstance::liveClientOfAnotherUserIsLeftAlone()
{
    HomeOfTwoUsers made;
    const QString problem = made.make();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (made.asNobody)
        QVERIFY(::chown(QFile::encodeName(made.documents).constData(), 65534, 65534) == 0);

    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    QProcess running;
    running.setProcessEnvironment(offscreenClient(made.home, server.baseUrl()));
    running.setProcessChannelMode(QProcess::MergedChannels);
    running.start(RealClient::executable(), {});
    const auto stop = qScopeGuard([&] {
        running.terminate();
        running.waitForFinished(startWaitMs);
    });
    // Open: in WAL mode, its "-wal" lives as long as the connection; the room kept for
    // settling bills is taken last.
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return QFile::exists(QDir(made.documents).filePath("tessaro.db-wal"))
                            && QFile::exists(QDir(made.documents).filePath("tessaro.db-reserve"));
                 },
                 startWaitMs),
             qPrintable(QString::fromLocal8Bit(running.readAll())));
    if (!made.asNobody)
        QVERIFY(::chmod(QFile::encodeName(made.lock).constData(), 0) == 0);
    struct stat before = {};
    QVERIFY(::lstat(QFile::encodeName(made.lock).constData(), &before) == 0);
    const QStringList filesBefore = QDir(made.documents).entryList(QDir::Files);

    QProcess start;
    QProcessEnvironment environment = offscreenClient(made.home, server.baseUrl());
    if (made.asNobody) {
        // A runtime folder of its own: the running client's is root's.
        const QString runtime = made.forNobody->newFolder("runtime");
        QVERIFY(::chown(QFile::encodeName(runtime).constData(), 65534, 65534) == 0);
        environment.insert("XDG_RUNTIME_DIR", runtime);
        start.setProcessEnvironment(made.forNobody->environment(environment));
        start.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    } else {
        start.setProcessEnvironment(environment);
    }
    start.start(made.asNobody ? made.forNobody->program() : RealClient::executable(), {});
    QVERIFY2(start.waitForStarted(startWaitMs), qPrintable(start.errorString()));
    QVERIFY(start.waitForFinished(startWaitMs));
    const QString shown = QString::fromLocal8Bit(start.readAllStandardError());
    QCOMPARE(start.exitCode(), 0);
    QVERIFY2(shown.contains("already running"), qPrintable(shown));
    struct stat after = {};
    QVERIFY(::lstat(QFile::encodeName(made.lock).constData(), &after) == 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(QDir(made.documents).entryList(QDir::Files), filesBefore);
    QCOMPARE(running.state(), QProcess::Running);
}

// A start that has opened the lock file and not yet locked it while the client that
// held it ends (and takes its lock file away): that start holds the folder, with a lock
// file named as the lock, and a start after it is told that the folder is held.
void TestSingleInstance::startPausedWhileTheClientEndsGivesOneHolder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    auto first = std::make_unique<SingleInstance>(folder.path());
    QCOMPARE(first->claim(), SingleInstance::Claim::Held);

    PausedLock pause(QDir(folder.path()).filePath(SingleInstance::lockName()));
    std::optional<SingleInstance::Claim> paused;
    QSemaphore claimed;
    QSemaphore end;
    // The paused start on a thread of its own, holding what it claimed until the end.
    std::unique_ptr<QThread> second(QThread::create([&] {
        SingleInstance instance(folder.path());
        paused = instance.claim();
        claimed.release();
        end.acquire();
    }));
    second->start();
    const auto join = qScopeGuard([&] {
        pause.release();
        end.release();
        second->wait();
    });
    QVERIFY(pause.waitUntilReached(startWaitMs));
    first.reset();
    pause.release();
    QVERIFY(claimed.tryAcquire(1, startWaitMs));
    QVERIFY(paused.has_value());
    QCOMPARE(*paused, SingleInstance::Claim::Held);

    SingleInstance later(folder.path());
    QCOMPARE(later.claim(), SingleInstance::Claim::Taken);
}

TESSARO_TEST(TestSingleInstance)
#include "tst_single_instance.moc"
