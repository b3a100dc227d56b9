/*
 * Drives AuthStateNotifier and AuthRepository against a fake HTTP server, a local database and an
 * in-memory secret store. Each test checks what a sign-in, registration, restore, refresh, terms
 * acceptance or sign-out sends, leaves in the notifier's state, writes to the session table and
 * puts in the secret store. Tokens must live only in the secret store, never in database rows or
 * the database file. Reply gates hold a server answer until the test opens them, so one operation
 * stays in flight while another runs. Those tests check that the newer outcome wins and a stale
 * answer never overwrites or signs out a newer session.
 */
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "core/storage/local_db.h"
#include "features/auth/auth_repository.h"
#include "features/auth/auth_state_notifier.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/memory_secret_store.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Endpoint paths shared by the stubs and by the request checks below.
const QString me = QStringLiteral("/api/v1/auth/me");
const QString refresh = QStringLiteral("/api/v1/auth/refresh");
const QString login = QStringLiteral("/api/v1/auth/login");

// Error-style body carrying only a message, used for refused or failing replies.
QJsonObject message(const char *text)
{
    return QJsonObject{{"message", QString::fromUtf8(text)}};
}

// Refresh replies wrap their token fields under "data", like sign-in replies.
QJsonObject refreshReply(const QJsonObject &data)
{
    return QJsonObject{{"data", data}};
}

// The notifier as the provider builds it, but without the automatic restore, so a test
// runs the restore itself and knows when it is over.
AuthStateNotifier &notifierWithoutRestore(TestEnvironment &env)
{
    // The override must be in place before the first read of authStateProvider, otherwise the
    // container would build the notifier that restores on its own.
    env.container().overrideWith(authStateProvider, [](ProviderContainer &c) {
        return std::make_shared<AuthStateNotifier>(c.readShared(authRepositoryProvider));
    });
    return env.container().read(authStateProvider);
}

// A user signed in who has not accepted the terms yet.
AuthSession termsPending()
{
    AuthSession session = TestEnvironment::sampleSession();
    session.termsAccepted = false;
    return session;
}

// Builds the restore-free notifier first, then signs in, so the notifier sees the session with
// terms still pending.
AuthStateNotifier &signedInWithTermsPending(TestEnvironment &env)
{
    auto &auth = notifierWithoutRestore(env);
    env.signIn(termsPending());
    return auth;
}

// Reads every session row through the database's run queue and waits for the result.
sql::Rows sessionRows(TestEnvironment &env)
{
    return await(env.db().run([](QSqlDatabase &db) { return sql::select(db, "SELECT * FROM session"); }));
}

} // namespace

class TestAuthState : public QObject
{
    Q_OBJECT

private slots:
    void loginSendsTheCredentialsAndStoresTheSession();
    void registrationSignsTheNewUserIn();
    void tokensNeverReachTheDatabaseFile();
    void restore_data();
    void restore();
    void restoreNeverOverwritesANewerSignIn();
    void refreshKeepsARotatedRefreshToken_data();
    void refreshKeepsARotatedRefreshToken();
    void failedRefreshSignsOut();
    void acceptTerms();
    void acceptTermsFailureKeepsThePendingState();
    void acceptTermsMeetsTheSessionAsItIsThen_data();
    void acceptTermsMeetsTheSessionAsItIsThen();
    void refreshFinishingAfterAnAcceptanceKeepsBoth();
    void failedRefreshSignsOutOnlyItsOwnSession();
    void acceptanceOutlivingItsNotifierStoresNothing();
    void storeFinishesAfterTheRepositoryIsReleased();
    void unreachableCredentialStoreKeepsTheSessionForThisRunOnly();
    void everyStoreLeavesOneRow();
    void signingOutDropsKeptStatements();
    void databaseNotOpen();
};

void TestAuthState::loginSendsTheCredentialsAndStoresTheSession()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &auth = notifierWithoutRestore(env);
    QSignalSpy changed(&auth, &AuthStateNotifier::changed);
    server.enqueue("POST", login,
                   FakeReply::json(200, TestEnvironment::signInReply(TestEnvironment::sampleSession())));
    // The password keeps its leading and trailing spaces, which the body check below confirms.
    await(auth.login("clerk@example.com", " pass word "));

    const RecordedRequest request = server.requestsTo("POST", login).first();
    const QJsonObject body = request.json().toObject();
    QCOMPARE(body.value("email").toString(), "clerk@example.com");
    QCOMPARE(body.value("password").toString(), " pass word ");
    // The login body always carries a tenantId key, sent as JSON null when no tenant is known.
    QVERIFY(body.contains("tenantId"));
    QVERIFY(body.value("tenantId").isNull());
    // The sign-in client never sends the session's headers.
    QVERIFY(!request.hasHeader("authorization"));
    QVERIFY(!request.hasHeader("x-tenant-id"));

    QCOMPARE(auth.state(), TestEnvironment::sampleSession());
    // Exactly one change signal fires for a successful sign-in.
    QCOMPARE(changed.count(), 1);
    const sql::Rows rows = sessionRows(env);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("id").toInt(), 1);
    QCOMPARE(rows.first().value("tenant_id").toInt(), 7);
    QCOMPARE(rows.first().value("user_name").toString(), "Asha Rao");
    QCOMPARE(rows.first().value("terms_accepted").toInt(), 1);
    // The row holds the user details but leaves both token columns null; the tokens are found in
    // the secret store instead.
    QVERIFY(rows.first().value("access_token").isNull());
    QVERIFY(rows.first().value("refresh_token").isNull());
    QCOMPARE(env.secrets().secrets.value(AuthRepository::accessTokenKey), "access-token-1");
    QCOMPARE(env.secrets().secrets.value(AuthRepository::refreshTokenKey), "refresh-token-1");

    // A refused sign-in changes nothing.
    server.enqueue("POST", login, FakeReply::json(401, message("Invalid credentials")));
    // A 401 surfaces as an ApiException carrying the server's message, and neither the state nor
    // the signal count moves.
    const auto failure = awaitFailure<ApiException>(auth.login("x@example.com", "bad"));
    QVERIFY(failure);
    QCOMPARE(failure->serverMessage(), std::optional<QString>("Invalid credentials"));
    QCOMPARE(auth.state(), TestEnvironment::sampleSession());
    QCOMPARE(changed.count(), 1);
}

void TestAuthState::registrationSignsTheNewUserIn()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &auth = notifierWithoutRestore(env);
    AuthSession fresh = TestEnvironment::sampleSession(12);
    fresh.termsAccepted = false;
    server.enqueue("POST", "/api/v1/auth/register",
                   FakeReply::json(201, TestEnvironment::signInReply(fresh)));
    // The argument order is business type, company, email, full name and password, as the body
    // checks below show.
    await(auth.registerUser("distributor", "Rao Pharma", "a@b.in", "Asha Rao", "secret"));
    const QJsonObject body = server.requests().first().json().toObject();
    QCOMPARE(body.value("companyName").toString(), "Rao Pharma");
    QCOMPARE(body.value("businessType").toString(), "distributor");
    QCOMPARE(body.value("fullName").toString(), "Asha Rao");
    QCOMPARE(body.value("email").toString(), "a@b.in");
    QCOMPARE(body.value("password").toString(), "secret");
    QCOMPARE(auth.state(), fresh);
    QCOMPARE(sessionRows(env).size(), 1);
}

void TestAuthState::tokensNeverReachTheDatabaseFile()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    // Closing the database flushes it, so the file bytes can be read as they lie on disk.
    env.db().close();
    // Both the main file and its write-ahead log are scanned; a file that does not exist is
    // skipped.
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(env.dbPath() + suffix);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("access-token-1"));
        QVERIFY(!bytes.contains("refresh-token-1"));
        // A non-empty main file must contain the user name, proving the scan reads real session
        // data rather than an unrelated file.
        QVERIFY(bytes.isEmpty() || suffix == "-wal" || bytes.contains("Asha Rao"));
    }
}

void TestAuthState::restore_data()
{
    // "none" stores no row, "no token" stores a row without an access token, and "terms" or "no
    // terms" store a full session with the flag set accordingly.
    QTest::addColumn<QString>("stored");  // "none", "no token", "terms", "no terms"
    // Empty means the me endpoint is never stubbed, "down" drops the connection, and a number is
    // the reply status.
    QTest::addColumn<QString>("meReply"); // "200", "401", "500", "down"
    // Zero leaves the refresh endpoint unstubbed; 200 answers with a new access token only.
    QTest::addColumn<int>("refreshStatus");
    QTest::addColumn<QString>("expectedToken"); // empty: signed out
    QTest::addColumn<bool>("expectedTerms");
    QTest::addColumn<bool>("rowKept");

    QTest::newRow("no row") << "none"
                            << "" << 0 << "" << false << false;
    QTest::newRow("row without token") << "no token"
                                       << "" << 0 << "" << false << true;
    QTest::newRow("server accepts") << "terms"
                                    << "200" << 0 << "access-token-1" << true << true;
    QTest::newRow("terms never accepted") << "no terms"
                                          << "200" << 0 << "access-token-1" << false << true;
    QTest::newRow("server error keeps the session") << "terms"
                                                    << "500" << 0 << "access-token-1" << true << true;
    QTest::newRow("server down keeps the session") << "terms"
                                                   << "down" << 0 << "access-token-1" << true << true;
    // A 401 from me triggers a refresh. The new access token is stored while the old refresh
    // token, not rotated by this reply, is kept.
    QTest::newRow("expired and refreshed") << "terms"
                                           << "401" << 200 << "access-token-2" << true << true;
    // A refused refresh signs out: no row, no secrets and an empty state.
    QTest::newRow("expired and refresh refused") << "terms"
                                                 << "401" << 401 << "" << false << false;
}

void TestAuthState::restore()
{
    QFETCH(QString, stored);
    QFETCH(QString, meReply);
    QFETCH(int, refreshStatus);
    QFETCH(QString, expectedToken);
    QFETCH(bool, expectedTerms);
    QFETCH(bool, rowKept);

    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &repository = env.container().read(authRepositoryProvider);
    // The session is stored through the repository before any notifier exists, as a previous run
    // would have left it.
    if (stored != "none") {
        AuthSession session = TestEnvironment::sampleSession();
        session.termsAccepted = stored != "no terms";
        if (stored == "no token")
            session.accessToken.reset();
        await(repository.persistSession(session));
    }
    // Dropping the connection stands for an unreachable server, which must keep the stored session
    // just as a 500 does.
    if (meReply == "down")
        server.setReply("GET", me, FakeReply::drop());
    else if (!meReply.isEmpty())
        server.setReply("GET", me, FakeReply::json(meReply.toInt(), message("me")));
    if (refreshStatus == 200)
        server.setReply("POST", refresh,
                        FakeReply::json(200, refreshReply({{"accessToken", "access-token-2"}})));
    else if (refreshStatus)
        server.setReply("POST", refresh, FakeReply::json(refreshStatus, message("expired")));

    // Only now is the notifier built, so the restore below is the only one that runs.
    auto &auth = notifierWithoutRestore(env);
    QSignalSpy changed(&auth, &AuthStateNotifier::changed);
    await(auth.restore());

    QCOMPARE(auth.state().accessToken.value_or(QString()), expectedToken);
    QCOMPARE(auth.state().termsAccepted, expectedTerms);
    if (expectedToken.isEmpty()) {
        QVERIFY(auth.state().isEmpty());
        // A restore that ends signed out emits no change, because the notifier already started
        // with an empty session.
        QCOMPARE(changed.count(), 0); // the empty session was already current
    } else {
        QCOMPARE(auth.state().tenantId, std::optional<qint64>(7));
        QCOMPARE(auth.state().refreshToken, std::optional<QString>("refresh-token-1"));
        QCOMPARE(changed.count(), 1);
    }
    // Whenever me is called, it is sent the stored access token as a bearer header.
    if (!meReply.isEmpty())
        QCOMPARE(server.requestsTo("GET", me).first().header("authorization"), "Bearer access-token-1");
    QCOMPARE(sessionRows(env).size(), rowKept ? 1 : 0);
    if (refreshStatus == 200)
        QCOMPARE(env.secrets().secrets.value(AuthRepository::accessTokenKey), "access-token-2");
    // Signing out during restore also clears every secret, not just the row.
    if (!rowKept)
        QVERIFY(env.secrets().secrets.isEmpty());
}

void TestAuthState::restoreNeverOverwritesANewerSignIn()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    // The stored session is written directly so the restore has something to check.
    await(env.container().read(authRepositoryProvider).persistSession(TestEnvironment::sampleSession()));
    // The stored session has expired and cannot be refreshed; the server says so only
    // once the newer sign-in is done.
    const auto expired = std::make_shared<FakeReplyGate>();
    server.setReply("GET", me, FakeReply::json(401, message("expired")).heldBy(expired));
    server.setReply("POST", refresh, FakeReply::json(401, message("expired")));
    AuthSession newer = TestEnvironment::sampleSession(9);
    newer.accessToken = "access-token-new";
    newer.userName = "Ravi";
    server.enqueue("POST", login, FakeReply::json(200, TestEnvironment::signInReply(newer)));

    auto &auth = notifierWithoutRestore(env);
    // The restore is started but not awaited; it waits on the held 401 from me while the sign-in
    // below completes.
    auto restoring = auth.restore();
    await(auth.login("ravi@example.com", "pw"));
    expired->open();
    // Only once the newer sign-in is done does the expired answer arrive and the restore finish.
    await(std::move(restoring));

    QCOMPARE(auth.state(), newer);
    const sql::Rows rows = sessionRows(env);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("user_name").toString(), "Ravi");
    QCOMPARE(env.secrets().secrets.value(AuthRepository::accessTokenKey), "access-token-new");
    // No refresh is attempted for the stale session, so the newer session's tokens are never put
    // at risk by it.
    QVERIFY(server.requestsTo("POST", refresh).isEmpty());
}

void TestAuthState::refreshKeepsARotatedRefreshToken_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("accessToken");
    QTest::addColumn<QString>("refreshToken");
    // Each row gives the refresh reply's data and the tokens expected afterwards in state and in
    // the secret store.
    QTest::newRow("new access token") << QJsonObject{{"accessToken", "a2"}} << "a2"
                                      << "refresh-token-1";
    QTest::newRow("rotated refresh token")
        << QJsonObject{{"accessToken", "a2"}, {"refreshToken", "r2"}} << "a2"
        << "r2";
    // A reply with no access token leaves both stored tokens as they were.
    QTest::newRow("no access token") << QJsonObject{} << "access-token-1"
                                     << "refresh-token-1";
}

void TestAuthState::refreshKeepsARotatedRefreshToken()
{
    QFETCH(QJsonObject, data);
    QFETCH(QString, accessToken);
    QFETCH(QString, refreshToken);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &auth = notifierWithoutRestore(env);
    env.signIn(TestEnvironment::sampleSession());
    server.setReply("POST", refresh, FakeReply::json(200, refreshReply(data)));
    const AuthSession refreshed = await(auth.refreshAccessToken());
    QCOMPARE(refreshed.accessToken.value_or(QString()), accessToken);
    QCOMPARE(refreshed.refreshToken.value_or(QString()), refreshToken);
    QCOMPARE(auth.state(), refreshed);
    QCOMPARE(env.secrets().secrets.value(AuthRepository::accessTokenKey), accessToken);
    QCOMPARE(env.secrets().secrets.value(AuthRepository::refreshTokenKey), refreshToken);
    // The refresh request carries the refresh token that was current when it started.
    QCOMPARE(server.requestsTo("POST", refresh).first().json().toObject().value("refreshToken").toString(),
             "refresh-token-1");
}

void TestAuthState::failedRefreshSignsOut()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &auth = notifierWithoutRestore(env);
    AuthSession withoutRefresh = TestEnvironment::sampleSession();
    withoutRefresh.refreshToken.reset();
    env.signIn(withoutRefresh);
    // Without a refresh token the call fails locally with an AppError, signs out and never reaches
    // the server.
    const auto failure = awaitFailure<AppError>(auth.refreshAccessToken());
    QVERIFY(failure);
    QCOMPARE(failure->message(), "Refresh token is not available.");
    QVERIFY(auth.state().isEmpty());
    QCOMPARE(sessionRows(env).size(), 0);
    QVERIFY(server.requestsTo("POST", refresh).isEmpty());
}

void TestAuthState::acceptTerms()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &auth = notifierWithoutRestore(env);
    // With no session the acceptance fails before any request is sent.
    QCOMPARE(awaitFailure<AppError>(auth.acceptTerms())->message(), "No active session token");
    QVERIFY(server.requests().isEmpty());

    env.signIn(termsPending());
    server.setReply("POST", "/api/v1/auth/accept-terms",
                    FakeReply::json(200, QJsonObject{{"success", true}}));
    await(auth.acceptTerms());
    const RecordedRequest request = server.requestsTo("POST", "/api/v1/auth/accept-terms").first();
    QCOMPARE(request.header("authorization"), "Bearer access-token-1");
    QVERIFY(!request.hasHeader("x-tenant-id"));
    // Acceptance sends only the bearer token, with no tenant header and an empty body.
    QVERIFY(request.body.isEmpty());
    QVERIFY(auth.state().termsAccepted);
    QCOMPARE(sessionRows(env).first().value("terms_accepted").toInt(), 1);
}

void TestAuthState::acceptTermsFailureKeepsThePendingState()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &auth = signedInWithTermsPending(env);
    server.setReply("POST", "/api/v1/auth/accept-terms", FakeReply::json(500, message("down")));
    // A 500 reply fails the call and leaves both the state and the stored row with terms still
    // pending.
    QVERIFY(awaitFailure<ApiException>(auth.acceptTerms()));
    QVERIFY(!auth.state().termsAccepted);
    QCOMPARE(sessionRows(env).first().value("terms_accepted").toInt(), 0);
}

void TestAuthState::acceptTermsMeetsTheSessionAsItIsThen_data()
{
    // Each row is something done to the session while the acceptance reply is held.
    QTest::addColumn<QString>("meanwhile"); // what happens while the server answers
    QTest::newRow("declined") << "decline";
    QTest::newRow("token refreshed") << "refresh";
    QTest::newRow("another user signed in") << "other user";
}

void TestAuthState::acceptTermsMeetsTheSessionAsItIsThen()
{
    QFETCH(QString, meanwhile);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &auth = signedInWithTermsPending(env);
    const AuthSession pending = termsPending();
    const auto accepted = std::make_shared<FakeReplyGate>();
    server.setReply("POST", "/api/v1/auth/accept-terms",
                    FakeReply::json(200, QJsonObject{{"success", true}}).heldBy(accepted));
    auto accepting = auth.acceptTerms();
    // What follows happens while the server holds its answer.
    QVERIFY(waitUntil([&] { return server.requestsTo("POST", "/api/v1/auth/accept-terms").size() == 1; }));

    AuthSession expected;
    if (meanwhile == "decline") {
        await(auth.logout());
        expected = AuthSession::empty();
    } else if (meanwhile == "refresh") {
        server.setReply("POST", refresh,
                        FakeReply::json(200, refreshReply({{"accessToken", "access-token-2"},
                                                           {"refreshToken", "refresh-token-2"}})));
        await(auth.refreshAccessToken());
        // The acceptance lands on the refreshed session: new tokens from the refresh and terms
        // accepted from the acceptance.
        expected = pending.copyWith(QString("access-token-2"), true, QString("refresh-token-2"));
    } else {
        expected = TestEnvironment::sampleSession(9);
        expected.accessToken = "access-token-new";
        expected.userName = "Ravi";
        // A different user who signed in meanwhile keeps terms pending; an acceptance started for
        // the earlier user must not mark them.
        expected.termsAccepted = false;
        server.enqueue("POST", login, FakeReply::json(200, TestEnvironment::signInReply(expected)));
        await(auth.login("ravi@example.com", "pw"));
    }
    // The meanwhile step must not have sent a second acceptance.
    QVERIFY(server.requestsTo("POST", "/api/v1/auth/accept-terms").size() == 1);
    accepted->open();
    await(std::move(accepting));

    // In every row the state, the row count and the secrets describe the session as it stood when
    // the acceptance answered. After a decline nothing is left, so both secret lookups read as
    // empty text.
    QCOMPARE(auth.state(), expected);
    const sql::Rows rows = sessionRows(env);
    QCOMPARE(rows.size(), expected.isEmpty() ? 0 : 1);
    if (!expected.isEmpty()) {
        QCOMPARE(rows.first().value("user_name").toString(), expected.userName.value_or(QString()));
        QCOMPARE(rows.first().value("terms_accepted").toInt(), expected.termsAccepted ? 1 : 0);
    }
    QCOMPARE(env.secrets().secrets.value(AuthRepository::accessTokenKey),
             expected.accessToken.value_or(QString()));
    QCOMPARE(env.secrets().secrets.value(AuthRepository::refreshTokenKey),
             expected.refreshToken.value_or(QString()));
}

void TestAuthState::refreshFinishingAfterAnAcceptanceKeepsBoth()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &auth = signedInWithTermsPending(env);
    const AuthSession pending = termsPending();
    // The refresh is answered only once the acceptance is done.
    const auto refreshed = std::make_shared<FakeReplyGate>();
    server.setReply("POST", refresh,
                    FakeReply::json(200, refreshReply({{"accessToken", "access-token-2"},
                                                       {"refreshToken", "refresh-token-2"}}))
                        .heldBy(refreshed));
    server.setReply("POST", "/api/v1/auth/accept-terms",
                    FakeReply::json(200, QJsonObject{{"success", true}}));
    // The refresh is left waiting on its gate while the acceptance runs to completion.
    auto refreshing = auth.refreshAccessToken();
    await(auth.acceptTerms());
    refreshed->open();
    // The refresh result merges with the acceptance made meanwhile, keeping terms accepted as well
    // as the rotated tokens.
    const AuthSession session = await(std::move(refreshing));

    const AuthSession expected =
        pending.copyWith(QString("access-token-2"), true, QString("refresh-token-2"));
    QCOMPARE(session, expected);
    QCOMPARE(auth.state(), expected);
    QCOMPARE(sessionRows(env).first().value("terms_accepted").toInt(), 1);
    QCOMPARE(env.secrets().secrets.value(AuthRepository::refreshTokenKey), "refresh-token-2");
}

void TestAuthState::failedRefreshSignsOutOnlyItsOwnSession()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto &auth = notifierWithoutRestore(env);
    env.signIn(TestEnvironment::sampleSession());
    // The refusal arrives only once the newer sign-in is done.
    const auto refused = std::make_shared<FakeReplyGate>();
    server.setReply("POST", refresh, FakeReply::json(401, message("expired")).heldBy(refused));
    // The refresh starts for the first session, and its refusal is held until the second user has
    // signed in.
    auto refreshing = auth.refreshAccessToken();

    AuthSession newer = TestEnvironment::sampleSession(9);
    newer.accessToken = "access-token-new";
    newer.userName = "Ravi";
    server.enqueue("POST", login, FakeReply::json(200, TestEnvironment::signInReply(newer)));
    await(auth.login("ravi@example.com", "pw"));
    refused->open();
    // The late refusal still fails its own call, but the newer session, its row and its token
    // survive it.
    QVERIFY(awaitFailure<ApiException>(std::move(refreshing)));

    QCOMPARE(auth.state(), newer);
    QCOMPARE(sessionRows(env).size(), 1);
    QCOMPARE(env.secrets().secrets.value(AuthRepository::accessTokenKey), "access-token-new");
}

void TestAuthState::acceptanceOutlivingItsNotifierStoresNothing()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    // Built outside the provider so the test owns it and can delete it while a request is pending.
    auto *auth = new AuthStateNotifier(env.container().readShared(authRepositoryProvider));
    server.enqueue("POST", login, FakeReply::json(200, TestEnvironment::signInReply(termsPending())));
    await(auth->login("clerk@example.com", "pw"));
    server.setReply("POST", "/api/v1/auth/accept-terms",
                    FakeReply::json(200, QJsonObject{{"success", true}}).after(200));
    auto accepting = auth->acceptTerms();
    delete auth;
    await(std::move(accepting));
    // The late acceptance finds no notifier and writes nothing, so the row still shows terms
    // pending.
    QCOMPARE(sessionRows(env).first().value("terms_accepted").toInt(), 0);
}

void TestAuthState::storeFinishesAfterTheRepositoryIsReleased()
{
    TestEnvironment env;
    // A repository built by hand from the container's database and secret store, so the test can
    // drop its only owner.
    auto repository = std::make_shared<AuthRepository>(std::make_shared<ApiClient>(ApiClientOptions{}),
                                                       env.container().readShared(localDbProvider),
                                                       env.container().readShared(secretStoreProvider));
    auto storing = repository->persistSession(TestEnvironment::sampleSession());
    // Releasing the repository while the store is pending must not cancel it: the row and the
    // refresh token still land.
    repository.reset();
    await(std::move(storing));
    QCOMPARE(sessionRows(env).size(), 1);
    QCOMPARE(env.secrets().secrets.value(AuthRepository::refreshTokenKey), "refresh-token-1");
}

void TestAuthState::unreachableCredentialStoreKeepsTheSessionForThisRunOnly()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    // Every secret-store call now fails, as if the platform's credential store were unavailable.
    env.secrets().reachable = false;
    auto &auth = notifierWithoutRestore(env);
    LogCapture log;
    env.signIn(TestEnvironment::sampleSession());
    QVERIFY(auth.state().isLoggedIn());
    // The failure is reported with a warning that never includes the token, while the session
    // stays usable for this run.
    QVERIFY(log.hasLineStartingWith("WARNING: the session cannot be kept after this run"));
    QVERIFY(!log.joined().contains("access-token-1"));

    // The next start finds no token and asks for a sign-in.
    auto &nextRun = fixture.hold<AuthStateNotifier>(env.container().readShared(authRepositoryProvider));
    await(nextRun.restore());
    QVERIFY(!nextRun.state().isLoggedIn());
    // With no token stored, the restore ends signed out without asking the server.
    QVERIFY(server.requestsTo("GET", me).isEmpty());
}

void TestAuthState::everyStoreLeavesOneRow()
{
    TestEnvironment env;
    auto &repository = env.container().read(authRepositoryProvider);
    AuthSession first = TestEnvironment::sampleSession(1);
    AuthSession second = TestEnvironment::sampleSession(2);
    second.accessToken = "access-token-2";
    // Two stores started together: the later one wins, row and tokens alike.
    auto a = repository.persistSession(first);
    auto b = repository.persistSession(second);
    await(std::move(a));
    await(std::move(b));
    const sql::Rows rows = sessionRows(env);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("tenant_id").toInt(), 2);
    QCOMPARE(env.secrets().secrets.value(AuthRepository::accessTokenKey), "access-token-2");
    // Restoring afterwards returns exactly the later session, tokens included.
    QCOMPARE(await(repository.restoreSession()), second);
    // Sign-out removes the row, after which a restore yields the empty session.
    await(repository.logout());
    QCOMPARE(sessionRows(env).size(), 0);
    QVERIFY(await(repository.restoreSession()).isEmpty());
}

void TestAuthState::signingOutDropsKeptStatements()
{
    TestEnvironment env;
    auto &repository = env.container().read(authRepositoryProvider);
    await(repository.persistSession(TestEnvironment::sampleSession()));
    const int kept = await(env.db().run([](QSqlDatabase &db) {
        // Runs a kept statement so there is one to drop; keptCount reports how many the connection
        // holds.
        sql::keptScalar(db, QStringLiteral("SELECT COUNT(*) FROM session WHERE tenant_id = ?"), {7});
        return sql::keptCount(db);
    }));
    QCOMPARE(kept, 1);

    // Sign-out must drop kept statements, shown by the count falling from one to zero.
    await(repository.logout());

    QCOMPARE(await(env.db().run([](QSqlDatabase &db) { return sql::keptCount(db); })), 0);
}

void TestAuthState::databaseNotOpen()
{
    TestEnvironment env;
    // Every repository call below fails with the same DbError message while the database is
    // closed.
    env.db().close();
    auto &repository = env.container().read(authRepositoryProvider);
    QCOMPARE(awaitFailure<DbError>(repository.restoreSession())->message(), "Database is not initialized.");
    QCOMPARE(awaitFailure<DbError>(repository.logout())->message(), "Database is not initialized.");
    QCOMPARE(awaitFailure<DbError>(repository.persistSession(TestEnvironment::sampleSession()))->message(),
             "Database is not initialized.");
}

TESSARO_TEST(TestAuthState)
#include "tst_auth_state.moc"
