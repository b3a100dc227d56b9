#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/storage/sql.h"

namespace tessaro {

// A bill row of the offline queue, read once for every use of it: a push or a resend
// sends its reference and invoice as the very text stored, the clerk's lists show the
// sale it holds (QueuedSale::of), and recovery carries a row of a file moved aside by
// what it reads here. Read leniently: whatever part can be read is kept, and a row that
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
    // Whether its stored text is one JSON object; a row whose text is not names no
    // business and holds no invoice.
    bool bodyRead = false;
    // Whether the business it names, if any, could be read exactly (see
    // queue_business::businessOf).
    bool businessRead = false;

    bool canBeSent() const { return problem.isEmpty(); }

    // A row with the columns request_key and payload_json, and created_at and
    // failure_reason where it has them.
    static QueuedBill read(const sql::Row &row);
};

} // namespace tessaro
