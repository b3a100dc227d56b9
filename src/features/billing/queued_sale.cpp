#include "features/billing/queued_sale.h"

#include <cmath>

#include <QJsonArray>

namespace tessaro {

namespace {

double numberOr0(const QJsonValue &value)
{
    return value.isDouble() ? value.toDouble() : 0;
}

} // namespace

std::optional<qint64> QueuedSale::idOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Beyond 2^53 a double holds no exact id; casting past qint64 would be undefined.
    if (std::abs(number) > 9007199254740992.0 || number != std::trunc(number))
        return std::nullopt;
    return qint64(number);
}

QString QueuedSale::shortReference() const
{
    return reference.left(8);
}

QueuedSale QueuedSale::fromInvoice(const QJsonObject &invoice)
{
    QueuedSale sale;
    sale.customerId = idOf(invoice.value(QStringLiteral("customerId")));
    sale.wholesale = invoice.value(QStringLiteral("invoiceType")).toString() == QStringLiteral("b2b_tax");
    sale.paymentMode = invoice.value(QStringLiteral("paymentMode")).toString();
    sale.gstType = invoice.value(QStringLiteral("gstType")).toString();
    sale.discountAmount = numberOr0(invoice.value(QStringLiteral("discountAmount")));
    sale.adjustmentAmount = numberOr0(invoice.value(QStringLiteral("adjustmentAmount")));
    for (const QJsonValue &value : invoice.value(QStringLiteral("items")).toArray()) {
        const QJsonObject element = value.toObject();
        QueuedSaleItem item;
        item.medicineId = idOf(element.value(QStringLiteral("medicineId"))).value_or(0);
        item.batchId = idOf(element.value(QStringLiteral("batchId")));
        item.quantity = numberOr0(element.value(QStringLiteral("quantity")));
        item.unitPrice = numberOr0(element.value(QStringLiteral("unitPrice")));
        item.gstRate = numberOr0(element.value(QStringLiteral("gstRate")));
        item.discountPercent = numberOr0(element.value(QStringLiteral("discountPercent")));
        sale.items.append(item);
    }
    return sale;
}

} // namespace tessaro
