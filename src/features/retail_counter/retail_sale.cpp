#include "features/retail_counter/retail_sale.h"

#include <cmath>

#include "base/app_error.h"
#include "base/json_text_writer.h"
#include "base/money_rounding.h"
#include "features/billing/sale_item_text.h"
#include "features/retail_counter/retail_bill.h"

namespace tessaro {

namespace {

void writeIdOrNull(JsonTextWriter &writer, const std::optional<qint64> &id)
{
    if (id)
        writer.whole(*id);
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

ExactAmount RetailCheckoutAmounts::shownSubtotal() const
{
    return roundToPaisa(subtotal);
}

ExactAmount RetailCheckoutAmounts::shownTax() const
{
    return roundToPaisa(tax);
}

ExactAmount RetailCheckoutAmounts::shownGrandTotal() const
{
    return roundToPaisa(grandTotal);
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
        printed.tabletsPerStrip = ExactAmount(medicine.packSize());
        // The line's own figures, unrounded like the totals they add up to: the document
        // rounds each where it prints it, as the counter's grid does.
        const PosCartLine::Amounts amounts = line.amounts();
        printed.gstAmount = amounts.tax;
        printed.lineTotal = amounts.total;
        printed.discountAmount = amounts.discount;
        printed.qty = line.stockQuantity();
        printed.mrp = medicine.mrp && medicine.mrp->sign() > 0 ? *medicine.mrp : medicine.packPrice();
        printed.companyName = medicine.companyName;
        printed.batchNumber = medicine.batchNumber;
        printed.expiryDate = medicine.expiryDate;
        printed.discountPercent = line.discountPercent();
        printed.gstRate = line.gstPercent;
        receipt.append(printed);
    }
    return receipt;
}

QByteArray retailSaleJson(const RetailSaleParties &parties, PosPaymentMode mode,
                          const QList<PosCartLine> &lines)
{
    // Every key in QJsonObject's order (sorted), as Qt writes the body as an object.
    JsonTextWriter writer(128 + 176 * lines.size());
    writer.beginObject();
    writer.key("branchId");
    writer.whole(parties.branchId.value_or(1));
    writer.key("customerId");
    writer.whole(parties.patientId.value_or(1));
    writer.key("doctorId");
    writeIdOrNull(writer, parties.doctorId);
    writer.key("gstType");
    writer.value("intra");
    writer.key("items");
    writer.beginArray();
    for (const PosCartLine &line : lines) {
        // Each figure written from its exact value: the quantity and discount as the
        // decimals they are, the price of one tablet (a strip's price over its pack,
        // which no decimal may write) as the quotient it is, to seventeen significant
        // digits (JsonTextWriter::figure()): quantity times it is the line's amount, as
        // the server works it out, far inside half a paisa.
        writer.beginObject();
        writer.key("batchId");
        writeIdOrNull(writer, line.medicine.batchId);
        writeSaleItemFigures(writer, {line.discountPercent(), line.gstPercent, line.medicine.id,
                                      line.stockQuantity(), line.tabletPrice()});
    }
    writer.endArray();
    writer.key("paymentMode");
    writer.value(posPaymentModeName(mode));
    writer.endObject();
    return writer.take();
}

} // namespace tessaro
