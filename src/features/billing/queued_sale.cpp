#include "features/billing/queued_sale.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>

#include "base/iso_date_time.h"

namespace tessaro {

namespace {

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Beyond 2^53 a double holds no exact id; casting past qint64 would be undefined.
    if (std::abs(number) > 9007199254740992.0 || number != std::trunc(number))
        return std::nullopt;
    return qint64(number);
}

double numberOr0(const QJsonValue &value)
{
    return value.isDouble() ? value.toDouble() : 0;
}

} // namespace

QString QueuedSale::shortReference() const
{
    return reference.left(8);
}

QueuedSale QueuedSale::fromInvoice(const QJsonObject &invoice)
{
    QueuedSale sale;
    sale.customerId = wholeNumber(invoice.value(QStringLiteral("customerId")));
    sale.wholesale = invoice.value(QStringLiteral("invoiceType")).toString() == QStringLiteral("b2b_tax");
    sale.paymentMode = invoice.value(QStringLiteral("paymentMode")).toString();
    sale.gstType = invoice.value(QStringLiteral("gstType")).toString();
    sale.discountAmount = numberOr0(invoice.value(QStringLiteral("discountAmount")));
    sale.adjustmentAmount = numberOr0(invoice.value(QStringLiteral("adjustmentAmount")));
    for (const QJsonValue &value : invoice.value(QStringLiteral("items")).toArray()) {
        const QJsonObject element = value.toObject();
        QueuedSaleItem item;
        item.medicineId = wholeNumber(element.value(QStringLiteral("medicineId"))).value_or(0);
        item.batchId = wholeNumber(element.value(QStringLiteral("batchId")));
        item.quantity = numberOr0(element.value(QStringLiteral("quantity")));
        item.unitPrice = numberOr0(element.value(QStringLiteral("unitPrice")));
        item.gstRate = numberOr0(element.value(QStringLiteral("gstRate")));
        item.discountPercent = numberOr0(element.value(QStringLiteral("discountPercent")));
        sale.items.append(item);
    }
    return sale;
}

QueuedSale QueuedSale::read(const sql::Row &row)
{
    const QJsonObject stored =
        QJsonDocument::fromJson(row.value(QStringLiteral("payload_json")).toString().toUtf8()).object();
    QueuedSale sale = fromInvoice(stored.value(QStringLiteral("invoice")).toObject());
    sale.reference = row.value(QStringLiteral("request_key")).toString();
    sale.tenantId = wholeNumber(stored.value(QStringLiteral("tenantId")));
    sale.createdAt =
        parseIsoDateTime(row.value(QStringLiteral("created_at")).toString()).value_or(QDateTime());
    sale.reason = row.value(QStringLiteral("failure_reason")).toString();
    return sale;
}

} // namespace tessaro
