#include "core/sync/aside_stored_row.h"

#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>

#include "core/sync/offline_sync_queue_service.h"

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
    QJsonParseError error{};
    const QJsonDocument body =
        isText(payload) ? QJsonDocument::fromJson(payload.toString().toUtf8(), &error) : QJsonDocument();
    if (!isText(payload) || error.error != QJsonParseError::NoError || !body.isObject())
        return QStringLiteral("its body cannot be read");
    row.payload = payload.toString();
    const QJsonObject object = body.object();

    row.ref = row.requestKey;
    if (row.syncType == OfflineSyncQueueService::invoiceCreate) {
        const QJsonValue ref = object.value(QLatin1String("clientRef"));
        if (ref.isString())
            row.ref = ref.toString();
    }
    if (row.ref.isEmpty())
        return QStringLiteral("its reference cannot be read");

    // A business is a whole number; a row from before rows named theirs names none.
    const QJsonValue tenant = object.value(QLatin1String("tenantId"));
    if (tenant.isDouble()) {
        const double number = tenant.toDouble();
        if (number != std::floor(number) || std::abs(number) > 9e15)
            return QStringLiteral("its business cannot be read");
        row.tenant = qint64(number);
    } else if (!tenant.isUndefined() && !tenant.isNull()) {
        return QStringLiteral("its business cannot be read");
    }
    return row;
}

} // namespace tessaro
