#pragma once

#include <memory>

#include <QFuture>
#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/state/auth_session.h"
#include "core/state/provider_container.h"
#include "core/state/session_source.h"

namespace tessaro {

class AuthRepository;

// Holds the current session. Every new session is published through `changed`; the
// root chooses its screen from it and the shared client takes its token from it.
class AuthStateNotifier : public QObject, public SessionSource
{
    Q_OBJECT

public:
    explicit AuthStateNotifier(std::shared_ptr<AuthRepository> repository);

    const AuthSession &state() const override { return _state; }

    // Reads the stored session and checks it with the server; run once at start.
    QCoro::Task<void> restore();
    QCoro::Task<void> login(QString email, QString password);
    QCoro::Task<void> registerUser(QString businessType, QString companyName, QString email, QString fullName,
                                   QString password);
    // Marks the session that is current when the server has answered, as long as the
    // same user is still signed in.
    QCoro::Task<void> acceptTerms();
    // Throws after signing out when the refresh fails. Callers that ask while a refresh
    // is under way share it: a server that rotates refresh tokens accepts each once.
    QCoro::Task<AuthSession> refreshAccessToken();
    // The same, for the core services that know only the session.
    QCoro::Task<void> renewAccessToken() override { co_await refreshAccessToken(); }
    QCoro::Task<void> logout();

signals:
    void changed();

private:
    // A new session: a sign-in, a sign-out or the restored one.
    void setState(AuthSession session);
    // The same signed-in session with new tokens or the terms accepted.
    void updateState(AuthSession session);
    QCoro::Task<AuthSession> runRefresh();

    std::shared_ptr<AuthRepository> _repository;
    AuthSession _state;
    // Counts every change of session, so that a task that awaited the server can tell
    // whether somebody else changed the session meanwhile.
    quint64 _sessionGeneration = 0;
    // Counts sign-ins and sign-outs only: a task may still apply its result to the
    // session of the same sign-in after a refresh or an acceptance changed it.
    quint64 _signInGeneration = 0;
    std::optional<QFuture<AuthSession>> _refreshing;
};

// Created with the empty session; creating it starts the restore without waiting.
extern const Provider<AuthStateNotifier> authStateProvider;

} // namespace tessaro
