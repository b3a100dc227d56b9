#include "features/auth/auth_state_notifier.h"

#include <QPointer>

#include "features/auth/auth_repository.h"
#include "shared/utils/debug_log.h"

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
    const AuthSession accepted = _state.copyWith(std::nullopt, true);
    co_await _repository->acceptTerms(*_state.accessToken);
    co_await _repository->persistSession(accepted);
    if (self)
        setState(accepted);
}

QCoro::Task<AuthSession> AuthStateNotifier::refreshAccessToken()
{
    QPointer<AuthStateNotifier> self(this);
    const quint64 startedAt = _sessionGeneration;
    AuthSession refreshed;
    std::exception_ptr failure;
    try {
        refreshed = co_await _repository->fetchRefreshedSession(_state);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            co_await logout();
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return refreshed;
    if (_sessionGeneration != startedAt) {
        // The user signed out or in again while the refresh ran: that session stands,
        // and this refresh is not stored over it.
        if (!_state.isLoggedIn())
            throw AppError(QStringLiteral("Signed out while the session was refreshed."));
        co_return _state;
    }
    co_await _repository->persistSession(refreshed);
    if (self)
        setState(refreshed);
    co_return refreshed;
}

QCoro::Task<void> AuthStateNotifier::logout()
{
    QPointer<AuthStateNotifier> self(this);
    co_await _repository->logout();
    if (self)
        setState(AuthSession::empty());
}

} // namespace tessaro
