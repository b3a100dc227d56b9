#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/sync/bill_outcome.h"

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
    // Each bill the last push booked or refused, to tell the clerk where it stands.
    QList<BillOutcome> outcomes;

    bool operator==(const BillingState &) const = default;
};

} // namespace tessaro
