/*
 * Builds the supplier report PDF as a layout tree. Each helper returns a Node: the header row, the
 * supplier block beside a totals box, and one table per group. supplierReportDocument stacks them
 * with gaps in a single Flow on the page format. buildSupplierReportPdf renders that document to
 * bytes. The grouping and round-offs come from SupplierReportLines::of, so the tables put each
 * line in the same group as the CSV does.
 */
#include "features/supplier_report/supplier_report_document.h"

#include "base/iso_date_time.h"
#include "features/supplier_report/supplier_report_lines.h"
#include "shared/documents/document_painter.h"

namespace tessaro {

using namespace documents;

namespace {

// Teal heads the title, the purchases and the net figure. Red heads the returns, and orangeRed
// marks the outstanding balance.
const QColor teal(0x0F, 0x76, 0x6E);
const QColor slate(0x64, 0x74, 0x8B);
const QColor darkSlate(0x33, 0x41, 0x55);
const QColor lightGrey(0xE2, 0xE8, 0xF0);
const QColor boxGrey(0xF8, 0xFA, 0xFC);
const QColor ruleGrey(0xCB, 0xD5, 0xE1);
const QColor red(0xB9, 0x1C, 0x1C);
const QColor orangeRed(0xC2, 0x41, 0x0C);

// Unless given, text is regular weight and black.
TextStyle style(double size, bool bold = false, const QColor &color = Qt::black)
{
    return TextStyle{}.sized(size).withBold(bold).colored(color);
}

// One label and value line of the totals box. fill() pushes the value to the right edge. Plain
// lines are 8 bold black; net and due values are 9 bold in their colour, with bold labels.
Node pdfSummaryRow(const QString &label, const QString &value, bool isNet = false, bool isDue = false)
{
    const bool strong = isNet || isDue;
    // When both flags are set, net wins the colour.
    const QColor valueColor = isNet ? teal : isDue ? orangeRed : QColor(Qt::black);
    return padded(
        row({text(label, style(8, strong)), fill(), text(value, style(strong ? 9 : 8, true, valueColor))}, 0,
            Align::Center),
        Edges{0, 2, 0, 2});
}

// Title block on the left, period and generation time right-aligned, with fill() taking the space
// between them.
Node header(const SupplierReportPeriod &period, const QDateTime &generatedAt)
{
    const Node left =
        column({text(QStringLiteral("Morvane ERP"), style(20, true, teal)),
                text(QStringLiteral("Supplier Items & Transaction Report"), style(10, false, slate))});
    const Node right = column({text(QStringLiteral("Date Range: ") + period.rangeText(),
                                    style(9, true, darkSlate).aligned(Align::End)),
                               text(QStringLiteral("Report Generated: ") + localDateTimeText(generatedAt),
                                    style(8, false, slate).aligned(Align::End))});
    return row({left, fill(), right}, 0, Align::Center);
}

// The details take all width left over (flex) beside the 220-wide totals box, so long addresses
// wrap there and not in the box.
Node supplierAndTotals(const SupplierReportSummary &summary)
{
    const Node supplier =
        column({text(QStringLiteral("Supplier Name: ") + summary.supplierName, style(11, true)),
                text(QStringLiteral("Mobile/Phone: ") + summary.phone, style(9)),
                text(QStringLiteral("GSTIN: ") + summary.gstNumber, style(9)),
                text(QStringLiteral("Address: ") + summary.address, style(9))});
    BoxStyle boxStyle;
    boxStyle.width = 220;
    boxStyle.padding = Edges::all(12);
    boxStyle.background = boxGrey;
    boxStyle.borderSides = AllSides;
    boxStyle.borderColor = lightGrey;
    boxStyle.radius = 6;
    // The rule sets the outstanding balance apart from the three purchase figures above it.
    const Node totals =
        box(column({pdfSummaryRow(QStringLiteral("Total Purchases:"),
                                  supplierReportMoney(summary.totalPurchaseValue)),
                    pdfSummaryRow(QStringLiteral("Total Returns:"),
                                  supplierReportMoney(summary.totalReturnValue)),
                    pdfSummaryRow(QStringLiteral("Net Purchases:"),
                                  supplierReportMoney(summary.netPurchaseValue), true),
                    gap(6), rule(1, ruleGrey), gap(4),
                    pdfSummaryRow(QStringLiteral("Outstanding Balance:"),
                                  supplierReportMoney(summary.outstandingBalance), false, true)}),
            boxStyle);
    return row({flex(supplier), totals}, 0, Align::Center);
}

// The same eight columns as the CSV. For returns, Return No and Type replace Invoice No and
// Expiry. Only Medicine flexes; the three figures are end-aligned.
Node linesTable(const QList<SupplierTransactionItem> &items, const ExactAmount &roundOff, bool returns)
{
    Table grid;
    grid.columns = {
        TableColumn::content(),           TableColumn::content(),          TableColumn::flex(1),
        TableColumn::content(),           TableColumn::content(),          TableColumn::content(Align::End),
        TableColumn::content(Align::End), TableColumn::content(Align::End)};
    grid.header = {"Date",
                   returns ? "Return No" : "Invoice No",
                   "Medicine",
                   "Batch",
                   returns ? "Type" : "Expiry",
                   "Qty",
                   "Rate",
                   "Amount"};
    grid.headerStyle = style(8, true, Qt::white);
    grid.bodyStyle = style(8);
    grid.headerBackground = returns ? red : teal;
    grid.borderColor = lightGrey;
    // A table that runs past a page repeats this header on the next one.
    grid.repeatHeader = true;
    grid.rows.reserve(items.size());
    for (const SupplierTransactionItem &item : items) {
        // A missing expiry becomes "-" before it is passed to serverDateText.
        const QString fifth =
            returns ? returnTypeText(item) : serverDateText(item.expiryDate.value_or(QStringLiteral("-")));
        // Amounts go through supplierReportSignedAmount, so a cancelled return prints negative, as
        // it does in the CSV.
        grid.rows.append({localDateText(item.createdAt), item.invoiceNo, item.medicineName, item.batchNumber,
                          fifth, supplierReportQuantity(item.quantity), supplierReportFixed(item.unitCost),
                          supplierReportFixed(supplierReportSignedAmount(item))});
    }
    // Prints the round-off from SupplierReportLines as given, whenever it is not zero. The CSV
    // works out its own and also drops one beyond half a paisa per figure.
    if (!roundOff.isZero())
        grid.rows.append({QString(), QString(), QStringLiteral("Round Off"), QString(), QString(), QString(),
                          QString(), supplierReportFixed(roundOff)});
    return table(grid);
}

// Shown in place of a table when a group is empty, so no table appears with only a header row.
Node noLines(const QString &message)
{
    return padded(text(message, style(9, false, slate)), Edges{0, 12, 0, 12});
}

} // namespace

Document supplierReportDocument(const SupplierItemsReport &report, const SupplierReportPeriod &period,
                                const QDateTime &generatedAt, const PageFormat &format)
{
    const SupplierReportLines lines = SupplierReportLines::of(report);
    Flow flow;
    flow.format = format;
    // 32 on every side, on every page of the flow.
    flow.margins = Edges::all(32);
    flow.body = {
        header(period, generatedAt),
        gap(16),
        column({gap(7.5), rule(1, lightGrey), gap(7.5)}),
        gap(12),
        supplierAndTotals(report.summary),
        gap(24),
        text(QStringLiteral("1. Supplied Items (Purchases)"), style(12, true, teal)),
        gap(6),
        lines.purchases.isEmpty() ? noLines(QStringLiteral("No supply records found in this range."))
                                  : linesTable(lines.purchases, lines.purchasesRoundOff, false),
        gap(24),
        text(QStringLiteral("2. Returned Items (Returns & Cancellations)"), style(12, true, red)),
        gap(6),
        lines.returns.isEmpty() ? noLines(QStringLiteral("No returns recorded in this range."))
                                : linesTable(lines.returns, lines.returnsRoundOff, true),
    };
    Document document;
    document.add(flow);
    return document;
}

QByteArray buildSupplierReportPdf(const SupplierItemsReport &report, const SupplierReportPeriod &period,
                                  const QDateTime &generatedAt, const PageFormat &format)
{
    // The PDF title uses the supplier name from the summary, not a name passed in as the CSV's
    // first line does.
    return completePdfBytes(renderPdf(supplierReportDocument(report, period, generatedAt, format),
                                      QStringLiteral("Supplier Report - ") + report.summary.supplierName));
}

} // namespace tessaro
