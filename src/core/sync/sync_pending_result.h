#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/sync/bill_outcome.h"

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
    // Each bill this round booked or refused, in the order they were settled.
    QList<BillOutcome> outcomes;

    bool operator==(const SyncPendingResult &) const = default;
};

} // namespace tessaro
