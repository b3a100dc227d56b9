#pragma once

#include <QCoreApplication>
#include <QEvent>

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

// Runs every event already posted, deferred deletes included. A check that a click or a
// close changed nothing, where no request is involved, runs this first: whatever the
// click set off (a queued slot, a zero timer, a deleteLater) has then happened.
inline void runPostedEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// After the event that proves the work was done: runs what it set off, then watches for
// anything more for a window long enough to mean it on a loaded machine.
inline void watchNothingMoreHappens()
{
    runPostedEvents();
    QTest::qWait(quietWindowMs);
}

} // namespace tessaro::test
