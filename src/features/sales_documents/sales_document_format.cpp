/*
 * Shared formatting and arithmetic of the sales documents: cell texts for amounts, quantities,
 * expiry and batch; a receipt line's billed gross, taxable amount and discount, each preferring
 * the amount the line carries over one worked from quantity and rate; the round-off of a tax
 * invoice; and the rendering path that adds page marks only to a document longer than a set number
 * of pages.
 */
#include "features/sales_documents/sales_document_format.h"

#include <QStringList>

#include "base/app_error.h"
#include "base/json_exact.h"
#include "base/money_rounding.h"
#include "base/rupee_format.h"
#include "shared/documents/document_painter.h"

namespace tessaro::sales_documents {

QString twoDecimals(const ExactAmount &value)
{
    return amountText(value);
}

QString noDecimals(const ExactAmount &value)
{
    return value.fixedText(0);
}

QString exactQuantityText(const ExactAmount &value)
{
    // Three decimals hold any fraction of a tablet that is billed; the zeros after the
    // last digit that counts are dropped.
    return value.decimalText(3);
}

// Trimmed first, so " 2026-03 " is read too. "2026-03-31" splits on '-' into 2026, 03, 31 and
// gives "03/26"; "31/03/2026" splits on '/' and takes the part before the year, "03"; "2026-3"
// fails both tests (month of one digit) and prints as given.
QString expiryText(const std::optional<QString> &expiry)
{
    if (!expiry)
        return QStringLiteral("-");
    const QString trimmed = expiry->trimmed();
    if (trimmed.isEmpty() || trimmed == QStringLiteral("—") || trimmed == QStringLiteral("-"))
        return QStringLiteral("-");
    const QStringList dashed = trimmed.split(QLatin1Char('-'));
    if (dashed.size() > 1 && dashed.at(0).size() == 4 && dashed.at(1).size() == 2)
        return dashed.at(1) + QLatin1Char('/') + dashed.at(0).right(2);
    const QStringList slashed = trimmed.split(QLatin1Char('/'));
    if ((slashed.size() == 3 || slashed.size() == 2) && slashed.last().size() == 4)
        return slashed.at(slashed.size() - 2) + QLatin1Char('/') + slashed.last().right(2);
    return trimmed;
}

// Not trimmed, unlike the expiry: a batch of blanks prints as it is.
QString batchText(const std::optional<QString> &batch)
{
    if (!batch || batch->isEmpty() || *batch == QStringLiteral("—"))
        return QStringLiteral("-");
    return *batch;
}

ExactAmount labelQuantity(const QString &qtyLabel)
{
    // Read leniently, with 0 when the label holds no number.
    return json::lenientExact(QJsonValue(qtyLabel), 0);
}

// Order of preference: the billed amount, then taxable plus discount (taxable 90 and discount 10
// give 100), then quantity times rate.
ExactAmount billedGross(const PosReceiptLine &line, const ExactAmount &quantity)
{
    if (line.amount)
        return *line.amount;
    if (line.discountAmount)
        return billedTaxable(line) + *line.discountAmount;
    return quantity * line.rate;
}

ExactAmount billedTaxable(const PosReceiptLine &line)
{
    // Example: a line total of 112 with GST 12 gives 100.
    return line.taxableAmount.value_or(line.lineTotal - line.gstAmount);
}

ExactAmount billedDiscount(const PosReceiptLine &line, const ExactAmount &gross)
{
    // Example: a gross of 200 at 5% gives 10; a 0% line gives 0.
    return line.discountAmount.value_or(gross * line.discountPercent / 100);
}

ExactAmount linesDiscount(const QList<PosReceiptLine> &lines)
{
    ExactAmount discount;
    for (const PosReceiptLine &line : lines)
        discount += billedDiscount(line, billedGross(line, line.qty));
    return discount;
}

ExactAmount taxInvoiceRoundOff(const ExactAmount &grandTotal, const ExactAmount &subtotal,
                               const ExactAmount &discounts, const ExactAmount &tax,
                               const ExactAmount &adjustment)
{
    // Worked from the figures as they print, so that the printed column adds up to the
    // printed grand total to the paisa.
    const ExactAmount printed =
        roundToPaisa(subtotal) - roundToPaisa(discounts) + roundToPaisa(tax) + roundToPaisa(adjustment);
    // Example: grand total 1000.00, subtotal 1000.004 (prints 1000.00), discounts 10.00, tax 9.60,
    // adjustment 0: printed is 999.60 and the round-off 0.40. Anything past one rupee is cut to -1
    // or 1.
    return clamp(roundToPaisa(grandTotal) - printed, ExactAmount(-1), ExactAmount(1));
}

documents::Node pageMarks(const QString &billLabel)
{
    using namespace documents;
    const TextStyle small = TextStyle{}.sized(7).colored(QColor(97, 97, 97));
    // Bill label at the left, the painter's page number and page count at the right, in small grey
    // text.
    return row({text(billLabel, small), fill(), pageNumber(QStringLiteral("Page %1 of %2"), small)});
}

QByteArray renderWithPageMarks(const std::function<documents::Document(bool pageMarks)> &build,
                               const QString &title, int plainPages)
{
    // `build` is called once, or twice when the plain render runs long, so it must give the same
    // content each time; the marked render's page count is not checked again.
    documents::PdfOutput output = documents::renderPdf(build(false), title);
    if (output.report.pageCount > plainPages)
        output = documents::renderPdf(build(true), title);
    return completePdf(output);
}

QByteArray completePdf(const documents::PdfOutput &output)
{
    return documents::completePdfBytes(output);
}

} // namespace tessaro::sales_documents
