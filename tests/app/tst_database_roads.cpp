#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTest>

#include "features/auth/login_screen.h"
#include "shared/theme/app_theme.h"
#include "support/client_database_file.h"
#include "support/damaged_database.h"
#include "support/fake_http_server.h"
#include "support/real_client.h"
#include "support/served_fixture.h"
#include "support/screen_twin.h"
#include "support/small_disk.h"
#include "support/test_environment.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

const QString loginPath = QStringLiteral("/api/v1/auth/login");
const QString pushPath = QStringLiteral("/api/v1/sync/push/offline-invoices");
constexpr int clientWaitMs = 20000;
const QString problemTitle = QStringLiteral("local database$");
const QString recoveryNoticeTitle = QStringLiteral("recovered bills$");

// The bills still pending in a closed database file, by reference.
QStringList pendingIn(const QString &path)
{
    const QVariant refs = onClosedFile(
        path, {"SELECT group_concat(request_key, ',') FROM (SELECT request_key FROM offline_sync_queue "
               "WHERE status = 'pending' ORDER BY id)"});
    return refs.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// A file moved aside long ago, holding one bill: where a road leaves nothing that can
// be sent, its push proves that the client did push, and sent nothing else.
const QString witnessName = QStringLiteral("tessaro-2026-01-01-000000.db");
const QString witnessRef = QStringLiteral("ref-witness");

// The files a fresh start moved aside (the witness is none of them).
QStringList asideFiles(const QString &folder)
{
    QStringList found = QDir(folder).entryList({"tessaro-*.db"}, QDir::Files, QDir::Name);
    found.removeAll(witnessName);
    return found;
}

// How often each reference reached the server in a push.
QMap<QString, int> pushedRefs(const FakeHttpServer &server)
{
    QMap<QString, int> refs;
    for (const RecordedRequest &push : server.requestsTo("POST", pushPath)) {
        for (const QJsonValue &bill : push.json()["bills"].toArray())
            ++refs[bill["clientRef"].toString()];
    }
    return refs;
}

FakeReply acceptAll(const RecordedRequest &request)
{
    QJsonArray results;
    for (const QJsonValue &bill : request.json()["bills"].toArray())
        results.append(QJsonObject{{"clientRef", bill["clientRef"]}, {"ok", true}});
    return FakeReply::json(200, QJsonObject{{"success", true}, {"data", QJsonObject{{"results", results}}}});
}

bool signIn(RealClient &client, const FakeHttpServer &server)
{
    ScreenTwin<LoginScreen> login(client.windowSize());
    if (!client.click(login.centre("loginEmail")) || !client.type("clerk@example.com")
        || !client.click(login.centre("loginPassword")) || !client.type("Secret 1!")
        || !client.keys("Tab Return"))
        return false;
    return QTest::qWaitFor(
               [&] { return !server.requestsTo("POST", loginPath).isEmpty() || !client.isRunning(); },
               clientWaitMs)
           && client.isRunning();
}

// What the clerk was shown so far: the client writes each dialog's text to its output
// too.
int timesShown(RealClient &client, const QString &text)
{
    return int(client.output().count(text));
}

} // namespace

// Each road of the local database through the real client on a virtual display: what
// the clerk reads, every button the dialog offers, and that every queued bill reaches
// the server exactly once or is still queued in a file the clerk was told of.
class TestDatabaseRoads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void road_data();
    void road();

private:
    VirtualDisplay _display;
};

void TestDatabaseRoads::initTestCase()
{
    theme::apply(*qApp);
    QString error;
    QVERIFY2(_display.start(&error, QSize(1366, 768)), qPrintable(error));
}

void TestDatabaseRoads::road_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("said");
    const QString damaged = "The client's local database is damaged and cannot be read.";
    const QString recovered = "1 queued bill was recovered from \"tessaro-";
    QTest::newRow("damaged first page, quit") << "first page"
                                              << "quit" << QStringList{damaged};
    QTest::newRow("damaged first page, fresh start")
        << "first page"
        << "fresh"
        << QStringList{damaged, "could not be read, so bills still queued in it could not be recovered."};
    QTest::newRow("damaged session table, quit") << "session"
                                                 << "quit" << QStringList{damaged};
    QTest::newRow("damaged session table, fresh start") << "session"
                                                        << "fresh" << QStringList{damaged, recovered};
    QTest::newRow("damaged queue table, quit") << "queue"
                                               << "quit" << QStringList{damaged};
    QTest::newRow("damaged queue table, fresh start")
        << "queue"
        << "fresh" << QStringList{damaged, "could not be read and were not recovered: row 1 ("};
    const QString full = "could not be read or written: the disk may be full or failing.";
    QTest::newRow("full disk at start, quit") << "full disk"
                                              << "quit" << QStringList{full};
    QTest::newRow("full disk at start, try again")
        << "full disk"
        << "try again" << QStringList{full, "Free some space on the disk, then choose Try again."};
    const QString readOnly = "cannot be opened for writing: the file or its folder is read-only";
    QTest::newRow("read-only folder, quit") << "read-only"
                                            << "quit" << QStringList{readOnly};
    QTest::newRow("read-only folder, try again") << "read-only"
                                                 << "try again" << QStringList{readOnly};
    const QString noFile = "The disk is full, so the client cannot create its local database.";
    QTest::newRow("no file on a full disk, quit")
        << "no file"
        << "quit"
        << QStringList{noFile, "There was no database file there yet, and none has been left behind."};
    QTest::newRow("no file on a full disk, try again") << "no file"
                                                       << "try again" << QStringList{noFile};
    QTest::newRow("newer file, quit")
        << "newer"
        << "quit"
        << QStringList{"written by a newer version of the client",
                       "so that the newer version can still use it, with any bills queued in it."};
    QTest::newRow("moved-aside file with queued bills") << "aside"
                                                        << "ok" << QStringList{recovered};
}

void TestDatabaseRoads::road()
{
    QFETCH(QString, road);
    QFETCH(QString, button);
    QFETCH(QStringList, said);

    // The served fixture answers the real client; its own client in this process idles.
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("POST", loginPath,
                    FakeReply::json(200, TestEnvironment::signInReply(TestEnvironment::sampleSession())));
    server.setHandler("POST", pushPath, acceptAll);
    RealClient client(_display, server.baseUrl());
    const QString documents = QDir(client.homePath()).filePath("Documents");
    QVERIFY(QDir().mkpath(documents));
    const QString file = QDir(documents).filePath("tessaro.db");

    // The disk roads need a small disk of their own on the Documents folder.
    std::unique_ptr<SmallDisk> disk;
    if (road == "full disk" || road == "read-only" || road == "no file") {
        disk = std::make_unique<SmallDisk>(2 * 1024 * 1024, documents);
        if (!disk->isMounted())
            QSKIP(qPrintable("a small disk cannot be mounted here: " + disk->error()));
    }
    // The bills each road starts with, and those the server must get once.
    QStringList queued{"ref-" + road.section(' ', 0, 0)};
    if (road == "no file")
        queued.clear();
    if (road == "aside") {
        writeQueuedBillsDatabase(file, {});
        writeQueuedBillsDatabase(QDir(documents).filePath("tessaro-2026-12-14-101500.db"), queued);
    } else if (!queued.isEmpty()) {
        writeQueuedBillsDatabase(file, queued);
    }
    const bool readable = road != "first page" && road != "queue" && road != "no file";
    if (!readable)
        writeQueuedBillsDatabase(QDir(documents).filePath(witnessName), {witnessRef});
    if (road == "first page") {
        QFile damage(file);
        QVERIFY(damage.open(QIODevice::ReadWrite));
        damage.write(QByteArray(100, char(0xA5)));
    } else if (road == "session" || road == "queue") {
        QVERIFY(damageTable(file, road == "session" ? "session" : "offline_sync_queue"));
    } else if (road == "newer") {
        onClosedFile(file, {"PRAGMA user_version = 12"});
    } else if (road == "full disk") {
        // Opening brings an older file up to date, which needs the disk.
        onClosedFile(file, {"ALTER TABLE offline_sync_queue DROP COLUMN failure_reason"});
        QVERIFY(disk->fill());
    } else if (road == "no file") {
        QVERIFY(disk->fill());
    } else if (road == "read-only") {
        QVERIFY(disk->setReadOnly(true));
    }
    const QByteArray before = bytesOf(file);

    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    if (button == "ok") {
        // No question: the notice says what came back, and the client goes on.
        QVERIFY2(QTest::qWaitFor([&] { return !client.windowTitled(recoveryNoticeTitle).isEmpty(); },
                                 clientWaitMs),
                 qPrintable(client.output()));
    } else {
        QVERIFY2(QTest::qWaitFor(
                     [&] { return !client.windowTitled(problemTitle).isEmpty() || !client.isRunning(); },
                     clientWaitMs),
                 qPrintable(client.output()));
        QVERIFY2(client.isRunning(), qPrintable(client.output()));
    }
    for (const QString &text : said.mid(0, button == "ok" ? said.size() : 1))
        QVERIFY2(timesShown(client, text) == 1, qPrintable(client.output()));
    // Every button the dialog offers is there, and only those.
    const bool damage = road == "first page" || road == "session" || road == "queue";
    const bool mendable = road == "full disk" || road == "read-only" || road == "no file";
    if (button != "ok") {
        QCOMPARE(client.output().contains("choose Try again"), mendable);
        QCOMPARE(client.output().contains("start with a fresh database"), damage);
    }
    QVERIFY(QTest::qWaitFor(
        [&] { return client.focusIsOn(button == "ok" ? recoveryNoticeTitle : problemTitle); }, clientWaitMs));

    if (button == "quit") {
        QVERIFY(client.keys("alt+q"));
        QVERIFY(QTest::qWaitFor([&] { return !client.isRunning(); }, clientWaitMs));
        // Every file as it was; the bills still queued in it, and the clerk was told
        // which file holds them.
        QCOMPARE(bytesOf(file), before);
        QVERIFY(asideFiles(documents).isEmpty());
        if (!queued.isEmpty())
            QVERIFY2(client.output().contains("File: " + QDir::toNativeSeparators(file)),
                     qPrintable(client.output()));
        if (road == "session" || road == "full disk" || road == "read-only" || road == "newer") {
            if (disk) {
                QVERIFY(disk->setReadOnly(false));
                disk->free();
            }
            QCOMPARE(pendingIn(file), queued);
        }
        if (road == "no file")
            QCOMPARE(QDir(documents).entryList(QDir::Files), QStringList{witnessName});
        QVERIFY(server.requestsTo("POST", pushPath).isEmpty());
        return;
    }

    if (button == "try again") {
        // Pressed before anything is mended: the same question again, nothing moved.
        QVERIFY(client.keys("alt+t"));
        QVERIFY2(QTest::qWaitFor([&] { return timesShown(client, said.first()) == 2; }, clientWaitMs),
                 qPrintable(client.output()));
        QVERIFY(asideFiles(documents).isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return client.focusIsOn(problemTitle); }, clientWaitMs));
        if (road == "read-only")
            QVERIFY(disk->setReadOnly(false));
        else
            disk->free();
        QVERIFY(client.keys("alt+t"));
    } else if (button == "fresh") {
        QVERIFY(client.keys("alt+f"));
    }
    if (button == "fresh") {
        // The client stays, with its window, and says what came of the moved file.
        QVERIFY2(
            QTest::qWaitFor(
                [&] { return !client.windowTitled(recoveryNoticeTitle).isEmpty() || !client.isRunning(); },
                clientWaitMs),
            qPrintable(client.output()));
        QVERIFY2(client.isRunning(), qPrintable(client.output()));
        QVERIFY(!client.windowTitled("^Morvane plus$").isEmpty());
        for (const QString &text : said.mid(1))
            QVERIFY2(client.output().contains(text), qPrintable(client.output()));
        const QStringList aside = asideFiles(documents);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(bytesOf(QDir(documents).filePath(aside.first())), before);
        QVERIFY2(client.output().contains("\"" + aside.first() + "\""), qPrintable(client.output()));
    }
    if (button == "fresh" || button == "ok" || !readable) {
        QVERIFY2(QTest::qWaitFor([&] { return client.focusIsOn(recoveryNoticeTitle); }, clientWaitMs),
                 qPrintable(client.output()));
        QVERIFY(client.keys("Return"));
        QVERIFY(QTest::qWaitFor([&] { return client.windowTitled(recoveryNoticeTitle).isEmpty(); },
                                clientWaitMs));
    }
    QVERIFY2(QTest::qWaitFor([&] { return client.windowTitled(problemTitle).isEmpty(); }, clientWaitMs),
             qPrintable(client.output()));
    QVERIFY2(client.isRunning(), qPrintable(client.output()));

    // Signed in, the client sends what it holds: each bill it could read exactly once.
    QVERIFY2(signIn(client, server), qPrintable(client.output()));
    QMap<QString, int> expected;
    for (const QString &ref : readable ? queued : QStringList{witnessRef})
        expected.insert(ref, 1);
    QVERIFY2(QTest::qWaitFor([&] { return !server.requestsTo("POST", pushPath).isEmpty(); }, clientWaitMs),
             qPrintable(client.output()));
    QCOMPARE(pushedRefs(server), expected);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
}

TESSARO_TEST(TestDatabaseRoads)
#include "tst_database_roads.moc"
