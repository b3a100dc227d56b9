#include "features/purchase/purchase_line_print_data.h"

#include <algorithm>

#include "features/purchase/purchase_totals.h"

namespace tessaro {

namespace {

QString orDash(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

bool isNamed(const PurchaseLine &line)
{
    return !line.medicineName.trimmed().isEmpty();
}

} // namespace

PurchaseLinePrintData PurchaseLinePrintData::from(const PurchaseLine &line)
{
    PurchaseLinePrintData data;
    data.medicineName = line.medicineName.trimmed();
    data.batchNumber = orDash(line.batchNumber);
    data.expiryDate = orDash(line.expiryDate);
    data.quantity = line.qty();
    data.rate = line.price();
    data.mrp = line.mrpValue();
    data.gstPercent = line.gst();
    data.manufacturer = line.companyName.trimmed();
    // The document must show the pack the stock was received in, which is the line's.
    data.pack = line.tabsPerStripValue();
    data.hsnCode = line.hsnCode.trimmed();
    return data;
}

std::optional<QString> purchasePrintRefusal(const PurchaseEntryFields &entry)
{
    if (entry.supplierName.trimmed().isEmpty() || entry.invoiceNumber.trimmed().isEmpty())
        return QStringLiteral("Enter supplier name and purchase invoice number before printing.");
    // A refused cell counts as 0 in the totals; printed, its line would not add up.
    if (auto problem = refusedLineProblem(entry.lines))
        return problem;
    if (auto problem = purchaseDiscountProblem(entry.discountText))
        return problem;
    if (std::none_of(entry.lines.cbegin(), entry.lines.cend(), isNamed))
        return QStringLiteral("Add at least one medicine line before printing.");
    return std::nullopt;
}

PurchasePrintInputs purchasePrintInputs(const PurchaseEntryFields &entry)
{
    const PurchaseTotals totals = PurchaseTotals::of(entry.lines, entry.discountText);
    PurchasePrintInputs inputs;
    inputs.supplierName = entry.supplierName.trimmed();
    inputs.invoiceNo = entry.invoiceNumber.trimmed();
    for (const PurchaseLine &line : entry.lines) {
        if (isNamed(line))
            inputs.lines.append(PurchaseLinePrintData::from(line));
    }
    inputs.subtotal = totals.subtotal;
    inputs.gst = totals.gst;
    inputs.grandTotal = totals.grandTotal;
    inputs.discount = totals.discount;
    return inputs;
}

} // namespace tessaro
