#pragma once

#include <optional>
#include <variant>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "core/sync/queue_moves.h"

namespace tessaro {

// A row of the queue of a file moved aside, as it was stored, read whole: only such a
// row is carried, or remembered as settled.
struct AsideStoredRow
{
    qint64 id = 0;
    // What it is known by: its key, for a bill and a booking alike (QueuedBill::read).
    QString ref;
    // "invoice_create" for a bill; bookings of other kinds go back as they were too.
    QString syncType;
    QString requestKey;
    QString payload;
    QString createdAt;
    // The business it was made under; none for a row from before rows named theirs.
    std::optional<qint64> tenant;
    // Kept as it was: a bill the server may have seen goes again only under its first
    // key, never by the push; a refused one waits for the clerk.
    QString status;
    QVariant failureReason;
    QVariant settledNote;
    // Where it stands: a "reopened" row that names the new sale made of its lines is
    // settled, as that sale is the bill now.
    queue_moves::State state = queue_moves::State::pending;

    // The row of id `id` from `values`, stored under the queue's `columns` (in the
    // table's order; a row older than a column holds fewer values); or why it is no row
    // to carry: its kind, key, time, status (one this client knows), body (a JSON
    // object) or business cannot be read as QueuedBill::read reads them.
    static std::variant<AsideStoredRow, QString> read(qint64 id, const QStringList &columns,
                                                      const QVariantList &values);
};

} // namespace tessaro
