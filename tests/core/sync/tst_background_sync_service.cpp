#include <QElapsedTimer>
#include <QTest>

#include "core/network/connectivity.h"
#include "core/sync/background_sync_service.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_repository.h"
#include "features/billing/billing_state_notifier.h"
#include "support/async.h"
#include "support/offline_queue_fixtures.h"
#include "support/replies_settled.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

const QString pushPath = QStringLiteral("/api/v1/sync/push/offline-invoices");
constexpr auto period = 100ms;

// The machine's connections as the test wants them, counting how often it was asked.
class ScriptedConnectivity : public Connectivity
{
public:
    QList<ConnectionKind> kinds{ConnectionKind::wifi};
    int queries = 0;

    QList<ConnectionKind> connections() override
    {
        ++queries;
        return kinds;
    }
};

QStringList sentRefs(const RecordedRequest &request)
{
    QStringList refs;
    for (const QJsonValue &bill : request.json()["bills"].toArray())
        refs << bill["clientRef"].toString();
    return refs;
}

// Returns once a timer of the service's period, started now, has fired `count` times.
// A timer of the service started earlier would have fired at least once before the
// last of these (Qt fires expired timers in the order they fell due), so a tick the
// service should not take has been taken by then, however slow the machine.
bool periodsPassed(int count)
{
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    int fired = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++fired; });
    probe.start(period);
    return waitUntil([&] { return fired >= count; });
}

FakeReply answer(const RecordedRequest &request, bool ok)
{
    QJsonArray results;
    if (ok) {
        for (const QString &ref : sentRefs(request))
            results.append(QJsonObject{{"clientRef", ref}, {"ok", true}});
    }
    return FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"results", results}}}});
}

// A client, signed in or not, on the connections the test scripts, with the service that
// pushes its queue every period.
struct SyncParts : ServedFixture
{
    explicit SyncParts(bool signedIn)
    {
        env.container().overrideValue<Connectivity>(connectivityProvider, connectivity);
        if (signedIn)
            env.signIn(TestEnvironment::sampleSession());
        server.clearRequests();
        sync = std::make_unique<BackgroundSyncService>(env.container(), period);
    }

    // The server is stopped by now; an attempt still under way would outlive the
    // database it writes to.
    ~SyncParts()
    {
        sync->stop();
        QVERIFY(waitUntil([this] { return !sync->isSyncing(); }));
    }

    std::shared_ptr<ScriptedConnectivity> connectivity = std::make_shared<ScriptedConnectivity>();
    std::unique_ptr<BackgroundSyncService> sync;
};

} // namespace

Q_DECLARE_METATYPE(QList<tessaro::ConnectionKind>)

class TestBackgroundSyncService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startTwiceKeepsOneTimer();
    void startDuringAnAttemptRunsNoSecondOne();
    void slowPushSkipsTicks();
    void stopDuringAPushLetsItFinish();
    void noPushWhileOffline_data();
    void noPushWhileOffline();
    void noPushWhileSignedOut();
    void billQueuedWhileTheServerIsDownIsSentOnceItIsBack();

private:
    void setUp(bool signedIn);
    void queueBill(const QString &ref);
    RecordedRequests pushes() const { return _fixture->server.requestsTo("POST", pushPath); }

    std::optional<Served<SyncParts>> _fixture;
};

void TestBackgroundSyncService::init()
{
    setUp(true);
}

void TestBackgroundSyncService::setUp(bool signedIn)
{
    _fixture.emplace(signedIn);
}

void TestBackgroundSyncService::cleanup()
{
    _fixture.reset();
}

void TestBackgroundSyncService::queueBill(const QString &ref)
{
    const QJsonObject stored{{"clientRef", ref}, {"invoice", samplePayload()}, {"tenantId", 7}};
    await(_fixture->env.container().read(offlineSyncQueueServiceProvider).enqueue(stored, ref));
}

void TestBackgroundSyncService::startTwiceKeepsOneTimer()
{
    QElapsedTimer clock;
    clock.start();
    _fixture->sync->start();
    _fixture->sync->start();
    QVERIFY(_fixture->sync->isRunning());

    QVERIFY(waitUntil([this] { return _fixture->connectivity->queries >= 6; }));
    // Counted at once, when the attempts are fewest for the time gone by: one timer gives
    // at most one attempt per period besides the two starts (a second timer would double
    // it), plus one for a coarse timer that fires a little early; a busy machine only
    // delivers fewer ticks, never more.
    const qint64 ticks = clock.elapsed() / period.count() + 1;
    QVERIFY2(_fixture->connectivity->queries <= 2 + ticks,
             qPrintable(QString::number(_fixture->connectivity->queries)));
    QVERIFY(pushes().isEmpty());
}

void TestBackgroundSyncService::startDuringAnAttemptRunsNoSecondOne()
{
    queueBill("ref-a");
    _fixture->server.setHandler(
        "POST", pushPath, [](const RecordedRequest &request) { return answer(request, true).after(300); });
    _fixture->sync->start();
    _fixture->sync->start();
    QCOMPARE(_fixture->connectivity->queries, 1);
    QVERIFY(waitUntil([this] { return queueStatuses(_fixture->env.db()) == QStringList{"synced"}; }));
    QCOMPARE(pushes().size(), 1);
}

void TestBackgroundSyncService::slowPushSkipsTicks()
{
    queueBill("ref-a");
    // The server leaves the bill unmentioned, so every push sends it again.
    _fixture->server.setHandler(
        "POST", pushPath, [](const RecordedRequest &request) { return answer(request, false).after(450); });
    QElapsedTimer clock;
    QList<qint64> arrivals;
    connect(&_fixture->server, &FakeHttpServer::requestReceived, this, [&] { arrivals << clock.elapsed(); });
    clock.start();
    _fixture->sync->start();
    QVERIFY(waitUntil([&] { return arrivals.size() >= 2; }));

    // The ticks that came during the first push did nothing at all; the next push
    // started only after the first one's reply.
    QVERIFY2(arrivals.at(1) - arrivals.at(0) >= 440,
             qPrintable(QString::number(arrivals.at(1) - arrivals.at(0))));
    QCOMPARE(_fixture->connectivity->queries, 2);
}

void TestBackgroundSyncService::stopDuringAPushLetsItFinish()
{
    queueBill("ref-a");
    // The push is answered once the service has been stopped.
    const auto stopped = std::make_shared<FakeReplyGate>();
    _fixture->server.setHandler("POST", pushPath, [stopped](const RecordedRequest &request) {
        return answer(request, true).heldBy(stopped);
    });
    _fixture->sync->start();
    QVERIFY(_fixture->server.waitForRequests(1));
    _fixture->sync->stop();
    QVERIFY(!_fixture->sync->isRunning());
    QVERIFY(_fixture->sync->isSyncing());
    stopped->open();

    QVERIFY(waitUntil([this] { return !_fixture->sync->isSyncing(); }));
    QCOMPARE(queueStatuses(_fixture->env.db()), QStringList{"synced"});
    queueBill("ref-b");
    // A tick asks for the connection first, so one would show in the count of queries.
    QVERIFY(periodsPassed(3));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(pushes().size(), 1);
    QCOMPARE(_fixture->connectivity->queries, 1);
}

void TestBackgroundSyncService::noPushWhileOffline_data()
{
    QTest::addColumn<QList<ConnectionKind>>("offline");
    QTest::newRow("no connection reported") << QList<ConnectionKind>{};
    QTest::newRow("only none") << QList<ConnectionKind>{ConnectionKind::none};
}

void TestBackgroundSyncService::noPushWhileOffline()
{
    QFETCH(QList<ConnectionKind>, offline);
    queueBill("ref-a");
    _fixture->server.setHandler("POST", pushPath,
                                [](const RecordedRequest &request) { return answer(request, true); });
    _fixture->connectivity->kinds = offline;
    _fixture->sync->start();
    QVERIFY(waitUntil([this] { return _fixture->connectivity->queries >= 3; }));
    QVERIFY(pushes().isEmpty());

    // At the first tick that reports any real connection the push runs.
    _fixture->connectivity->kinds = {ConnectionKind::none, ConnectionKind::ethernet};
    QVERIFY(waitUntil([this] { return pushes().size() == 1; }));
    QVERIFY(waitUntil([this] { return queueStatuses(_fixture->env.db()) == QStringList{"synced"}; }));
}

void TestBackgroundSyncService::noPushWhileSignedOut()
{
    setUp(false);
    queueBill("ref-a");
    _fixture->sync->start();
    QVERIFY(periodsPassed(3));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(_fixture->sync->isRunning());
    QVERIFY(_fixture->server.requests().isEmpty());
    QCOMPARE(_fixture->connectivity->queries, 0);
    QCOMPARE(queueStatuses(_fixture->env.db()), QStringList{"pending"});
}

void TestBackgroundSyncService::billQueuedWhileTheServerIsDownIsSentOnceItIsBack()
{
    _fixture->server.close();
    const BillingSubmitResult sale =
        await(_fixture->env.container().read(billingRepositoryProvider).submitInvoice(samplePayload()));
    QCOMPARE(sale.mode, BillingSubmitMode::offlineQueued);
    const QString ref = queueRows(_fixture->env.db()).first().value("request_key").toString();

    auto &billing = _fixture->env.container().read(billingStateProvider);
    _fixture->sync->start();
    QVERIFY(waitUntil([&] { return billing.state().error.has_value(); }));
    QVERIFY(billing.state().error->startsWith("Sync failed: "));
    QCOMPARE(queueStatuses(_fixture->env.db()), QStringList{"pending"});

    _fixture->server.setHandler("POST", pushPath,
                                [](const RecordedRequest &request) { return answer(request, true); });
    QVERIFY(_fixture->server.reopen());
    QVERIFY(waitUntil([this] { return queueStatuses(_fixture->env.db()) == QStringList{"synced"}; }));
    // Three more ticks come (each asks for the connection first) and send nothing.
    const int queriesBefore = _fixture->connectivity->queries;
    QVERIFY(waitUntil([&] { return _fixture->connectivity->queries >= queriesBefore + 3; }));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(pushes().size(), 1);
    QCOMPARE(sentRefs(pushes().first()), QStringList{ref});
    QCOMPARE(pushes().first().json()["bills"][0]["invoice"], QJsonValue(samplePayload()));
}

TESSARO_TEST(TestBackgroundSyncService)
#include "tst_background_sync_service.moc"
