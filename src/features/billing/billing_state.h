#pragma once

#include <optional>

#include <QString>

namespace tessaro {

// Where the push of queued bills stands.
struct BillingState
{
    bool isSyncing = false;
    // The outcome of the last push that ended normally.
    std::optional<QString> message;
    // The outcome of the last push that failed.
    std::optional<QString> error;
    // Bills the server refused in the last push (now "failed" for good), and the first
    // refusal's reason, so that somebody can re-enter them.
    int refusedCount = 0;
    std::optional<QString> firstRefusal;

    bool operator==(const BillingState &) const = default;
};

} // namespace tessaro
