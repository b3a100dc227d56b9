/*
 * Reads a queue row's payload as raw JSON members, so the reference and the invoice can later be
 * sent as the exact stored text. A row that cannot be read records a problem instead of throwing.
 */
#include "features/billing/queued_bill.h"

#include "base/json_members.h"

namespace tessaro {

QueuedBill QueuedBill::read(const sql::Row &row)
{
    QueuedBill bill;
    const QByteArray stored = row.value(QStringLiteral("payload_json")).toString().toUtf8();
    QString error;
    const std::optional<JsonMembers> members = JsonMembers::read(stored, &error);
    // An unreadable payload leaves every field empty and records the parser's message as the
    // problem, so canBeSent is false.
    if (!members) {
        bill.problem = QStringLiteral("a queued bill could not be read (%1)").arg(error);
        return bill;
    }
    const std::optional<QByteArrayView> ref = members->value(QByteArrayLiteral("clientRef"));
    const std::optional<QString> refValue = ref ? jsonStringValue(*ref) : std::nullopt;
    // Without its own reference the server could not tell it from a bill already booked.
    if (!refValue || refValue->trimmed().isEmpty()) {
        bill.problem = QStringLiteral("a queued bill has no client reference");
        return bill;
    }
    bill.clientRef = refValue;
    bill.clientRefText = ref->toByteArray();
    // A missing invoice leaves invoiceText empty, and the push then writes null in its place.
    if (const auto invoice = members->value(QByteArrayLiteral("invoice")))
        bill.invoiceText = invoice->toByteArray();
    return bill;
}

} // namespace tessaro
