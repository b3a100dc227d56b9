/*
 * Reads the period's three totals as exact amounts and the record count as a whole number with the
 * party helpers. Any key holding the wrong kind of value makes the read fail.
 */
#include "features/billing/doctor_commission_summary.h"

#include "base/party_json.h"

namespace tessaro {

DoctorCommissionSummary DoctorCommissionSummary::fromJson(const QJsonObject &json)
{
    DoctorCommissionSummary summary;
    summary.totalSales = party::exactAmount(json, QStringLiteral("totalSales"));
    summary.outstandingCommissions = party::exactAmount(json, QStringLiteral("outstandingCommissions"));
    summary.settledCommissions = party::exactAmount(json, QStringLiteral("settledCommissions"));
    summary.recordCount = party::wholeNumber(json, QStringLiteral("recordCount"));
    return summary;
}

} // namespace tessaro
