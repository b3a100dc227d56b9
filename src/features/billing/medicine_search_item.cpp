/*
 * Reads one medicine batch from the wholesale counter's search reply, and fills defaults where the
 * server says nothing. Most fields accept a camelCase or a snake_case key, and the first key
 * present wins. Quantities and prices stay ExactAmount, so the server's decimals are kept. When
 * packSize is absent, the pack text is built from unitsPerPack.
 */
#include "features/billing/medicine_search_item.h"

#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/server_id.h"

namespace tessaro {

MedicineSearchItem MedicineSearchItem::fromJson(const QJsonObject &json)
{
    MedicineSearchItem item;
    // The raw id is kept so the fallback name can show it as sent, even when optionalId gives no
    // id.
    const QJsonValue rawId = json.value(QStringLiteral("id"));
    item.id = json::optionalId(json, QStringLiteral("id")).value_or(0);
    item.medicineName =
        json::firstPresent(json, QStringLiteral("medicineName"), QStringLiteral("medicine_name"),
                           json::optionalString)
            .value_or(QStringLiteral("Medicine ") + json::scalarText(rawId).value_or(QStringLiteral("null")));
    item.stockQty =
        json::firstPresent(json, QStringLiteral("stockQty"), QStringLiteral("stock_qty"), json::optionalExact)
            .value_or(ExactAmount());
    // When "mrp" is absent, salePrice fills the MRP. A reply with only salePrice therefore sets
    // both mrp and salePrice to the same value.
    item.mrp =
        json::firstPresent(json, QStringLiteral("mrp"), QStringLiteral("salePrice"), json::optionalExact)
            .value_or(ExactAmount());
    item.unitsPerPack = json::optionalWholeNumber(json, QStringLiteral("unitsPerPack"));
    // The pack text is chosen in order: the server's packSize, then "1×" plus unitsPerPack as
    // written (12 gives "1×12"), then "1×10".
    if (const auto packSize = json::optionalString(json, QStringLiteral("packSize")))
        item.packSize = *packSize;
    else if (item.unitsPerPack)
        item.packSize =
            QStringLiteral("1×") + json::scalarText(json.value(QStringLiteral("unitsPerPack"))).value();
    else
        item.packSize = QStringLiteral("1×10");
    // A missing batch number becomes "UNKNOWN" and a missing HSN code becomes "300490", the same
    // values as the field defaults.
    item.batchNumber = json::firstPresent(json, QStringLiteral("batchNumber"), QStringLiteral("batch_number"),
                                          json::optionalString)
                           .value_or(QStringLiteral("UNKNOWN"));
    item.batchId = json::optionalId(json, QStringLiteral("batchId"));
    item.expiryDate = json::optionalString(json, QStringLiteral("expiryDate"));
    // salePrice and gstPercent stay absent when missing, unlike stockQty and mrp, which default to
    // zero.
    item.salePrice = json::optionalExact(json, QStringLiteral("salePrice"));
    item.gstPercent = json::optionalExact(json, QStringLiteral("gstPercent"));
    item.hsnCode =
        json::firstPresent(json, QStringLiteral("hsnCode"), QStringLiteral("hsn_code"), json::optionalString)
            .value_or(QStringLiteral("300490"));
    item.companyName = json::firstPresent(json, QStringLiteral("companyName"), QStringLiteral("company_name"),
                                          json::optionalString);
    // The wholesale counter has no schedule checks, but a garbled schedule is not trusted.
    json::firstPresent(json, QStringLiteral("drugSchedule"), QStringLiteral("drug_schedule"),
                       json::optionalString);
    return item;
}

} // namespace tessaro
