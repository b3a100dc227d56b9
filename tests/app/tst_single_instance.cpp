#include <signal.h>

#include <QDir>
#include <QTest>

#include "app/single_instance.h"
#include "shared/theme/app_theme.h"
#include "support/fake_http_server.h"
#include "support/real_client.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

constexpr int waitMs = 20000;
const QString mainTitle = QStringLiteral("^Morvane plus$");
const QString noticeTitle = QStringLiteral("already running$");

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
    FakeHttpServer server;
    RealClient first(_display, server.baseUrl());
    QString error;
    QVERIFY2(first.start(&error), qPrintable(error));
    const QString documents = QDir(first.homePath()).filePath("Documents");
    // Open: in WAL mode, its "-wal" lives as long as the connection.
    QVERIFY2(
        QTest::qWaitFor([&] { return QFile::exists(QDir(documents).filePath("tessaro.db-wal")); }, waitMs),
        qPrintable(first.output()));
    const QStringList filesBefore = QDir(documents).entryList(QDir::Files);

    RealClient second(_display, server.baseUrl());
    second.useHomeOf(first);
    QVERIFY2(second.start(&error), qPrintable(error));
    QVERIFY2(QTest::qWaitFor([&] { return second.focusIsOn(noticeTitle); }, waitMs),
             qPrintable(second.output()));
    QVERIFY2(second.output().contains("Morvane plus is already running on this computer"),
             qPrintable(second.output()));
    // The first one is not asked before the notice is read: the notice would cover it.
    QVERIFY(!first.output().contains("another start of the client asked for this window"));
    QVERIFY(second.keys("Return"));
    QVERIFY2(QTest::qWaitFor([&] { return !second.isRunning(); }, waitMs), qPrintable(second.output()));
    QVERIFY2(QTest::qWaitFor(
                 [&] { return first.output().contains("another start of the client asked for this window"); },
                 waitMs),
             qPrintable(first.output()));
    QVERIFY2(QTest::qWaitFor([&] { return first.focusIsOn(mainTitle); }, waitMs), qPrintable(first.output()));
    QVERIFY(first.isRunning());
    // The second start neither opened nor moved the database.
    QCOMPARE(QDir(documents).entryList(QDir::Files), filesBefore);
    QVERIFY(!second.output().contains("local database"));
}

void TestSingleInstance::killedClientLeavesTheFolderFree()
{
    FakeHttpServer server;
    RealClient first(_display, server.baseUrl());
    QString error;
    QVERIFY2(first.start(&error), qPrintable(error));
    const QString lock = QDir(first.homePath()).filePath("Documents/" + SingleInstance::lockName());
    QVERIFY(QFile::exists(lock));
    QCOMPARE(QFile::permissions(lock) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(::kill(pid_t(first.pid()), SIGKILL) == 0);
    QVERIFY(QTest::qWaitFor([&] { return !first.isRunning(); }, waitMs));

    RealClient next(_display, server.baseUrl());
    next.useHomeOf(first);
    QVERIFY2(next.start(&error), qPrintable(error));
    QVERIFY2(QTest::qWaitFor([&] { return !next.windowTitled(mainTitle).isEmpty(); }, waitMs),
             qPrintable(next.output()));
    QVERIFY(!next.output().contains("already running"));
    QVERIFY(next.windowTitled(noticeTitle).isEmpty());
}

TESSARO_TEST(TestSingleInstance)
#include "tst_single_instance.moc"
