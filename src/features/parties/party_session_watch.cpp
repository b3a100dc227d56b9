/*
 * Watches AuthStateNotifier and calls `reset` only when the signed-in flag, tenant id or user name
 * differs from what was last seen. The identity at connection time is the starting point. The
 * connection lasts only as long as `context`.
 */
#include "features/parties/party_session_watch.h"

#include <optional>

#include <QObject>
#include <QString>

#include "features/auth/auth_state_notifier.h"

namespace tessaro {

namespace {

// Who is signed in, as far as the parties are concerned.
struct SessionIdentity
{
    bool signedIn = false;
    std::optional<qint64> tenantId;
    std::optional<QString> userName;

    static SessionIdentity of(const AuthSession &session)
    {
        return {session.isLoggedIn(), session.tenantId, session.userName};
    }
    bool operator==(const SessionIdentity &) const = default;
};

} // namespace

void resetWithSession(const std::shared_ptr<AuthStateNotifier> &auth, QObject *context,
                      std::function<void()> reset)
{
    // A weak pointer keeps the lambda from holding the notifier alive; once the notifier is gone,
    // a late signal does nothing.
    std::weak_ptr<AuthStateNotifier> weakAuth = auth;
    QObject::connect(
        auth.get(), &AuthStateNotifier::changed, context,
        [weakAuth, reset = std::move(reset), shown = SessionIdentity::of(auth->state())]() mutable {
            const auto current = weakAuth.lock();
            if (!current)
                return;
            const SessionIdentity now = SessionIdentity::of(current->state());
            if (now == shown)
                return;
            // `shown` is updated before `reset` runs, so the same identity change is not handled
            // twice.
            shown = now;
            reset();
        });
}

} // namespace tessaro
