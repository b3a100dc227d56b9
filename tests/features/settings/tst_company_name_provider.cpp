/*
 * Checks that the company name shared through companyNameProvider starts at the default, returns
 * to it when the session ends, and keeps its value while the session goes on. A session ends here
 * either by sign-out or by a token refresh that fails. Each session test signs in against a fake
 * server and sets a name. It then acts through the auth state or the settings repository and reads
 * the name back.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/network/api_error.h"
#include "features/auth/auth_state_notifier.h"
#include "features/settings/company_name_provider.h"
#include "features/settings/settings_repository.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

class TestCompanyNameProvider : public QObject
{
    Q_OBJECT

private slots:
    void holdsTheDefaultBeforeAnythingSetsIt();
    void signOutRestoresTheDefault();
    void failedTokenRefreshRestoresTheDefault();
    void successfulTokenRefreshKeepsTheName();
};

void TestCompanyNameProvider::holdsTheDefaultBeforeAnythingSetsIt()
{
    // A fresh environment holds the default before any load or setState, and defaultCompanyName()
    // returns the same text.
    TestEnvironment env;
    QCOMPARE(env.container().read(companyNameProvider).state(), "Morvane plus");
    QCOMPARE(defaultCompanyName(), "Morvane plus");
}

void TestCompanyNameProvider::signOutRestoresTheDefault()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    auto &name = env.container().read(companyNameProvider);
    name.setState(QStringLiteral("Sai Medicals"));
    // Attached after setState, so the spy counts only the reset.
    QSignalSpy changes(&name, &CompanyNameHolder::changed);

    await(env.container().read(authStateProvider).logout());

    QCOMPARE(name.state(), "Morvane plus");
    // The reset emits changed exactly once.
    QCOMPARE(changes.size(), 1);
}

void TestCompanyNameProvider::failedTokenRefreshRestoresTheDefault()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    auto &name = env.container().read(companyNameProvider);
    name.setState(QStringLiteral("Sai Medicals"));
    const QJsonObject expired{{"message", "Token expired"}};
    // Queued replies are used in order: the company GET is refused with 401, which leads to a
    // refresh call that is refused too.
    server.enqueue("GET", "/api/v1/settings/company", FakeReply::json(401, expired));
    server.enqueue("POST", "/api/v1/auth/refresh", FakeReply::json(401, expired));

    const auto failure =
        awaitFailure<ApiException>(env.container().read(settingsRepositoryProvider).fetchCompany());

    // The fetch fails with the 401, and the failed refresh signs the user out, which resets the
    // name.
    QVERIFY(failure.has_value());
    QCOMPARE(failure->status(), std::optional<int>(401));
    QVERIFY(!env.container().read(authStateProvider).state().isLoggedIn());
    QCOMPARE(name.state(), "Morvane plus");
}

void TestCompanyNameProvider::successfulTokenRefreshKeepsTheName()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    auto &name = env.container().read(companyNameProvider);
    name.setState(QStringLiteral("Sai Medicals"));
    // The first GET is refused and the refresh succeeds, so the GET is repeated and its answer is
    // what the repository returns.
    server.enqueue("GET", "/api/v1/settings/company", FakeReply::json(401, QJsonObject()));
    server.enqueue(
        "POST", "/api/v1/auth/refresh",
        FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"accessToken", "access-token-2"}}}}));
    server.enqueue("GET", "/api/v1/settings/company",
                   FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"name", "Sai Medicals"}}}}));

    QCOMPARE(await(env.container().read(settingsRepositoryProvider).fetchCompany()).name, "Sai Medicals");

    // The new access token from the refresh is stored in the auth state.
    QCOMPARE(env.container().read(authStateProvider).state().accessToken,
             std::optional<QString>("access-token-2"));
    // The session continues, so the name set earlier is kept.
    QCOMPARE(name.state(), "Sai Medicals");
}

TESSARO_TEST(TestCompanyNameProvider)
#include "tst_company_name_provider.moc"
