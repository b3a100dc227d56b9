#pragma once

#include <QList>

#include "core/state/provider_container.h"

namespace tessaro {

enum class ConnectionKind {
    none,
    ethernet,
    wifi,
    mobile,
    bluetooth,
    other,
};

// What the machine reports about its network connections. The program asks the
// platform; tests put their own answer in its place.
class Connectivity
{
public:
    virtual ~Connectivity() = default;

    // The connections the machine has now; [none] when it has none.
    virtual QList<ConnectionKind> connections() = 0;

    // Any connection other than none counts as online.
    static bool anyConnection(const QList<ConnectionKind> &kinds);
};

// The platform's answer (QNetworkInformation). Where the platform cannot tell, the
// machine counts as connected: a push that then finds no server only waits for the
// next attempt, while counting it offline would hold the queued bills back for good.
extern const Provider<Connectivity> connectivityProvider;

} // namespace tessaro
