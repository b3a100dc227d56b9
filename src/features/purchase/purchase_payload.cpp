#include "features/purchase/purchase_payload.h"

#include <algorithm>

#include "base/json_text_writer.h"

#include "features/purchase/purchase_review.h"
#include "features/purchase/purchase_totals.h"

namespace tessaro {

namespace {

// Every purchase is booked at branch 1, which the server relies on.
constexpr qint64 purchaseBranchId = 1;

QString orDefault(const QString &text, const QString &fallback)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

void writePurchaseItem(JsonTextWriter &writer, const PurchaseLine &line)
{
    using namespace Qt::Literals::StringLiterals;
    const qint64 tabsPerStrip = line.tabsPerStripValue();
    const ExactAmount rate = line.price();
    // Keys in QJsonObject's order (sorted), as the body has always been written. Every
    // figure goes from its exact value, as the decimal typed: the server works the
    // line's amounts out from them, as the footer does.
    writer.beginObject();
    writer.key("barcode"_L1);
    writer.value(line.barcode.trimmed());
    writer.key("batchNumber"_L1);
    writer.value(orDefault(line.batchNumber, QStringLiteral("UNKNOWN")));
    writer.key("category"_L1);
    writer.value(line.category.trimmed());
    writer.key("companyName"_L1);
    writer.value(line.companyName.trimmed());
    writer.key("drugSchedule"_L1);
    writer.value(line.drugSchedule);
    writer.key("expiryDate"_L1);
    writer.value(orDefault(line.expiryDate, QStringLiteral("2099-12")));
    writer.key("genericName"_L1);
    writer.value(line.genericName.trimmed());
    writer.key("gstPercent"_L1);
    writer.figure(line.gst());
    writer.key("medicineName"_L1);
    writer.value(line.medicineName.trimmed());
    writer.key("mrp"_L1);
    writer.figure(line.mrpValue());
    writer.key("purchasePrice"_L1);
    writer.figure(rate);
    writer.key("quantity"_L1);
    // Tablets are booked to six decimals at most (purchaseTablets()).
    writer.value(purchaseTablets(line.qty(), tabsPerStrip), 6);
    writer.key("rackLocation"_L1);
    writer.value(line.rackLocation.trimmed());
    writer.key("salePrice"_L1);
    writer.figure(rate);
    writer.key("unitsPerPack"_L1);
    writer.whole(tabsPerStrip);
    writer.endObject();
}

} // namespace

QByteArray purchaseItemText(const PurchaseLine &line)
{
    JsonTextWriter writer(512);
    writePurchaseItem(writer, line);
    return writer.take();
}

QByteArray purchaseBodyJson(const PurchaseEntryFields &entry)
{
    using namespace Qt::Literals::StringLiterals;
    JsonTextWriter writer(256 + 384 * entry.lines.size());
    writer.beginObject();
    writer.key("branchId"_L1);
    writer.whole(purchaseBranchId);
    writer.key("discount"_L1);
    // The discount as typed, to the last decimal: the footer takes it so.
    writer.figure(readPurchaseNumber(entry.discountText));
    writer.key("items"_L1);
    writer.beginArray();
    for (const PurchaseLine &line : entry.lines) {
        if (line.isValid())
            writePurchaseItem(writer, line);
    }
    writer.endArray();
    writer.key("purchaseInvoiceNo"_L1);
    writer.value(entry.invoiceNumber.trimmed());
    writer.key("supplierName"_L1);
    writer.value(entry.supplierName.trimmed());
    writer.endObject();
    return writer.take();
}

std::optional<QString> purchaseSubmitRefusal(const PurchaseEntryFields &entry)
{
    if (entry.supplierName.trimmed().isEmpty() || entry.invoiceNumber.trimmed().isEmpty())
        return QStringLiteral("Enter supplier name and purchase invoice number.");
    // A refused cell would otherwise drop its line from the bill without a word.
    if (auto problem = refusedLineProblem(entry.lines))
        return problem;
    if (auto problem = purchaseDiscountProblem(entry.discountText))
        return problem;
    const ExactAmount grandTotal = PurchaseTotals::of(entry.lines, entry.discountText).grandTotal;
    if (hasPendingReviews(entry.lines, grandTotal, entry.extractedInvoiceTotal))
        return QStringLiteral("Resolve all highlighted items and quantity warnings before submitting.");
    if (std::none_of(entry.lines.cbegin(), entry.lines.cend(),
                     [](const PurchaseLine &line) { return line.isValid(); }))
        return QStringLiteral("Add at least one complete line (medicine, batch, expiry, qty, prices).");
    return std::nullopt;
}

} // namespace tessaro
