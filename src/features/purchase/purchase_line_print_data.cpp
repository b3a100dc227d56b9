#include "features/purchase/purchase_line_print_data.h"

#include <algorithm>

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
    // The footer's rule (PurchaseTotals) in exact figures, over every line, named or not:
    // the lines' GST lowered in proportion to the discount, and a total never below 0.
    PurchasePrintInputs inputs;
    inputs.supplierName = entry.supplierName.trimmed();
    inputs.invoiceNo = entry.invoiceNumber.trimmed();
    ExactAmount lineGst;
    for (const PurchaseLine &line : entry.lines) {
        const PurchaseLinePrintData data = PurchaseLinePrintData::from(line);
        const ExactAmount taxable = data.quantity * data.rate;
        inputs.subtotal += taxable;
        lineGst += taxable * data.gstPercent / ExactAmount(100);
        if (isNamed(line))
            inputs.lines.append(data);
    }
    inputs.discount = keyed(entry.discountText);
    if (inputs.subtotal.sign() > 0)
        inputs.gst = lineGst * max(ExactAmount(), ExactAmount(1) - inputs.discount / inputs.subtotal);
    inputs.grandTotal = max(ExactAmount(), inputs.subtotal - inputs.discount + inputs.gst);
    return inputs;
}

} // namespace tessaro
