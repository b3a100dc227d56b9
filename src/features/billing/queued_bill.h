#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/storage/sql.h"
#include "features/billing/queued_sale.h"

namespace tessaro {

// A bill row of the offline queue, read once for every use of it: a push or a resend
// sends its reference and invoice as the very text stored, the clerk's lists show the
// sale it holds. Read leniently: whatever part can be read is kept, and a row that
// cannot be sent as it is says why.
struct QueuedBill
{
    // The bill's one identity: the key its sale was first sent under, which addresses its
    // row, which its stored client reference repeats, and which the server answers with.
    QString reference;
    // The reference's JSON text as stored (quotes included); empty when the row cannot
    // be sent.
    QByteArray referenceText;
    // The invoice's JSON text as stored; empty when the row holds none.
    QByteArray invoiceText;
    // The business it was written under, when it names one.
    std::optional<qint64> tenantId;
    QDateTime createdAt;
    // The server's word on a refused bill, or why it could not be sent.
    QString reason;
    // Why the row cannot be sent as it is, in words for the clerk's notice; empty when
    // it can.
    QString problem;

    bool canBeSent() const { return problem.isEmpty(); }
    // The sale it holds, for the clerk.
    QueuedSale sale() const;

    // A row with the columns request_key and payload_json, and created_at and
    // failure_reason where it has them.
    static QueuedBill read(const sql::Row &row);
};

} // namespace tessaro
