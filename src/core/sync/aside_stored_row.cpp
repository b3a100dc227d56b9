#include "core/sync/aside_stored_row.h"

#include "base/json_members.h"
#include "core/sync/queue_business.h"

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
    if (values.size() > columns.size())
        return QStringLiteral("it holds more values than the queue has columns");
    const auto value = [&](const char *name) {
        const qsizetype at = columns.indexOf(QLatin1String(name));
        return at >= 0 && at < values.size() ? values.at(at) : QVariant();
    };
    AsideStoredRow row;
    row.id = id;
    const QVariant syncType = value("sync_type");
    const QVariant requestKey = value("request_key");
    const QVariant createdAt = value("created_at");
    if (!isText(syncType) || syncType.toString().isEmpty() || !isText(requestKey)
        || requestKey.toString().isEmpty() || !isText(createdAt))
        return QStringLiteral("its kind, key or time cannot be read");
    row.syncType = syncType.toString();
    row.requestKey = requestKey.toString();
    row.createdAt = createdAt.toString();

    const QVariant status = value("status");
    const QVariant reopenedAs = value("reopened_as");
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

    const QVariant payload = value("payload_json");
    const QByteArray text = isText(payload) ? payload.toString().toUtf8() : QByteArray();
    const std::optional<JsonMembers> members = isText(payload) ? JsonMembers::read(text) : std::nullopt;
    if (!members)
        return QStringLiteral("its body cannot be read");
    row.payload = payload.toString();
    // Every road knows a row by its key: the one its request went under, and the one
    // the server answers to.
    row.ref = row.requestKey;

    bool business = true;
    row.tenant = queue_business::businessOf(*members, &business);
    if (!business)
        return QStringLiteral("its business cannot be read");
    return row;
}

} // namespace tessaro
