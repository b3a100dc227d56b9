#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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

// A page a test builds for itself: notes, as it goes, which fake servers were stopped,
// whether the client was still there and which page went before it.
struct HeldPage
{
    QString name;
    ServedFixture &fixture;
    FakeHttpServer &elsewhere;
    QStringList &gone;

    ~HeldPage()
    {
        gone << QStringLiteral("%1 (servers stopped: %2, client there: %3)")
                    .arg(name, fixture.server.isStopped() && elsewhere.isStopped() ? "yes" : "no",
                         fixture.env.db().isOpen() ? "yes" : "no");
    }
};

} // namespace

class TestServedFixture : public QObject
{
    Q_OBJECT

private slots:
    void stopsTheServerBeforeItsPagesGo();
    void restartsTheClientOnItsFileAgainstTheSameServer();
    void holdsPagesUntilEveryServerStopped();
    void restartReleasesWhatWasHeld();
    void aGateNeverOpenedIsNoWorkOnceStopped();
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

void TestServedFixture::holdsPagesUntilEveryServerStopped()
{
    QStringList gone;
    {
        Served<ServedFixture> fixture;
        FakeHttpServer &elsewhere = fixture.otherServer();
        fixture.hold<HeldPage>("first", fixture, elsewhere, gone);
        fixture.hold<HeldPage>("second", fixture, elsewhere, gone);
        QVERIFY(gone.isEmpty());
    }
    QCOMPARE(gone, QStringList({"second (servers stopped: yes, client there: yes)",
                                "first (servers stopped: yes, client there: yes)"}));
}

// What a test held belongs to the old client: it goes before that client does, while
// the server, which outlives the restart, goes on answering.
void TestServedFixture::restartReleasesWhatWasHeld()
{
    QTemporaryDir folder;
    QStringList gone;
    Served<ServedFixture> fixture;
    FakeHttpServer &elsewhere = fixture.otherServer();
    fixture.hold<HeldPage>("page", fixture, elsewhere, gone);

    fixture.restartOn(folder.filePath(QStringLiteral("tessaro.db")));
    QCOMPARE(gone, QStringList({"page (servers stopped: no, client there: yes)"}));
}

// A reply held behind a gate the test never opens is dropped when the server stops: the
// drain that follows has nothing of the server's to wait for and ends at once, not at
// its deadline.
void TestServedFixture::aGateNeverOpenedIsNoWorkOnceStopped()
{
    Served<ServedFixture> fixture;
    fixture.server.setReply("GET", "/held",
                            FakeReply::json(200, QJsonObject()).heldBy(std::make_shared<FakeReplyGate>()));
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(fixture.server.baseUrl("/held")))));
    QVERIFY(fixture.server.waitForRequests(1));
    QCOMPARE(fixture.server.delayedReplies(), 1);

    fixture.server.stop();
    QCOMPARE(fixture.server.delayedReplies(), 0);
    QTRY_VERIFY(reply->isFinished());
}

TESSARO_TEST(TestServedFixture)
#include "tst_served_fixture.moc"
