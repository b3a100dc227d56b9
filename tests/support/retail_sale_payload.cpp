#include "support/retail_sale_payload.h"

#include <optional>

#include <QJsonArray>

namespace tessaro::test {

namespace {

QJsonValue idOrNull(const std::optional<qint64> &id)
{
    return id ? QJsonValue(double(*id)) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject retailSalePayload(const RetailSaleParties &parties, PosPaymentMode mode,
                              const QList<PosCartLine> &lines)
{
    QJsonArray items;
    for (const PosCartLine &line : lines) {
        items.append(QJsonObject{
            {QStringLiteral("medicineId"), double(line.medicine.id)},
            {QStringLiteral("batchId"), idOrNull(line.medicine.batchId)},
            {QStringLiteral("quantity"), line.stockQuantity().toDouble()},
            {QStringLiteral("unitPrice"), line.tabletPrice().toDouble()},
            {QStringLiteral("gstRate"), line.gstPercent},
            {QStringLiteral("discountType"), QStringLiteral("PERCENT")},
            {QStringLiteral("discountValue"), line.discountPercent().toDouble()},
            {QStringLiteral("discountPercent"), line.discountPercent().toDouble()},
        });
    }
    return QJsonObject{
        {QStringLiteral("branchId"), double(parties.branchId.value_or(1))},
        {QStringLiteral("customerId"), double(parties.patientId.value_or(1))},
        {QStringLiteral("doctorId"), idOrNull(parties.doctorId)},
        {QStringLiteral("gstType"), QStringLiteral("intra")},
        {QStringLiteral("paymentMode"), posPaymentModeName(mode)},
        {QStringLiteral("items"), items},
    };
}

} // namespace tessaro::test
