/*
 * Builds one period's commission result from a reply object. The nested "summary" object goes to
 * DoctorCommissionSummary::fromJson, and each object in "records" goes to
 * DoctorCommissionRecord::fromJson, in the reply's order.
 */
#include "features/billing/doctor_commissions_result.h"

#include "base/party_json.h"

namespace tessaro {

DoctorCommissionsResult DoctorCommissionsResult::fromJson(const QJsonObject &json)
{
    DoctorCommissionsResult result;
    result.summary = DoctorCommissionSummary::fromJson(party::nestedObject(json, QStringLiteral("summary")));
    for (const QJsonObject &entry : party::objectList(json, QStringLiteral("records")))
        result.records.append(DoctorCommissionRecord::fromJson(entry));
    return result;
}

} // namespace tessaro
