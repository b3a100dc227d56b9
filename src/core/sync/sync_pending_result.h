#pragma once

#include <optional>

#include <QString>

namespace tessaro {

// The outcome of one push of queued bills. The three counts are the server's own
// figures; `refusedRows` and `firstRefusal` say what this push marked "failed" locally,
// so that a refusal reaches the people who can act on it.
struct SyncPendingResult
{
    int processed = 0;
    int success = 0;
    int failed = 0;
    int refusedRows = 0;
    std::optional<QString> firstRefusal;

    bool operator==(const SyncPendingResult &) const = default;
};

} // namespace tessaro
