/*
 * Reads one payment the business made to a supplier from a reply object.
 */
#include "features/parties/supplier_payment_model.h"

#include "base/party_json.h"

namespace tessaro {

SupplierPaymentModel SupplierPaymentModel::fromJson(const QJsonObject &json)
{
    SupplierPaymentModel payment;
    payment.id = party::id(json, QStringLiteral("id"));
    payment.amount = party::exactAmount(json, QStringLiteral("amount"));
    // With no mode in the reply, "cash" is used, which is also the struct's own default.
    payment.paymentMode = party::text(json, QStringLiteral("paymentMode"), QStringLiteral("cash"));
    payment.notes = party::optionalText(json, QStringLiteral("notes"));
    payment.createdAt = party::dateTime(json, QStringLiteral("createdAt"));
    return payment;
}

} // namespace tessaro
