#include "features/supplier_report/supplier_report_csv.h"

#include <QStringList>

#include "features/supplier_report/supplier_report_lines.h"

namespace tessaro {

namespace {

// A text that came from the server, as one field.
QString serverField(const QString &value, bool alwaysQuote = false)
{
    return csvField(csvInertText(value), alwaysQuote);
}

QString line(const QStringList &fields)
{
    return fields.join(QLatin1Char(',')) + QLatin1Char('\n');
}

// A figure as the server wrote it, for the spreadsheet to read: every digit it gave, a
// whole number with ".0" as the server's other clients write it.
QString figureText(const ExactAmount &figure)
{
    const QString text = figure.decimalText(20);
    return figure.isWhole() ? text + QStringLiteral(".0") : text;
}

QString itemLine(const SupplierTransactionItem &item, const QString &fifth, const ExactAmount &amount)
{
    return line({supplierReportRowDate(item), serverField(item.invoiceNo),
                 serverField(item.medicineName, true), serverField(item.batchNumber), fifth,
                 figureText(item.quantity), figureText(item.unitCost), figureText(amount)});
}

// Under a group whose amounts, as the server wrote them, miss the total it wrote: the
// difference, so that the column adds up to the Summary Metrics' figure; nothing when
// they add up. A difference larger than rounding the lines and the total can make (half
// a paisa each) is no round-off, and none is claimed.
QString roundOffLine(const QList<SupplierTransactionItem> &items, const ExactAmount &total)
{
    ExactAmount roundOff = total;
    for (const SupplierTransactionItem &item : items)
        roundOff -= supplierReportSignedAmount(item);
    if (roundOff.isZero() || roundOff.abs() > ExactAmount::fraction(qint64(items.size()) + 1, 200))
        return {};
    return line({QString(), QString(), QStringLiteral("Round Off"), QString(), QString(), QString(),
                 QString(), figureText(roundOff)});
}

} // namespace

QString csvField(const QString &value, bool alwaysQuote)
{
    const bool needsQuotes = alwaysQuote || value.contains(QLatin1Char(','))
                             || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\r'))
                             || value.contains(QLatin1Char('\n'));
    if (!needsQuotes)
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvInertText(const QString &value)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!value.isEmpty() && formulaStarts.contains(value.front()))
        return QLatin1Char('\'') + value;
    return value;
}

QString supplierReportCsv(const SupplierItemsReport &report, const QString &supplierName)
{
    const SupplierReportSummary &summary = report.summary;
    const SupplierReportLines lines = SupplierReportLines::of(report);
    QString csv;
    // The name is a text from the server too, but the line begins with our own words.
    csv += line({csvField(QStringLiteral("Supplier Report - ") + supplierName)});
    csv += line({QStringLiteral("Phone"), serverField(summary.phone)});
    csv += line({QStringLiteral("GSTIN"), serverField(summary.gstNumber)});
    csv += line({QStringLiteral("Email"), serverField(summary.email)});
    csv += line({QStringLiteral("Address"), serverField(summary.address, true)});
    csv += QLatin1Char('\n');
    csv += line({QStringLiteral("Summary Metrics")});
    csv += line({QStringLiteral("Total Purchases"), figureText(summary.totalPurchaseValue)});
    csv += line({QStringLiteral("Total Returns"), figureText(summary.totalReturnValue)});
    csv += line({QStringLiteral("Net Purchase Value"), figureText(summary.netPurchaseValue)});
    csv += line({QStringLiteral("Outstanding Balance"), figureText(summary.outstandingBalance)});
    csv += QLatin1Char('\n');
    csv += line({QStringLiteral("Supplied Items (Purchases)")});
    csv += QStringLiteral("Date,Invoice No,Medicine,Batch,Expiry,Quantity,Rate,Amount\n");
    for (const SupplierTransactionItem &item : lines.purchases) {
        const QString expiry = item.expiryDate ? serverField(*item.expiryDate) : QStringLiteral("-");
        csv += itemLine(item, expiry, item.amount);
    }
    csv += roundOffLine(lines.purchases, summary.totalPurchaseValue);
    csv += QLatin1Char('\n');
    csv += line({QStringLiteral("Returned Items")});
    csv += QStringLiteral("Date,Return No,Medicine,Batch,Type,Quantity,Rate,Amount\n");
    for (const SupplierTransactionItem &item : lines.returns)
        csv += itemLine(item, returnTypeText(item), supplierReportSignedAmount(item));
    csv += roundOffLine(lines.returns, summary.totalReturnValue);
    return csv;
}

} // namespace tessaro
