/*
 * Builds one commission record from a JSON object, reading each field with the party helpers.
 * Text, amounts, the date and the settled flag each use their own reader. doctorName falls back to
 * "Unknown Doctor" when absent, and hospitalName stays empty rather than defaulted.
 */
#include "features/billing/doctor_commission_record.h"

#include "base/party_json.h"

namespace tessaro {

DoctorCommissionRecord DoctorCommissionRecord::fromJson(const QJsonObject &json)
{
    DoctorCommissionRecord record;
    record.invoiceNumber = party::text(json, QStringLiteral("invoiceNumber"));
    record.date = party::dateTime(json, QStringLiteral("date"));
    // Amounts are read with exactAmount rather than as doubles, keeping the server's figures
    // exact.
    record.totalAmount = party::exactAmount(json, QStringLiteral("totalAmount"));
    record.doctorName = party::text(json, QStringLiteral("doctorName"), QStringLiteral("Unknown Doctor"));
    record.hospitalName = party::optionalText(json, QStringLiteral("hospitalName"));
    record.commissionRate = party::exactAmount(json, QStringLiteral("commissionRate"));
    record.commissionAmount = party::exactAmount(json, QStringLiteral("commissionAmount"));
    record.commissionSettled = party::flag(json, QStringLiteral("commissionSettled"));
    return record;
}

} // namespace tessaro
