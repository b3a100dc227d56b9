#include "features/sales_documents/invoice_reprint.h"

#include "base/iso_date_time.h"
#include "base/json_read.h"
#include "base/money_rounding.h"
#include "features/sales_documents/invoice_receipt_lines.h"

namespace tessaro {

namespace {

std::optional<QString> textOf(const QJsonObject &object, const QString &key)
{
    return json::scalarText(object.value(key));
}

} // namespace

double linesSubtotal(const QList<PosReceiptLine> &lines)
{
    double subtotal = 0;
    for (const PosReceiptLine &line : lines)
        subtotal += line.qty * line.rate;
    return subtotal;
}

double billedSubtotal(const QJsonObject &invoiceDetails, const QList<PosReceiptLine> &lines)
{
    return json::lenientNumber(invoiceDetails.value(QStringLiteral("subtotalAmount")))
        .value_or(linesSubtotal(lines));
}

std::optional<double> invoiceAdjustment(const QJsonObject &invoiceDetails)
{
    return json::firstPresent(
        invoiceDetails, QStringLiteral("adjustmentAmount"), QStringLiteral("adjustment_amount"),
        [](const QJsonObject &object, const QString &key) { return json::lenientNumber(object.value(key)); });
}

std::optional<double> invoiceBillDiscount(const QJsonObject &invoiceDetails)
{
    return json::lenientNumber(invoiceDetails.value(QStringLiteral("discountAmount")));
}

std::optional<double> invoiceItemDiscount(const QJsonObject &invoiceDetails)
{
    const std::optional<double> total =
        json::lenientNumber(invoiceDetails.value(QStringLiteral("totalDiscount")));
    if (!total || !(*total > 0))
        return std::nullopt;
    return roundToPaisa(*total - invoiceBillDiscount(invoiceDetails).value_or(0));
}

std::optional<QDateTime> invoiceMoment(const QJsonObject &invoiceDetails)
{
    for (const QString &key : {QStringLiteral("invoiceDate"), QStringLiteral("createdAt")}) {
        if (const auto text = textOf(invoiceDetails, key)) {
            if (const auto moment = parseIsoDateTime(*text))
                return moment->toLocalTime();
        }
    }
    return std::nullopt;
}

PosPaymentMode reprintPaymentMode(const QJsonObject &invoiceDetails)
{
    const QString mode =
        textOf(invoiceDetails, QStringLiteral("paymentMode")).value_or(QStringLiteral("cash"));
    if (mode == QLatin1String("account"))
        return PosPaymentMode::account;
    if (mode == QLatin1String("cash"))
        return PosPaymentMode::cash;
    return PosPaymentMode::online;
}

SalesReceiptPreviewFields reprintPreviewFields(qint64 invoiceId, const QJsonObject &invoiceDetails,
                                               const QString &businessType)
{
    SalesReceiptPreviewFields fields;
    fields.invoiceId = invoiceId;
    fields.invoiceNumber = textOf(invoiceDetails, QStringLiteral("invoiceNumber")).value_or(QString());
    fields.paymentMode = reprintPaymentMode(invoiceDetails);
    fields.items = receiptLinesFromInvoiceItems(invoiceDetails, businessType);
    fields.subtotal = billedSubtotal(invoiceDetails, fields.items);
    fields.tax = json::lenientDouble(invoiceDetails.value(QStringLiteral("totalTaxAmount")));
    fields.grandTotal = json::lenientDouble(invoiceDetails.value(QStringLiteral("totalAmount")));
    fields.adjustment = invoiceAdjustment(invoiceDetails);
    fields.billDiscount = invoiceBillDiscount(invoiceDetails);
    fields.itemDiscount = invoiceItemDiscount(invoiceDetails);
    fields.businessType = businessType;
    fields.gstType = textOf(invoiceDetails, QStringLiteral("gstType"));
    fields.invoiceMoment = invoiceMoment(invoiceDetails);
    const QJsonValue customerValue = invoiceDetails.value(QStringLiteral("customer"));
    if (customerValue.isObject()) {
        const QJsonObject customer = customerValue.toObject();
        const std::optional<QString> shop = textOf(customer, QStringLiteral("shopName"));
        fields.customerName = shop && !shop->isEmpty() ? shop : textOf(customer, QStringLiteral("name"));
        fields.customerGst = textOf(customer, QStringLiteral("gstNumber"));
        fields.customerAddress = textOf(customer, QStringLiteral("address"));
        // As the server sent it: 1250.5 stays "1250.5".
        fields.outstandingText = textOf(customer, QStringLiteral("outstandingBalance"));
        fields.customerPhone = textOf(customer, QStringLiteral("phone"));
        fields.customerPan = textOf(customer, QStringLiteral("panNumber"));
        fields.customerDl = textOf(customer, QStringLiteral("drugLicenseNumber"));
        fields.customerFssai = textOf(customer, QStringLiteral("fssaiNumber"));
    }
    return fields;
}

} // namespace tessaro
