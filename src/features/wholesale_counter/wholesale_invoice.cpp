#include "features/wholesale_counter/wholesale_invoice.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "base/app_error.h"
#include "base/json_text_writer.h"

#include "base/money_rounding.h"
#include "features/billing/sale_item_text.h"
#include "features/wholesale_counter/wholesale_totals.h"

namespace tessaro {

namespace {

const QString overrideQuestion =
    QStringLiteral("\n\nDo you want to request an Admin Override and approve this invoice?");

void writeInvoiceItem(JsonTextWriter &writer, const B2BLineForm &line, const ExactAmount &strips,
                      const ExactAmount &stripRate, const ExactAmount &discountPercent)
{
    using namespace Qt::Literals::StringLiterals;
    const ExactAmount units(line.unitsPerPack());
    // Keys in QJsonObject's order (sorted), as the body has always been written. The
    // figures go unrounded, as the server works the line out from them: the quantity and
    // the percent as the decimals they are, the strip rate over its units as the
    // quotient it is, to seventeen significant digits (see JsonTextWriter::figure()).
    writer.beginObject();
    // The server moves the stock of this batch, the one the invoice prints.
    if (line.batch->batchId) {
        writer.key("batchId"_L1);
        writer.whole(*line.batch->batchId);
    }
    writeSaleItemFigures(
        writer, {discountPercent, line.gstPercent, line.medicine->id, strips * units, stripRate / units});
}

// The items one complete line sends: the strips sold, then its free strips (if any) as
// an item at no price and no discount.
void writeInvoiceItems(JsonTextWriter &writer, const B2BLineForm &line)
{
    // The strips sold at their rate, and the free strips as an item of their own at no
    // price: a server that bills quantity times unit price then bills exactly what the
    // counter shows, and still takes sold and free strips out of stock. A free count
    // carried inside the priced quantity would be billed; one carried in a field of its
    // own would be lost on a server that does not know that field.
    writeInvoiceItem(writer, line, line.quantity(), line.rate(), line.discountPercent());
    if (line.freeQty() > 0)
        writeInvoiceItem(writer, line, line.freeQty(), ExactAmount(), ExactAmount());
}

} // namespace

PosPaymentMode wholesalePaymentMode(const QString &choice)
{
    if (choice == QStringLiteral("cash"))
        return PosPaymentMode::cash;
    if (choice == QStringLiteral("upi") || choice == QStringLiteral("bank"))
        return PosPaymentMode::online;
    return PosPaymentMode::account;
}

std::optional<QString> wholesaleReopenedBill(const WholesaleCounterFields &fields)
{
    for (const auto &line : fields.b2bLines) {
        if (line->isValid() && line->reopenedFrom)
            return line->reopenedFrom;
    }
    return std::nullopt;
}

QByteArray wholesaleInvoiceJson(const WholesaleCounterFields &fields, qint64 branchId)
{
    using namespace Qt::Literals::StringLiterals;
    // The bill's figures are typed in rupees and paise and go as typed, to the paisa.
    const WholesaleTotals totals =
        WholesaleTotals::of(fields.b2bLines, fields.b2bDiscountText, fields.b2bAdjustmentText);
    JsonTextWriter writer(256 + 224 * fields.b2bLines.size());
    writer.beginObject();
    writer.key("adjustmentAmount"_L1);
    writer.value(totals.adjustment, 2);
    writer.key("branchId"_L1);
    writer.whole(branchId);
    writer.key("customerId"_L1);
    writer.whole(fields.b2bCustomerId.value_or(0));
    writer.key("discountAmount"_L1);
    writer.value(totals.discount, 2);
    writer.key("gstType"_L1);
    writer.value(fields.b2bGstType);
    writer.key("invoiceType"_L1);
    writer.value("b2b_tax"_L1);
    writer.key("items"_L1);
    writer.beginArray();
    for (const auto &line : fields.b2bLines) {
        if (line->isValid())
            writeInvoiceItems(writer, *line);
    }
    writer.endArray();
    writer.key("paymentMode"_L1);
    writer.value(posPaymentModeName(wholesalePaymentMode(fields.b2bPaymentMode)));
    writer.endObject();
    return writer.take();
}

QJsonObject wholesaleInvoicePayload(const WholesaleCounterFields &fields, qint64 branchId)
{
    return QJsonDocument::fromJson(wholesaleInvoiceJson(fields, branchId)).object();
}

PosReceiptLine wholesaleReceiptLine(const B2BLineForm &line)
{
    PosReceiptLine printed;
    printed.name = line.medicine->medicineName;
    // The line's exact figures, which the document rounds where it prints them.
    printed.qtyLabel = line.quantity().decimalText(3);
    printed.rate = line.rate();
    printed.gstAmount = line.gstAmount();
    printed.lineTotal = line.lineTotal();
    printed.qty = line.quantity();
    printed.mrp = line.medicine->mrp;
    printed.hsnCode = line.medicine->hsnCode;
    printed.companyName = line.medicine->companyName;
    printed.packSize = line.pack;
    printed.batchNumber = line.batch->batchNumber;
    printed.expiryDate = line.expiry;
    printed.freeQty = line.freeQty();
    printed.discountPercent = line.discountPercent();
    printed.gstRate = line.gstPercent;
    return printed;
}

std::optional<QString> wholesaleOutstandingText(const ExactAmount &outstanding, const ExactAmount &creditLimit)
{
    if (outstanding.sign() <= 0 && creditLimit.sign() <= 0)
        return std::nullopt;
    return QStringLiteral("OUTSTANDING: INR ") + amountText(outstanding)
           + QStringLiteral(" | CREDIT LIMIT: INR ") + amountText(creditLimit);
}

SalesReceiptPreviewFields wholesalePreviewFields(const WholesaleCounterFields &fields)
{
    const WholesaleTotals totals =
        WholesaleTotals::of(fields.b2bLines, fields.b2bDiscountText, fields.b2bAdjustmentText);
    SalesReceiptPreviewFields preview;
    preview.paymentMode = wholesalePaymentMode(fields.b2bPaymentMode);
    for (const auto &line : fields.b2bLines) {
        if (line->isValid())
            preview.items.append(wholesaleReceiptLine(*line));
    }
    preview.subtotal = totals.gross;
    preview.tax = totals.gstTotal;
    // The exact total, which the document rounds once as the footer shows it and the
    // server books it.
    preview.grandTotal = totals.totalPayable;
    preview.businessType = QStringLiteral("distributor");
    if (const std::optional<CustomerModel> &buyer = fields.b2bCustomer) {
        preview.customerName =
            buyer->shopName && !buyer->shopName->isEmpty() ? *buyer->shopName : buyer->name;
        preview.customerGst = buyer->gstNumber;
        preview.customerAddress = buyer->address;
        preview.customerPhone = buyer->phone;
        preview.customerPan = buyer->panNumber;
        preview.customerDl = buyer->drugLicenseNumber;
        preview.customerFssai = buyer->fssaiNumber;
        preview.outstandingText = wholesaleOutstandingText(fields.b2bOutstanding, fields.b2bCreditLimit);
    }
    preview.adjustment = totals.adjustment;
    preview.billDiscount = totals.discount;
    preview.gstType = fields.b2bGstType;
    return preview;
}

ExactAmount outstandingAfter(const ExactAmount &outstanding, const ExactAmount &totalPayable)
{
    return outstanding + roundToPaisa(totalPayable);
}

bool exceedsCreditLimit(const ExactAmount &outstanding, const ExactAmount &totalPayable,
                        const ExactAmount &creditLimit)
{
    return outstandingAfter(outstanding, totalPayable) > creditLimit;
}

QString creditLimitExceededMessage(const ExactAmount &outstanding, const ExactAmount &totalPayable,
                                   const ExactAmount &creditLimit)
{
    const ExactAmount after = outstandingAfter(outstanding, totalPayable);
    const ExactAmount &limit = creditLimit;
    return QStringLiteral("This sale will put the customer outstanding at ₹") + amountText(after)
           + QStringLiteral(", exceeding their credit limit of ₹") + amountText(limit)
           + QStringLiteral(" by ₹") + amountText(after - limit) + QLatin1Char('.') + overrideQuestion;
}

std::optional<QString> rateAboveMrpMessage(const WholesaleCounterFields &fields)
{
    QStringList lines;
    for (const auto &line : fields.b2bLines) {
        if (line->isValid() && line->rateFarAboveMrp())
            lines << QStringLiteral("• %1: rate ₹%2 a strip, MRP ₹%3")
                         .arg(line->medicine->medicineName, amountText(line->rate()),
                              amountText(line->medicine->mrp));
    }
    if (lines.isEmpty())
        return std::nullopt;
    return QStringLiteral("These strip rates are far above the MRP:\n\n") + lines.join(QLatin1Char('\n'))
           + QStringLiteral("\n\nBill them at these rates?");
}

std::optional<QString> refusedFigureMessage(const WholesaleCounterFields &fields)
{
    for (const auto &line : fields.b2bLines) {
        if (!line->medicine)
            continue;
        if (const std::optional<QString> problem = line->refusedFigure())
            return line->medicine->medicineName + QStringLiteral(": ") + *problem;
    }
    return WholesaleTotals::of({}, fields.b2bDiscountText, fields.b2bAdjustmentText).refusedFigure;
}

std::optional<QString> fractionalTabletsMessage(const WholesaleCounterFields &fields)
{
    for (const auto &line : fields.b2bLines) {
        if (!line->isValid() || line->hasWholeTablets())
            continue;
        const ExactAmount units(line->unitsPerPack());
        const bool soldWhole = (line->quantity() * units).isWhole();
        const ExactAmount strips = soldWhole ? line->freeQty() : line->quantity();
        return QStringLiteral("%1: %2 %3 of %4 tablets make %5 tablets. Stock is counted in whole tablets: "
                              "please change the quantity.")
            .arg(line->medicine->medicineName, strips.decimalText(3),
                 soldWhole ? QStringLiteral("free strips") : QStringLiteral("strips"), units.decimalText(),
                 (strips * units).decimalText(3));
    }
    return std::nullopt;
}

std::optional<QString> billDiscountAboveBillMessage(const WholesaleCounterFields &fields)
{
    const WholesaleTotals totals =
        WholesaleTotals::of(fields.b2bLines, fields.b2bDiscountText, fields.b2bAdjustmentText);
    const ExactAmount goods = roundToPaisa(totals.subtotal + totals.gstTotal);
    const ExactAmount bill = roundToPaisa(goods + totals.adjustment);
    // A credit above the goods is the figure to correct, whatever the discount: the
    // discount is then measured against a bill that is already below nothing.
    if (bill < 0)
        return QStringLiteral("The CR/DR Adj of ₹") + amountText(totals.adjustment)
               + QStringLiteral(" is a credit above the bill of ₹") + amountText(goods)
               + QStringLiteral(". Please correct the CR/DR Adj.");
    if (!(roundToPaisa(totals.discount) > bill))
        return std::nullopt;
    return QStringLiteral("The bill discount of ₹") + amountText(totals.discount)
           + QStringLiteral(" is more than the bill of ₹") + amountText(bill)
           + QStringLiteral(". Please correct the discount.");
}

QString creditFiguresMissingMessage()
{
    return QStringLiteral("The outstanding balance and credit limit of this customer could not be loaded, so "
                          "the credit limit cannot be checked.")
           + overrideQuestion;
}

bool mayOverrideCreditLimit(const std::optional<QString> &role)
{
    return role == QStringLiteral("super_admin") || role == QStringLiteral("tenant_admin");
}

} // namespace tessaro
