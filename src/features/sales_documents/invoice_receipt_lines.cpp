/*
 * Turns a saved invoice's items into the lines its reprint shows. receiptLinesFromInvoiceItems()
 * decides once whether the whole invoice is wholesale and lets soldItems() join free items to
 * their lines. reprintLine() then counts each item with countedInvoiceItem() and replaces the
 * name, HSN code, batch and expiry with the reprint's fallbacks.
 */
#include "features/sales_documents/invoice_receipt_lines.h"

#include <initializer_list>
#include <utility>

#include "base/json_read.h"
#include "features/sales_documents/receipt_line_mapping.h"

namespace tessaro {

namespace {

using KeyIn = std::pair<const QJsonObject &, QString>;

// The first of the keys that is present and not null, each looked at only when the one
// before it is missing or null, else `fallback`.
QString firstText(std::initializer_list<KeyIn> keys, const QString &fallback)
{
    // Keys are tried in list order and the first hit returns, so an empty text found early beats a
    // filled one later.
    for (const KeyIn &key : keys) {
        if (std::optional<QString> found = json::optionalString(key.first, key.second))
            return *found;
    }
    return fallback;
}

PosReceiptLine reprintLine(const QJsonObject &item, bool wholesale, const ExactAmount &freeUnits)
{
    // countAsOne keeps a units per pack below 1 from throwing, where the refuse rule would.
    PosReceiptLine line = sales_documents::countedInvoiceItem(
        item, wholesale, sales_documents::ShortPackRule::countAsOne, freeUnits);
    // A missing or null "medicine" or "batch" becomes an empty object, whose lookups all miss and
    // fall back.
    const QJsonObject medicine =
        json::optionalObject(item, QStringLiteral("medicine")).value_or(QJsonObject());
    const QJsonObject batch = json::optionalObject(item, QStringLiteral("batch")).value_or(QJsonObject());
    const QString batchNumber = QStringLiteral("batchNumber");
    const QString expiryDate = QStringLiteral("expiryDate");
    const QString notGiven = QStringLiteral("-");

    line.name = firstText({{medicine, QStringLiteral("medicineName")}, {medicine, QStringLiteral("name")}},
                          QStringLiteral("Medicine"));
    line.hsnCode = firstText({{medicine, QStringLiteral("hsnCode")}}, QStringLiteral("300490"));
    // For example, an item whose "batchNumber" is null and whose batch has "batch_number" "B12"
    // gets "B12".
    line.batchNumber = firstText({{item, batchNumber},
                                  {batch, batchNumber},
                                  {batch, QStringLiteral("batch_number")},
                                  {medicine, batchNumber}},
                                 notGiven);
    line.expiryDate = firstText(
        {{item, expiryDate}, {batch, expiryDate}, {batch, QStringLiteral("expiry_date")}}, notGiven);
    return line;
}

} // namespace

QList<PosReceiptLine> receiptLinesFromInvoiceItems(const QJsonObject &details, const QString &businessType)
{
    const bool wholesale = sales_documents::isWholesaleInvoice(details, businessType);
    QList<PosReceiptLine> lines;
    for (const sales_documents::SoldItem &sold :
         sales_documents::soldItems(sales_documents::invoiceItems(details), wholesale))
        lines.append(reprintLine(sold.item, wholesale, sold.freeUnits));
    return lines;
}

} // namespace tessaro
