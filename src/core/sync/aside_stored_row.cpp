/*
 * Turns the raw column values of one queue row, read from a damaged file, into an AsideStoredRow,
 * or into the reason the row cannot be carried. Values are looked up by column name, so a row
 * holding fewer values than the table has columns reads the missing ones as null. Each field is
 * checked for the type it must hold, and the status is mapped through queue_moves::stateOf. The
 * body is checked by handing the stored columns to QueuedBill::read.
 */
#include "core/sync/aside_stored_row.h"

#include "core/storage/sql.h"
#include "core/sync/queued_bill.h"

namespace tessaro {

namespace {

bool isText(const QVariant &value)
{
    return !value.isNull() && value.typeId() == QMetaType::QString;
}

} // namespace

std::variant<AsideStoredRow, QString> AsideStoredRow::read(qint64 id, const QStringList &columns,
                                                           const QVariantList &values)
{
    // A record with more values than known columns has no names for the extra values.
    if (values.size() > columns.size())
        return QStringLiteral("it holds more values than the queue has columns");
    const auto value = [&](const char *name) {
        const qsizetype at = columns.indexOf(QLatin1String(name));
        // A column that is missing, or that lies past the row's values, reads as null.
        return at >= 0 && at < values.size() ? values.at(at) : QVariant();
    };
    AsideStoredRow row;
    row.id = id;
    const QVariant syncType = value("sync_type");
    const QVariant requestKey = value("request_key");
    const QVariant createdAt = value("created_at");
    // created_at must be text but may be empty, while the kind and the key may not be empty.
    if (!isText(syncType) || syncType.toString().isEmpty() || !isText(requestKey)
        || requestKey.toString().isEmpty() || !isText(createdAt))
        return QStringLiteral("its kind, key or time cannot be read");
    row.syncType = syncType.toString();
    row.requestKey = requestKey.toString();
    row.createdAt = createdAt.toString();

    const QVariant status = value("status");
    const QVariant reopenedAs = value("reopened_as");
    // reopened_as may be missing or null; otherwise it must be text.
    if (!reopenedAs.isNull() && !isText(reopenedAs))
        return QStringLiteral("its status cannot be read");
    const std::optional<queue_moves::State> state =
        isText(status) ? queue_moves::stateOf(status.toString(), !reopenedAs.toString().isEmpty())
                       : std::nullopt;
    if (!state)
        return QStringLiteral("its status is none this client knows");
    row.status = status.toString();
    row.state = *state;

    row.failureReason = value("failure_reason");
    row.settledNote = value("settled_note");
    if ((!row.failureReason.isNull() && !isText(row.failureReason))
        || (!row.settledNote.isNull() && !isText(row.settledNote)))
        return QStringLiteral("its reason cannot be read");

    // The body as every road reads a queued row: named by its key, whatever reference
    // its text repeats, its business read exactly.
    const QVariant payload = value("payload_json");
    if (!isText(payload))
        return QStringLiteral("its body cannot be read");
    sql::Row stored;
    // Only the columns the row holds values for are handed to QueuedBill::read.
    for (qsizetype at = 0; at < values.size(); ++at)
        stored.insert(columns.at(at), values.at(at));
    const QueuedBill bill = QueuedBill::read(stored);
    if (!bill.bodyRead)
        return QStringLiteral("its body cannot be read");
    if (!bill.businessRead)
        return QStringLiteral("its business cannot be read");
    row.payload = payload.toString();
    row.ref = bill.reference;
    row.tenant = bill.tenantId;
    return row;
}

} // namespace tessaro
