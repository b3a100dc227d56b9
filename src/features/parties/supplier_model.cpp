/*
 * Reads one supplier from a reply object, with every contact and licence field optional.
 */
#include "features/parties/supplier_model.h"

#include "base/party_json.h"

namespace tessaro {

SupplierModel SupplierModel::fromJson(const QJsonObject &json)
{
    SupplierModel supplier;
    supplier.id = party::id(json, QStringLiteral("id"));
    supplier.name = party::text(json, QStringLiteral("name"));
    supplier.phone = party::optionalText(json, QStringLiteral("phone"));
    // Here the camelCase key is passed first and the snake_case spelling second, so a reply that
    // uses either form fills the field; phone, email and address are read under one name only.
    supplier.gstNumber = party::optionalText(json, QStringLiteral("gstNumber"), QStringLiteral("gst_number"));
    supplier.email = party::optionalText(json, QStringLiteral("email"));
    supplier.panNumber = party::optionalText(json, QStringLiteral("panNumber"), QStringLiteral("pan_number"));
    supplier.drugLicenseNumber =
        party::optionalText(json, QStringLiteral("drugLicenseNumber"), QStringLiteral("drug_license_number"));
    supplier.fssaiNumber =
        party::optionalText(json, QStringLiteral("fssaiNumber"), QStringLiteral("fssai_number"));
    supplier.address = party::optionalText(json, QStringLiteral("address"));
    supplier.contactPerson =
        party::optionalText(json, QStringLiteral("contactPerson"), QStringLiteral("contact_person"));
    // outstandingBalance has no snake_case spelling and is read through party::exactAmount, the
    // same reader the other money fields of the parties' models use.
    supplier.outstandingBalance = party::exactAmount(json, QStringLiteral("outstandingBalance"));
    return supplier;
}

} // namespace tessaro
