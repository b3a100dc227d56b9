#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "core/storage/sql.h"

namespace tessaro {

// A bill row of the offline queue as a push sends it: the text of its client
// reference and of its invoice, cut from the stored text as they are, or why it cannot
// be sent as it is.
struct QueuedBill
{
    // The reference as the server answers with it; none when the row cannot be sent.
    std::optional<QString> clientRef;
    // The reference's JSON text as stored (quotes included).
    QByteArray clientRefText;
    // The invoice's JSON text as stored; empty when the row holds none.
    QByteArray invoiceText;
    // Why the row cannot be sent, in words for the clerk's notice.
    QString problem;

    static QueuedBill read(const sql::Row &row);
};

} // namespace tessaro
