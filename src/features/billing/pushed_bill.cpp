/*
 * Builds the object a push sends for one bill from a stored queue row. It decodes the row's
 * payload and copies only its client reference and invoice.
 */
#include "features/billing/pushed_bill.h"

#include "core/sync/offline_sync_queue_service.h"

namespace tessaro {

namespace {

QJsonValue orNull(const QJsonValue &value)
{
    // A key missing from the stored payload reads as undefined. It goes out as an explicit null,
    // so the object always carries both keys.
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

} // namespace

QJsonObject pushedBill(const sql::Row &row)
{
    const QJsonObject stored = OfflineSyncQueueService::decodePayload(row);
    const QString clientRef = QStringLiteral("clientRef");
    const QString invoice = QStringLiteral("invoice");
    return QJsonObject{
        {clientRef, orNull(stored.value(clientRef))},
        {invoice, orNull(stored.value(invoice))},
    };
}

} // namespace tessaro
