#include "features/sales_documents/receipt_line_mapping.h"

#include <cmath>

#include <QJsonArray>

#include "features/sales_documents/sales_document_format.h"
#include "shared/utils/app_error.h"
#include "shared/utils/json_read.h"

namespace tessaro::sales_documents {

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Halves away from zero, to three decimals.
double round3(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

QJsonObject objectOrEmpty(const QJsonObject &item, const QString &key)
{
    return json::optionalObject(item, key).value_or(QJsonObject());
}

std::optional<QString> text(const QJsonObject &object, const QString &key, const QString &otherKey)
{
    return json::firstPresent(object, key, otherKey, json::optionalString);
}

// A whole number read leniently; a fraction or anything unreadable counts as missing.
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    const std::optional<double> number = json::lenientNumber(value);
    if (!number || std::trunc(*number) != *number)
        return std::nullopt;
    return qint64(*number);
}

// The MRP of a source: its own "mrp" when present (the fallback when that is not a
// number), none when it has no "mrp" at all.
std::optional<double> mrpOf(const QJsonObject &source, double fallback)
{
    const QJsonValue value = source.value(QStringLiteral("mrp"));
    if (isAbsent(value))
        return std::nullopt;
    return json::lenientDouble(value, fallback);
}

QString retailQuantityLabel(double quantity, qint64 unitsPerPack)
{
    const double perPack = double(unitsPerPack);
    const qint64 strips = qint64(std::floor(quantity / perPack));
    double remainder = std::fmod(quantity, perPack);
    if (remainder < 0)
        remainder += std::abs(perPack);
    const qint64 tablets = qint64(remainder);
    if (strips <= 0)
        return QStringLiteral("%1 Tab").arg(tablets);
    if (tablets <= 0)
        return QStringLiteral("%1 Str").arg(strips);
    return QStringLiteral("%1 Str + %2 Tab").arg(strips).arg(tablets);
}

} // namespace

bool isWholesaleInvoice(const QJsonObject &details, const QString &businessType)
{
    return details.value(QStringLiteral("invoiceType")).toString() == QStringLiteral("b2b_tax")
           || businessType == QStringLiteral("distributor");
}

PosReceiptLine receiptLineFromInvoiceItem(const QJsonObject &item, bool wholesale)
{
    const QJsonObject medicine = objectOrEmpty(item, QStringLiteral("medicine"));
    const QJsonObject batch = objectOrEmpty(item, QStringLiteral("batch"));
    const double quantity = json::lenientDouble(item.value(QStringLiteral("quantity")));
    const double unitPrice = json::lenientDouble(item.value(QStringLiteral("unitPrice")));
    const double gstRate = json::lenientDouble(item.value(QStringLiteral("gstRate")));
    const double discountPercent = json::lenientDouble(item.value(QStringLiteral("discountPercent")));
    const double discountAmount = json::lenientDouble(item.value(QStringLiteral("discountAmount")));
    const double lineTotal = json::lenientDouble(item.value(QStringLiteral("lineTotal")));
    const double freeQty = json::lenientDouble(item.value(QStringLiteral("freeQty")));

    const QJsonValue unitsValue = medicine.value(QStringLiteral("unitsPerPack"));
    const qint64 unitsPerPack = wholeNumber(unitsValue).value_or(10);

    PosReceiptLine line;
    line.name =
        text(medicine, QStringLiteral("medicineName"), QStringLiteral("medicine_name")).value_or(QString());
    line.gstAmount = (quantity * unitPrice - discountAmount) * gstRate / 100.0;
    line.lineTotal = lineTotal;
    line.discountPercent = discountPercent;
    line.gstRate = gstRate;

    if (wholesale) {
        // A pack of fewer than one unit cannot be counted; one unit per pack keeps the
        // strips finite instead of dividing by zero.
        const double perPack = double(std::max<qint64>(unitsPerPack, 1));
        const double stripPrice = unitPrice * perPack;
        const double netShare = 1.0 - discountPercent / 100.0;
        const double packs = quantity / perPack;
        // A free line (zero price) or a fully discounted one has no amount to divide
        // by: all its packs are the ones sold.
        const double paid = stripPrice > 0 && netShare != 0
                                ? round3(lineTotal / (1.0 + gstRate / 100.0) / (netShare * stripPrice))
                                : round3(packs);
        line.qtyLabel = noDecimals(paid);
        line.rate = stripPrice;
        line.qty = paid;
        line.freeQty = std::max(0.0, round3(packs - paid));
    } else {
        if (unitsPerPack == 0)
            throw TypeError(QStringLiteral("The item's medicine has no units per pack to count strips with"));
        line.qtyLabel = retailQuantityLabel(quantity, unitsPerPack);
        line.rate = unitPrice;
        line.qty = quantity;
        line.freeQty = freeQty;
    }

    line.mrp = mrpOf(batch, line.rate).value_or(mrpOf(medicine, line.rate).value_or(line.rate));
    if (!isAbsent(medicine.value(QStringLiteral("id"))))
        line.hsnCode = text(medicine, QStringLiteral("hsnCode"), QStringLiteral("hsn_code"))
                           .value_or(QStringLiteral("300490"));
    const std::optional<QString> unitsText = json::scalarText(unitsValue);
    line.packSize = text(medicine, QStringLiteral("packSize"), QStringLiteral("pack_size"))
                        .value_or(QStringLiteral("1×") + unitsText.value_or(QStringLiteral("10")));
    line.companyName = text(medicine, QStringLiteral("companyName"), QStringLiteral("company_name"));
    line.batchNumber = text(batch, QStringLiteral("batchNumber"), QStringLiteral("batch_number"));
    line.expiryDate = text(batch, QStringLiteral("expiryDate"), QStringLiteral("expiry_date"));
    return line;
}

QList<PosReceiptLine> receiptLinesFromInvoiceDetails(const QJsonObject &details, bool wholesale)
{
    QList<PosReceiptLine> lines;
    const QJsonArray items = json::optionalArray(details, QStringLiteral("items")).value_or(QJsonArray());
    for (const QJsonValue &item : items)
        lines.append(
            receiptLineFromInvoiceItem(json::requireObject(item, QStringLiteral("invoice item")), wholesale));
    return lines;
}

} // namespace tessaro::sales_documents
