#include "features/billing/doctor_commission_summary.h"

#include "base/party_json.h"

namespace tessaro {

DoctorCommissionSummary DoctorCommissionSummary::fromJson(const QJsonObject &json)
{
    DoctorCommissionSummary summary;
    summary.totalSales = party::amount(json, QStringLiteral("totalSales"));
    summary.outstandingCommissions = party::amount(json, QStringLiteral("outstandingCommissions"));
    summary.settledCommissions = party::amount(json, QStringLiteral("settledCommissions"));
    summary.recordCount = party::wholeNumber(json, QStringLiteral("recordCount"));
    return summary;
}

} // namespace tessaro
