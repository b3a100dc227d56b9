#include "core/network/api_client.h"
#include "core/state/session_source.h"

namespace tessaro {

// The shared client reads the session afresh for every request, so a sign-in, a refresh
// or a sign-out takes effect on the next request without rebuilding the client.
const Provider<ApiClient> apiClientProvider("apiClientProvider", [](ProviderContainer &c) {
    std::shared_ptr<SessionSource> auth = c.readShared(sessionSourceProvider);
    std::weak_ptr<SessionSource> weakAuth = auth;
    SessionHooks hooks;
    hooks.credentials = [weakAuth]() -> RequestCredentials {
        const auto auth = weakAuth.lock();
        if (!auth)
            return {};
        const AuthSession &session = auth->state();
        return {session.accessToken.value_or(QString()), session.tenantId};
    };
    hooks.refreshAccessToken = [weakAuth]() -> QCoro::Task<void> {
        const auto auth = weakAuth.lock();
        if (!auth)
            throw AppError(QStringLiteral("No session"));
        co_await auth->renewAccessToken();
    };
    return std::make_shared<ApiClient>(ApiClientOptions::fromConfig(), hooks);
});

} // namespace tessaro
