/*
 * Reads one purchase or return line of a supplier's items report from a reply object.
 */
#include "features/parties/supplier_transaction_item.h"

#include "base/party_json.h"

namespace tessaro {

SupplierTransactionItem SupplierTransactionItem::fromJson(const QJsonObject &json)
{
    const QString unknown = QStringLiteral("Unknown");
    SupplierTransactionItem item;
    item.id = party::id(json, QStringLiteral("id"));
    // A line that arrives with no type is read as a purchase.
    item.txnType = party::text(json, QStringLiteral("txnType"), QStringLiteral("purchase_in"));
    item.quantity = party::exactAmount(json, QStringLiteral("quantity"));
    item.unitCost = party::exactAmount(json, QStringLiteral("unitCost"));
    item.amount = party::exactAmount(json, QStringLiteral("amount"));
    // The invoice number falls back to "N/A", while the medicine name and batch number share
    // "Unknown"; the expiry date alone stays absent when missing instead of taking a text.
    item.invoiceNo = party::text(json, QStringLiteral("invoiceNo"), QStringLiteral("N/A"));
    item.createdAt = party::dateTime(json, QStringLiteral("createdAt"));
    item.medicineName = party::text(json, QStringLiteral("medicineName"), unknown);
    item.batchNumber = party::text(json, QStringLiteral("batchNumber"), unknown);
    item.expiryDate = party::optionalText(json, QStringLiteral("expiryDate"));
    return item;
}

} // namespace tessaro
