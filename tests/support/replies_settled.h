#pragma once

#include <QCoreApplication>

#include "core/network/api_client.h"
#include "core/state/provider_container.h"
#include "support/async.h"
#include "support/fake_http_server.h"

namespace tessaro::test {

// Waits until the fake server has let go of every reply it held back (after(), a
// gate) and the container's API client has handed each reply to its caller. A check
// that a late reply changed nothing waits for this first: a fixed pause would let the
// check pass untested whenever the machine is slower than the pause.
inline bool waitUntilRepliesSettled(FakeHttpServer &server, ProviderContainer &container,
                                    int timeoutMs = defaultAwaitMs)
{
    // A request started from a posted event or a zero timer is under way after this.
    QCoreApplication::processEvents();
    const auto client = container.readShared(apiClientProvider);
    return waitUntil([&] { return server.delayedReplies() == 0 && client->requestsUnderWay() == 0; },
                     timeoutMs);
}

} // namespace tessaro::test
