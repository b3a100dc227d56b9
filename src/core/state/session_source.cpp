/*
 * Gives the container a default SessionSource with nobody signed in: its session is empty and
 * renewing the token fails.
 */
#include "core/state/session_source.h"

#include "base/app_error.h"

namespace tessaro {

namespace {

class SignedOutSession : public SessionSource
{
public:
    const AuthSession &state() const override { return _session; }
    QCoro::Task<void> renewAccessToken() override
    {
        // The throw makes the coroutine fail when it is awaited; the co_return only makes this
        // function a coroutine.
        throw AppError(QStringLiteral("No session"));
        co_return;
    }

private:
    AuthSession _session;
};

} // namespace

const Provider<SessionSource> sessionSourceProvider("sessionSourceProvider", [](ProviderContainer &) {
    return std::make_shared<SignedOutSession>();
});

} // namespace tessaro
