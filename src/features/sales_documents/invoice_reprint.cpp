/*
 * Reads the details of a saved invoice into the fields the sales print preview takes. Each small
 * reader pulls one billed figure, the moment or the payment mode from the JSON, with its own
 * fallback. reprintPreviewFields() calls them all, reading the lines first because
 * billedSubtotal() falls back to them.
 */
#include "features/sales_documents/invoice_reprint.h"

#include "base/iso_date_time.h"
#include "base/json_exact.h"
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

ExactAmount linesSubtotal(const QList<PosReceiptLine> &lines)
{
    ExactAmount subtotal;
    for (const PosReceiptLine &line : lines)
        subtotal += line.qty * line.rate;
    return subtotal;
}

ExactAmount billedSubtotal(const QJsonObject &invoiceDetails, const QList<PosReceiptLine> &lines)
{
    // Only an absent or unreadable "subtotalAmount" falls back to summing the lines, so the lines
    // must already be read.
    return json::lenientExact(invoiceDetails.value(QStringLiteral("subtotalAmount")))
        .value_or(linesSubtotal(lines));
}

std::optional<ExactAmount> invoiceAdjustment(const QJsonObject &invoiceDetails)
{
    // The camel-case key is tried before the snake-case one.
    return json::firstPresent(
        invoiceDetails, QStringLiteral("adjustmentAmount"), QStringLiteral("adjustment_amount"),
        [](const QJsonObject &object, const QString &key) { return json::lenientExact(object.value(key)); });
}

std::optional<ExactAmount> invoiceBillDiscount(const QJsonObject &invoiceDetails)
{
    return json::lenientExact(invoiceDetails.value(QStringLiteral("discountAmount")));
}

std::optional<ExactAmount> invoiceItemDiscount(const QJsonObject &invoiceDetails)
{
    const std::optional<ExactAmount> total =
        json::lenientExact(invoiceDetails.value(QStringLiteral("totalDiscount")));
    // A total of 0 or below counts as none. Otherwise, a "totalDiscount" of 150 with a
    // "discountAmount" of 50 gives 100, and with no "discountAmount" gives 150.
    if (!total || total->sign() <= 0)
        return std::nullopt;
    return *total - invoiceBillDiscount(invoiceDetails).value_or(0);
}

std::optional<QDateTime> invoiceMoment(const QJsonObject &invoiceDetails)
{
    // Text that does not parse as a moment moves on to "createdAt" rather than failing.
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
    // The comparisons are exact, so "Cash" or "ACCOUNT" read as online.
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
    // A missing invoice number leaves the field an empty string.
    fields.invoiceNumber = textOf(invoiceDetails, QStringLiteral("invoiceNumber")).value_or(QString());
    fields.paymentMode = reprintPaymentMode(invoiceDetails);
    // Read before the subtotal, which falls back to these lines; it throws when the items cannot
    // be read.
    fields.items = receiptLinesFromInvoiceItems(invoiceDetails, businessType);
    fields.subtotal = billedSubtotal(invoiceDetails, fields.items);
    // Tax and grand total fall back to 0 when the server gives none.
    fields.tax = json::lenientExact(invoiceDetails.value(QStringLiteral("totalTaxAmount")), 0);
    fields.grandTotal = json::lenientExact(invoiceDetails.value(QStringLiteral("totalAmount")), 0);
    // These three stay none when the server gives nothing, which keeps a missing figure apart from
    // one billed at 0.
    fields.adjustment = invoiceAdjustment(invoiceDetails);
    fields.billDiscount = invoiceBillDiscount(invoiceDetails);
    fields.itemDiscount = invoiceItemDiscount(invoiceDetails);
    fields.businessType = businessType;
    fields.gstType = textOf(invoiceDetails, QStringLiteral("gstType"));
    fields.invoiceMoment = invoiceMoment(invoiceDetails);
    const QJsonValue customerValue = invoiceDetails.value(QStringLiteral("customer"));
    // A customer that is missing, null or not an object leaves every customer field unset.
    if (customerValue.isObject()) {
        const QJsonObject customer = customerValue.toObject();
        const std::optional<QString> shop = textOf(customer, QStringLiteral("shopName"));
        // A "shopName" that is "" or missing gives way to the customer's "name".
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
