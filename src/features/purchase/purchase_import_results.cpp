/*
 * Turns the JSON replies of the purchase imports into the result structs. Each fromReply first
 * requires an object body, then reads known top-level keys through the json helpers, keeping a
 * member's initial value where a key yields nothing. Items go one by one through
 * B2BInvoiceItem::fromJson and are counted on the progress when one is given. importReplyItemCount
 * gives the length of the items list without parsing any item.
 */
#include "features/purchase/purchase_import_results.h"

#include <QJsonArray>

#include "base/app_error.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/server_id.h"
#include "features/purchase/purchase_import_progress.h"

namespace tessaro {

namespace {

QJsonObject replyObject(const QJsonValue &body, const QString &what)
{
    // Any other JSON type, an array included, refuses the whole reply with a TypeError that names
    // which reply it was.
    if (!body.isObject())
        throw TypeError(QStringLiteral("The %1 reply is not a JSON object.").arg(what));
    return body.toObject();
}

QList<B2BInvoiceItem> readItems(const QJsonObject &reply, ImportProgress *progress)
{
    QList<B2BInvoiceItem> items;
    // A reply without "items" reads as no items, and the reserve below then allocates nothing.
    const QJsonArray list = json::optionalArray(reply, QStringLiteral("items")).value_or(QJsonArray());
    items.reserve(list.size());
    // The total is set before the first item, so the text reads "Reading items: 0 of n" at first;
    // each parsed item then raises the count by one.
    if (progress)
        progress->begin(ImportProgress::Step::ReadingItems, list.size());
    for (const QJsonValue &value : list) {
        // An exception from any item leaves this function, so a partial list is never returned.
        items.append(B2BInvoiceItem::fromJson(json::requireObject(value, QStringLiteral("items"))));
        if (progress)
            progress->setDone(items.size());
    }
    return items;
}

// A header or preview cell as text: a number shows its digits ("12"), null nothing.
QString cellText(const QJsonValue &value, const QString &what)
{
    if (value.isArray() || value.isObject())
        throw TypeError(QStringLiteral("A %1 cell is not a plain value.").arg(what));
    return json::scalarText(value).value_or(QString());
}

} // namespace

B2BInvoiceItem B2BInvoiceItem::fromJson(const QJsonObject &json)
{
    using namespace json;
    B2BInvoiceItem item;
    // The keys are literals, not converted for each of thousands of items.
    const auto text = [&json](const QString &key, QString &field) {
        if (const auto value = optionalString(json, key))
            field = *value;
    };
    const auto figure = [&json](const QString &key, ExactAmount &field) {
        if (const auto value = optionalExact(json, key))
            field = *value;
    };
    text(QStringLiteral("medicineName"), item.medicineName);
    text(QStringLiteral("genericName"), item.genericName);
    text(QStringLiteral("companyName"), item.companyName);
    text(QStringLiteral("category"), item.category);
    text(QStringLiteral("barcode"), item.barcode);
    text(QStringLiteral("rackLocation"), item.rackLocation);
    text(QStringLiteral("batchNumber"), item.batchNumber);
    text(QStringLiteral("expiryDate"), item.expiryDate);
    // Assigned as it comes, so a missing quantity stays empty rather than 0; lineFromItem then
    // leaves the cell blank with a confidence of 0.
    item.quantity = optionalExact(json, QStringLiteral("quantity"));
    // A missing pack keeps the initial 10.
    item.unitsPerPack = optionalWholeNumber(json, QStringLiteral("unitsPerPack")).value_or(item.unitsPerPack);
    figure(QStringLiteral("purchasePrice"), item.purchasePrice);
    figure(QStringLiteral("mrp"), item.mrp);
    figure(QStringLiteral("gstPercent"), item.gstPercent);
    item.confidences.read(json);
    item.matchedMedicineId = optionalId(json, QStringLiteral("matchedMedicineId"));
    item.matchedMedicineName = optionalString(json, QStringLiteral("matchedMedicineName"));
    if (const auto confidence = optionalDouble(json, QStringLiteral("matchConfidence")))
        item.matchConfidence = *confidence;
    item.suspiciousQty = optionalBool(json, QStringLiteral("suspiciousQty")).value_or(false);
    item.warningMessage = optionalString(json, QStringLiteral("warningMessage"));
    return item;
}

AIParsedInvoiceResult AIParsedInvoiceResult::fromReply(const QJsonValue &body, ImportProgress *progress)
{
    const QJsonObject reply = replyObject(body, QStringLiteral("scanned bill"));
    AIParsedInvoiceResult result;
    // Without a supplier name the result keeps "AI Parsed Supplier"; a missing invoice number
    // becomes empty and a missing total 0.
    result.supplierName =
        json::optionalString(reply, QStringLiteral("supplierName")).value_or(result.supplierName);
    result.purchaseInvoiceNo =
        json::optionalString(reply, QStringLiteral("purchaseInvoiceNo")).value_or(QString());
    result.invoiceTotal = json::optionalExact(reply, QStringLiteral("invoiceTotal")).value_or(ExactAmount());
    result.items = readItems(reply, progress);
    return result;
}

SpreadsheetHeadersResult SpreadsheetHeadersResult::fromReply(const QJsonValue &body)
{
    const QJsonObject reply = replyObject(body, QStringLiteral("spreadsheet header"));
    SpreadsheetHeadersResult result;
    result.headerRowIndex = json::optionalWholeNumber(reply, QStringLiteral("headerRowIndex")).value_or(0);
    for (const QJsonValue &header :
         json::optionalArray(reply, QStringLiteral("headers")).value_or(QJsonArray()))
        result.headers.append(cellText(header, QStringLiteral("header")));
    for (const QJsonValue &row :
         json::optionalArray(reply, QStringLiteral("previewRows")).value_or(QJsonArray())) {
        QStringList cells;
        // A null row becomes an empty preview row instead of being dropped, so the rows keep their
        // positions; any other row that is not a list refuses the reply.
        if (!row.isNull()) {
            if (!row.isArray())
                throw TypeError(QStringLiteral("A preview row is not a list."));
            for (const QJsonValue &cell : row.toArray())
                cells.append(cellText(cell, QStringLiteral("preview")));
        }
        result.previewRows.append(cells);
    }
    // Kept as raw JSON: the mapping's contents are not checked here.
    result.autoMapping = json::optionalObject(reply, QStringLiteral("autoMapping")).value_or(QJsonObject());
    return result;
}

B2BInvoiceLookupResult B2BInvoiceLookupResult::fromReply(const QJsonValue &body, ImportProgress *progress)
{
    const QJsonObject reply = replyObject(body, QStringLiteral("invoice import"));
    B2BInvoiceLookupResult result;
    result.supplierName =
        json::optionalString(reply, QStringLiteral("supplierName")).value_or(result.supplierName);
    result.purchaseInvoiceNo =
        json::optionalString(reply, QStringLiteral("purchaseInvoiceNo")).value_or(QString());
    result.items = readItems(reply, progress);
    return result;
}

qsizetype importReplyItemCount(const QJsonValue &body)
{
    // Unlike fromReply, this never throws: a body that is not an object converts to an empty
    // object, which gives 0.
    const QJsonValue items = body.toObject().value(QStringLiteral("items"));
    return items.isArray() ? items.toArray().size() : 0;
}

} // namespace tessaro
