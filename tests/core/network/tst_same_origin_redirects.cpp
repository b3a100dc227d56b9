/*
 * Drives ApiClient against fake HTTP servers that answer with redirects, and checks which
 * redirects it follows. Each test builds a ServedFixture and programs replies on its server, plus
 * a second server at another address where a redirect may point. It then holds an ApiClient on
 * that server whose credentials hook supplies a token and tenant 7, and awaits one request. A
 * redirect that leaves the origin, or any redirect on a POST, PUT or DELETE, must end the request
 * in a failure whose message names where it pointed. A GET redirected within the origin is
 * followed with the same headers. A table test checks SameOriginRedirects::sameOrigin directly on
 * URL pairs.
 */
#include <QJsonObject>
#include <QTest>

#include "core/network/api_client.h"
#include "core/network/same_origin_redirects.h"
#include "features/auth/sign_in_failure.h"
#include "support/any_answer.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The tests look for this token and tenant 7 in the authorization and x-tenant-id headers to prove
// that a request carried its credentials.
SessionHooks signedIn()
{
    SessionHooks hooks;
    hooks.credentials = [] { return RequestCredentials{QStringLiteral("secret-access-token"), 7}; };
    return hooks;
}

// The failure of `task`, which must fail.
std::exception_ptr failureOf(QCoro::Task<ApiResponse> task)
{
    try {
        await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    // Reached only when the task completes normally. The null pointer then makes the caller's
    // QVERIFY(failure) fail the test.
    return {};
}

} // namespace

// The API server answers with a redirect; a second server stands where it points.
class TestSameOriginRedirects : public QObject
{
    Q_OBJECT

private slots:
    void refusesARedirectToAnotherOrigin_data();
    void refusesARedirectToAnotherOrigin();
    void followsARedirectWithinTheOrigin();
    void writeFollowsNoRedirect_data();
    void writeFollowsNoRedirect();
    void comparesSchemeHostAndPort_data();
    void comparesSchemeHostAndPort();
};

void TestSameOriginRedirects::refusesARedirectToAnotherOrigin_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("changed"); // what of the origin the redirect changes
    QTest::newRow("302 on a GET with the token, another port")
        << QByteArray("GET") << "/medicines" << 302 << "port";
    QTest::newRow("307 on the sign-in with the password, another port")
        << QByteArray("POST") << "/auth/login" << 307 << "port";
    QTest::newRow("308 on the sign-in, another host name")
        << QByteArray("POST") << "/auth/login" << 308 << "host";
    // Keeps the API server's own address and port and only switches http to https, so the scheme
    // alone makes the origin differ.
    QTest::newRow("302 on a GET with the token, only the scheme")
        << QByteArray("GET") << "/medicines" << 302 << "scheme";
}

void TestSameOriginRedirects::refusesARedirectToAnotherOrigin()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, changed);
    Served<ServedFixture> fixture;
    FakeHttpServer &api = fixture.server;
    FakeHttpServer &elsewhere = fixture.otherServer();
    elsewhere.setHandler(method, "/collect", [](const RecordedRequest &) {
        return FakeReply::json(200, QJsonObject{{"data", "taken"}});
    });
    const QString target = changed == "host" ? QStringLiteral("http://localhost:%1/collect").arg(api.port())
                           : changed == "scheme"
                               ? QStringLiteral("https://127.0.0.1:%1/api/v1/collect").arg(api.port())
                               : elsewhere.baseUrl(QStringLiteral("/collect"));
    // Client paths are relative to /api/v1: for example, client.get("/medicines") reaches the
    // server as /api/v1/medicines.
    api.setReply(method, "/api/v1" + path, FakeReply::redirect(status, target));

    auto &client = fixture.hold<ApiClient>(ApiClientOptions{api.baseUrl()}, signedIn());
    const QJsonObject credentials{{"email", "owner@rao.example"}, {"password", "Secret#123"}};
    const std::exception_ptr failure =
        failureOf(method == "GET" ? client.get(path) : client.post(path, credentials, anyAnswer));
    QVERIFY(failure);

    // Only the API server heard of the request, with everything it carried.
    QCOMPARE(api.requests().size(), 1);
    // The tenant header on the one request shows that it went out with its credentials before the
    // redirect came back.
    QCOMPARE(api.requests().first().header("x-tenant-id"), QByteArray("7"));
    // Nothing reached the second server, so the client did not follow the redirect there.
    QVERIFY(elsewhere.requests().isEmpty());

    // The user is told, in the words every screen shows of a failed request.
    const QString shown = serverReplyMessage(failure).value_or(QString());
    const QString origin = QUrl(target).adjusted(QUrl::RemovePath).toString();
    QVERIFY2(shown.startsWith(
                 QStringLiteral("The server sent this request on to another address (%1).").arg(origin)),
             qPrintable(shown));
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        QCOMPARE(error.kind(), ApiException::Kind::BadResponse);
        QCOMPARE(error.status(), std::optional<int>(status));
        // The failure's message must not repeat the password from the request body.
        QVERIFY(!error.message().contains("Secret#123"));
    }
}

void TestSameOriginRedirects::followsARedirectWithinTheOrigin()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &api = fixture.server;
    // The location is a bare path, so it resolves against the API server's own origin and is
    // followed.
    api.setReply("GET", "/api/v1/medicines", FakeReply::redirect(302, "/api/v1/medicines/page/1"));
    api.setReply("GET", "/api/v1/medicines/page/1", FakeReply::json(200, QJsonObject{{"data", "page one"}}));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{api.baseUrl()}, signedIn());

    QCOMPARE(await(client.get("/medicines")).body.toObject().value("data").toString(), "page one");
    // The last request to the page is the followed one. It must carry the same bearer token and
    // tenant as the first.
    const RecordedRequest followed = api.requestsTo("GET", "/api/v1/medicines/page/1").last();
    QCOMPARE(followed.header("authorization"), QByteArray("Bearer secret-access-token"));
    QCOMPARE(followed.header("x-tenant-id"), QByteArray("7"));
}

void TestSameOriginRedirects::writeFollowsNoRedirect_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    // A gateway that answers a sale with a page of its own instead of forwarding it.
    QTest::newRow("POST, 303 to a page") << QByteArray("POST") << 303;
    QTest::newRow("POST, 307") << QByteArray("POST") << 307;
    QTest::newRow("PUT, 308") << QByteArray("PUT") << 308;
    QTest::newRow("DELETE, 302") << QByteArray("DELETE") << 302;
}

// Within its own origin too: a 303 followed turns the write into a GET of a page whose
// 200 says nothing of the write, a 307 sends it where nobody keeps its key. The redirect
// is the answer, and the user is told where it pointed.
void TestSameOriginRedirects::writeFollowsNoRedirect()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    Served<ServedFixture> fixture;
    FakeHttpServer &api = fixture.server;
    const QString page = QStringLiteral("/api/v1/sales/done");
    api.setReply(method, "/api/v1/invoices", FakeReply::redirect(status, page));
    // The page answers both GET and the write's own method with 200. A client that followed a 303
    // as a GET, or a 307 or 308 with the same method, would get a success, and only the request
    // count below would catch it.
    for (const QByteArray &any : {QByteArray("GET"), method})
        api.setReply(any, page,
                     FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"invoiceNumber", "X"}}}}));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{api.baseUrl()}, signedIn());

    ApiRequest request{method, QStringLiteral("/invoices"), QJsonObject{{"customerId", 12}}};
    const std::exception_ptr failure = failureOf(client.send(takingAnyAnswer(request)));
    QVERIFY(failure);
    // Only the write itself reached the server; the redirect's target was never asked.
    QCOMPARE(api.requests().size(), 1);
    QCOMPARE(api.requests().first().path, QStringLiteral("/api/v1/invoices"));
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        QCOMPARE(error.kind(), ApiException::Kind::BadResponse);
        QCOMPARE(error.status(), std::optional<int>(status));
        // The redirect points at a path on the API server, so the origin the message names is the
        // API base URL without its path.
        const QString origin = QUrl(api.baseUrl()).adjusted(QUrl::RemovePath).toString();
        QVERIFY2(error.serverMessage().value_or(QString()).startsWith(
                     QStringLiteral("The server sent this request on to another address (%1).").arg(origin)),
                 qPrintable(error.serverMessage().value_or(QString())));
    }
}

void TestSameOriginRedirects::comparesSchemeHostAndPort_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("same");
    QTest::newRow("same") << "https://api.example.in/api/v1/a"
                          << "https://api.example.in/b" << true;
    // Port 443 written out equals the https default left implicit, so the origins match.
    QTest::newRow("default port written out") << "https://api.example.in/a"
                                              << "https://api.example.in:443/b" << true;
    // Host names are compared without regard to case.
    QTest::newRow("host case") << "http://API.example.in:3000/a"
                               << "http://api.example.in:3000/b" << true;
    QTest::newRow("down to http") << "https://api.example.in/a"
                                  << "http://api.example.in/a" << false;
    // With both ports written out the ports agree, and only the scheme tells them apart.
    QTest::newRow("only the scheme, same port") << "https://api.example.in:8443/a"
                                                << "http://api.example.in:8443/a" << false;
    QTest::newRow("other port") << "http://api.example.in:3000/a"
                                << "http://api.example.in:3001/a" << false;
    // A host that merely begins with the API's host name is another origin.
    QTest::newRow("other host") << "https://api.example.in/a"
                                << "https://api.example.in.evil.test/a" << false;
    // A sub-domain of the API host is another origin too.
    QTest::newRow("sub-domain") << "https://api.example.in/a"
                                << "https://x.api.example.in/a" << false;
}

void TestSameOriginRedirects::comparesSchemeHostAndPort()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, same);
    QCOMPARE(SameOriginRedirects::sameOrigin(QUrl(from), QUrl(to)), same);
}

TESSARO_TEST(TestSameOriginRedirects)
#include "tst_same_origin_redirects.moc"
