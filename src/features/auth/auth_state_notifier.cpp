#include "features/auth/auth_state_notifier.h"

#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include "base/debug_log.h"
#include "features/auth/auth_repository.h"

namespace tessaro {

const Provider<AuthStateNotifier> authStateProvider("authStateProvider", [](ProviderContainer &c) {
    auto notifier = std::make_shared<AuthStateNotifier>(c.readShared(authRepositoryProvider));
    notifier->restore();
    return notifier;
});

AuthStateNotifier::AuthStateNotifier(std::shared_ptr<AuthRepository> repository)
    : _repository(std::move(repository))
{}

void AuthStateNotifier::setState(AuthSession session)
{
    if (session == _state)
        return;
    ++_signInGeneration;
    updateState(std::move(session));
}

void AuthStateNotifier::updateState(AuthSession session)
{
    if (session == _state)
        return;
    _state = std::move(session);
    ++_sessionGeneration;
    emit changed();
}

QCoro::Task<void> AuthStateNotifier::restore()
{
    QPointer<AuthStateNotifier> self(this);
    const quint64 startedAt = _sessionGeneration;
    // A sign-in made while the restore waited for the server wins: the restore then
    // neither replaces that session nor deletes its stored row.
    const auto overtaken = [&] { return !self || _sessionGeneration != startedAt; };
    try {
        const AuthSession stored = co_await _repository->restoreSession();
        if (overtaken())
            co_return;
        if (!stored.isLoggedIn()) {
            setState(AuthSession::empty());
            co_return;
        }
        const bool valid = co_await _repository->validateSession(stored);
        if (overtaken())
            co_return;
        if (valid) {
            setState(stored);
            co_return;
        }
        std::optional<AuthSession> refreshed;
        try {
            refreshed = co_await _repository->fetchRefreshedSession(stored);
        } catch (const std::exception &) {
        }
        if (overtaken())
            co_return;
        if (refreshed) {
            co_await _repository->persistSession(*refreshed);
            if (overtaken())
                co_return;
            setState(*refreshed);
            co_return;
        }
        co_await _repository->logout();
        if (overtaken())
            co_return;
        setState(AuthSession::empty());
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Session restore failed: ") + errorText(error));
    }
}

QCoro::Task<void> AuthStateNotifier::login(QString email, QString password)
{
    QPointer<AuthStateNotifier> self(this);
    AuthSession session = co_await _repository->login(email, password);
    if (self)
        setState(std::move(session));
}

QCoro::Task<void> AuthStateNotifier::registerUser(QString businessType, QString companyName, QString email,
                                                  QString fullName, QString password)
{
    QPointer<AuthStateNotifier> self(this);
    AuthSession session =
        co_await _repository->registerUser(businessType, companyName, email, fullName, password);
    if (self)
        setState(std::move(session));
}

QCoro::Task<void> AuthStateNotifier::acceptTerms()
{
    if (!_state.isLoggedIn())
        throw AppError(QStringLiteral("No active session token"));
    QPointer<AuthStateNotifier> self(this);
    const auto repository = _repository;
    const quint64 signedInAt = _signInGeneration;
    co_await repository->acceptTerms(*_state.accessToken);
    // A sign-out (the user declined) or another sign-in while the server answered
    // stands; a refresh meanwhile keeps its new tokens.
    if (!self || _signInGeneration != signedInAt || !_state.isLoggedIn())
        co_return;
    const AuthSession accepted = _state.copyWith(std::nullopt, true);
    updateState(accepted);
    co_await repository->persistSession(accepted);
}

QCoro::Task<AuthSession> AuthStateNotifier::refreshAccessToken()
{
    // Taken before the refresh starts: one that ends before its first wait (a refresh
    // that fails at once and signs out in no time) has cleared _refreshing by the time
    // the call below returns.
    QFuture<AuthSession> refreshing;
    if (_refreshing) {
        refreshing = *_refreshing;
    } else {
        auto promise = std::make_shared<QPromise<AuthSession>>();
        promise->start();
        refreshing = promise->future();
        _refreshing = refreshing;
        QPointer<AuthStateNotifier> self(this);
        // Settles the shared result when the refresh is over, whoever still waits for it.
        [](QPointer<AuthStateNotifier> self, QCoro::Task<AuthSession> refresh,
           std::shared_ptr<QPromise<AuthSession>> promise) -> QCoro::Task<void> {
            std::exception_ptr failure;
            std::optional<AuthSession> refreshed;
            try {
                refreshed = co_await std::move(refresh);
            } catch (...) {
                failure = std::current_exception();
            }
            if (self)
                self->_refreshing.reset();
            if (failure)
                promise->setException(failure);
            else
                promise->addResult(*refreshed);
            promise->finish();
        }(self, runRefresh(), promise);
    }
    co_return co_await refreshing;
}

QCoro::Task<AuthSession> AuthStateNotifier::runRefresh()
{
    QPointer<AuthStateNotifier> self(this);
    const auto repository = _repository;
    const quint64 signedInAt = _signInGeneration;
    const AuthSession startedFrom = _state;
    AuthSession refreshed;
    std::exception_ptr failure;
    try {
        refreshed = co_await repository->fetchRefreshedSession(startedFrom);
    } catch (...) {
        failure = std::current_exception();
    }
    const bool sameSignIn = self && _signInGeneration == signedInAt;
    if (failure) {
        // Only the session this refresh started from is signed out; a user who signed in
        // again meanwhile stays.
        if (sameSignIn && _state.refreshToken == startedFrom.refreshToken)
            co_await logout();
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return refreshed;
    if (!sameSignIn) {
        // The user signed out or in again while the refresh ran: that session stands,
        // and this refresh is not stored over it.
        if (!_state.isLoggedIn())
            throw AppError(QStringLiteral("Signed out while the session was refreshed."));
        co_return _state;
    }
    // The new tokens go to the session as it is now (the terms may have been accepted
    // meanwhile).
    const AuthSession renewed = _state.copyWith(refreshed.accessToken, std::nullopt, refreshed.refreshToken);
    updateState(renewed);
    co_await repository->persistSession(renewed);
    co_return renewed;
}

QCoro::Task<void> AuthStateNotifier::logout()
{
    // The sign-out starts now: an acceptance or refresh answered while the stored row is
    // being deleted sees it and stores nothing after the delete.
    ++_signInGeneration;
    QPointer<AuthStateNotifier> self(this);
    const auto repository = _repository;
    co_await repository->logout();
    if (self)
        setState(AuthSession::empty());
}

} // namespace tessaro
