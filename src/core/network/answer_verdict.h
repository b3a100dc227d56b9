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
    // The body of a 2xx is the server's answer to this very write (a sale's invoice with
    // its number, a payment), not a page, an empty body or another request's answer.
    bool theWritesAnswer = false;
    // No byte of any attempt left this computer.
    bool neverSent = false;
    // The answer came under the session of the business the write was made for.
    bool ownBusiness = true;

    // The same read off a request that failed: a 2xx that failed is one whose body was
    // not the write's answer.
    static Answer of(const ApiException &failure);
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

// What settles a write is what its answer says, never how many copies of it went: Qt
// sends a write again by itself when a connection drops, so any answer may be about a
// copy the server already took. A 2xx carrying the write's answer books it. Only the
// server's own JSON error with a 4xx refuses it, and never as 401, 403, 408, 409, 423,
// 425 or 429: an expired session, a key the server is still working on or a request to
// come back later say nothing of what it did. Everything else leaves it unknown: a 3xx
// (a write follows no redirect), a gateway's or a proxy's page, a 2xx that is not the
// answer, a 5xx, no reply. An answer given after the session of the write's business
// ended settles nothing.
Verdict verdictOf(const Answer &answer);

} // namespace tessaro
