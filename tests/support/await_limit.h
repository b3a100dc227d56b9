#pragma once

namespace tessaro::test {

// How long a test waits for something that must happen: far longer than any reply of
// the fake servers takes on a busy two-core machine with sanitizers, far shorter than
// the test runner's own limit.
inline constexpr int defaultAwaitMs = 15000;

} // namespace tessaro::test
