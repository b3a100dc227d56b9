/*
 * Sorts a report's transactions into purchases and returns, and supplies the text and sign helpers
 * that the document and the CSV share, so both print the same dates, figures and signs. of() makes
 * one pass in the report's order. It then compares each group's signed amounts against the
 * server's total for that group.
 */
#include "features/supplier_report/supplier_report_lines.h"

#include "base/money_rounding.h"
#include "base/rupee_format.h"
#include "shared/documents/file_names.h"

namespace tessaro {

SupplierReportLines SupplierReportLines::of(const SupplierItemsReport &report)
{
    SupplierReportLines lines;
    for (const SupplierTransactionItem &item : report.transactions) {
        // Exact matches only. A line of any other type is dropped from both groups.
        if (item.txnType == QLatin1String("purchase_in"))
            lines.purchases.append(item);
        else if (item.txnType == QLatin1String("purchase_return")
                 || item.txnType == QLatin1String("purchase_return_cancel"))
            lines.returns.append(item);
    }
    const auto amounts = [](const QList<SupplierTransactionItem> &items) {
        QList<ExactAmount> figures;
        figures.reserve(items.size());
        for (const SupplierTransactionItem &item : items)
            figures.append(supplierReportSignedAmount(item));
        return figures;
    };
    // Signed amounts go in, so returns of 100 and a cancel of 30 count as 70; a Total Returns of
    // 70 then leaves no round-off.
    lines.purchasesRoundOff = roundOffOf(report.summary.totalPurchaseValue, amounts(lines.purchases));
    lines.returnsRoundOff = roundOffOf(report.summary.totalReturnValue, amounts(lines.returns));
    return lines;
}

bool isCancelledReturn(const SupplierTransactionItem &item)
{
    return item.txnType == QLatin1String("purchase_return_cancel");
}

QString returnTypeText(const SupplierTransactionItem &item)
{
    return isCancelledReturn(item) ? QStringLiteral("Cancel") : QStringLiteral("Return");
}

QString supplierReportRowDate(const SupplierTransactionItem &item)
{
    // Converted to local time before the date is taken, so the day is the store's calendar day.
    return item.createdAt.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString supplierReportQuantity(const ExactAmount &quantity)
{
    return quantity.fixedText(0);
}

QString supplierReportFixed(const ExactAmount &amount)
{
    return amountText(amount);
}

QString supplierReportMoney(const ExactAmount &amount)
{
    // U+20B9 is the rupee sign.
    return QStringLiteral("\u20B9") + supplierReportFixed(amount);
}

ExactAmount supplierReportSignedAmount(const SupplierTransactionItem &item)
{
    // Only a cancelled return is negated. Purchases and plain returns keep the server's sign.
    return isCancelledReturn(item) ? -item.amount : item.amount;
}

QString supplierReportFileName(const QString &supplierName, const QString &extension)
{
    QString name = supplierName;
    // "A B" with "pdf" becomes "A_B_report.pdf" before safeFileName.
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return documents::safeFileName(name + QStringLiteral("_report.") + extension);
}

} // namespace tessaro
