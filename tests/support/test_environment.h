#pragma once

#include <memory>

#include <QTemporaryDir>

#include "core/state/auth_session.h"
#include "core/state/provider_container.h"

namespace tessaro {
class LocalDb;
}

namespace tessaro::test {

class FakeHttpServer;
class MemorySecretStore;

// A client as the program builds it, for one test: the configuration pointed at the
// fake server, a fresh database file in a temporary folder and an in-memory credential
// store, all in a new provider container.
class TestEnvironment
{
public:
    explicit TestEnvironment(FakeHttpServer *server = nullptr);
    // The same on the database file at `dbFile`, kept as it is: the client started
    // again on the file another run left (after a crash, say).
    TestEnvironment(FakeHttpServer *server, const QString &dbFile);
    ~TestEnvironment();

    ProviderContainer &container() { return *_container; }
    LocalDb &db() { return *_db; }
    MemorySecretStore &secrets() { return *_secrets; }
    QString folder() const { return _dir.path(); }
    QString dbPath() const;

    // Signs in through "/auth/login" on the fake server with a reply built from
    // `session`, as a user at the sign-in screen would.
    void signIn(const AuthSession &session);

    // Runs the event loop until the work still in flight has ended: the replies the
    // fake server holds back, the loads they resume and the database jobs those post.
    // The destructor drains before it tears the client down.
    void drain();
    // What a fixture's destructor does first: stops the fake server (see
    // FakeHttpServer::stop) and drains, so that no answer reaches the pages the fixture
    // shows, nor a handler the fixture's own data, once they start to go.
    void stopServerAndDrain();

    // A session with both tokens, a tenant and accepted terms.
    static AuthSession sampleSession(qint64 tenantId = 7);
    // The reply "/auth/login" gives for `session`.
    static QJsonObject signInReply(const AuthSession &session);

private:
    FakeHttpServer *_server;
    QTemporaryDir _dir;
    QString _dbFile;
    std::shared_ptr<LocalDb> _db;
    std::shared_ptr<MemorySecretStore> _secrets;
    std::unique_ptr<ProviderContainer> _container;
};

} // namespace tessaro::test
