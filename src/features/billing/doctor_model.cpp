/*
 * Reads one referring doctor from a reply object, one key per field, through the party JSON
 * readers. Phone, hospital and licence stay absent when the reply omits them.
 */
#include "features/billing/doctor_model.h"

#include "base/party_json.h"

namespace tessaro {

DoctorModel DoctorModel::fromJson(const QJsonObject &json)
{
    DoctorModel doctor;
    doctor.id = party::id(json, QStringLiteral("id"));
    doctor.name = party::text(json, QStringLiteral("name"));
    doctor.phone = party::optionalText(json, QStringLiteral("phone"));
    doctor.hospitalName = party::optionalText(json, QStringLiteral("hospitalName"));
    doctor.licenseId = party::optionalText(json, QStringLiteral("licenseId"));
    doctor.commissionRate = party::exactAmount(json, QStringLiteral("commissionRate"));
    // The label uses "label" when present and otherwise falls back to "name"; when neither key is
    // present it becomes an empty string.
    doctor.label =
        party::optionalText(json, QStringLiteral("label"), QStringLiteral("name")).value_or(QString());
    return doctor;
}

} // namespace tessaro
