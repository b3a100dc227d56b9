/*
 * Reads one customer record from the server's JSON through the shared party helpers. The shop
 * details are read as optional texts, and the tax and licence numbers and the type are looked up
 * under a camelCase key and a snake_case alternative. A missing type becomes "retail", which
 * isDistributorForm treats as the retail form.
 */
#include "features/parties/customer_model.h"

#include "base/party_json.h"

namespace tessaro {

CustomerModel CustomerModel::fromJson(const QJsonObject &json)
{
    CustomerModel customer;
    customer.id = party::id(json, QStringLiteral("id"));
    customer.name = party::text(json, QStringLiteral("name"));
    customer.shopName = party::optionalText(json, QStringLiteral("shopName"));
    customer.phone = party::optionalText(json, QStringLiteral("phone"));
    customer.email = party::optionalText(json, QStringLiteral("email"));
    customer.gstNumber = party::optionalText(json, QStringLiteral("gstNumber"), QStringLiteral("gst_number"));
    customer.panNumber = party::optionalText(json, QStringLiteral("panNumber"), QStringLiteral("pan_number"));
    customer.drugLicenseNumber =
        party::optionalText(json, QStringLiteral("drugLicenseNumber"), QStringLiteral("drug_license_number"));
    customer.fssaiNumber =
        party::optionalText(json, QStringLiteral("fssaiNumber"), QStringLiteral("fssai_number"));
    customer.address = party::optionalText(json, QStringLiteral("address"));
    // A record without a type opens the retail form and keeps its credit terms when edited.
    customer.customerType =
        party::optionalText(json, QStringLiteral("customerType"), QStringLiteral("customer_type"))
            .value_or(QStringLiteral("retail"));
    // Only the camelCase keys are given for the two amounts, with no snake_case alternative.
    customer.creditLimit = party::exactAmount(json, QStringLiteral("creditLimit"));
    customer.openingBalance = party::exactAmount(json, QStringLiteral("openingBalance"));
    return customer;
}

} // namespace tessaro
