#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/storage/local_db.h"
#include "support/async.h"

#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro::test;

namespace {

// A page a fixture holds: notes, as it goes, whether the fake server still answered.
struct Page
{
    FakeHttpServer &server;
    bool &serverStoppedFirst;

    ~Page() { serverStoppedFirst = server.isStopped(); }
};

struct PageParts : ServedFixture
{
    explicit PageParts(bool &serverStoppedFirst)
        : page{server, serverStoppedFirst}
    {}

    Page page;
};

} // namespace

class TestServedFixture : public QObject
{
    Q_OBJECT

private slots:
    void stopsTheServerBeforeItsPagesGo();
    void restartsTheClientOnItsFileAgainstTheSameServer();
};

void TestServedFixture::stopsTheServerBeforeItsPagesGo()
{
    bool serverStoppedFirst = false;
    {
        Served<PageParts> fixture(serverStoppedFirst);
        QVERIFY(!fixture.server.isStopped());
    }
    QVERIFY(serverStoppedFirst);
}

// A client killed and started again finds what the last one left in its file, and asks
// the same server.
void TestServedFixture::restartsTheClientOnItsFileAgainstTheSameServer()
{
    QTemporaryDir folder;
    const QString dbFile = folder.filePath(QStringLiteral("tessaro.db"));
    Served<ServedFixture> fixture;
    fixture.restartOn(dbFile);
    await(fixture.env.db().run([](QSqlDatabase &db) { QSqlQuery(db).exec("CREATE TABLE left_behind (x)"); }));

    fixture.restartOn(dbFile);
    QCOMPARE(fixture.env.dbPath(), dbFile);
    QVERIFY(
        await(fixture.env.db().run([](QSqlDatabase &db) { return db.tables(); })).contains("left_behind"));
    fixture.env.signIn(TestEnvironment::sampleSession());
    QCOMPARE(fixture.server.requestsTo("POST", "/api/v1/auth/login").size(), 1);
}

TESSARO_TEST(TestServedFixture)
#include "tst_served_fixture.moc"
