#pragma once

#include <cstdint>

namespace tessaro {

// Orders the results of loads that overlap. Each load takes a ticket before it starts.
//
// "The newest applied result wins" (tryApply): a result is stored when no newer one was
// stored before it, so a later load that fails (and stores nothing) does not throw away
// an earlier load that succeeds afterwards.
//
// "The newest started load wins" (isCurrent): for a holder whose every load ends in a
// stored result (its figures or its error) and shows one load in progress, only the
// newest load may end that progress.
class GenerationCounter
{
public:
    using Ticket = std::uint64_t;

    Ticket next() { return ++_issued; }
    bool isCurrent(Ticket ticket) const { return ticket == _issued; }

    // True, and remembered, when the result of `ticket` is newer than the last result
    // stored: the caller stores it now. False: a newer result is already stored.
    bool tryApply(Ticket ticket)
    {
        if (ticket <= _applied)
            return false;
        _applied = ticket;
        return true;
    }

    // Makes every ticket handed out so far stale, e.g. when the data they load is no
    // longer wanted (the user signed out).
    void invalidateAll()
    {
        ++_issued;
        _applied = _issued;
    }

private:
    Ticket _issued = 0;
    Ticket _applied = 0;
};

} // namespace tessaro
