#include <csignal>
#include <optional>

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/database_startup.h"
#include "app/host_window.h"
#include "app/startup.h"
#include "features/auth/auth_repository.h"
#include "features/auth/auth_state_notifier.h"
#include "features/auth/login_screen.h"
#include "features/shell/shell_screen.h"
#include "shared/widgets/navigator.h"
#include "shared/widgets/session_dialogs.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "support/async.h"
#include "support/client_database_file.h"
#include "support/damaged_database.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/offline_queue_fixtures.h"
#include "support/program_for_other_user.h"
#include "support/replies_settled.h"
#include "support/served_fixture.h"
#include "support/small_disk.h"
#include "support/test_environment.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Statements straight on a file, from the test's thread.
void onFile(const QString &path, const QStringList &statements)
{
    static int counter = 0;
    const QString name = QStringLiteral("startup-raw-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &statement : statements) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(statement), qPrintable(statement));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The database file as each case leaves it in `folder`; returns its path.
QString prepare(const QString &folder, const QString &damage)
{
    const QString path = QDir(folder).filePath("tessaro.db");
    if (damage == "garbage") {
        writeBytes(path, QByteArray("Not the pages of a database, only text.\n").repeated(300));
    } else if (damage == "truncated") {
        writeClientDatabase(path);
        QFile::resize(path, QFileInfo(path).size() / 2);
    } else if (damage == "newer") {
        writeClientDatabase(path);
        onFile(path,
               {"ALTER TABLE offline_sync_queue ADD COLUMN device_id TEXT", "PRAGMA user_version = 12"});
    } else if (damage == "cache to index") {
        // Opening it builds the cache's search rows: far more than the disk allows.
        writeClientDatabase(path);
        onFile(path, {"DROP TABLE medicines_cache_fts", "DROP TABLE medicines_cache_search"});
    } else {
        writeClientDatabase(path);
    }
    // What a client killed on a disk that was then mounted read-only left: its lock.
    if (damage == "stale lock on a read-only disk")
        writeBytes(QDir(folder).filePath("tessaro.lock"), QByteArray());
    return path;
}

// The program and arguments that run `program` with `folder` mounted read-only for it
// alone, in a mount namespace of its own (and a user namespace of its own when this is
// not root); none when the system allows neither.
std::optional<QStringList> withReadOnlyFolder(const QString &folder, const QString &program)
{
    const auto command = [&folder](const QString &run) {
        return QStringList{
            "unshare",
            ::geteuid() == 0 ? "-m" : "-Urm",
            "sh",
            "-c",
            "mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\" || exit 97; exec \"$1\"",
            folder,
            run};
    };
    // Tried first with a program that does nothing.
    const QStringList probe = command("true");
    QProcess tried;
    tried.start(probe.first(), probe.mid(1));
    if (!tried.waitForFinished(30000) || tried.exitStatus() != QProcess::NormalExit || tried.exitCode() != 0)
        return std::nullopt;
    return command(program);
}

QMessageBox *shownDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "databaseProblemDialog" && top->isVisible())
            return qobject_cast<QMessageBox *>(top);
    }
    return nullptr;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The start-up's answer to a database it cannot use: what the user is shown, and that
// the file is kept.
class TestDatabaseStartup : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void realClientSaysWhatIsWrong_data();
    void realClientSaysWhatIsWrong();
    void freshStartMovesTheOldFileAside();
    void quitLeavesEverythingAsItWas();
    void newerFileOnlyGetsTheAdviceToUpdate();
    void storedSessionRestoresAfterTheFirstFrame();
    void fullDiskOffersTryAgainNeverAFreshStart();
    void damageMetLaterAsksTheSameQuestion();
    void damageMetLaterOutlivesTheSession();
};

void TestDatabaseStartup::cleanup()
{
    // A notice a test left open is not the next test's.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "recoveredBillsNotice")
            top->close();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    for (const QString &name : filesIn(documents))
        QFile::remove(QDir(documents).filePath(name));
}

void TestDatabaseStartup::realClientSaysWhatIsWrong_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("said");
    const QString readOnly = "The client's local database cannot be opened for writing: the file or "
                             "its folder is read-only, or belongs to another user.";
    QTest::newRow("garbage") << "garbage"
                             << "The client's local database is damaged and cannot be read.";
    QTest::newRow("truncated") << "truncated"
                               << "The client's local database is damaged and cannot be read.";
    QTest::newRow("newer") << "newer"
                           << "The client's local database was written by a newer version of the client "
                              "(database version 12; this version knows up to 10). Please update the client "
                              "to go on using it.";
    QTest::newRow("read-only folder") << "read-only folder" << readOnly;
    // A disk mounted read-only (as a failing disk is), and the same with the lock that a
    // client left on it: the lock neither stops the start nor hides what is wrong.
    QTest::newRow("read-only disk") << "read-only disk" << readOnly;
    QTest::newRow("stale lock on a read-only disk") << "stale lock on a read-only disk" << readOnly;
    QTest::newRow("full disk") << "cache to index"
                               << "The client's local database could not be read or written: the disk may be "
                                  "full or failing.";
}

// The real client, offscreen, where nobody can answer a dialog: it says what is wrong
// and where the file is, exits with 1, and the file is as it was, byte for byte.
void TestDatabaseStartup::realClientSaysWhatIsWrong()
{
    QFETCH(QString, damage);
    QFETCH(QString, said);
    const QString client = qEnvironmentVariable("TESSARO_CLIENT_EXE");
    if (client.isEmpty())
        QSKIP("TESSARO_CLIENT_EXE is not set (run through CTest)");
    // Folder modes do not stop root: the client then runs as nobody, from a copy and in a
    // home that nobody can reach wherever this checkout lies.
    const bool asNobody = damage == "read-only folder" && ::geteuid() == 0;
    std::optional<ProgramForOtherUser> forNobody;
    if (asNobody) {
        forNobody.emplace(client);
        QVERIFY2(forNobody->error().isEmpty(), qPrintable(forNobody->error()));
    }
    QTemporaryDir ownHome;
    QVERIFY(ownHome.isValid());
    const QString homePath = asNobody ? forNobody->newFolder("home") : ownHome.path();
    QVERIFY(!homePath.isEmpty());
    const QDir home(homePath);
    const QString documents = home.filePath("Documents");
    QVERIFY(QDir().mkpath(documents));
    const QString file = prepare(documents, damage);
    const QByteArray before = bytesOf(file);
    const QStringList filesBefore = filesIn(documents);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home.path() + "/.cache");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(asNobody ? forNobody->environment(environment) : environment);
    if (damage == "read-only folder") {
        QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                                                       | QFile::ExeGroup));
        QVERIFY(QFile::setPermissions(documents, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        if (asNobody) {
            process.setChildProcessModifier([] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(99);
            });
        }
    } else if (damage == "cache to index") {
        // A disk that takes no more than 64 KiB in any file.
        process.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    if (damage.endsWith("read-only disk")) {
        const std::optional<QStringList> command = withReadOnlyFolder(documents, client);
        if (!command)
            QSKIP("This system lets no process mount a folder read-only for itself");
        process.start(command->first(), command->mid(1));
    } else {
        process.start(asNobody ? forNobody->program() : client, {});
    }
    QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
    const bool finished = process.waitForFinished(30000);
    const QString shown = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(finished, qPrintable(process.errorString() + "\n" + shown));
    QFile::setPermissions(documents, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(process.exitCode() != 97, "The folder could not be mounted read-only");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(shown.contains(said), qPrintable(shown));
    QVERIFY2(shown.contains("File: " + QDir::toNativeSeparators(file)), qPrintable(shown));
    QVERIFY2(shown.contains(damage == "newer" ? "This version does not change the file"
                                              : "The file has been left exactly as it is."),
             qPrintable(shown));
    QVERIFY2(!shown.contains("The client cannot start: "), qPrintable(shown));
    QCOMPARE(bytesOf(file), before);
    // Nothing was moved or deleted.
    for (const QString &name : filesBefore)
        QVERIFY2(filesIn(documents).contains(name), qPrintable(name));
    QVERIFY(filesIn(documents).filter(QRegularExpression("^tessaro-\\d")).isEmpty());
}

void TestDatabaseStartup::freshStartMovesTheOldFileAside()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = prepare(documents, "garbage");
    const QByteArray before = bytesOf(file);
    LocalDb db;
    QCoro::Task<bool> starting = openDatabaseAtStart(db, true);
    QMessageBox *dialog = nullptr;
    QVERIFY(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    QCOMPARE(dialog->textFormat(), Qt::PlainText);
    const QString text = dialog->text();
    QVERIFY2(text.startsWith(
                 "The client's local database is damaged and cannot be read.\n\nFile: "
                 + QDir::toNativeSeparators(file)
                 + "\n\nThe file has been left exactly as it is.\n\n"
                   "To go on, start with a fresh database: the old file is then moved aside to \"tessaro-"),
             qPrintable(text));
    QVERIFY2(text.contains("\" in the same folder and never deleted, so that bills still queued in it can be "
                           "recovered from it.\n\nDetails: "),
             qPrintable(text));
    auto *fresh = dialog->findChild<QPushButton *>("startFreshButton");
    QVERIFY(fresh);
    QCOMPARE(dialog->defaultButton(), dialog->findChild<QPushButton *>("quitButton"));
    fresh->click();
    QVERIFY(await(std::move(starting)));

    // The old file, byte for byte, under the dated name the dialog gave.
    QVERIFY(db.isOpen());
    const QStringList aside =
        filesIn(documents).filter(QRegularExpression("^tessaro-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.db$"));
    QCOMPARE(aside.size(), 1);
    QVERIFY2(text.contains("\"" + aside.first() + "\""), qPrintable(text));
    QCOMPARE(bytesOf(QDir(documents).filePath(aside.first())), before);
    const int version =
        await(db.run([](QSqlDatabase &c) { return sql::scalar(c, "PRAGMA user_version").toInt(); }));
    QCOMPARE(version, LocalDb::schemaVersion);
    db.close();
}

void TestDatabaseStartup::quitLeavesEverythingAsItWas()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = prepare(documents, "truncated");
    const QByteArray before = bytesOf(file);
    LocalDb db;
    QCoro::Task<bool> starting = openDatabaseAtStart(db, true);
    QMessageBox *dialog = nullptr;
    QVERIFY(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    QVERIFY(dialog->text().startsWith("The client's local database is damaged and cannot be read."));
    dialog->findChild<QPushButton *>("quitButton")->click();
    QVERIFY(!await(std::move(starting)));
    QVERIFY(!db.isOpen());
    QCOMPARE(filesIn(documents), QStringList{"tessaro.db"});
    QCOMPARE(bytesOf(file), before);
}

void TestDatabaseStartup::newerFileOnlyGetsTheAdviceToUpdate()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString file = prepare(documents, "newer");
    const QByteArray before = bytesOf(file);
    LocalDb db;
    QCoro::Task<bool> starting = openDatabaseAtStart(db, true);
    QMessageBox *dialog = nullptr;
    QVERIFY(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    const QString text = dialog->text();
    QVERIFY2(
        text.startsWith("The client's local database was written by a newer version of the client (database "
                        "version 12; this version knows up to 10). Please update the client to go on using "
                        "it.\n\nFile: "
                        + QDir::toNativeSeparators(file)),
        qPrintable(text));
    QVERIFY(!text.contains("fresh database"));
    QVERIFY(!dialog->findChild<QPushButton *>("startFreshButton"));
    dialog->findChild<QPushButton *>("quitButton")->click();
    QVERIFY(!await(std::move(starting)));
    QCOMPARE(bytesOf(file), before);
    QCOMPARE(filesIn(documents), QStringList{"tessaro.db"});
}

// The start puts up the sign-in screen first and opens the program's database after its
// first frame; what that frame starts (the update check reads the session) must not
// read the stored session before the open, and the stored session is restored.
void TestDatabaseStartup::storedSessionRestoresAfterTheFirstFrame()
{
    Served<ServedFixture> client;
    client.server.setReply("GET", "/api/v1/auth/me", FakeReply::json(200, QJsonObject{{"success", true}}));
    LocalDb &db = client.env.db();
    db.close();
    await(db.init());
    await(
        client.env.container().read(authRepositoryProvider).persistSession(TestEnvironment::sampleSession()));
    db.close();
    LogCapture log;

    auto &window =
        client.hold<HostWindow>(client.env.container(), nullptr, TessaroApp::SessionFollowing::Later);
    window.show();
    QCoro::Task<bool> opening = openDatabaseAfterFirstFrame(window, db, false);
    QVERIFY(qobject_cast<LoginScreen *>(window.app()->navigator()->home()));
    QVERIFY(!db.isOpen());
    QVERIFY(await(std::move(opening)));
    QVERIFY(db.isOpen());
    QVERIFY(
        waitUntil([&] { return qobject_cast<ShellScreen *>(window.app()->navigator()->home()) != nullptr; }));
    QCOMPARE(client.env.container().read(authStateProvider).state().accessToken,
             TestEnvironment::sampleSession().accessToken);
    QVERIFY(!log.hasLineStartingWith("Session restore failed"));
}

// A full disk is no damage: the healthy file and its queued bill stay where they are,
// and the client opens it once there is room again.
void TestDatabaseStartup::fullDiskOffersTryAgainNeverAFreshStart()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    SmallDisk disk(2 * 1024 * 1024, documents);
    if (!disk.isMounted())
        QSKIP(qPrintable("a small disk cannot be mounted here: " + disk.error()));
    const QString file = QDir(documents).filePath("tessaro.db");
    writeQueuedBillsDatabase(file, {"ref-full"});
    // Opening brings an older file up to date, which needs the disk.
    onClosedFile(file, {"ALTER TABLE offline_sync_queue DROP COLUMN failure_reason"});
    QVERIFY(disk.fill());
    QWidget window;
    window.show();
    bool lastWindowClosed = false;
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [&] { lastWindowClosed = true; });

    LocalDb db;
    QCoro::Task<bool> starting = openDatabaseAtStart(db, true, &window);
    QPointer<QMessageBox> dialog;
    QVERIFY(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    QVERIFY2(
        dialog->text().contains("Free some space on the disk, then choose Try again. The bills queued in "
                                "the file are kept, and sent once it opens."),
        qPrintable(dialog->text()));
    QVERIFY(!dialog->text().contains("fresh database"));
    QVERIFY(!dialog->findChild<QPushButton *>("startFreshButton"));
    auto *again = dialog->findChild<QPushButton *>("tryAgainButton");
    QVERIFY(again);
    QCOMPARE(dialog->defaultButton(), again);
    QVERIFY(window.isVisible());

    // Still full: the same question, nothing moved.
    again->click();
    QVERIFY(waitUntil([&] { return !dialog && shownDialog() != nullptr; }));
    dialog = shownDialog();
    QCOMPARE(filesIn(documents), QStringList{"tessaro.db"});

    disk.free();
    dialog->findChild<QPushButton *>("tryAgainButton")->click();
    QVERIFY(await(std::move(starting)));
    QCOMPARE(queueStatuses(db), QStringList{"pending"});
    QCOMPARE(filesIn(documents).filter(QRegularExpression("^tessaro-")), QStringList{});
    QVERIFY(window.isVisible());
    QVERIFY(!lastWindowClosed);
    db.close();
}

// A statement that meets damage after the start brings up the damaged-file question;
// a fresh start keeps the window on show and moves the file aside.
void TestDatabaseStartup::damageMetLaterAsksTheSameQuestion()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    writeQueuedBillsDatabase(QDir(documents).filePath("tessaro.db"), {"ref-later"});
    QWidget window;
    window.show();
    bool lastWindowClosed = false;
    connect(qApp, &QGuiApplication::lastWindowClosed, this, [&] { lastWindowClosed = true; });
    LocalDb db;
    QVERIFY(await(openDatabaseAtStart(db, true, &window)));

    QVERIFY(awaitFailure<DbError>(db.run([](QSqlDatabase &) -> int {
        throw DbError(QStringLiteral("database disk image is malformed"), 11);
    })));
    QMessageBox *dialog = nullptr;
    QVERIFY(waitUntil([&] { return (dialog = shownDialog()) != nullptr; }));
    QVERIFY2(dialog->text().startsWith("The client's local database is damaged and cannot be read."),
             qPrintable(dialog->text()));
    QVERIFY(dialog->text().contains("Details: database disk image is malformed"));
    QVERIFY(!dialog->findChild<QPushButton *>("tryAgainButton"));
    dialog->findChild<QPushButton *>("startFreshButton")->click();

    // The bill of the old file is back in the new one, and the clerk is told.
    QVERIFY(waitUntil([&] {
        return db.isOpen() && !filesIn(documents).filter(QRegularExpression("^tessaro-")).isEmpty();
    }));
    QVERIFY(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *notice = qobject_cast<QMessageBox *>(top);
            if (notice && notice->objectName() == "recoveredBillsNotice" && notice->isVisible()
                && notice->text().startsWith("1 queued bill was recovered from \"tessaro-"))
                return true;
        }
        return false;
    }));
    QCOMPARE(queueStatuses(db), QStringList{"pending"});
    QVERIFY(window.isVisible());
    QVERIFY(!lastWindowClosed);
    db.close();
}

// Damage met by a read at a sign-out: the session's end closes its dialogs, never the
// question about the file, and a question that goes without the user's answer ends
// nothing; the file stays open, and the next damage met asks again.
void TestDatabaseStartup::damageMetLaterOutlivesTheSession()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    writeQueuedBillsDatabase(QDir(documents).filePath("tessaro.db"), {"ref-later"});
    QWidget window;
    window.show();
    LocalDb db;
    QVERIFY(await(openDatabaseAtStart(db, true, &window)));
    const auto meetDamage = [&] {
        return awaitFailure<DbError>(db.run([](QSqlDatabase &) -> int {
            throw DbError(QStringLiteral("database disk image is malformed"), 11);
        }));
    };

    QVERIFY(meetDamage());
    QPointer<QMessageBox> dialog;
    QVERIFY(waitUntil([&] {
        dialog = shownDialog();
        return !dialog.isNull();
    }));
    QVERIFY(closeSessionDialogs(&window).isEmpty());
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(db.isOpen());

    dialog->done(QDialog::Rejected);
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    runPostedEvents();
    QVERIFY(db.isOpen());
    QVERIFY(filesIn(documents).filter(QRegularExpression("^tessaro-")).isEmpty());
    QCOMPARE(queueStatuses(db), QStringList{"pending"});

    QVERIFY(meetDamage());
    QVERIFY(waitUntil([&] {
        QMessageBox *again = shownDialog();
        return again && again != dialog;
    }));
    // Quit ends the program: it is clicked inside the application's own loop, which
    // the client's exit(1) ends. Asked with no such loop running, Qt would keep the
    // request and end every later event loop of this test run at once.
    QPointer<QPushButton> quit = shownDialog()->findChild<QPushButton *>("quitButton");
    QVERIFY(quit);
    QTimer::singleShot(0, quit, [quit] { quit->click(); });
    QTimer limit; // a Quit that ends nothing fails here instead of hanging
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
    limit.start(defaultAwaitMs);
    QCOMPARE(QCoreApplication::exec(), 1);
    QVERIFY(!db.isOpen());
}

TESSARO_TEST(TestDatabaseStartup)
#include "tst_database_startup.moc"
