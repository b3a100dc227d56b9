#include "features/parties/ledger_summary.h"

#include "base/party_json.h"

namespace tessaro {

LedgerSummary LedgerSummary::fromJson(const QJsonObject &json)
{
    LedgerSummary summary;
    summary.openingBalance = party::amount(json, QStringLiteral("openingBalance"));
    summary.totalSales = party::amount(json, QStringLiteral("totalSales"));
    summary.totalPaid = party::amount(json, QStringLiteral("totalPaid"));
    summary.outstandingBalance = party::amount(json, QStringLiteral("outstandingBalance"));
    summary.creditLimit = party::amount(json, QStringLiteral("creditLimit"));
    summary.availableCredit = party::amount(json, QStringLiteral("availableCredit"));
    return summary;
}

} // namespace tessaro
