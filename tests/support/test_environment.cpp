#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QSqlDatabase>

#include "app/provider_wiring.h"
#include "core/network/api_client.h"
#include "core/config/app_config.h"
#include "core/storage/local_db.h"
#include "features/auth/auth_state_notifier.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/memory_secret_store.h"

namespace tessaro::test {

TestEnvironment::TestEnvironment(FakeHttpServer *server)
    : TestEnvironment(server, QString())
{}

TestEnvironment::TestEnvironment(FakeHttpServer *server, const QString &dbFile)
    : _server(server)
    , _dbFile(dbFile.isEmpty() ? _dir.filePath(QStringLiteral("tessaro.db")) : dbFile)
    , _db(std::make_shared<LocalDb>())
    , _secrets(std::make_shared<MemorySecretStore>())
    , _container(std::make_unique<ProviderContainer>())
{
    const QString apiBase = server ? server->baseUrl() : AppConfig::defaultApiBaseUrl();
    const QString socketBase = server ? server->baseUrl(QString()) : AppConfig::defaultSocketUrl();
    AppConfig::loadFromText(QStringLiteral("API_BASE_URL=%1\nSOCKET_URL=%2\n").arg(apiBase, socketBase),
                            QStringLiteral("test"));
    await(_db->openAt(dbPath()));
    _container->overrideValue(localDbProvider, _db);
    _container->overrideValue<SecretStore>(secretStoreProvider, _secrets);
    wireProviders(*_container);
}

TestEnvironment::~TestEnvironment()
{
    drain();
    _container.reset();
    _db->close();
}

void TestEnvironment::drain()
{
    // Done after a few rounds in a row in which nothing moved: no reply held back, no
    // new request, and the database ran every job posted before the round. A reply
    // that never comes (a silent server) is no work in flight; the deadline bounds the
    // rest.
    constexpr int quietRoundsNeeded = 3;
    QDeadlineTimer deadline(10000);
    int quietRounds = 0;
    // A reply on its way is work in flight too once the server stopped: it ends soon,
    // one way or the other, and its caller resumes.
    const auto client = _server && _server->isStopped() && _container->contains(apiClientProvider)
                            ? _container->readShared(apiClientProvider)
                            : nullptr;
    while (quietRounds < quietRoundsNeeded && !deadline.hasExpired()) {
        const qsizetype requestsBefore = _server ? _server->requests().size() : 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // A database job that fails or hangs ends the drain; it must not throw out of
        // the destructor.
        try {
            if (_db->isOpen())
                await(_db->run([](QSqlDatabase &) {}));
        } catch (...) {
            return;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool moved =
            (_server && (_server->delayedReplies() > 0 || _server->requests().size() != requestsBefore))
            || (client && client->requestsUnderWay() > 0);
        quietRounds = moved ? 0 : quietRounds + 1;
    }
}

void TestEnvironment::stopServerAndDrain()
{
    if (_server)
        _server->stop();
    drain();
}

QString TestEnvironment::dbPath() const
{
    return _dbFile;
}

AuthSession TestEnvironment::sampleSession(qint64 tenantId)
{
    AuthSession session;
    session.accessToken = QStringLiteral("access-token-1");
    session.refreshToken = QStringLiteral("refresh-token-1");
    session.tenantId = tenantId;
    session.userName = QStringLiteral("Asha Rao");
    session.role = QStringLiteral("tenant_admin");
    session.businessType = QStringLiteral("pharmacy");
    session.termsAccepted = true;
    return session;
}

QJsonObject TestEnvironment::signInReply(const AuthSession &session)
{
    QJsonObject user;
    if (session.tenantId)
        user.insert(QStringLiteral("tenantId"), double(*session.tenantId));
    if (session.userName)
        user.insert(QStringLiteral("fullName"), *session.userName);
    if (session.role)
        user.insert(QStringLiteral("role"), *session.role);
    if (session.businessType)
        user.insert(QStringLiteral("businessType"), *session.businessType);
    user.insert(QStringLiteral("termsAccepted"), session.termsAccepted);
    QJsonObject data{{QStringLiteral("user"), user}};
    if (session.accessToken)
        data.insert(QStringLiteral("accessToken"), *session.accessToken);
    if (session.refreshToken)
        data.insert(QStringLiteral("refreshToken"), *session.refreshToken);
    return QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

void TestEnvironment::signIn(const AuthSession &session)
{
    Q_ASSERT(_server);
    _server->enqueue("POST", QStringLiteral("/api/v1/auth/login"),
                     FakeReply::json(200, signInReply(session)));
    await(
        _container->read(authStateProvider).login(QStringLiteral("clerk@example.com"), QStringLiteral("pw")));
}

} // namespace tessaro::test
