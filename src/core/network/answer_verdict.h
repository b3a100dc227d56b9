#pragma once

#include <optional>

namespace tessaro {

class ApiException;

// What one answer to a keyed write (a sale, a push of queued bills, a payment, any
// booking) says about that write. Every road that sends one reads its answer here, so
// that none decides on its own what settles a key.
struct Answer
{
    // The reply's HTTP status; none when no reply came.
    std::optional<int> status;
    // The reply's body is the server's own JSON error (an object with its "message"),
    // not a gateway's or a proxy's page.
    bool serverError = false;
    // No byte of any attempt left this computer.
    bool neverSent = false;
    // An earlier copy under the same key may have reached the server: this is a second
    // copy, whose answer may be about the copy still being worked on.
    bool earlierCopyMayHaveReached = false;
    // The answer came under the session of the business the write was made for.
    bool ownBusiness = true;

    // The same read off a request that failed.
    static Answer of(const ApiException &failure, bool earlierCopyMayHaveReached);
};

enum class Verdict {
    // The server took it: the key has done its work.
    booked,
    // The server said no to this key: nothing was booked, a corrected try is new.
    refused,
    // It may have been booked: kept, and sent again later under the same key only.
    unknown,
    // The server cannot have seen it: it may go by another road, or be dropped.
    neverSent,
};

// A 2xx books. A first copy is refused by any 4xx but 408 and 429. Once a copy may have
// reached the server, only the server's own JSON error refuses it, and never as 401,
// 403, 409, 423 or 425: an expired session, a gateway's or an auth layer's page, or a key
// the server is still working on say nothing of what it did with the first copy. An
// answer given after the session of the write's business ended settles nothing.
Verdict verdictOf(const Answer &answer);

} // namespace tessaro
