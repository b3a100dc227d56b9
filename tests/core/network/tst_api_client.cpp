/*
 * Drives ApiClient against an in-process FakeHttpServer owned by a Served fixture. It covers URL
 * building, JSON encoding and decoding, how failures are classified, session headers, token
 * refresh on a 401, idempotency keys across Qt's own resends, time limits, cancellation when a
 * client is destroyed, and fixture teardown. Each test programs replies in one of three ways:
 * setReply answers every request to a path, enqueue hands out one reply per request in order, and
 * setHandler computes a reply from the recorded request. The test then awaits client calls and
 * inspects what the server recorded. A client comes either from fixture.hold, with explicit
 * options and no session, or from the environment's apiClientProvider, which adds the signed-in
 * session and refreshes it.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>

#include "core/network/api_client.h"
#include "features/auth/auth_state_notifier.h"
#include "support/any_answer.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(tessaro::ApiException::Kind)

namespace {

// Inserts the pairs in order; since QJsonObject::insert replaces, a repeated key keeps its last
// value.
QJsonObject object(std::initializer_list<QPair<QString, QJsonValue>> pairs)
{
    QJsonObject o;
    for (const auto &[k, v] : pairs)
        o.insert(k, v);
    return o;
}

// Listening on port 0 lets the system pick a free local port; closing the listener at once leaves
// a port with nothing behind it, so a connection to it is refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The refresh's answer that renews the sample session's token.
FakeReply renewedToken()
{
    // The renewal carries only a new access token and no refresh token; the tests expect the
    // request sent after it to carry "Bearer access-token-2".
    return FakeReply::json(200, object({{"data", object({{"accessToken", "access-token-2"}})}}));
}

// The reply's "data" text, or the failure's own text, so a failure shows what it was.
QString dataOrFailure(QCoro::Task<ApiResponse> task)
{
    // On failure the exception's message is returned in place of the data, so a QCOMPARE against
    // the expected data prints what went wrong.
    try {
        return await(std::move(task)).body.toObject().value("data").toString();
    } catch (const ApiException &failure) {
        return failure.message();
    }
}

// A reply of megabytes, far above the size that is decoded off the UI thread.
QJsonObject largeReply()
{
    QJsonArray rows;
    // 20000 rows, each with a name and a qty, give a body of megabytes.
    for (int i = 0; i < 20000; ++i)
        rows.append(object({{"name", QStringLiteral("Medicine %1").arg(i)}, {"qty", i}}));
    return object({{"items", rows}});
}

} // namespace

class TestApiClient : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBasePathAndEncodesQueryValues();
    void sendsJsonBodiesAndDecodesReplies();
    void aWriteWithoutAnAnswerCheckIsNeverSent_data();
    void aWriteWithoutAnAnswerCheckIsNeverSent();
    void largeBodiesAreReadAsSmallOnes();
    void largeBodiesLeaveQtsSharedPoolAlone();
    void classifiesFailures_data();
    void classifiesFailures();
    void errorTextNeverCarriesSecrets();
    void addsSessionHeaders_data();
    void addsSessionHeaders();
    void refreshesOnceOn401_data();
    void refreshesOnceOn401();
    void aReadThatMayGoUnansweredTellsNone_data();
    void aReadThatMayGoUnansweredTellsNone();
    void resentWritesCarryOneKey_data();
    void resentWritesCarryOneKey();
    void refreshedWriteKeepsItsKey();
    void slowRepliesWithinTheReceiveLimitArrive_data();
    void slowRepliesWithinTheReceiveLimitArrive();
    void queuedRequestsKeepTheirConnectTime_data();
    void queuedRequestsKeepTheirConnectTime();
    void silentServerGivesAReceiveTimeout_data();
    void silentServerGivesAReceiveTimeout();
    void timeOutBeforeAByteIsToldIsNotNeverSent();
    void concurrent401sShareOneRefresh();
    void a401AfterAnotherRefreshUsesItsToken();
    void aWriteGoesAgainOnlyUnderItsBusiness_data();
    void aWriteGoesAgainOnlyUnderItsBusiness();
    void destroyedClientCancelsItsRequests();
    void aStoppedServerRunsNoHandlerAndLeavesNothingUnderWay();
};

void TestApiClient::keepsTheBasePathAndEncodesQueryValues()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("GET", "/api/v1/medicines", FakeReply::json(200, object({{"data", QJsonArray()}})));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl()});
    // Values holding +, &, a space and # must reach the server decoded exactly as given, and the
    // base URL's /api/v1 stays in front of /medicines.
    await(client.get("/medicines", {{"search", "a+b&c #"}, {"phone", "+91 98"}, {"page", "1"}}));
    QCOMPARE(server.requests().size(), 1);
    const RecordedRequest &request = server.requests().first();
    QCOMPARE(request.path, "/api/v1/medicines");
    QCOMPARE(request.queryValue("search"), "a+b&c #");
    QCOMPARE(request.queryValue("phone"), "+91 98");
    QCOMPARE(request.queryValue("page"), "1");
    // Exactly three query items, so no & inside a value was taken as a separator.
    QCOMPARE(request.query.size(), 3);
}

void TestApiClient::sendsJsonBodiesAndDecodesReplies()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("POST", "/api/v1/invoices",
                    FakeReply::json(201, object({{"data", object({{"id", 5}})}})));
    server.setReply("GET", "/api/v1/plain", FakeReply::text(200, "hello"));
    server.setReply("DELETE", "/api/v1/x/1", FakeReply::text(204, ""));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl()});

    // anyAnswer is the answer check this write passes; a write without one is refused, as
    // aWriteWithoutAnAnswerCheckIsNeverSent shows.
    const ApiResponse created =
        await(client.post("/invoices", object({{"total", 12.5}, {"note", "₹ 5"}}), anyAnswer));
    QCOMPARE(created.status, 201);
    QCOMPARE(created.body.toObject().value("data").toObject().value("id").toInt(), 5);
    const RecordedRequest &sent = server.requests().first();
    QCOMPARE(sent.method, "POST");
    QCOMPARE(sent.header("content-type"), "application/json");
    QCOMPARE(sent.json().toObject().value("note").toString(), "₹ 5");
    QCOMPARE(sent.json().toObject().value("total").toDouble(), 12.5);

    // A text/plain body decodes to a JSON string, and the empty body of a 204 to a null value.
    QCOMPARE(await(client.get("/plain")).body.toString(), "hello");
    QVERIFY(await(client.del("/x/1", anyAnswer)).body.isNull());
    QVERIFY(!server.requestsTo("DELETE", "/api/v1/x/1").isEmpty());
}

// A body of megabytes is decoded on a worker thread: the caller receives the same value,
// on success and on failure, and the request counts as under way until it is read.
void TestApiClient::aWriteWithoutAnAnswerCheckIsNeverSent_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("readsOnly");
    QTest::addColumn<bool>("sent");
    // Every write method without readsOnly is expected to be refused, since the request below
    // carries no answer check.
    QTest::newRow("POST") << QByteArray("POST") << false << false;
    QTest::newRow("PUT") << QByteArray("PUT") << false << false;
    QTest::newRow("DELETE") << QByteArray("DELETE") << false << false;
    QTest::newRow("PATCH") << QByteArray("PATCH") << false << false;
    // A POST marked readsOnly is not held to the answer check and goes out like a GET.
    QTest::newRow("POST that reads only") << QByteArray("POST") << true << true;
    QTest::newRow("GET") << QByteArray("GET") << false << true;
}

// A write whose 2xx nothing checks would be told as done for a gateway's "{}": the
// client refuses it before a byte leaves, so every such caller fails at once.
void TestApiClient::aWriteWithoutAnAnswerCheckIsNeverSent()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, readsOnly);
    QFETCH(bool, sent);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply(method, "/api/v1/settings/company", FakeReply::json(200, object({{"success", true}})));
    server.setReply("GET", "/api/v1/after", FakeReply::json(200, object({{"data", 1}})));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl()});
    // Built directly, without the answer check that the post, put and del helpers take as an
    // argument.
    ApiRequest request{method, "/settings/company", object({{"name", "Rao Medicals"}})};
    request.readsOnly = readsOnly;
    // A refused write fails with AppError, not ApiException: it never reaches the network layer.
    if (sent)
        await(client.send(request));
    else
        QVERIFY(awaitFailure<AppError>(client.send(request)));
    // The request after it reaching the server shows the first one had its chance.
    await(client.get("/after"));
    // When the write was refused, the server has recorded only /after (one request); when it went
    // out, both (two).
    QCOMPARE(server.requests().size(), sent ? 2 : 1);
    QCOMPARE(server.requests().last().path, "/api/v1/after");
}

void TestApiClient::largeBodiesAreReadAsSmallOnes()
{
    const QJsonObject large = largeReply();
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("GET", "/api/v1/large", FakeReply::json(200, large));
    server.setReply("GET", "/api/v1/refused", FakeReply::json(422, large));
    server.setReply("GET", "/api/v1/text", FakeReply::text(200, QByteArray(400 * 1024, 'x')));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl()});

    auto task = client.get("/large");
    bool settledBeforeRead = false;
    // Polls until the task is ready, noting whether requestsUnderWay ever fell to zero before
    // then; the request must count as under way for the whole decode.
    QVERIFY(waitUntil([&] {
        settledBeforeRead = settledBeforeRead || (client.requestsUnderWay() == 0 && !task.isReady());
        return task.isReady();
    }));
    QVERIFY(!settledBeforeRead);
    QCOMPARE(client.requestsUnderWay(), 0);
    QCOMPARE(await(std::move(task)).body, QJsonValue(large));
    // A 422 with the same large body takes the same decode and keeps both status and body on the
    // exception.
    const auto failure = awaitFailure<ApiException>(client.get("/refused"));
    QVERIFY(failure);
    QCOMPARE(failure->status(), std::optional<int>(422));
    QCOMPARE(failure->responseBody(), QJsonValue(large));
    // 400 KiB of plain text comes back as one string rather than being parsed as JSON.
    QCOMPARE(await(client.get("/text")).body.toString(), QString(400 * 1024, QLatin1Char('x')));
}

// Painting hands its larger fills to Qt's shared thread pool and waits for them, so a
// decode that held the pool's threads (its only one, on one core) froze every repaint
// until it ended. With every thread of the pool taken, a large body is still decoded.
void TestApiClient::largeBodiesLeaveQtsSharedPoolAlone()
{
    const QJsonObject large = largeReply();
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("GET", "/api/v1/large", FakeReply::json(200, large));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl()});

    // Takes the pool's maximum thread count so that every one of its threads can be occupied.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore started;
    QSemaphore release;
    // Each task signals that it has started, then blocks on release, holding its pool thread.
    for (int i = 0; i < threads; ++i)
        pool->start([&started, &release] {
            started.release();
            release.acquire();
        });
    // The guard frees and joins the blocked tasks even when a QVERIFY below returns early; without
    // it the pool would stay blocked after the test.
    const auto freePool = qScopeGuard([&] {
        release.release(threads);
        pool->waitForDone();
    });
    // Waits until every thread is occupied, so the request below cannot borrow one.
    started.acquire(threads);

    // The task can become ready only if the large body is decoded on a thread outside the global
    // pool.
    auto task = client.get("/large");
    QVERIFY(waitUntil([&] { return task.isReady(); }));
    QCOMPARE(await(std::move(task)).body, QJsonValue(large));
}

void TestApiClient::classifiesFailures_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<ApiException::Kind>("kind");
    QTest::addColumn<int>("status");
    // No byte of any attempt left this computer.
    QTest::addColumn<bool>("neverSent");
    // -1 stands for no status. Only the refused port is neverSent, because no byte of it reached a
    // listener.
    QTest::newRow("refused port") << "refused" << ApiException::Kind::ConnectionError << -1 << true;
    // silence: the server reads the request and never answers, so the 300 ms receive limit ends
    // it.
    QTest::newRow("silent server") << "silent" << ApiException::Kind::ReceiveTimeout << -1 << false;
    QTest::newRow("dropped connection") << "drop" << ApiException::Kind::ConnectionError << -1 << false;
    // Qt sends the write once more by itself and meets a refused connection: its first
    // copy was read all the same.
    QTest::newRow("read, then connections refused")
        << "drop and refuse" << ApiException::Kind::ConnectionError << -1 << false;
    // A server's 422 and 500 are both BadResponse and carry their status, unlike the rows that got
    // no reply.
    QTest::newRow("422 with a JSON body") << "422" << ApiException::Kind::BadResponse << 422 << false;
    QTest::newRow("500 with a text body") << "500" << ApiException::Kind::BadResponse << 500 << false;
}

void TestApiClient::classifiesFailures()
{
    QFETCH(QString, scenario);
    QFETCH(ApiException::Kind, kind);
    QFETCH(int, status);
    QFETCH(bool, neverSent);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    QString base = server.baseUrl();
    if (scenario == "refused")
        base = QStringLiteral("http://127.0.0.1:%1/api/v1").arg(closedPort());
    else if (scenario == "silent")
        server.setReply("POST", "/api/v1/invoices", FakeReply::silence());
    else if (scenario == "drop")
        server.setReply("POST", "/api/v1/invoices", FakeReply::drop());
    else if (scenario == "drop and refuse")
        server.setReply("POST", "/api/v1/invoices", FakeReply::dropAndRefuse());
    else if (scenario == "422")
        server.setReply("POST", "/api/v1/invoices",
                        FakeReply::json(422, object({{"message", "Stock is short"}, {"field", "qty"}})));
    else
        server.setReply("POST", "/api/v1/invoices", FakeReply::text(500, "Internal failure"));

    // Options are base URL, connect limit and receive limit: 2000 ms to connect, and only 300 ms
    // to wait for the reply in the silent row.
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{base, 2000ms, 300ms});
    const auto failure = awaitFailure<ApiException>(client.post("/invoices", object({{"x", 1}}), anyAnswer));
    QVERIFY(failure);
    QCOMPARE(failure->kind(), kind);
    QCOMPARE(failure->status().value_or(-1), status);
    // A reply exists only in the rows with a status, the 422 and the 500.
    QCOMPARE(failure->hasReply(), status > 0);
    QCOMPARE(failure->neverSent(), neverSent);
    // request().path is the caller's path, without the /api/v1 of the base URL.
    QCOMPARE(failure->request().path, "/invoices");
    if (scenario == "422") {
        QCOMPARE(failure->serverMessage(), std::optional<QString>("Stock is short"));
        QCOMPARE(failure->responseBody().toObject().value("field").toString(), "qty");
        QVERIFY(failure->message().contains("Stock is short"));
    }
    if (scenario == "500")
        QCOMPARE(failure->responseBody().toString(), "Internal failure");
    // Without a status, description() must still say what happened.
    if (status < 0)
        QVERIFY(failure->description().has_value());
}

void TestApiClient::errorTextNeverCarriesSecrets()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    // The refresh is refused as well, so the 401 on /secret becomes the final failure.
    env.signIn(TestEnvironment::sampleSession());
    server.setReply("POST", "/api/v1/auth/refresh", FakeReply::json(401, object({{"message", "expired"}})));
    server.setReply("GET", "/api/v1/secret", FakeReply::json(401, object({{"message", "Unauthorized"}})));
    auto &client = env.container().read(apiClientProvider);
    const auto failure = awaitFailure<ApiException>(client.get("/secret"));
    QVERIFY(failure);
    const QString text = failure->message() + QString::fromUtf8(failure->what());
    QVERIFY(text.contains("GET /secret"));
    QVERIFY(text.contains("401"));
    QVERIFY(!text.contains("access-token-1"));
    QVERIFY(!text.contains("refresh-token-1"));
    QVERIFY(!text.contains("Bearer"));
    // Besides the texts holding no token, the request kept on the exception has no Authorization
    // header at all.
    QVERIFY(failure->request().header("Authorization").isEmpty());
}

void TestApiClient::addsSessionHeaders_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("withTenant");
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QByteArray>("tenant");
    QTest::newRow("session with tenant")
        << true << true << QByteArray("Bearer access-token-1") << QByteArray("7");
    QTest::newRow("session without tenant")
        << true << false << QByteArray("Bearer access-token-1") << QByteArray();
    // Signed out, nothing replaces the caller's own Authorization and x-tenant-id headers.
    QTest::newRow("empty session") << false << false << QByteArray() << QByteArray();
}

void TestApiClient::addsSessionHeaders()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, withTenant);
    QFETCH(QByteArray, authorization);
    QFETCH(QByteArray, tenant);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    if (signedIn) {
        AuthSession session = TestEnvironment::sampleSession();
        if (!withTenant)
            session.tenantId.reset();
        env.signIn(session);
    }
    // Empties the server's record before the call, so last() below is the invoices request.
    server.clearRequests();
    server.setReply("GET", "/api/v1/invoices", FakeReply::json(200, object({{"data", QJsonArray()}})));
    // The provider's client adds the session's headers, unlike a client made with fixture.hold.
    auto &client = env.container().read(apiClientProvider);
    // The caller's own headers stay; the session's replace any under the same names.
    await(
        client.get("/invoices", {},
                   {{"idempotency-key", "k-1"}, {"x-tenant-id", "999"}, {"Authorization", "Bearer forged"}}));
    // The caller's idempotency-key passes through whatever the session holds.
    const RecordedRequest &request = server.requests().last();
    QCOMPARE(request.header("idempotency-key"), "k-1");
    if (signedIn) {
        QCOMPARE(request.header("authorization"), authorization);
        // A session with tenant 7 replaces the caller's 999; a session without one leaves 999
        // standing.
        QCOMPARE(request.header("x-tenant-id"), withTenant ? tenant : QByteArray("999"));
    } else {
        QCOMPARE(request.header("authorization"), "Bearer forged");
        QCOMPARE(request.header("x-tenant-id"), "999");
    }
}

void TestApiClient::refreshesOnceOn401_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("refreshStatus"); // 0: no refresh expected
    QTest::addColumn<QString>("resend");    // "ok", "500", "401", "drop", "" (no resend)
    QTest::addColumn<QString>("outcome");   // "ok" or the failure's status / "connection"
    QTest::addColumn<bool>("signedInAfter");

    // Each row gives path, first status, refresh status, resend reply, outcome and whether the
    // session survives.
    QTest::newRow("refresh and re-send succeed") << "/medicines" << 401 << 200 << "ok"
                                                 << "ok" << true;
    QTest::newRow("re-send fails with 500") << "/medicines" << 401 << 200 << "500"
                                            << "500" << true;
    QTest::newRow("re-send loses the connection") << "/medicines" << 401 << 200 << "drop"
                                                  << "connection" << true;
    // The first copy was read: the request is not "never sent", whatever the second met.
    QTest::newRow("re-send finds the server gone") << "/medicines" << 401 << 200 << "gone"
                                                   << "connection" << true;
    QTest::newRow("re-send answered 401 again") << "/medicines" << 401 << 200 << "401"
                                                << "401" << true;
    // The refresh is refused: there is no resend, the first 401 is the failure, and the session
    // ends signed out.
    QTest::newRow("refresh refused") << "/medicines" << 401 << 401 << ""
                                     << "401" << false;
    // A 401 on a path under /auth starts no refresh, so refreshStatus 0 expects none and the
    // session stays.
    QTest::newRow("401 on a sign-in path") << "/auth/me" << 401 << 0 << ""
                                           << "401" << true;
    QTest::newRow("500 is not a refresh") << "/medicines" << 500 << 0 << ""
                                          << "500" << true;
}

void TestApiClient::refreshesOnceOn401()
{
    QFETCH(QString, path);
    QFETCH(int, firstStatus);
    QFETCH(int, refreshStatus);
    QFETCH(QString, resend);
    QFETCH(QString, outcome);
    QFETCH(bool, signedInAfter);

    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    server.clearRequests();

    const QString fullPath = "/api/v1" + path;
    // Enqueued replies are served in order: the first GET gets firstStatus, and the resend gets
    // the next reply enqueued.
    server.enqueue("GET", fullPath, FakeReply::json(firstStatus, object({{"message", "first"}})));
    if (resend == "ok")
        server.enqueue("GET", fullPath, FakeReply::json(200, object({{"data", "second"}})));
    else if (resend == "500")
        server.enqueue("GET", fullPath, FakeReply::json(500, object({{"message", "boom"}})));
    else if (resend == "401")
        server.enqueue("GET", fullPath, FakeReply::json(401, object({{"message", "again"}})));
    else if (resend == "drop")
        server.setReply("GET", fullPath, FakeReply::drop()); // Qt retries a dropped GET once itself
    // Copied out so the handler below can return it after the server stops.
    const FakeReply renewed = renewedToken();
    // The refresh is answered, but the server stops listening first, so the resend finds nothing;
    // having read the first copy, the server still keeps the failure from counting as neverSent.
    if (resend == "gone")
        server.setHandler("POST", "/api/v1/auth/refresh", [&](const RecordedRequest &) {
            server.stopListening();
            return renewed;
        });
    else if (refreshStatus == 200)
        server.setReply("POST", "/api/v1/auth/refresh", renewed);
    else
        server.setReply("POST", "/api/v1/auth/refresh",
                        FakeReply::json(401, object({{"message", "expired"}})));

    auto &auth = env.container().read(authStateProvider);
    auto &client = env.container().read(apiClientProvider);
    std::optional<ApiException> failure;
    QJsonValue body;
    try {
        body = await(client.get(path)).body;
    } catch (const ApiException &e) {
        failure = e;
    }

    if (outcome == "ok") {
        QVERIFY(!failure);
        QCOMPARE(body.toObject().value("data").toString(), "second");
    } else {
        QVERIFY(failure);
        if (outcome == "connection") {
            QCOMPARE(failure->kind(), ApiException::Kind::ConnectionError);
            QVERIFY(!failure->neverSent());
        } else
            QCOMPARE(failure->status().value_or(-1), outcome.toInt());
    }

    const int refreshes = server.requestsTo("POST", "/api/v1/auth/refresh").size();
    // At most one refresh per request, even when the resend gets a 401 again.
    QCOMPARE(refreshes, refreshStatus == 0 ? 0 : 1);
    const auto sent = server.requestsTo("GET", fullPath);
    // A dropped GET may go more than once, because Qt retries it on its own.
    if (resend == "drop")
        QVERIFY(sent.size() >= 2);
    else
        QCOMPARE(sent.size(), resend.isEmpty() || resend == "gone" ? 1 : 2);
    // The first copy always carries the old token; a second copy, when there is one, carries the
    // renewed one.
    QCOMPARE(sent.first().header("authorization"), "Bearer access-token-1");
    if (sent.size() == 2)
        QCOMPARE(sent.at(1).header("authorization"), "Bearer access-token-2");
    // The refresh body carries the session's own refresh token.
    if (refreshes)
        QCOMPARE(
            server.requestsTo("POST", "/api/v1/auth/refresh").first().json().toObject().value("refreshToken"),
            "refresh-token-1");
    // Only the refused-refresh row ends signed out; a failed resend leaves the renewed session in
    // place.
    QCOMPARE(auth.state().isLoggedIn(), signedInAfter);
}

void TestApiClient::aReadThatMayGoUnansweredTellsNone_data()
{
    QTest::addColumn<QString>("scenario");
    // The reply's "data", or empty for none.
    QTest::addColumn<QString>("answer");
    // How many GETs the server records.
    QTest::addColumn<int>("gets");
    QTest::newRow("refused port") << "refused"
                                  << "" << 0;
    QTest::newRow("500") << "500"
                         << "" << 1;
    QTest::newRow("answered") << "200"
                              << "latest" << 1;
    QTest::newRow("401, token renewed, asked again") << "401 renewed"
                                                     << "second" << 2;
    QTest::newRow("401, renewal refused") << "401 refused"
                                          << "" << 1;
}

void TestApiClient::aReadThatMayGoUnansweredTellsNone()
{
    QFETCH(QString, scenario);
    QFETCH(QString, answer);
    QFETCH(int, gets);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    server.clearRequests();
    const QString path = "/api/v1/app-version";
    if (scenario == "500")
        server.setReply("GET", path, FakeReply::text(500, "Internal failure"));
    else if (scenario == "200")
        server.setReply("GET", path, FakeReply::json(200, object({{"data", "latest"}})));
    else if (scenario.startsWith("401")) {
        server.enqueue("GET", path, FakeReply::json(401, object({{"message", "expired"}})));
        server.enqueue("GET", path, FakeReply::json(200, object({{"data", "second"}})));
        server.setReply("POST", "/api/v1/auth/refresh",
                        scenario == "401 renewed" ? renewedToken()
                                                  : FakeReply::json(401, object({{"message", "expired"}})));
    }
    ApiClient *client = &env.container().read(apiClientProvider);
    // The refused row gets a client of its own aimed at a closed port, so the server records no
    // GET (gets 0).
    if (scenario == "refused")
        client = &fixture.hold<ApiClient>(
            ApiClientOptions{QStringLiteral("http://127.0.0.1:%1/api/v1").arg(closedPort())});

    // A failure is told as no reply; an exception would end this test.
    const std::optional<ApiResponse> reply = await(client->getIfAnswered("/app-version"));
    // Each failure (refused port, 500, a refused renewal) comes back as an empty optional rather
    // than an exception.
    QCOMPARE(reply.has_value(), !answer.isEmpty());
    if (reply)
        QCOMPARE(reply->body.toObject().value("data").toString(), answer);
    const auto sent = server.requestsTo("GET", path);
    QCOMPARE(sent.size(), gets);
    // After a renewal, the second GET carries the new token.
    if (gets == 2)
        QCOMPARE(sent.at(1).header("authorization"), "Bearer access-token-2");
}

void TestApiClient::resentWritesCarryOneKey_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("givenKey");
    QTest::newRow("POST, key made by the client") << QByteArray("POST") << QByteArray();
    QTest::newRow("PUT, key made by the client") << QByteArray("PUT") << QByteArray();
    QTest::newRow("POST, the caller's key") << QByteArray("POST") << QByteArray("action-key-1");
    QTest::newRow("PUT, the caller's key") << QByteArray("PUT") << QByteArray("action-key-1");
    QTest::newRow("DELETE, key made by the client") << QByteArray("DELETE") << QByteArray();
    QTest::newRow("DELETE, the caller's key") << QByteArray("DELETE") << QByteArray("action-key-1");
}

// The connection drops after the request went out: Qt sends it again by itself, and
// both copies must be recognisable as one booking.
void TestApiClient::resentWritesCarryOneKey()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, givenKey);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    // The first copy is read and its connection dropped; the copy Qt sends again by itself gets
    // the enqueued 201.
    server.enqueue(method, "/api/v1/purchases", FakeReply::drop());
    server.enqueue(method, "/api/v1/purchases", FakeReply::json(201, object({{"data", "saved"}})));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    HeaderList headers;
    if (!givenKey.isEmpty())
        headers.append({"Idempotency-Key", givenKey});
    // The braces are method, path, body, query and headers; takingAnyAnswer supplies the answer
    // check a write needs.
    QCOMPARE(
        dataOrFailure(client.send(takingAnyAnswer({method, "/purchases", object({{"x", 1}}), {}, headers}))),
        "saved");

    // Exactly two copies: the one dropped and the one Qt sent again.
    const RecordedRequests sent = server.requestsTo(method, "/api/v1/purchases");
    QCOMPARE(sent.size(), 2);
    // Both copies share one key: the caller's when one was given, otherwise one the client made.
    QVERIFY(!sent.first().header("idempotency-key").isEmpty());
    QCOMPARE(sent.at(1).header("idempotency-key"), sent.first().header("idempotency-key"));
    if (!givenKey.isEmpty())
        QCOMPARE(sent.first().header("idempotency-key"), givenKey);

    // Another call is another action.
    server.setReply(method, "/api/v1/purchases", FakeReply::json(201, object({{"data", "saved"}})));
    // A second call with no key of its own gets a new key, different from the first call's.
    QCOMPARE(dataOrFailure(client.send(takingAnyAnswer({method, "/purchases", object({{"x", 1}})}))),
             "saved");
    QVERIFY(server.requests().last().header("idempotency-key") != sent.first().header("idempotency-key"));
}

void TestApiClient::refreshedWriteKeepsItsKey()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    server.clearRequests();
    // The 401 starts a refresh and a resend, and the resend gets the 201.
    server.enqueue("POST", "/api/v1/purchases", FakeReply::json(401, object({{"message", "expired"}})));
    server.enqueue("POST", "/api/v1/purchases", FakeReply::json(201, object({{"data", "saved"}})));
    server.setReply("POST", "/api/v1/auth/refresh", renewedToken());
    auto &client = env.container().read(apiClientProvider);
    QCOMPARE(dataOrFailure(client.post("/purchases", object({{"x", 1}}), anyAnswer)), "saved");
    const RecordedRequests sent = server.requestsTo("POST", "/api/v1/purchases");
    QCOMPARE(sent.size(), 2);
    QVERIFY(!sent.first().header("idempotency-key").isEmpty());
    // The resend after the refresh reuses the first copy's idempotency key rather than making a
    // new one.
    QCOMPARE(sent.at(1).header("idempotency-key"), sent.first().header("idempotency-key"));
}

void TestApiClient::slowRepliesWithinTheReceiveLimitArrive_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QJsonValue>("body");
    QTest::newRow("GET") << QByteArray("GET") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("PUT without a body") << QByteArray("PUT") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("POST with a body") << QByteArray("POST") << QJsonValue(object({{"x", 1}}));
}

void TestApiClient::slowRepliesWithinTheReceiveLimitArrive()
{
    QFETCH(QByteArray, method);
    QFETCH(QJsonValue, body);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    // The reply comes after 1500 ms: past the 800 ms connect limit but inside the 5000 ms receive
    // limit, so waiting for the reply must not count against the connect limit.
    server.setReply(method, "/api/v1/slow", FakeReply::json(200, object({{"data", "late"}})).after(1500));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 800ms, 5000ms});
    QCOMPARE(dataOrFailure(client.send(takingAnyAnswer({method, "/slow", body, {}, {}}))), "late");
}

void TestApiClient::queuedRequestsKeepTheirConnectTime_data()
{
    // Same three rows: a GET, a PUT without a body and a POST with one.
    slowRepliesWithinTheReceiveLimitArrive_data();
}

void TestApiClient::queuedRequestsKeepTheirConnectTime()
{
    QFETCH(QByteArray, method);
    QFETCH(QJsonValue, body);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    // Each reply takes 1200 ms, so a request that has to wait for a connection spends about 2400
    // ms in all, past the 2000 ms receive limit.
    server.setReply(method, "/api/v1/slow", FakeReply::json(200, object({{"data", "late"}})).after(1200));
    // More requests than connections to one host: the last two wait for the first six,
    // longer than either limit, before they are sent.
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 800ms, 2000ms});
    // All eight start before any is awaited, so they compete for connections at once.
    std::vector<QCoro::Task<ApiResponse>> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back(client.send(takingAnyAnswer({method, "/slow", body, {}, {}})));
    for (auto &task : tasks)
        QCOMPARE(dataOrFailure(std::move(task)), "late");
    // All eight reached the server; none was cut short while queued.
    QCOMPARE(server.requestsTo(method, "/api/v1/slow").size(), 8);
}

void TestApiClient::silentServerGivesAReceiveTimeout_data()
{
    slowRepliesWithinTheReceiveLimitArrive_data();
}

void TestApiClient::silentServerGivesAReceiveTimeout()
{
    QFETCH(QByteArray, method);
    QFETCH(QJsonValue, body);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    // The request is read and never answered, so after a 300 ms connect limit the 1000 ms receive
    // limit is what ends it.
    server.setReply(method, "/api/v1/silent", FakeReply::silence());
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 300ms, 1000ms});
    const auto failure =
        awaitFailure<ApiException>(client.send(takingAnyAnswer({method, "/silent", body, {}, {}})));
    QVERIFY(failure);
    QCOMPARE(failure->kind(), ApiException::Kind::ReceiveTimeout);
}

// Qt tells of bytes written from its own thread: a time-out that fires before it did may
// follow a request the server read in full, so it is never "never sent".
void TestApiClient::timeOutBeforeAByteIsToldIsNotNeverSent()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("POST", "/api/v1/invoices", FakeReply::silence());
    // Over before Qt can tell of anything written.
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 0ms, 300ms});
    // A 0 ms connect limit ends the request before Qt can report any byte written.
    const auto failure = awaitFailure<ApiException>(client.post("/invoices", object({{"x", 1}}), anyAnswer));
    QVERIFY(failure);
    // Either kind of time-out is accepted here; what matters is the two checks after it.
    QVERIFY2(failure->kind() == ApiException::Kind::ConnectionTimeout
                 || failure->kind() == ApiException::Kind::ReceiveTimeout,
             qPrintable(ApiException::kindName(failure->kind())));
    QVERIFY(!failure->hasReply());
    QVERIFY(!failure->neverSent());
}

void TestApiClient::concurrent401sShareOneRefresh()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    // Empties the record so the indexes into the GETs below count from this test's first request.
    server.clearRequests();
    // The server rotates refresh tokens: each is accepted once, and only the access
    // token of the latest refresh opens "/medicines" ("access-token-1" has expired).
    struct Tokens
    {
        // Starts at refresh-token-1 with access 0, so access-token-1 from the sample session
        // already fails.
        int refresh = 1;
        int access = 0;
    };
    auto tokens = std::make_shared<Tokens>();
    // Accepts only the current refresh token; the 200 ms delay keeps the first refresh under way
    // while the second request's 401 comes in.
    server.setHandler("POST", "/api/v1/auth/refresh", [tokens](const RecordedRequest &request) {
        const QString token = request.json().toObject().value("refreshToken").toString();
        if (token != QStringLiteral("refresh-token-%1").arg(tokens->refresh))
            return FakeReply::json(401, object({{"message", "Refresh token already used"}}));
        // refresh-token-1 in, both counters become 2: the reply carries access-token-2 and
        // refresh-token-2, and a second use of refresh-token-1 would get a 401.
        tokens->access = ++tokens->refresh;
        const QJsonObject data{{"accessToken", QStringLiteral("access-token-%1").arg(tokens->access)},
                               {"refreshToken", QStringLiteral("refresh-token-%1").arg(tokens->refresh)}};
        return FakeReply::json(200, object({{"data", data}})).after(200);
    });
    // Opens only with the access token of the latest refresh.
    server.setHandler("GET", "/api/v1/medicines", [tokens](const RecordedRequest &request) {
        if (request.header("authorization") != "Bearer access-token-" + QByteArray::number(tokens->access))
            return FakeReply::json(401, object({{"message", "Unauthorized"}}));
        return FakeReply::json(200, object({{"data", "ok"}}));
    });

    auto &auth = env.container().read(authStateProvider);
    auto &client = env.container().read(apiClientProvider);
    auto first = client.get("/medicines");
    auto second = client.get("/medicines");
    QCOMPARE(dataOrFailure(std::move(first)), "ok");
    QCOMPARE(dataOrFailure(std::move(second)), "ok");

    // One refresh for both 401s: had the second request refreshed on its own, its reused token
    // would have been refused.
    QCOMPARE(server.requestsTo("POST", "/api/v1/auth/refresh").size(), 1);
    QVERIFY(auth.state().isLoggedIn());
    QCOMPARE(auth.state().accessToken, std::optional<QString>("access-token-2"));
    QCOMPARE(auth.state().refreshToken, std::optional<QString>("refresh-token-2"));
    const auto sent = server.requestsTo("GET", "/api/v1/medicines");
    // Four GETs: the two first copies with access-token-1, then the two resends.
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent.at(2).header("authorization"), "Bearer access-token-2");
    QCOMPARE(sent.at(3).header("authorization"), "Bearer access-token-2");
}

// A request sent with the old token whose 401 arrives only once another request's
// refresh is over: the new token is already there, and a second refresh would spend the
// refresh token again.
void TestApiClient::a401AfterAnotherRefreshUsesItsToken()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    server.clearRequests();
    // Each refresh answers with tokens numbered one past its count: the first gives access-token-2
    // and refresh-token-2.
    auto refreshes = std::make_shared<int>(0);
    server.setHandler("POST", "/api/v1/auth/refresh", [refreshes](const RecordedRequest &) {
        ++*refreshes;
        const QJsonObject data{{"accessToken", QStringLiteral("access-token-%1").arg(*refreshes + 1)},
                               {"refreshToken", QStringLiteral("refresh-token-%1").arg(*refreshes + 1)}};
        return FakeReply::json(200, object({{"data", data}}));
    });
    // The gate holds the first /orders reply, a 401, until it is opened.
    const auto late = std::make_shared<FakeReplyGate>();
    server.enqueue("GET", "/api/v1/orders",
                   FakeReply::json(401, object({{"message", "Unauthorized"}})).heldBy(late));
    server.enqueue("GET", "/api/v1/orders", FakeReply::json(200, object({{"data", "orders"}})));
    server.enqueue("GET", "/api/v1/medicines", FakeReply::json(401, object({{"message", "Unauthorized"}})));
    server.enqueue("GET", "/api/v1/medicines", FakeReply::json(200, object({{"data", "medicines"}})));

    auto &client = env.container().read(apiClientProvider);
    auto orders = client.get("/orders");
    // Waits until /orders has reached the server, so it went with access-token-1 before /medicines
    // starts.
    QVERIFY(server.waitForRequests(1));
    // /medicines gets its own 401, refreshes once and succeeds while the /orders 401 is still
    // held.
    QCOMPARE(dataOrFailure(client.get("/medicines")), "medicines");
    QCOMPARE(server.requestsTo("POST", "/api/v1/auth/refresh").size(), 1);
    // Releases the held 401 only after the refresh has ended and access-token-2 is in the session.
    late->open();
    QCOMPARE(dataOrFailure(std::move(orders)), "orders");

    // Still one refresh: the late 401 resends with the token already there instead of spending the
    // refresh token again.
    QCOMPARE(server.requestsTo("POST", "/api/v1/auth/refresh").size(), 1);
    const auto sent = server.requestsTo("GET", "/api/v1/orders");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).header("authorization"), "Bearer access-token-1");
    QCOMPARE(sent.at(1).header("authorization"), "Bearer access-token-2");
}

void TestApiClient::aWriteGoesAgainOnlyUnderItsBusiness_data()
{
    QTest::addColumn<bool>("signsOut");
    // The business signed in when the answer comes; none when nobody is.
    QTest::addColumn<qint64>("nextTenant");
    QTest::addColumn<int>("copies");
    // The 401 comes at once, and the renewal of the token is what is under way.
    QTest::addColumn<bool>("renewing");
    // nextTenant 0 means nobody signs in after the sign-out.
    QTest::newRow("the clerk signed out") << true << qint64(0) << 1 << false;
    QTest::newRow("another business signed in") << true << qint64(8) << 1 << false;
    // Business 7 signs in again with token-of-7, so the payment's resend may go under that token:
    // two copies.
    QTest::newRow("its own business signed in again") << true << qint64(7) << 2 << false;
    // Here the 401 comes at once and the refresh reply is held, so the session changes while the
    // renewal is under way.
    QTest::newRow("another business signed in while the token is renewed") << true << qint64(8) << 1 << true;
}

// A payment of business 7 whose token expires while it travels: by the time its 401
// comes, the clerk has signed out and maybe another business has signed in. It goes
// again only under business 7's own session, never under another's token and tenant,
// and otherwise ends as an answer about the session, not about the payment. The same when
// the 401 came at once and the change comes while the token is being renewed.
void TestApiClient::aWriteGoesAgainOnlyUnderItsBusiness()
{
    QFETCH(bool, signsOut);
    QFETCH(qint64, nextTenant);
    QFETCH(int, copies);
    QFETCH(bool, renewing);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession(7));
    server.clearRequests();
    server.setReply("POST", "/api/v1/auth/logout", FakeReply::json(200, object({})));
    // The step held until the session has changed: the 401, or the renewal after it.
    const auto held = std::make_shared<FakeReplyGate>();
    const FakeReply refreshed =
        FakeReply::json(200, object({{"data", object({{"accessToken", "refreshed"}})}}));
    // In the renewing row the gate holds the refresh reply; otherwise the refresh would be
    // answered at once.
    server.setReply("POST", "/api/v1/auth/refresh", renewing ? refreshed.heldBy(held) : refreshed);
    const FakeReply expired = FakeReply::json(401, object({{"message", "jwt expired"}}));
    // Only the first payment gets this 401; without renewing, it is held until the session has
    // changed.
    server.enqueue("POST", "/api/v1/customers/1/payments", renewing ? expired : expired.heldBy(held));
    // After the enqueued 401, every later payment request gets a 201.
    server.setReply("POST", "/api/v1/customers/1/payments", FakeReply::json(201, object({{"data", "paid"}})));

    auto &client = env.container().read(apiClientProvider);
    auto payment = client.post("/customers/1/payments", object({{"amount", 300}}), anyAnswer,
                               {{"idempotency-key", "payment-key"}});
    // Waits for the payment and, when renewing, for the refresh too, so the session changes while
    // that step is held.
    QVERIFY(server.waitForRequests(renewing ? 2 : 1));
    if (signsOut)
        await(env.container().read(authStateProvider).logout());
    if (nextTenant) {
        AuthSession next = TestEnvironment::sampleSession(nextTenant);
        next.accessToken = QStringLiteral("token-of-%1").arg(nextTenant);
        env.signIn(next);
    }
    // Releases the held 401 or refresh reply once the session is in its new state.
    held->open();
    const auto failure = awaitFailure<ApiException>(std::move(payment));

    const RecordedRequests sent = server.requestsTo("POST", "/api/v1/customers/1/payments");
    QCOMPARE(sent.size(), copies);
    // Every copy carries tenant 7 and the payment's own key, never the next business's tenant.
    for (const RecordedRequest &copy : sent) {
        QCOMPARE(copy.header("x-tenant-id"), "7");
        QCOMPARE(copy.header("idempotency-key"), "payment-key");
    }
    // Without renewing, the 401 arrives after the sign-out and no refresh goes; when renewing,
    // exactly the one held refresh.
    QCOMPARE(server.requestsTo("POST", "/api/v1/auth/refresh").size(), renewing ? 1 : 0);
    // One copy means the payment ended on its 401, marked as caused by the session change rather
    // than refused as a payment.
    if (copies == 1) {
        QVERIFY(failure);
        QCOMPARE(failure->status(), std::optional<int>(401));
        QVERIFY(failure->sessionChanged());
    } else {
        QVERIFY(!failure);
        // The copy sent again uses the session business 7 signed in with again, not the renewed
        // token.
        QCOMPARE(sent.at(1).header("authorization"), "Bearer token-of-7");
    }
}

void TestApiClient::destroyedClientCancelsItsRequests()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("GET", "/api/v1/silent", FakeReply::silence());
    // Made with new rather than fixture.hold, so the test can delete it while its requests are in
    // flight.
    auto *client = new ApiClient(ApiClientOptions{server.baseUrl()});
    // Eight requests: six on the wire and two still waiting for a connection.
    int finished = 0;
    // Collects the kind of each failure, to check that all eight ended the same way.
    QList<ApiException::Kind> kinds;
    // Counts every task's end, failed or not, so waitUntil can see that all eight resumed after
    // the delete.
    auto watch = [&](QCoro::Task<ApiResponse> task) -> QCoro::Task<void> {
        try {
            co_await std::move(task);
        } catch (const ApiException &failure) {
            kinds.append(failure.kind());
        }
        ++finished;
    };
    std::vector<QCoro::Task<void>> watchers;
    for (int i = 0; i < 8; ++i)
        watchers.push_back(watch(client->get("/silent")));
    QVERIFY(server.waitForRequests(6));
    // Deleting the client must end every request, those on the wire and those still queued.
    delete client;
    QVERIFY(waitUntil([&] { return finished == 8; }));
    // All eight end with Cancelled, none with a time-out or a connection error.
    QCOMPARE(kinds, QList<ApiException::Kind>(8, ApiException::Kind::Cancelled));
}

// A fixture stops its server first as it is torn down: a reply held back is never sent,
// no handler (which reads the fixture's data) runs for a request that comes later, and
// once drained the client has nothing under way, so nothing resumes into what goes next.
void TestApiClient::aStoppedServerRunsNoHandlerAndLeavesNothingUnderWay()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    int handled = 0;
    // Counts each time the handler runs; after the stop it must stay at 0.
    server.setHandler("GET", "/api/v1/customers", [&handled](const RecordedRequest &) {
        ++handled;
        return FakeReply::json(200, object({{"data", "listed"}}));
    });
    // The gate holds the PUT's reply, so the request is still under way when the fixture stops.
    const auto gate = std::make_shared<FakeReplyGate>();
    server.setReply("PUT", "/api/v1/customers/1/credit-limit", FakeReply::json(200, object({})).heldBy(gate));
    auto &client = env.container().read(apiClientProvider);
    // Not awaited yet; it is checked at the end, after the stop.
    auto held = client.put("/customers/1/credit-limit", object({{"creditLimit", 0}}), anyAnswer);
    QVERIFY(server.waitForRequests(1));

    // Stops the servers and drains the client before the gate opens; afterwards nothing may count
    // as under way.
    fixture.stopServersAndDrain();
    QCOMPARE(client.requestsUnderWay(), 0);
    // Opening the gate after the stop must not send the held reply.
    gate->open();
    // A GET after the stop must not get "listed", and its handler must not run.
    QVERIFY(dataOrFailure(client.get("/customers")) != QStringLiteral("listed"));
    QCOMPARE(handled, 0);
    // Only the held PUT was ever recorded.
    QCOMPARE(server.requests().size(), 1);
    // The held PUT ends as an ApiException, not as a success.
    QVERIFY(awaitFailure<ApiException>(std::move(held)).has_value());
}

TESSARO_TEST(TestApiClient)
#include "tst_api_client.moc"
