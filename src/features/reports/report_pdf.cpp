/*
 * Lays out a report as a PDF document. The header carries the company details and generation time.
 * The body is picked by report type and built from KPI grids and the tables of reporttables, and
 * it flows on A4 pages with 32-point margins and the product footer. reportPdfBuilder loads the
 * fonts at once, on the calling thread, and returns a closure that does the layout and rendering
 * later; a font failure is kept and rethrown when the closure runs.
 */
#include "features/reports/report_pdf.h"

#include "base/app_error.h"
#include "base/iso_date_time.h"
#include "features/reports/report_format.h"
#include "features/reports/report_tables.h"
#include "shared/documents/document_fonts.h"
#include "shared/documents/document_painter.h"
#include "shared/documents/product_page_footer.h"

namespace tessaro {

namespace reportpdf {

using namespace documents;
using reporttables::Medium;

namespace {

const QColor darkTeal(0x00, 0x4d, 0x40);
const QColor teal(0x00, 0x69, 0x5c);
const QColor grey61(0x61, 0x61, 0x61);
const QColor grey75(0x75, 0x75, 0x75);
const QColor lineGrey(0xe0, 0xe0, 0xe0);
const QColor kpiBand(0xfa, 0xfa, 0xfa);

const TextStyle companyStyle = TextStyle{}.sized(13).withBold().colored(darkTeal);
const TextStyle detailStyle = TextStyle{}.sized(7.5).colored(grey61);
const TextStyle generatedStyle = TextStyle{}.sized(10).withBold().colored(grey61);
const TextStyle titleStyle = TextStyle{}.sized(12).withBold().colored(teal);
const TextStyle periodStyle = TextStyle{}.sized(8.5).colored(grey75);
const TextStyle headingStyle = TextStyle{}.sized(9).withBold().colored(darkTeal);
const TextStyle kpiLabelStyle = TextStyle{}.sized(6).colored(grey75);
const TextStyle kpiValueStyle = TextStyle{}.sized(8.5).withBold().colored(darkTeal);

QString generationText(const QDateTime &at)
{
    return localDateTimeText(at);
}

// The left column holds the company name in capitals, or fallbackName when there is no profile,
// then an address line and a phone line. The address line appears only when the address is
// non-empty, and it joins city, state and pincode as they are. The right column is right-aligned.
Node header(const ReportPdfInput &input)
{
    const std::optional<CompanyProfile> &profile = input.profile;
    QList<Node> left{text((profile ? profile->name : input.fallbackName).toUpper(), companyStyle)};
    if (profile && !profile->address.isEmpty())
        left << text(profile->address + QStringLiteral(", ") + profile->city + QStringLiteral(", ")
                         + profile->state + QStringLiteral(" - ") + profile->pincode,
                     detailStyle);
    if (profile && !profile->phone.isEmpty())
        left << text(QStringLiteral("Phone: ") + profile->phone, detailStyle);
    QList<Node> right{text(QStringLiteral("REPORT GENERATED"), generatedStyle.aligned(Align::End))};
    if (profile && !profile->gstNumber.isEmpty())
        right << text(QStringLiteral("GSTIN: ") + profile->gstNumber, detailStyle.aligned(Align::End));
    right << text(QStringLiteral("Date: ") + generationText(input.generatedAt),
                  detailStyle.aligned(Align::End));
    // The left column flexes to take the spare width, while the right keeps its natural width. A
    // 1-point teal rule separates the header from the body.
    return column(
        {row({flex(column(left)), gap(12), column(right)}, 0, Align::Center), gap(6), rule(1, teal), gap(8)});
}

Node kpiCell(const QString &label, const QString &value)
{
    return padded(column({text(label, kpiLabelStyle), gap(2), text(value, kpiValueStyle)}), Edges::all(6));
}

// Rows must not be empty, and every row should have as many cells as the first, because the column
// count comes from the first row.
Node kpiGrid(const QList<QList<std::pair<QString, QString>>> &rows)
{
    Table grid;
    const qsizetype columns = rows.first().size();
    for (qsizetype i = 0; i < columns; ++i)
        grid.columns.append(TableColumn::flex());
    for (const auto &cells : rows) {
        QList<Cell> line;
        for (const auto &[label, value] : cells)
            line.append(Cell(kpiCell(label, value)));
        grid.rows.append(line);
    }
    grid.borderColor = lineGrey;
    grid.rowBackground = kpiBand;
    // Padding here is zero because each kpiCell pads itself by 6 on every edge.
    grid.cellPadding = Edges::all(0);
    grid.repeatHeader = false;
    return table(grid);
}

// There is one equal flex column per header, and header cells are bold white on teal. The header
// repeats so that a table running onto another page keeps its column titles there. Only the trend
// table centres its cells vertically.
Node dataTable(const reporttables::Table &source, double size, Align vertical = Align::Start)
{
    Table grid;
    for (qsizetype i = 0; i < source.headers.size(); ++i)
        grid.columns.append(TableColumn::flex());
    for (const QString &title : source.headers)
        grid.header.append(Cell(title));
    for (const QStringList &cells : source.rows) {
        QList<Cell> line;
        for (const QString &cell : cells)
            line.append(Cell(cell));
        grid.rows.append(line);
    }
    grid.headerStyle = TextStyle{}.sized(size).withBold().colored(Qt::white);
    grid.bodyStyle = TextStyle{}.sized(size);
    grid.headerAlign = Align::Center;
    grid.headerBackground = teal;
    grid.headerPadding = Edges::all(5);
    grid.cellPadding = Edges::all(5);
    grid.borderColor = lineGrey;
    grid.cellVertical = vertical;
    grid.repeatHeader = true;
    return table(grid);
}

// A heading opened by 18 points, then its table.
void addSection(QList<Node> &body, const QString &heading, const Node &content, bool first = false)
{
    // The first section skips the 18-point gap, since it follows the title lines, which already
    // end in 12 points.
    if (!first)
        body << gap(18);
    body << text(heading, headingStyle) << gap(6) << content;
}

void titleLines(QList<Node> &body, const QString &title, const QString &second)
{
    body << text(title, titleStyle) << text(second, periodStyle) << gap(12);
}

QList<Node> salesBody(const ReportPdfInput &input)
{
    // bodyOf calls this only when input.sales holds a report, so the dereference has data behind
    // it.
    const SalesReport &report = *input.sales;
    const SalesSummary &s = report.summary;
    QList<Node> body;
    titleLines(body, QStringLiteral("SALES SUMMARY & REVENUE TRENDS"),
               QStringLiteral("Period: ") + input.periodText);
    // There are two rows of three cells, and the retail and B2B cells append their bill count, for
    // example " (12 bills)".
    body << kpiGrid({{{QStringLiteral("TOTAL REVENUE"), rupees(s.totalRevenue)},
                      {QStringLiteral("RETAIL SALES"),
                       rupees(s.retailRevenue) + QStringLiteral(" (%1 bills)").arg(s.retailCount)},
                      {QStringLiteral("B2B SALES"),
                       rupees(s.b2bRevenue) + QStringLiteral(" (%1 bills)").arg(s.b2bCount)}},
                     {{QStringLiteral("TOTAL INVOICES"), QString::number(s.totalInvoices)},
                      {QStringLiteral("AVERAGE INVOICE"), rupees(s.avgInvoiceValue)},
                      {QStringLiteral("GST COLLECTED"), rupees(s.totalTax)}}});
    addSection(body, QStringLiteral("REVENUE TREND BY PERIOD"),
               dataTable(reporttables::salesTrend(report.grouped), 8, Align::Center));

    const reporttables::Table modes = reporttables::paymentModes(report.paymentModes);
    const reporttables::Table customers = reporttables::topCustomers(report.topCustomers, Medium::Document);
    const QString modesHeading = QStringLiteral("PAYMENT MODES DISTRIBUTION");
    const QString customersHeading = QStringLiteral("TOP CUSTOMERS BY SPENT");
    // Both lists must fit within sideBySideRows to share a row. They then split the width 2 to 3
    // with a 16-point gap between them.
    if (std::max(modes.rows.size(), customers.rows.size()) <= sideBySideRows) {
        const Node left = column({text(modesHeading, headingStyle), gap(6), dataTable(modes, 7.5)});
        const Node right = column({text(customersHeading, headingStyle), gap(6), dataTable(customers, 7.5)});
        body << gap(18) << row({flex(left, 2), gap(16), flex(right, 3)});
    } else {
        // Tables inside a row never break across pages: long lists follow one another.
        addSection(body, modesHeading, dataTable(modes, 7.5));
        addSection(body, customersHeading, dataTable(customers, 7.5));
    }
    addSection(body, QStringLiteral("DETAILED SALES INVOICE REGISTER"),
               dataTable(reporttables::salesRegister(report.invoices, Medium::Document), 7));
    return body;
}

QList<Node> gstBody(const ReportPdfInput &input)
{
    const GstReport &report = *input.gst;
    const GstSummary &s = report.summary;
    QList<Node> body;
    titleLines(body, QStringLiteral("GST TAX FILING SUMMARY & BREAKDOWN"),
               QStringLiteral("Period: ") + input.periodText);
    QList<QList<std::pair<QString, QString>>> kpis{
        {{QStringLiteral("GROSS SALES"), rupees(s.grossTotal)},
         {QStringLiteral("TAXABLE VALUE"), rupees(s.taxableValue)},
         {QStringLiteral("CGST TOTAL"), rupees(s.cgstTotal)},
         {QStringLiteral("SGST TOTAL"), rupees(s.sgstTotal)}},
        {{QStringLiteral("IGST TOTAL"), rupees(s.igstTotal)},
         {QStringLiteral("TOTAL GST TAX"), rupees(s.totalGst)},
         {QStringLiteral("TOTAL BILLS"), QString::number(s.invoiceCount)},
         {QStringLiteral("ROUND OFF"), reportformat::plainAmount(s.roundOff())}}};
    // The GST's halves rounded apart can miss it by a paisa, and the bills' discounts and
    // CR/DR part the gross from its taxable value and GST: each said under its own name,
    // so that the grid adds up and nothing else is called a round-off.
    QList<std::pair<QString, QString>> gaps;
    // The extra row appears only when a gap is non-zero. resize pads it with empty pairs to the
    // first row's four cells, as kpiGrid needs; if only the GST round-off is non-zero, the row is
    // that cell plus three blanks.
    if (!s.gstRoundOff().isZero())
        gaps.append({QStringLiteral("GST ROUND OFF"), reportformat::plainAmount(s.gstRoundOff())});
    if (!s.billAdjustments().isZero())
        gaps.append({QStringLiteral("BILL ADJUSTMENTS"), rupees(s.billAdjustments())});
    if (!gaps.isEmpty()) {
        gaps.resize(kpis.first().size());
        kpis.append(gaps);
    }
    body << kpiGrid(kpis);
    addSection(body, QStringLiteral("GST SLAB-WISE BREAKDOWN"),
               dataTable(reporttables::gstSlabTable(report, Medium::Document), 8));
    addSection(body, QStringLiteral("GST TREND BY MONTH"),
               dataTable(reporttables::gstMonthlyTable(report), 8));
    addSection(body, QStringLiteral("GST TAX INVOICE REGISTER (AUDIT LIST)"),
               dataTable(reporttables::gstRegisterTable(report, Medium::Document), 7));
    return body;
}

QList<Node> stockBody(const ReportPdfInput &input)
{
    const StockReport &report = *input.stock;
    const StockSummary &s = report.summary;
    QList<Node> body;
    QString title = QStringLiteral("CURRENT INVENTORY VALUATION & STOCK LEVEL REPORT");
    if (input.lowStockOnly)
        title += QStringLiteral(" (LOW STOCK ONLY)");
    // A stock report describes the stock when it was generated, so its second line shows the
    // generation time instead of the period.
    titleLines(body, title, QStringLiteral("Generated On: ") + generationText(input.generatedAt));
    body << kpiGrid({{{QStringLiteral("TOTAL MEDICINES"), QString::number(s.totalProducts)},
                      {QStringLiteral("STOCK VAL (COST)"), rupees(s.totalStockValueCost)},
                      {QStringLiteral("STOCK VAL (MRP)"), rupees(s.totalStockValueMrp)},
                      {QStringLiteral("LOW STOCK MEDICINES"), QString::number(s.lowStockCount)},
                      {QStringLiteral("EXPIRING (30 DAYS)"), QString::number(s.expiringIn30Days)}}});
    addSection(body, QStringLiteral("VALUATION BY CATEGORY"),
               dataTable(reporttables::categoryValues(report.categoryBreakdown), 8));
    addSection(body, QStringLiteral("DETAILED MEDICINE STOCK LEVELS (TOP 100 ITEMS)"),
               dataTable(reporttables::stockList(report.medicines, Medium::Document), 7.5));
    return body;
}

QList<Node> topMedicinesBody(const ReportPdfInput &input)
{
    const TopMedicinesReport &report = *input.topMedicines;
    QList<Node> body;
    titleLines(body, QStringLiteral("MEDICINE SALES RANKING & DOCTOR REFERRAL REPORT"),
               QStringLiteral("Period: ") + input.periodText);
    // Passing true puts the doctor table right under the title with no 18-point gap, since this
    // report has no KPI grid.
    addSection(body, QStringLiteral("DOCTOR REFERRAL COMMISSIONS"),
               dataTable(reporttables::doctorSales(report.doctorSales, Medium::Document), 8), true);
    addSection(body, QStringLiteral("MEDICINE SALES RANKING (TOP 50 ITEMS)"),
               dataTable(reporttables::medicineRanking(report.topSelling, Medium::Document), 7.5));
    return body;
}

// The type string picks the body. A known type whose report is absent gets a single line saying
// so, and an unrecognised type gets "Unknown report type".
QList<Node> bodyOf(const ReportPdfInput &input)
{
    const QString &type = input.reportType;
    auto missing = [](const char *line) { return QList<Node>{text(QString::fromLatin1(line))}; };
    if (type == QStringLiteral("sales"))
        return input.sales ? salesBody(input) : missing("No sales data available");
    if (type == QStringLiteral("gst"))
        return input.gst ? gstBody(input) : missing("No GST data available");
    if (type == QStringLiteral("stock"))
        return input.stock ? stockBody(input) : missing("No stock data available");
    if (type == QStringLiteral("topMedicines"))
        return input.topMedicines ? topMedicinesBody(input) : missing("No medicine sales data available");
    return missing("Unknown report type");
}

} // namespace

QString rupees(const ExactAmount &amount)
{
    // The amount follows plainAmount, two decimals with no grouping, so 1234567.5 gives "Rs.
    // 1234567.50".
    return QStringLiteral("Rs. ") + reportformat::plainAmount(amount);
}

Document reportDocument(const ReportPdfInput &input)
{
    // The document is one A4 flow, with the company header and the product footer given to that
    // flow.
    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Edges::all(32);
    flow.header = header(input);
    flow.footer = productPageFooter();
    flow.body = bodyOf(input);
    Document document;
    document.add(flow);
    return document;
}

QString bundledFonts()
{
    // An empty family name means the fonts did not load. That is reported as an AppError, which
    // reportPdfBuilder catches.
    const QString family = documentFontFamily();
    if (family.isEmpty())
        throw AppError(QStringLiteral("The document fonts could not be loaded."));
    return family;
}

QString reportTitle(const QString &reportType)
{
    if (reportType == QStringLiteral("sales"))
        return QStringLiteral("Sales Report");
    if (reportType == QStringLiteral("gst"))
        return QStringLiteral("GST Report");
    if (reportType == QStringLiteral("stock"))
        return QStringLiteral("Stock Level Report");
    if (reportType == QStringLiteral("topMedicines"))
        return QStringLiteral("Medicine Sales & Referral Report");
    return QStringLiteral("Report Preview");
}

QString downloadFileName(const QString &reportType, const QDateTime &at)
{
    // The stamp takes at's year, month and day, then hour, minute and second, for example
    // "sales_report_" followed by those digits and ".pdf".
    return reportType + QStringLiteral("_report_") + at.toString(QStringLiteral("yyyyMMdd_HHmmss"))
           + QStringLiteral(".pdf");
}

} // namespace reportpdf

// Fonts come from the given loader, or from bundledFonts when none is given. Loading them here,
// before the closure exists, keeps the font database work on the caller's thread.
std::function<QByteArray()> reportPdfBuilder(ReportPdfInput input, reportpdf::FontLoader fonts)
{
    // The fonts register with the application's font database, which lives on the UI
    // thread; the layout and the painting then need none of it.
    try {
        (fonts ? fonts : reportpdf::FontLoader(reportpdf::bundledFonts))();
    } catch (...) {
        // The failure is captured as an exception pointer. The caller then meets it when it asks
        // for the bytes, exactly where it would otherwise get them.
        return [failure = std::current_exception()]() -> QByteArray { std::rethrow_exception(failure); };
    }
    // The input is moved into the closure, which owns it and lays out and renders the whole PDF
    // again on each call.
    return [input = std::move(input)] {
        return documents::completePdfBytes(documents::renderPdf(reportpdf::reportDocument(input)));
    };
}

} // namespace tessaro
