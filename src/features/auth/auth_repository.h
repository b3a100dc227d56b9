#pragma once

#include <memory>

#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/network/api_client.h"
#include "core/state/auth_session.h"
#include "core/state/provider_container.h"

namespace tessaro {

class LocalDb;
class SecretStore;

// Sign-in, registration, token refresh, validation and the terms call, and the stored
// copy of the session: the `session` row of the local database for the user's details,
// the credential store for the two tokens (they never reach the database file). Its
// operations keep it alive (a shared pointer to itself) until they are over, so a
// store still under way when the container goes finishes on live members.
class AuthRepository : public QObject, public std::enable_shared_from_this<AuthRepository>
{
    Q_OBJECT

public:
    static const QString accessTokenKey;
    static const QString refreshTokenKey;

    // `client` is the sign-in client: no session headers, no refresh on 401.
    AuthRepository(std::shared_ptr<ApiClient> client, std::shared_ptr<LocalDb> db,
                   std::shared_ptr<SecretStore> secrets);

    QCoro::Task<AuthSession> login(QString email, QString password);
    // "register" is a reserved word in C++.
    QCoro::Task<AuthSession> registerUser(QString businessType, QString companyName, QString email,
                                          QString fullName, QString password);
    // Gets a new access token and stores the new session.
    QCoro::Task<AuthSession> refreshSession(AuthSession session);
    // The refreshed session without storing it, for callers that must first check that
    // the session did not change meanwhile.
    QCoro::Task<AuthSession> fetchRefreshedSession(AuthSession session);
    QCoro::Task<bool> validateSession(AuthSession session);
    QCoro::Task<void> acceptTerms(QString accessToken);

    QCoro::Task<void> persistSession(AuthSession session);
    QCoro::Task<AuthSession> restoreSession();
    QCoro::Task<void> logout();

private:
    QCoro::Task<AuthSession> signIn(QString path, QJsonObject body);
    QCoro::Task<void> storeTokens(AuthSession session, quint64 generation);
    QCoro::Task<void> storeToken(QString key, std::optional<QString> token, quint64 generation);

    std::shared_ptr<ApiClient> _client;
    std::shared_ptr<LocalDb> _db;
    // Shared, so a store still under way when the container goes keeps its store alive.
    std::shared_ptr<SecretStore> _secrets;
    // Each store takes a number; an older store stops writing once a newer one began,
    // so the row and the tokens always belong to the same, latest, session.
    quint64 _storeGeneration = 0;
};

extern const Provider<AuthRepository> authRepositoryProvider;

} // namespace tessaro
