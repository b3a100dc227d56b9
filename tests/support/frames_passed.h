#pragma once

#include "base/paced_loop.h"
#include "support/async.h"

namespace tessaro::test {

// Returns once a loop of `framesPerSecond`, started now, has asked for `count` frames.
// A loop of that pace that was left running would have asked for one by then (Qt fires
// timers in the order they fell due), so a check that a stopped animation stood still
// waits for this first, however slow the machine.
inline bool framesPassed(int framesPerSecond, int count)
{
    // A cycle of many frames, so that every frame moves the probe on.
    PacedLoop probe(60'000, framesPerSecond);
    int frames = 0;
    QObject::connect(&probe, &PacedLoop::frame, [&frames] { ++frames; });
    probe.start();
    return waitUntil([&frames, count] { return frames >= count; });
}

} // namespace tessaro::test
