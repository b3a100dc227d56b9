#pragma once

#include <cstdint>

namespace tessaro {

// "The latest request wins": each load takes a ticket before it starts, and a result
// whose ticket is no longer the newest is dropped instead of published.
class GenerationCounter
{
public:
    using Ticket = std::uint64_t;

    Ticket next() { return ++_current; }
    bool isCurrent(Ticket ticket) const { return ticket == _current; }
    // Makes every ticket handed out so far stale, e.g. when the data they load is no
    // longer wanted (the user signed out).
    void invalidateAll() { ++_current; }

private:
    Ticket _current = 0;
};

} // namespace tessaro
