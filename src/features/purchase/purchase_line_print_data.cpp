#include "features/purchase/purchase_line_print_data.h"

#include <algorithm>

#include "base/money_rounding.h"
#include "base/typed_number.h"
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

// A number cell exactly as keyed in; a text that is no figure counts as 0, as in the
// entry's footer (printing stops on a refused cell before it gets here).
ExactAmount keyed(const QString &text)
{
    return readTypedFigure(text).value_or(ExactAmount());
}

} // namespace

PurchaseLinePrintData PurchaseLinePrintData::from(const PurchaseLine &line)
{
    PurchaseLinePrintData data;
    data.medicineName = line.medicineName.trimmed();
    data.batchNumber = orDash(line.batchNumber);
    data.expiryDate = orDash(line.expiryDate);
    data.quantity = keyed(line.quantity);
    data.rate = keyed(line.purchasePrice);
    data.mrp = keyed(line.mrp);
    data.gstPercent = keyed(line.gstPercent);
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
    // The footer's own totals (PurchaseTotals), over every line, named or not, so that
    // the page and the entry screen round the same exact figures.
    PurchasePrintInputs inputs;
    inputs.supplierName = entry.supplierName.trimmed();
    inputs.invoiceNo = entry.invoiceNumber.trimmed();
    const PurchaseTotals totals = PurchaseTotals::of(entry.lines, entry.discountText);
    for (const PurchaseLine &line : entry.lines) {
        if (isNamed(line))
            inputs.lines.append(PurchaseLinePrintData::from(line));
    }
    inputs.subtotal = totals.subtotal;
    inputs.discount = totals.discount;
    inputs.gst = totals.gst;
    inputs.grandTotal = totals.grandTotal;
    return inputs;
}

ExactAmount purchaseLinesRoundOff(const PurchasePrintInputs &inputs)
{
    QList<ExactAmount> amounts;
    amounts.reserve(inputs.lines.size());
    for (const PurchaseLinePrintData &line : inputs.lines)
        amounts.append(line.quantity * line.rate);
    return roundOffOf(inputs.subtotal, amounts);
}

} // namespace tessaro
