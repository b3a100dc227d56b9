#include "core/sync/queued_bill.h"

#include "base/iso_date_time.h"
#include "base/json_members.h"
#include "core/sync/queue_business.h"

namespace tessaro {

QueuedBill QueuedBill::read(const sql::Row &row)
{
    QueuedBill bill;
    bill.reference = row.value(QStringLiteral("request_key")).toString();
    bill.createdAt =
        parseIsoDateTime(row.value(QStringLiteral("created_at")).toString()).value_or(QDateTime());
    bill.reason = row.value(QStringLiteral("failure_reason")).toString();

    const QByteArray stored = row.value(QStringLiteral("payload_json")).toString().toUtf8();
    QString error;
    const std::optional<JsonMembers> members = JsonMembers::read(stored, &error);
    if (!members) {
        bill.problem = QStringLiteral("a queued bill could not be read (") + error + QLatin1Char(')');
        return bill;
    }
    bill.bodyRead = true;
    if (const auto invoice = members->value(QByteArrayLiteral("invoice")))
        bill.invoiceText = invoice->toByteArray();
    bill.tenantId = queue_business::businessOf(*members, &bill.businessRead);
    // Sent under the wrong business, a bill would be booked in another's books.
    if (!bill.businessRead) {
        bill.problem = QStringLiteral("a queued bill names a business this computer cannot read");
        return bill;
    }

    const std::optional<QByteArrayView> ref = members->value(QByteArrayLiteral("clientRef"));
    const std::optional<QString> refValue = ref ? jsonStringValue(*ref) : std::nullopt;
    // Without its own reference the server could not tell it from a bill already booked.
    if (!refValue || refValue->trimmed().isEmpty()) {
        bill.problem = QStringLiteral("a queued bill has no client reference");
        return bill;
    }
    // The answer names the reference sent and moves the row kept under it: a bill whose
    // two differ could be booked with its row left waiting to go again.
    if (*refValue != bill.reference) {
        bill.problem =
            QStringLiteral("a queued bill's client reference is not the one its row is kept under");
        return bill;
    }
    if (bill.invoiceText.isEmpty()) {
        bill.problem = QStringLiteral("a queued bill holds no invoice");
        return bill;
    }
    if (!bill.invoiceText.trimmed().startsWith('{')) {
        bill.problem = QStringLiteral("a queued bill's invoice is not an object");
        return bill;
    }
    bill.referenceText = ref->toByteArray();
    return bill;
}

} // namespace tessaro
