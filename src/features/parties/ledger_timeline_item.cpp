/*
 * Reads one ledger entry from the server's object field by field. The id, type, amount and date
 * are read as plain values, and the five texts that only invoices or only payments carry are read
 * as optionals, since an entry of the other kind may lack them.
 */
#include "features/parties/ledger_timeline_item.h"

#include "base/party_json.h"

namespace tessaro {

LedgerTimelineItem LedgerTimelineItem::fromJson(const QJsonObject &json)
{
    LedgerTimelineItem item;
    item.id = party::id(json, QStringLiteral("id"));
    item.type = party::text(json, QStringLiteral("type"));
    item.amount = party::exactAmount(json, QStringLiteral("amount"));
    item.date = party::dateTime(json, QStringLiteral("date"));
    item.number = party::optionalText(json, QStringLiteral("number"));
    item.status = party::optionalText(json, QStringLiteral("status"));
    item.mode = party::optionalText(json, QStringLiteral("mode"));
    item.referenceNo = party::optionalText(json, QStringLiteral("referenceNo"));
    item.notes = party::optionalText(json, QStringLiteral("notes"));
    return item;
}

} // namespace tessaro
