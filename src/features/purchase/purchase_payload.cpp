#include "features/purchase/purchase_payload.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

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

} // namespace

QJsonObject purchaseItemJson(const PurchaseLine &line)
{
    const qint64 tabsPerStrip = line.tabsPerStripValue();
    return QJsonObject{
        {QStringLiteral("medicineName"), line.medicineName.trimmed()},
        {QStringLiteral("batchNumber"), orDefault(line.batchNumber, QStringLiteral("UNKNOWN"))},
        {QStringLiteral("expiryDate"), orDefault(line.expiryDate, QStringLiteral("2099-12"))},
        {QStringLiteral("quantity"), purchaseTablets(line.qty(), tabsPerStrip)},
        {QStringLiteral("unitsPerPack"), tabsPerStrip},
        {QStringLiteral("purchasePrice"), line.price()},
        {QStringLiteral("mrp"), line.mrpValue()},
        {QStringLiteral("salePrice"), line.price()},
        {QStringLiteral("gstPercent"), line.gst()},
        {QStringLiteral("genericName"), line.genericName.trimmed()},
        {QStringLiteral("companyName"), line.companyName.trimmed()},
        {QStringLiteral("category"), line.category.trimmed()},
        {QStringLiteral("barcode"), line.barcode.trimmed()},
        {QStringLiteral("rackLocation"), line.rackLocation.trimmed()},
        {QStringLiteral("drugSchedule"), line.drugSchedule},
    };
}

QJsonObject purchasePayload(const PurchaseEntryFields &entry)
{
    QJsonArray items;
    for (const PurchaseLine &line : entry.lines) {
        if (line.isValid())
            items.append(purchaseItemJson(line));
    }
    return QJsonObject{
        {QStringLiteral("supplierName"), entry.supplierName.trimmed()},
        {QStringLiteral("purchaseInvoiceNo"), entry.invoiceNumber.trimmed()},
        {QStringLiteral("discount"), readPurchaseNumber(entry.discountText)},
        {QStringLiteral("branchId"), purchaseBranchId},
        {QStringLiteral("items"), items},
    };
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
    const double grandTotal = PurchaseTotals::of(entry.lines, entry.discountText).grandTotal;
    if (hasPendingReviews(entry.lines, grandTotal, entry.extractedInvoiceTotal))
        return QStringLiteral("Resolve all highlighted items and quantity warnings before submitting.");
    if (std::none_of(entry.lines.cbegin(), entry.lines.cend(),
                     [](const PurchaseLine &line) { return line.isValid(); }))
        return QStringLiteral("Add at least one complete line (medicine, batch, expiry, qty, prices).");
    return std::nullopt;
}

} // namespace tessaro
