#include "features/sales_documents/receipt_line_mapping.h"

#include <cmath>

#include <QJsonArray>

#include "base/app_error.h"
#include "base/exact_amount.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/money_rounding.h"
#include "features/sales_documents/sales_document_format.h"

namespace tessaro::sales_documents {

namespace {

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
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
    const std::optional<ExactAmount> number = json::lenientExact(value);
    // Beyond 2^53 a JSON number holds no exact count; such a value is no units per pack.
    if (!number || !number->isWhole() || number->abs() > ExactAmount(qint64(9'000'000'000'000'000)))
        return std::nullopt;
    return number->roundedWhole();
}

// The MRP of a source: its own "mrp" when present (the fallback when that is not a
// number), none when it has no "mrp" at all.
std::optional<ExactAmount> mrpOf(const QJsonObject &source, const ExactAmount &fallback)
{
    const QJsonValue value = source.value(QStringLiteral("mrp"));
    if (isAbsent(value))
        return std::nullopt;
    return json::lenientExact(value, fallback);
}

QString retailQuantityLabel(const ExactAmount &quantity, const ExactAmount &perPack)
{
    // The loose tablets keep their fraction, so 12.5 tablets of 10 print as billed.
    const ExactAmount strips = (quantity / perPack).floor();
    const QString tablets = exactQuantityText(quantity - strips * perPack);
    if (strips.sign() <= 0)
        return tablets + QStringLiteral(" Tab");
    if (tablets == QLatin1String("0"))
        return strips.decimalText() + QStringLiteral(" Str");
    return strips.decimalText() + QStringLiteral(" Str + ") + tablets + QStringLiteral(" Tab");
}

// The price of one unit as billed. A tablet's price is the strip's over its pack, which
// the counter sends as the double nearest to that quotient (180.85 / 15 went as
// 12.056666666666667) and the server gives back as sent; read as its decimal, 1.5 strips
// of 972.83 come to 1459.2449999..., a paisa short of the 1459.245 the counter billed,
// so a number is read back as the quotient it stands for.
ExactAmount unitPriceOf(const QJsonObject &item)
{
    const QJsonValue price = item.value(QStringLiteral("unitPrice"));
    if (price.isDouble() && std::isfinite(price.toDouble()))
        return ExactAmount::fromSentQuotient(price.toDouble());
    return json::lenientExact(price, 0);
}

// The figures an item was billed with, exact; each is rounded once where it prints.
struct BilledFigures
{
    ExactAmount amount;
    ExactAmount discount;
    ExactAmount taxable;
    ExactAmount gst;
    ExactAmount lineTotal;
};

// The server's own figures where it gives them ("discountAmount", "taxableAmount",
// "taxAmount", "lineTotal"), each as given: a server that rounds each figure once from
// its exact values gives a taxable amount and a tax that may miss its line total by a
// paisa, and the line prints them all the same. A figure it leaves out is what its given
// ones make of it (the taxable amount the line total less the tax; the tax what the line
// total holds over the taxable amount as printed), else it is worked exactly from the
// quantity, the unit price and the percents. The amount before discount is never
// given: the quantity times the unit price.
BilledFigures billedFigures(const QJsonObject &item)
{
    const auto exact = [&item](const char *key) {
        return json::lenientExact(item.value(QLatin1String(key)));
    };
    const std::optional<ExactAmount> discount = exact("discountAmount");
    const std::optional<ExactAmount> taxable = exact("taxableAmount");
    const std::optional<ExactAmount> tax = exact("taxAmount");
    const std::optional<ExactAmount> lineTotal = exact("lineTotal");
    const ExactAmount amount = exact("quantity").value_or(0) * unitPriceOf(item);
    const ExactAmount discounted = discount.value_or(amount * exact("discountPercent").value_or(0) / 100);
    const ExactAmount taxed = taxable ? *taxable : lineTotal && tax ? *lineTotal - *tax : amount - discounted;
    const ExactAmount taxOnTaxed = tax.value_or(taxed * exact("gstRate").value_or(0) / 100);

    BilledFigures figures;
    figures.amount = amount;
    figures.discount = discounted;
    figures.taxable = taxed;
    // The tax a line total holds over the taxable amount as it prints, so that the two
    // printed add up to the printed line total.
    figures.gst = !tax && lineTotal ? *lineTotal - roundToPaisa(taxed) : taxOnTaxed;
    figures.lineTotal = lineTotal.value_or(taxed + taxOnTaxed);
    return figures;
}

// An item the counter sends for free strips: a quantity at no price that bills nothing.
bool isFreeItem(const QJsonObject &item)
{
    return json::lenientExact(item.value(QStringLiteral("unitPrice")), 0).isZero()
           && json::lenientExact(item.value(QStringLiteral("quantity")), 0).sign() > 0
           && json::lenientExact(item.value(QStringLiteral("lineTotal")), 0).isZero();
}

// Which stock an item moves: its medicine and its batch. Empty when the item names no
// medicine, so that no free strips are joined to a line by guesswork.
QString stockKey(const QJsonObject &item)
{
    const QJsonObject medicine = objectOrEmpty(item, QStringLiteral("medicine"));
    const QJsonObject batch = objectOrEmpty(item, QStringLiteral("batch"));
    const auto firstText = [](const QJsonValue &value, const QJsonValue &otherValue) {
        return json::scalarText(value).value_or(json::scalarText(otherValue).value_or(QString()));
    };
    const QString medicineId =
        firstText(item.value(QStringLiteral("medicineId")), medicine.value(QStringLiteral("id")));
    const QString who = !medicineId.isEmpty()
                            ? medicineId
                            : text(medicine, QStringLiteral("medicineName"), QStringLiteral("medicine_name"))
                                  .value_or(QString());
    if (who.isEmpty())
        return {};
    const QString batchId =
        firstText(item.value(QStringLiteral("batchId")), batch.value(QStringLiteral("id")));
    const QString batchNumber =
        text(batch, QStringLiteral("batchNumber"), QStringLiteral("batch_number")).value_or(QString());
    return who + QLatin1Char('\n') + batchId + QLatin1Char('\n') + batchNumber;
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

PosReceiptLine countedInvoiceItem(const QJsonObject &item, bool wholesale, ShortPackRule shortPacks,
                                  const ExactAmount &freeUnits)
{
    const QJsonObject medicine = objectOrEmpty(item, QStringLiteral("medicine"));
    const QJsonObject batch = objectOrEmpty(item, QStringLiteral("batch"));
    const ExactAmount quantity = json::lenientExact(item.value(QStringLiteral("quantity")), 0);

    const QJsonValue unitsValue = medicine.value(QStringLiteral("unitsPerPack"));
    const qint64 unitsPerPack = unitsPerPackOf(unitsValue).value_or(10);
    if (unitsPerPack < 1 && !wholesale && shortPacks == ShortPackRule::refuse)
        throw TypeError(QStringLiteral("The item's medicine has no units per pack to count strips with"));
    // A pack of fewer than one unit cannot be counted; one unit per pack keeps every
    // figure finite instead of dividing by zero.
    const ExactAmount perPack(std::max<qint64>(unitsPerPack, 1));

    PosReceiptLine line;
    line.discountPercent = json::lenientExact(item.value(QStringLiteral("discountPercent")), 0);
    line.gstRate = json::lenientExact(item.value(QStringLiteral("gstRate")), 0);
    const BilledFigures figures = billedFigures(item);
    line.amount = figures.amount;
    line.discountAmount = figures.discount;
    line.taxableAmount = figures.taxable;
    line.gstAmount = figures.gst;
    line.lineTotal = figures.lineTotal;
    // The quantities are the billed ones, never worked back from the amounts: an
    // amount rounded to the paisa holds no exact count of strips.
    const ExactAmount unitPrice = unitPriceOf(item);
    if (wholesale) {
        line.qty = quantity / perPack;
        line.qtyLabel = exactQuantityText(line.qty);
        line.rate = unitPrice * perPack;
        line.freeQty = max(ExactAmount(), freeUnits) / perPack;
    } else {
        line.qtyLabel = retailQuantityLabel(quantity, perPack);
        line.rate = unitPrice;
        line.qty = quantity;
        line.tabletsPerStrip = perPack;
        line.freeQty = json::lenientExact(item.value(QStringLiteral("freeQty")), 0);
    }

    line.mrp = mrpOf(batch, line.rate).value_or(mrpOf(medicine, line.rate).value_or(line.rate));
    const std::optional<QString> unitsText = json::scalarText(unitsValue);
    line.packSize = text(medicine, QStringLiteral("packSize"), QStringLiteral("pack_size"))
                        .value_or(QStringLiteral("1×") + unitsText.value_or(QStringLiteral("10")));
    return line;
}

QList<SoldItem> soldItems(const QList<QJsonObject> &items, bool wholesale)
{
    QList<SoldItem> sold;
    QList<qsizetype> freeItems;
    for (const QJsonObject &item : items) {
        if (wholesale && isFreeItem(item))
            freeItems.append(sold.size());
        sold.append(SoldItem{item, {}});
    }
    // Each free item goes to the nearest priced item of its medicine and batch, the one
    // before it first (the counter sends the free strips right after their line).
    QList<bool> joined(sold.size(), false);
    for (const qsizetype at : freeItems) {
        const QString key = stockKey(sold.at(at).item);
        std::optional<qsizetype> partner;
        for (qsizetype i = at - 1; i >= 0 && !partner && !key.isEmpty(); --i) {
            if (!freeItems.contains(i) && stockKey(sold.at(i).item) == key)
                partner = i;
        }
        for (qsizetype i = at + 1; i < sold.size() && !partner && !key.isEmpty(); ++i) {
            if (!freeItems.contains(i) && stockKey(sold.at(i).item) == key)
                partner = i;
        }
        const ExactAmount units = json::lenientExact(sold.at(at).item.value(QStringLiteral("quantity")), 0);
        if (partner) {
            sold[*partner].freeUnits += units;
            joined[at] = true;
        } else {
            // Strips given with no line sold beside them: a line of its own that sells
            // none and gives them all.
            sold[at].item.insert(QStringLiteral("quantity"), 0);
            sold[at].freeUnits = units;
        }
    }
    QList<SoldItem> lines;
    for (qsizetype i = 0; i < sold.size(); ++i) {
        if (!joined.at(i))
            lines.append(sold.at(i));
    }
    return lines;
}

PosReceiptLine receiptLineFromInvoiceItem(const QJsonObject &item, bool wholesale,
                                          const ExactAmount &freeUnits)
{
    PosReceiptLine line = countedInvoiceItem(item, wholesale, ShortPackRule::refuse, freeUnits);
    const QJsonObject medicine = objectOrEmpty(item, QStringLiteral("medicine"));
    const QJsonObject batch = objectOrEmpty(item, QStringLiteral("batch"));

    line.name =
        text(medicine, QStringLiteral("medicineName"), QStringLiteral("medicine_name")).value_or(QString());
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
    for (const SoldItem &sold : soldItems(invoiceItems(details), wholesale))
        lines.append(receiptLineFromInvoiceItem(sold.item, wholesale, sold.freeUnits));
    return lines;
}

} // namespace tessaro::sales_documents
