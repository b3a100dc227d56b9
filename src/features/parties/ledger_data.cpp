/*
 * Builds a LedgerData from the server's ledger object by reading its summary, then turning each
 * timeline entry, in the server's order, into a LedgerTimelineItem.
 */
#include "features/parties/ledger_data.h"

#include "base/party_json.h"

namespace tessaro {

LedgerData LedgerData::fromJson(const QJsonObject &json)
{
    LedgerData ledger;
    ledger.summary = LedgerSummary::fromJson(party::nestedObject(json, QStringLiteral("summary")));
    for (const QJsonObject &entry : party::objectList(json, QStringLiteral("timeline")))
        ledger.timeline.append(LedgerTimelineItem::fromJson(entry));
    return ledger;
}

} // namespace tessaro
