#pragma once

#include <qcoro/qcorotask.h>

#include "core/state/auth_session.h"
#include "core/state/provider_container.h"

namespace tessaro {

// What the core services need of the session: the network client adds its token and
// tenant to each request and renews the token on a 401, the realtime service presents
// the token, the background push runs only while somebody is signed in. The sign-in
// feature implements it; the application joins the two (wireProviders), so that the
// core never depends on a feature.
class SessionSource
{
public:
    virtual ~SessionSource() = default;

    // The session as it is now; one without a token when nobody is signed in.
    virtual const AuthSession &state() const = 0;
    // Renews the access token with the refresh token; throws when that fails.
    virtual QCoro::Task<void> renewAccessToken() = 0;
};

// The session of the container. Until the application joins it to the sign-in feature,
// nobody is signed in to it.
extern const Provider<SessionSource> sessionSourceProvider;

} // namespace tessaro
