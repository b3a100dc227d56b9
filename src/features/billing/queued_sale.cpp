#include "features/billing/queued_sale.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>

#include "base/json_exact.h"

namespace tessaro {

namespace {

// A figure of the body as the counter wrote it: JsonTextWriter's decimal text, which
// the row's JSON hands over as the double nearest to it and is read back as that
// decimal. 0 when it is missing or no number.
ExactAmount figureOr0(const QJsonValue &value)
{
    return json::lenientExact(value, ExactAmount());
}

// A tablet's price went as the quotient of its strip's price over the pack, to
// seventeen digits: read back as that quotient, so that the quantity times it is the
// strip's amount the counter billed. A price as written (older rows, whole strips)
// reads as its decimal.
ExactAmount unitPriceOr0(const QJsonValue &value)
{
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return ExactAmount::fromSentQuotient(value.toDouble());
    return figureOr0(value);
}

} // namespace

std::optional<qint64> QueuedSale::idOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Beyond 2^53 a JSON number holds no exact id.
    const std::optional<ExactAmount> number = json::lenientExact(value);
    if (!number || !number->isWhole() || number->abs() > ExactAmount(qint64(9007199254740992)))
        return std::nullopt;
    return number->roundedWhole();
}

QString QueuedSale::shortReference() const
{
    return reference.left(8);
}

QueuedSale QueuedSale::of(const QueuedBill &bill)
{
    QueuedSale sale = fromInvoice(QJsonDocument::fromJson(bill.invoiceText).object());
    sale.reference = bill.reference;
    sale.tenantId = bill.tenantId;
    sale.createdAt = bill.createdAt;
    sale.reason = bill.reason;
    return sale;
}

QueuedSale QueuedSale::fromInvoice(const QJsonObject &invoice)
{
    QueuedSale sale;
    sale.customerId = idOf(invoice.value(QStringLiteral("customerId")));
    sale.wholesale = invoice.value(QStringLiteral("invoiceType")).toString() == QStringLiteral("b2b_tax");
    sale.paymentMode = invoice.value(QStringLiteral("paymentMode")).toString();
    sale.gstType = invoice.value(QStringLiteral("gstType")).toString();
    sale.discountAmount = figureOr0(invoice.value(QStringLiteral("discountAmount")));
    sale.adjustmentAmount = figureOr0(invoice.value(QStringLiteral("adjustmentAmount")));
    for (const QJsonValue &value : invoice.value(QStringLiteral("items")).toArray()) {
        const QJsonObject element = value.toObject();
        QueuedSaleItem item;
        item.medicineId = idOf(element.value(QStringLiteral("medicineId"))).value_or(0);
        item.batchId = idOf(element.value(QStringLiteral("batchId")));
        item.quantity = figureOr0(element.value(QStringLiteral("quantity")));
        item.unitPrice = unitPriceOr0(element.value(QStringLiteral("unitPrice")));
        item.gstRate = figureOr0(element.value(QStringLiteral("gstRate")));
        item.discountPercent = figureOr0(element.value(QStringLiteral("discountPercent")));
        sale.items.append(item);
    }
    return sale;
}

} // namespace tessaro
