/*
 * Reads the six ledger totals from the server's summary object, each through party::exactAmount
 * under the key of the same name as its field. How an absent or malformed key reads is left to
 * that helper.
 */
#include "features/parties/ledger_summary.h"

#include "base/party_json.h"

namespace tessaro {

LedgerSummary LedgerSummary::fromJson(const QJsonObject &json)
{
    LedgerSummary summary;
    summary.openingBalance = party::exactAmount(json, QStringLiteral("openingBalance"));
    summary.totalSales = party::exactAmount(json, QStringLiteral("totalSales"));
    summary.totalPaid = party::exactAmount(json, QStringLiteral("totalPaid"));
    summary.outstandingBalance = party::exactAmount(json, QStringLiteral("outstandingBalance"));
    summary.creditLimit = party::exactAmount(json, QStringLiteral("creditLimit"));
    summary.availableCredit = party::exactAmount(json, QStringLiteral("availableCredit"));
    return summary;
}

} // namespace tessaro
