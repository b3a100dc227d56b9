// A stored row of the offline bill queue as a push reads it back: the payload text is
// whatever the file holds (an older client's, a damaged disk's), stored as text or as a
// blob.

#include <QJsonDocument>

#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/pushed_bill.h"
#include "fuzz_support.h"

using namespace tessaro;

namespace {

void push(const QVariant &payload)
{
    const sql::Row row{
        {QStringLiteral("id"), qint64(1)},
        {QStringLiteral("sync_type"), OfflineSyncQueueService::invoiceCreate},
        {QStringLiteral("request_key"), QStringLiteral("3f2b8c1e-7a4d-4e55-9b1a-0c2d3e4f5a6b")},
        {QStringLiteral("payload_json"), payload},
        {QStringLiteral("status"), OfflineSyncQueueService::pendingStatus},
        {QStringLiteral("created_at"), QStringLiteral("2026-01-05T10:00:00.000")},
    };
    QJsonObject bill;
    try {
        bill = pushedBill(row);
    } catch (const AppError &) {
        // Set aside as "failed" by the push; no finding.
        return;
    }
    fuzz::require(bill.size() == 2 && bill.contains(QStringLiteral("clientRef"))
                      && bill.contains(QStringLiteral("invoice")),
                  "a pushed bill carries its reference and invoice, and nothing else");
    const QJsonObject stored = OfflineSyncQueueService::decodePayload(row);
    for (const QString &key : bill.keys()) {
        fuzz::require(bill.value(key) == stored.value(key)
                          || (stored.value(key).isUndefined() && bill.value(key).isNull()),
                      "a pushed bill sends what was stored");
    }
    // The push writes the bill as JSON: what the server reads is what was stored.
    const QByteArray sent = QJsonDocument(bill).toJson(QJsonDocument::Compact);
    fuzz::require(QJsonDocument::fromJson(sent).object() == bill, "a pushed bill reads as it was sent");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    push(QString::fromUtf8(bytes));
    push(bytes);
    return 0;
}
