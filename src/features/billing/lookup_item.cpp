/*
 * Builds pick-list entries for customers and branches from reply objects. When a field is missing,
 * both use id 0 and a label made from the raw id text. Only customers get a phone suffix and a
 * type.
 */
#include "features/billing/lookup_item.h"

#include "base/json_read.h"
#include "base/server_id.h"

namespace tessaro {

namespace {

// The raw "id" as text, for a label of last resort ("Customer 12").
QString rawIdText(const QJsonObject &json)
{
    // When scalarText gives nothing for the id, the fallback label ends in "null", as in "Customer
    // null".
    return json::scalarText(json.value(QStringLiteral("id"))).value_or(QStringLiteral("null"));
}

} // namespace

LookupItem LookupItem::customerFromJson(const QJsonObject &json)
{
    LookupItem item;
    item.id = json::optionalId(json, QStringLiteral("id")).value_or(0);
    item.name = json::optionalString(json, QStringLiteral("name"))
                    .value_or(QStringLiteral("Customer ") + rawIdText(json));
    const auto phone = json::optionalString(json, QStringLiteral("phone"));
    // An empty phone adds nothing, so no " ()" appears. For example, "Ravi" with phone "123"
    // becomes "Ravi (123)", the form party_lookup::cleanLabel cuts back to "Ravi".
    if (phone && !phone->isEmpty())
        item.name += QStringLiteral(" (") + *phone + QLatin1Char(')');
    // The camelCase key is checked before the snake_case one. A missing type becomes "retail",
    // which makes the customer a patient in party_lookup.
    item.customerType = json::firstPresent(json, QStringLiteral("customerType"),
                                           QStringLiteral("customer_type"), json::optionalString)
                            .value_or(QStringLiteral("retail"));
    return item;
}

LookupItem LookupItem::branchFromJson(const QJsonObject &json)
{
    LookupItem item;
    item.id = json::optionalId(json, QStringLiteral("id")).value_or(0);
    item.name = json::optionalString(json, QStringLiteral("name"))
                    .value_or(QStringLiteral("Branch ") + rawIdText(json));
    return item;
}

} // namespace tessaro
