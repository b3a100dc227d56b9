#pragma once

#include <optional>

#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// What one round of sending queued bills learned about one of them, so that the clerk
// can be told where that very bill stands: the server booked it, or refused it.
struct BillOutcome
{
    enum class Kind {
        booked,
        refused,
    };

    // The bill's client reference: the idempotency key of its POST, the request key of
    // its row.
    QString reference;
    Kind kind = Kind::booked;
    // The number the server gave a booked bill, when its answer named one.
    std::optional<QString> invoiceNumber;
    // The total the server gave a booked bill, when its answer named one.
    std::optional<ExactAmount> amount;
    // The server's word on a refusal (empty when it gave none), or why the row could not
    // be sent.
    QString reason;
    // Where a refusal stands on this computer: its row marked and listed with the
    // refused bills, or, on a full disk, only noted beside the database (listed once the
    // disk has room), or held by this run alone (lost at a close unless the disk has
    // room by then).
    enum class Kept {
        listed,
        noted,
        unwritten,
    };
    Kept kept = Kept::listed;

    bool operator==(const BillOutcome &) const = default;
};

} // namespace tessaro
