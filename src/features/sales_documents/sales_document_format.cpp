#include "features/sales_documents/sales_document_format.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "base/app_error.h"
#include "base/json_read.h"
#include "base/money_rounding.h"
#include "base/rupee_format.h"
#include "shared/documents/document_painter.h"

namespace tessaro::sales_documents {

namespace {

QString fixed(double value, int decimals)
{
    // A tiny negative (a round-off of -0.000001) must not print as "-0.00".
    if (std::abs(value) < std::pow(10.0, -decimals) / 2)
        value = 0;
    return QString::number(value, 'f', decimals);
}

} // namespace

QString twoDecimals(double value)
{
    return amountText(value);
}

QString noDecimals(double value)
{
    return fixed(value, 0);
}

QString exactQuantityText(double value)
{
    // Three decimals hold any fraction of a tablet that is billed; the zeros after the
    // last digit that counts are dropped.
    QString text = fixed(value, 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString typedFigureText(double value)
{
    return QString::number(value, 'g', 15);
}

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

QString batchText(const std::optional<QString> &batch)
{
    if (!batch || batch->isEmpty() || *batch == QStringLiteral("—"))
        return QStringLiteral("-");
    return *batch;
}

double labelQuantity(const QString &qtyLabel)
{
    return json::parseNumber(qtyLabel).value_or(0.0);
}

double billedGross(const PosReceiptLine &line, double quantity)
{
    if (line.amount)
        return *line.amount;
    if (line.discountAmount)
        return billedTaxable(line) + *line.discountAmount;
    return quantity * line.rate;
}

double billedTaxable(const PosReceiptLine &line)
{
    return line.taxableAmount.value_or(line.lineTotal - line.gstAmount);
}

double billedDiscount(const PosReceiptLine &line, double gross)
{
    return line.discountAmount.value_or(gross * line.discountPercent / 100.0);
}

double linesDiscount(const QList<PosReceiptLine> &lines)
{
    double discount = 0;
    for (const PosReceiptLine &line : lines)
        discount += billedDiscount(line, billedGross(line, line.qty));
    return roundToPaisa(discount);
}

double taxInvoiceRoundOff(double grandTotal, double subtotal, double discounts, double tax, double adjustment)
{
    // Worked from the figures as they print, so that the printed column adds up to the
    // printed grand total to the paisa.
    const double printed =
        roundToPaisa(subtotal) - roundToPaisa(discounts) + roundToPaisa(tax) + roundToPaisa(adjustment);
    return std::clamp(roundToPaisa(roundToPaisa(grandTotal) - printed), -1.0, 1.0);
}

documents::Node pageMarks(const QString &billLabel)
{
    using namespace documents;
    const TextStyle small = TextStyle{}.sized(7).colored(QColor(97, 97, 97));
    return row({text(billLabel, small), fill(), pageNumber(QStringLiteral("Page %1 of %2"), small)});
}

QByteArray renderWithPageMarks(const std::function<documents::Document(bool pageMarks)> &build,
                               const QString &title, int plainPages)
{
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
