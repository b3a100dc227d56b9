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

// A units per pack: a whole JSON number, or text that is a whole number as written
// ("12", not "12.0" or "10.5"); anything else counts as missing. Qt cannot tell 12.0
// from 12 in a reply, so the number 12.0 is 12.
std::optional<qint64> unitsPerPackOf(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const qint64 units = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(units) : std::nullopt;
    }
    const std::optional<double> number = json::lenientNumber(value);
    // Beyond 2^53 a double holds no exact count; such a value is no units per pack.
    if (!number || std::trunc(*number) != *number || std::abs(*number) > 9.0e15)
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

QString retailQuantityLabel(double quantity, double perPack)
{
    // Counted in doubles: a quantity beyond the range of an integer still prints. The
    // loose tablets keep their fraction, so 12.5 tablets of 10 print as billed.
    const double strips = std::floor(quantity / perPack);
    double remainder = std::fmod(quantity, perPack);
    if (remainder < 0)
        remainder += perPack;
    const QString tablets = exactQuantityText(remainder);
    if (strips <= 0)
        return tablets + QStringLiteral(" Tab");
    if (tablets == QLatin1String("0"))
        return noDecimals(strips) + QStringLiteral(" Str");
    return noDecimals(strips) + QStringLiteral(" Str + ") + tablets + QStringLiteral(" Tab");
}

} // namespace

bool isWholesaleInvoice(const QJsonObject &details, const QString &businessType)
{
    return details.value(QStringLiteral("invoiceType")).toString() == QStringLiteral("b2b_tax")
           || businessType == QStringLiteral("distributor");
}

QList<QJsonObject> invoiceItems(const QJsonObject &details)
{
    QList<QJsonObject> items;
    for (const QJsonValue &item :
         json::optionalArray(details, QStringLiteral("items")).value_or(QJsonArray()))
        items.append(json::requireObject(item, QStringLiteral("invoice item")));
    return items;
}

double taxableValue(double lineTotal, double gstRate)
{
    const double taxFactor = 1.0 + gstRate / 100.0;
    return taxFactor > 0 ? lineTotal / taxFactor : lineTotal;
}

PosReceiptLine countedInvoiceItem(const QJsonObject &item, bool wholesale, ShortPackRule shortPacks)
{
    const QJsonObject medicine = objectOrEmpty(item, QStringLiteral("medicine"));
    const QJsonObject batch = objectOrEmpty(item, QStringLiteral("batch"));
    const double quantity = json::lenientDouble(item.value(QStringLiteral("quantity")));
    const double unitPrice = json::lenientDouble(item.value(QStringLiteral("unitPrice")));
    const double gstRate = json::lenientDouble(item.value(QStringLiteral("gstRate")));
    const double discountPercent = json::lenientDouble(item.value(QStringLiteral("discountPercent")));
    const double lineTotal = json::lenientDouble(item.value(QStringLiteral("lineTotal")));

    const QJsonValue unitsValue = medicine.value(QStringLiteral("unitsPerPack"));
    const qint64 unitsPerPack = unitsPerPackOf(unitsValue).value_or(10);
    if (unitsPerPack < 1 && !wholesale && shortPacks == ShortPackRule::refuse)
        throw TypeError(QStringLiteral("The item's medicine has no units per pack to count strips with"));
    // A pack of fewer than one unit cannot be counted; one unit per pack keeps every
    // figure finite instead of dividing by zero.
    const double perPack = double(std::max<qint64>(unitsPerPack, 1));

    PosReceiptLine line;
    line.lineTotal = lineTotal;
    line.discountPercent = discountPercent;
    line.gstRate = gstRate;
    if (wholesale) {
        const double packPrice = unitPrice * perPack;
        const double netPackPrice = (1.0 - discountPercent / 100.0) * packPrice;
        const double packs = quantity / perPack;
        // A free line (zero price) or a fully discounted one has no amount to divide
        // by: all its packs are the ones sold. So too when a price too small to count
        // with would make the packs run off to infinity.
        double paid =
            netPackPrice > 0 ? round3(taxableValue(lineTotal, gstRate) / netPackPrice) : round3(packs);
        if (!std::isfinite(paid))
            paid = round3(packs);
        line.qtyLabel = exactQuantityText(paid);
        line.rate = packPrice;
        line.qty = paid;
        line.freeQty = std::max(0.0, round3(packs - paid));
    } else {
        line.qtyLabel = retailQuantityLabel(quantity, perPack);
        line.rate = unitPrice;
        line.qty = quantity;
        line.freeQty = json::lenientDouble(item.value(QStringLiteral("freeQty")));
    }

    line.mrp = mrpOf(batch, line.rate).value_or(mrpOf(medicine, line.rate).value_or(line.rate));
    const std::optional<QString> unitsText = json::scalarText(unitsValue);
    line.packSize = text(medicine, QStringLiteral("packSize"), QStringLiteral("pack_size"))
                        .value_or(QStringLiteral("1×") + unitsText.value_or(QStringLiteral("10")));
    return line;
}

PosReceiptLine receiptLineFromInvoiceItem(const QJsonObject &item, bool wholesale)
{
    PosReceiptLine line = countedInvoiceItem(item, wholesale, ShortPackRule::refuse);
    const QJsonObject medicine = objectOrEmpty(item, QStringLiteral("medicine"));
    const QJsonObject batch = objectOrEmpty(item, QStringLiteral("batch"));
    const double quantity = json::lenientDouble(item.value(QStringLiteral("quantity")));
    const double unitPrice = json::lenientDouble(item.value(QStringLiteral("unitPrice")));
    const double discountAmount = json::lenientDouble(item.value(QStringLiteral("discountAmount")));

    line.name =
        text(medicine, QStringLiteral("medicineName"), QStringLiteral("medicine_name")).value_or(QString());
    // On a wholesale line this includes the tax on the free units.
    line.gstAmount = (quantity * unitPrice - discountAmount) * line.gstRate / 100.0;
    if (!isAbsent(medicine.value(QStringLiteral("id"))))
        line.hsnCode = text(medicine, QStringLiteral("hsnCode"), QStringLiteral("hsn_code"))
                           .value_or(QStringLiteral("300490"));
    line.companyName = text(medicine, QStringLiteral("companyName"), QStringLiteral("company_name"));
    line.batchNumber = text(batch, QStringLiteral("batchNumber"), QStringLiteral("batch_number"));
    line.expiryDate = text(batch, QStringLiteral("expiryDate"), QStringLiteral("expiry_date"));
    return line;
}

QList<PosReceiptLine> receiptLinesFromInvoiceDetails(const QJsonObject &details, bool wholesale)
{
    QList<PosReceiptLine> lines;
    for (const QJsonObject &item : invoiceItems(details))
        lines.append(receiptLineFromInvoiceItem(item, wholesale));
    return lines;
}

} // namespace tessaro::sales_documents
