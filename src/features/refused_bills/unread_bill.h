#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/storage/sql.h"
#include "features/billing/queued_sale.h"

namespace tessaro {

// A queued row this computer cannot read, or cannot trust as it is (its text is not a
// bill, or its client reference is not the key it is kept under), listed under its own
// name whatever its status. Nobody refused it for that: one sent may be booked at the
// server, so it is never offered to be billed again.
struct UnreadBill
{
    QString reference;
    // The row's status on disk.
    QString status;
    QDateTime createdAt;
    // The bill, where its invoice can be read: the figure it shows is the bill's own.
    std::optional<QueuedSale> sale;
    // Why it cannot be read or trusted, in words for the clerk.
    QString problem;
    // The word its row keeps (the server's, or why it was set aside), when it has one.
    QString reason;

    // Where it stands, in words for the clerk; never "refused" for what this computer
    // cannot read.
    QString standingText() const;
    // The start of the reference, enough to tell bills apart aloud.
    QString shortReference() const;

    // A row of OfflineSyncQueueService::unreadBills.
    static UnreadBill read(const sql::Row &row);

    bool operator==(const UnreadBill &) const = default;
};

} // namespace tessaro
