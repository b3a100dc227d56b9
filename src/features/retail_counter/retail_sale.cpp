#include "features/retail_counter/retail_sale.h"

#include <cmath>

#include "base/app_error.h"
#include "base/json_text_writer.h"
#include "base/money_rounding.h"
#include "features/retail_counter/retail_bill.h"

namespace tessaro {

namespace {

void writeIdOrNull(JsonTextWriter &writer, const std::optional<qint64> &id)
{
    if (id)
        writer.value(double(*id));
    else
        writer.null();
}

// Whole strips and loose tablets of what the line bills, so "1.5" strips of ten print
// as 1 Str + 5 Tab, never as a rounded strip count.
struct BilledQuantity
{
    ExactAmount strips;
    ExactAmount tabs;
};

BilledQuantity billedQuantity(const PosCartLine &line)
{
    const ExactAmount pack(line.medicine.packSize());
    const ExactAmount tablets = line.stockQuantity();
    BilledQuantity billed;
    billed.strips = (tablets / pack).floor();
    billed.tabs = tablets - billed.strips * pack;
    return billed;
}

QString quantityLabel(const BilledQuantity &billed)
{
    if (billed.strips > 0 && billed.tabs > 0)
        return billed.strips.decimalText(3) + QStringLiteral(" Str + ") + billed.tabs.decimalText(3)
               + QStringLiteral(" Tab");
    if (billed.strips > 0)
        return billed.strips.decimalText(3) + QStringLiteral(" Str");
    return billed.tabs.decimalText(3) + QStringLiteral(" Tab");
}

} // namespace

QList<PosCartLine> validPosBillLines(const QList<PosCartLine> &lines)
{
    QList<PosCartLine> valid;
    for (const PosCartLine &line : lines) {
        if (line.stockQuantity() > 0 && line.stripPrice() > 0)
            valid.append(line);
    }
    return valid;
}

RetailCheckoutAmounts retailCheckoutAmounts(const QList<PosCartLine> &lines)
{
    // The footer's own sums: what the checkout asks for is what the counter shows.
    const PosTotals totals = posTotals(lines);
    RetailCheckoutAmounts amounts;
    amounts.tax = totals.tax;
    amounts.grandTotal = totals.total;
    for (const PosCartLine &line : validPosBillLines(lines))
        amounts.subtotal += line.baseTotal();
    return amounts;
}

double RetailCheckoutAmounts::shownSubtotal() const
{
    return roundToPaisa(subtotal).toDouble();
}

double RetailCheckoutAmounts::shownTax() const
{
    return roundToPaisa(tax).toDouble();
}

double RetailCheckoutAmounts::shownGrandTotal() const
{
    return roundToPaisa(grandTotal).toDouble();
}

QList<PosReceiptLine> posReceiptLines(const QList<PosCartLine> &lines)
{
    QList<PosReceiptLine> receipt;
    receipt.reserve(lines.size());
    for (const PosCartLine &line : lines) {
        const MedicineItem &medicine = line.medicine;
        PosReceiptLine printed;
        printed.name = medicine.medicineName;
        const BilledQuantity billed = billedQuantity(line);
        printed.qtyLabel = quantityLabel(billed);
        // The price of one tablet with the quantity in tablets, as the sale is posted and
        // as the server's invoice reads back: quantity times rate is the line's amount on
        // every document, whichever of the two it is printed from.
        printed.rate = line.tabletPrice();
        // The line's own figures, unrounded like the totals they add up to: the document
        // rounds each where it prints it, as the counter's grid does.
        const PosCartLine::Amounts amounts = line.amounts();
        printed.gstAmount = amounts.tax;
        printed.lineTotal = amounts.total;
        printed.discountAmount = amounts.discount;
        printed.qty = line.stockQuantity();
        printed.mrp =
            ExactAmount::fromNumber(medicine.mrp && *medicine.mrp > 0 ? *medicine.mrp : medicine.packPrice());
        printed.companyName = medicine.companyName;
        printed.batchNumber = medicine.batchNumber;
        printed.expiryDate = medicine.expiryDate;
        printed.discountPercent = line.discountPercent();
        printed.gstRate = ExactAmount::fromNumber(line.gstPercent);
        receipt.append(printed);
    }
    return receipt;
}

QByteArray retailSaleJson(const RetailSaleParties &parties, PosPaymentMode mode,
                          const QList<PosCartLine> &lines)
{
    using namespace Qt::Literals::StringLiterals;
    // Every key in QJsonObject's order (sorted), as Qt writes the body as an object.
    JsonTextWriter writer(128 + 176 * lines.size());
    writer.beginObject();
    writer.key("branchId"_L1);
    writer.value(double(parties.branchId.value_or(1)));
    writer.key("customerId"_L1);
    writer.value(double(parties.patientId.value_or(1)));
    writer.key("doctorId"_L1);
    writeIdOrNull(writer, parties.doctorId);
    writer.key("gstType"_L1);
    writer.value("intra"_L1);
    writer.key("items"_L1);
    writer.beginArray();
    for (const PosCartLine &line : lines) {
        // Each figure written from its exact value: the quantity and discount as the
        // decimals they are, the price of one tablet (a strip's price over its pack, which
        // no decimal may write) as the nearest double, whose shortest text times the
        // pack comes back to the strip's price.
        // A price no JSON number carries would read as no price at all: the bill is
        // refused rather than sold for nothing.
        if (!std::isfinite(line.medicine.packPrice()))
            throw AppError(QStringLiteral("The bill holds a number that JSON cannot carry."));
        const double discount = line.discountPercent().toDouble();
        writer.beginObject();
        writer.key("batchId"_L1);
        writeIdOrNull(writer, line.medicine.batchId);
        writer.key("discountPercent"_L1);
        writer.value(discount);
        writer.key("discountType"_L1);
        writer.value("PERCENT"_L1);
        writer.key("discountValue"_L1);
        writer.value(discount);
        writer.key("gstRate"_L1);
        writer.value(line.gstPercent);
        writer.key("medicineId"_L1);
        writer.value(double(line.medicine.id));
        writer.key("quantity"_L1);
        writer.value(line.stockQuantity().toDouble());
        writer.key("unitPrice"_L1);
        writer.value(line.tabletPrice().toDouble());
        writer.endObject();
    }
    writer.endArray();
    writer.key("paymentMode"_L1);
    writer.value(posPaymentModeName(mode));
    writer.endObject();
    if (!writer.allFinite())
        throw AppError(QStringLiteral("The bill holds a number that JSON cannot carry."));
    return writer.take();
}

} // namespace tessaro
