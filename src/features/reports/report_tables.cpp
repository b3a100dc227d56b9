/*
 * Turns report rows decoded from the server's JSON into Table values of header and cell texts, one
 * builder per report table. Each builder takes a Medium that picks the page's or the document's
 * wording and number format, and reads fields through rowText, safeExact and safeInt, which supply
 * "-" or a walk-in name when text is missing. The GST builders pass their table through
 * withRoundOff, which compares each money column's figures with the summary's total and appends a
 * "Round Off" row when any differs. giveWay lists free-text columns by index, so it must change
 * whenever headers are reordered.
 */
#include "features/reports/report_tables.h"

#include "base/iso_date_time.h"
#include "base/json_read.h"
#include "base/money_rounding.h"
#include "features/reports/report_format.h"

namespace tessaro::reporttables {

namespace {

using namespace reportformat;

// Fallback for a missing text field; it also reaches serverDateTimeText and serverDateText when a
// row has no date.
const QString dash = QStringLiteral("-");

// One money cell: the exact value of `key`, written with fmt on the page and plainAmount in the
// document, both from the same ExactAmount.
QString amount(const QJsonObject &row, const QString &key, Medium medium)
{
    const ExactAmount value = safeExact(row.value(key));
    return medium == Medium::Screen ? fmt(value) : plainAmount(value);
}

// A whole-number cell such as an invoice count: grouped by fmtN on the page, bare digits from
// QString::number in the document.
QString count(const QJsonObject &row, const QString &key, Medium medium)
{
    const qint64 value = safeInt(row.value(key));
    return medium == Medium::Screen ? fmtN(value) : QString::number(value);
}

// A stock or unit quantity with no decimals, in either medium. The document prints it directly;
// the page's stock list goes through stockQuantityCell, which builds on it.
QString quantity(const QJsonValue &value)
{
    return safeExact(value).fixedText(0);
}

// Stands in for a missing customer name on the sales and GST registers, longer on the page than in
// the document.
QString walkIn(Medium medium)
{
    return medium == Medium::Screen ? QStringLiteral("WALK-IN CUSTOMER") : QStringLiteral("WALK-IN");
}

QString expiryCell(const QJsonObject &row)
{
    // The calendar day as written, as the client writes dates.
    const QString text = rowText(row, QStringLiteral("earliest_expiry"), dash);
    // left(10) keeps the first ten characters, the year-month-day part of an ISO date or
    // date-time, so no time or zone part reaches serverDateText.
    return serverDateText(text.left(10));
}

// A trend's day as the client writes dates; a month or a week keeps the server's key.
QString trendPeriod(const QString &period)
{
    // periodDay yields a date only for a key that names one day; any other key falls through
    // unchanged.
    const auto day = periodDay(period);
    return day ? localDateText(day->startOfDay()) : period;
}

} // namespace

// Customers with their invoice count and spending. The page adds a Phone column, so the count and
// amount sit at columns 2 and 3 there and at 1 and 2 in the document. Only the name column gives
// way.
Table topCustomers(const Rows &rows, Medium medium)
{
    Table table;
    table.giveWay = {0};
    if (medium == Medium::Screen)
        table.headers = {QStringLiteral("Customer"), QStringLiteral("Phone"), QStringLiteral("Invoices"),
                         QStringLiteral("Total Spent")};
    else
        table.headers = {QStringLiteral("Customer"), QStringLiteral("Invoices"),
                         QStringLiteral("Spent (INR)")};
    for (const QJsonObject &row : rows) {
        QStringList cells{rowText(row, QStringLiteral("name"), dash)};
        if (medium == Medium::Screen)
            cells << rowText(row, QStringLiteral("phone"), dash);
        cells << count(row, QStringLiteral("invoice_count"), medium)
              << amount(row, QStringLiteral("total_spent"), medium);
        table.rows.append(cells);
    }
    return table;
}

// One row per invoice in the server's order. The customer name, column 2, is the only column that
// gives way; the rest are identifiers, dates, labels and money.
Table salesRegister(const Rows &rows, Medium medium)
{
    Table table;
    table.giveWay = {2};
    const bool screen = medium == Medium::Screen;
    table.headers = {QStringLiteral("Invoice No"),
                     QStringLiteral("Date"),
                     QStringLiteral("Customer Name"),
                     QStringLiteral("Sale Type"),
                     QStringLiteral("Payment Mode"),
                     screen ? QStringLiteral("Taxable Val") : QStringLiteral("Taxable (INR)"),
                     screen ? QStringLiteral("Total GST") : QStringLiteral("Total GST (INR)"),
                     screen ? QStringLiteral("Gross Amount") : QStringLiteral("Gross Total (INR)")};
    for (const QJsonObject &row : rows) {
        // Only invoice_type "b2b_tax" counts as wholesale; any other value, or none at all, is
        // shown as retail.
        const bool wholesale =
            row.value(QStringLiteral("invoice_type")).toString() == QStringLiteral("b2b_tax");
        QString saleType;
        if (screen)
            saleType = wholesale ? QStringLiteral("B2B Wholesale") : QStringLiteral("Retail B2C");
        else
            saleType = wholesale ? QStringLiteral("B2B") : QStringLiteral("Retail");
        // When scalarText yields nothing, the cell shows the dash; otherwise paymentModeName
        // writes the mode's display name.
        const auto mode = json::scalarText(row.value(QStringLiteral("payment_mode")));
        table.rows.append({rowText(row, QStringLiteral("invoice_number"), dash),
                           serverDateTimeText(rowText(row, QStringLiteral("date"), dash)),
                           rowText(row, QStringLiteral("customer_name"), walkIn(medium)), saleType,
                           mode ? paymentModeName(*mode) : dash,
                           amount(row, QStringLiteral("taxable_value"), medium),
                           amount(row, QStringLiteral("total_gst"), medium),
                           amount(row, QStringLiteral("gross_total"), medium)});
    }
    return table;
}

// One row per GST rate. giveWay stays empty because every column is a figure. This bare form has
// no round-off row; gstSlabTable adds it.
Table gstSlabs(const Rows &rows, Medium medium)
{
    Table table;
    if (medium == Medium::Screen)
        table.headers = {QStringLiteral("GST %"), QStringLiteral("Taxable Value"),
                         QStringLiteral("Tax Amount"), QStringLiteral("Gross")};
    else
        table.headers = {QStringLiteral("GST Rate %"), QStringLiteral("Taxable Value (INR)"),
                         QStringLiteral("Tax Amount (INR)"), QStringLiteral("Gross Value (INR)")};
    for (const QJsonObject &row : rows)
        table.rows.append({gstRateText(row.value(QStringLiteral("gst_rate"))),
                           amount(row, QStringLiteral("taxable_value"), medium),
                           amount(row, QStringLiteral("tax_amount"), medium),
                           amount(row, QStringLiteral("gross_value"), medium)});
    return table;
}

// Ten fixed columns: four texts, then six money figures at positions 4 to 9, which
// gstRegisterTable relies on for its round-off row.
Table gstRegister(const Rows &rows, Medium medium)
{
    Table table;
    table.giveWay = {2};
    const bool screen = medium == Medium::Screen;
    if (screen)
        table.headers = {QStringLiteral("Invoice No"),    QStringLiteral("Date"),
                         QStringLiteral("Customer Name"), QStringLiteral("GSTIN"),
                         QStringLiteral("Taxable Val"),   QStringLiteral("CGST"),
                         QStringLiteral("SGST"),          QStringLiteral("IGST"),
                         QStringLiteral("Total GST"),     QStringLiteral("Gross Amount")};
    else
        table.headers = {QStringLiteral("Inv No"),        QStringLiteral("Date"),
                         QStringLiteral("Customer Name"), QStringLiteral("GSTIN"),
                         QStringLiteral("Taxable (INR)"), QStringLiteral("CGST (INR)"),
                         QStringLiteral("SGST (INR)"),    QStringLiteral("IGST (INR)"),
                         QStringLiteral("Total Tax"),     QStringLiteral("Gross Total")};
    for (const QJsonObject &row : rows) {
        // A missing or empty GSTIN marks a consumer sale and is labelled B2C rather than left
        // blank.
        QString gstin = rowText(row, QStringLiteral("customer_gstin"), QString());
        if (gstin.isEmpty())
            gstin = screen ? QStringLiteral("B2C Retail") : QStringLiteral("B2C");
        QStringList cells{rowText(row, QStringLiteral("invoice_number"), dash),
                          serverDateTimeText(rowText(row, QStringLiteral("date"), dash)),
                          rowText(row, QStringLiteral("customer_name"), walkIn(medium)), gstin};
        // This key order fixes columns 4 to 9 and must follow the headers above and the indices in
        // gstRegisterTable.
        for (const char *key :
             {"taxable_value", "cgst_amount", "sgst_amount", "igst_amount", "total_gst", "gross_total"})
            cells << amount(row, QString::fromLatin1(key), medium);
        table.rows.append(cells);
    }
    return table;
}

// Medicine and category both give way. Only the first rows are listed, and the cut depends on the
// medium.
Table stockList(const Rows &rows, Medium medium)
{
    Table table;
    table.giveWay = {0, 1};
    const bool screen = medium == Medium::Screen;
    if (screen)
        table.headers = {QStringLiteral("Medicine"),   QStringLiteral("Category"),
                         QStringLiteral("Stock Qty"),  QStringLiteral("Expiry"),
                         QStringLiteral("Cost Value"), QStringLiteral("MRP Value")};
    else
        table.headers = {QStringLiteral("Medicine Name"),    QStringLiteral("Category"),
                         QStringLiteral("Stock Qty"),        QStringLiteral("Expiry Date"),
                         QStringLiteral("Cost Value (INR)"), QStringLiteral("MRP Value (INR)")};
    // The page keeps screenStockRows rows and the document documentStockRows. Of 120 rows, the
    // page shows 50 and the document 100; with 30 rows, both show all 30.
    const qsizetype limit = std::min<qsizetype>(rows.size(), screen ? screenStockRows : documentStockRows);
    for (qsizetype i = 0; i < limit; ++i) {
        const QJsonObject &row = rows.at(i);
        const QJsonValue qty = row.value(QStringLiteral("stock_qty"));
        // The page flags low stock through stockQuantityCell; the document prints the bare whole
        // quantity.
        table.rows.append({rowText(row, QStringLiteral("medicine_name"), dash),
                           rowText(row, QStringLiteral("category"), dash),
                           screen ? stockQuantityCell(qty) : quantity(qty), expiryCell(row),
                           amount(row, QStringLiteral("stock_value_cost"), medium),
                           amount(row, QStringLiteral("stock_value_mrp"), medium)});
    }
    return table;
}

// Doctor referrals. Only the name gives way; bills, sales and commission are figures in the
// medium's format.
Table doctorSales(const Rows &rows, Medium medium)
{
    Table table;
    table.giveWay = {0};
    if (medium == Medium::Screen)
        table.headers = {QStringLiteral("Doctor"), QStringLiteral("Bills"), QStringLiteral("Sales"),
                         QStringLiteral("Commission")};
    else
        table.headers = {QStringLiteral("Doctor Name"), QStringLiteral("Total Bills Referred"),
                         QStringLiteral("Referred Sales (INR)"), QStringLiteral("Commission Earned (INR)")};
    for (const QJsonObject &row : rows)
        table.rows.append({rowText(row, QStringLiteral("doctor_name"), dash),
                           count(row, QStringLiteral("invoice_count"), medium),
                           amount(row, QStringLiteral("total_sales"), medium),
                           amount(row, QStringLiteral("commission_earned"), medium)});
    return table;
}

// Name and category give way; the rank in column 0 does not.
Table medicineRanking(const Rows &rows, Medium medium)
{
    Table table;
    table.giveWay = {1, 2};
    const bool screen = medium == Medium::Screen;
    if (screen)
        table.headers = {QStringLiteral("Rank"),       QStringLiteral("Medicine"), QStringLiteral("Category"),
                         QStringLiteral("Units Sold"), QStringLiteral("Revenue"),  QStringLiteral("Bills")};
    else
        table.headers = {QStringLiteral("Rank"),
                         QStringLiteral("Medicine Name"),
                         QStringLiteral("Category"),
                         QStringLiteral("Units Sold"),
                         QStringLiteral("Total Revenue (INR)"),
                         QStringLiteral("Referred Bills")};
    // The page ranks every row. The document keeps the first documentRankingRows, so of 70
    // medicines it prints 50.
    const qsizetype limit = screen ? rows.size() : std::min<qsizetype>(rows.size(), documentRankingRows);
    for (qsizetype i = 0; i < limit; ++i) {
        const QJsonObject &row = rows.at(i);
        const QJsonValue units = row.value(QStringLiteral("units_sold"));
        // The rank is the row's position in the server's order, counted from 1: the first row
        // reads "#1", the tenth "#10". Units sold go through fmtN on the page and quantity in the
        // document.
        table.rows.append({QStringLiteral("#") + QString::number(i + 1),
                           rowText(row, QStringLiteral("medicine_name"), dash),
                           rowText(row, QStringLiteral("category"), dash),
                           screen ? fmtN(units) : quantity(units),
                           amount(row, QStringLiteral("revenue"), medium),
                           count(row, QStringLiteral("invoice_count"), medium)});
    }
    return table;
}

// For the document only: there is no Medium, so amounts are always plain and counts bare. No
// column gives way.
Table salesTrend(const QList<SalesDataPoint> &points)
{
    Table table;
    table.headers = {QStringLiteral("Period / Date"), QStringLiteral("Invoices Count"),
                     QStringLiteral("Revenue (INR)"), QStringLiteral("Tax Collected (INR)")};
    for (const SalesDataPoint &point : points)
        table.rows.append({trendPeriod(point.period), QString::number(point.invoiceCount),
                           plainAmount(point.revenue), plainAmount(point.taxAmount)});
    return table;
}

namespace {

// A name and an amount per row, as the document's short tables print them.
Table nameAndAmount(const Rows &rows, const QString &nameKey, const QString &amountKey,
                    const QStringList &headers, bool capitals)
{
    Table table;
    table.headers = headers;
    for (const QJsonObject &row : rows) {
        const QString name = rowText(row, nameKey, dash);
        // Only paymentModes asks for capitals, so a name "abc" prints as "ABC". The amount is
        // always in the document's plain format.
        table.rows.append({capitals ? name.toUpper() : name, amount(row, amountKey, Medium::Document)});
    }
    return table;
}

} // namespace

Table paymentModes(const Rows &rows)
{
    return nameAndAmount(rows, QStringLiteral("payment_mode"), QStringLiteral("total"),
                         {QStringLiteral("Mode"), QStringLiteral("Total Amount (INR)")}, true);
}

// Month keys print as the server writes them, not upper-cased.
Table gstMonthly(const Rows &rows)
{
    return nameAndAmount(rows, QStringLiteral("month"), QStringLiteral("total_gst"),
                         {QStringLiteral("Month"), QStringLiteral("Total GST Tax Collected (INR)")}, false);
}

Table categoryValues(const Rows &rows)
{
    return nameAndAmount(rows, QStringLiteral("category"), QStringLiteral("value"),
                         {QStringLiteral("Category"), QStringLiteral("Stock Valuation Cost (INR)")}, false);
}

namespace {

// A money column of a table and the summary's total it adds up to.
struct ColumnTotal
{
    // Index of the column in the built table's headers where the round-off cell goes.
    int column;
    // The JSON key the column's figures are read from, taken again from the raw rows rather than
    // the formatted cells.
    QString key;
    // The summary's figure the column must add up to.
    ExactAmount total;
};

// `table` of `rows` with a "Round Off" row under them when any of `totals` is missed by
// its column's printed figures.
Table withRoundOff(Table table, const Rows &rows, const QList<ColumnTotal> &totals, Medium medium)
{
    // One empty cell per header, so columns without a total stay blank. The label goes in column
    // 0, which requires at least one header.
    QStringList roundOffRow(table.headers.size());
    roundOffRow[0] = QStringLiteral("Round Off");
    bool missed = false;
    for (const ColumnTotal &column : totals) {
        QList<ExactAmount> figures;
        figures.reserve(rows.size());
        // Figures are re-read exactly from the rows rather than parsed back from cell text, so the
        // page's or document's formatting never enters the sum.
        for (const QJsonObject &row : rows)
            figures.append(safeExact(row.value(column.key)));
        // roundOffOf yields the gap between the summary total and the column's figures. For
        // example, figures 100.00 and 200.00 under a total of 300.01 leave 0.01.
        const ExactAmount roundOff = roundOffOf(column.total, figures);
        // One nonzero difference is enough to add the row. When it is added, every checked column
        // shows its own difference, zeros included.
        missed = missed || !roundOff.isZero();
        roundOffRow[column.column] = medium == Medium::Screen ? fmt(roundOff) : plainAmount(roundOff);
    }
    // When every column matches, no row is added and the result equals the plain builder's table.
    if (missed)
        table.rows.append(roundOffRow);
    return table;
}

} // namespace

// Columns 1 to 3 of gstSlabs hold taxable value, tax and gross; each is checked against its
// summary total.
Table gstSlabTable(const GstReport &report, Medium medium)
{
    const GstSummary &s = report.summary;
    return withRoundOff(gstSlabs(report.slabs, medium), report.slabs,
                        {{1, QStringLiteral("taxable_value"), s.taxableValue},
                         {2, QStringLiteral("tax_amount"), s.totalGst},
                         {3, QStringLiteral("gross_value"), s.grossTotal}},
                        medium);
}

// The register's six money columns, 4 to 9, are checked against the matching summary totals.
// Taxable value, total GST and gross share their totals with the slab table.
Table gstRegisterTable(const GstReport &report, Medium medium)
{
    const GstSummary &s = report.summary;
    return withRoundOff(gstRegister(report.invoices, medium), report.invoices,
                        {{4, QStringLiteral("taxable_value"), s.taxableValue},
                         {5, QStringLiteral("cgst_amount"), s.cgstTotal},
                         {6, QStringLiteral("sgst_amount"), s.sgstTotal},
                         {7, QStringLiteral("igst_amount"), s.igstTotal},
                         {8, QStringLiteral("total_gst"), s.totalGst},
                         {9, QStringLiteral("gross_total"), s.grossTotal}},
                        medium);
}

// The monthly table has no Medium; its one GST column, 1, is checked and written in the document's
// format.
Table gstMonthlyTable(const GstReport &report)
{
    return withRoundOff(gstMonthly(report.monthly), report.monthly,
                        {{1, QStringLiteral("total_gst"), report.summary.totalGst}}, Medium::Document);
}

// The comparison uses the exact value, and the text uses its whole form. 10 and 3 get the sign and
// 11 does not; the test happens before the decimals are dropped.
QString stockQuantityCell(const QJsonValue &quantityValue)
{
    const ExactAmount stock = safeExact(quantityValue);
    const QString whole = quantity(quantityValue);
    return stock <= ExactAmount(10) ? QStringLiteral("⚠ ") + whole : whole;
}

} // namespace tessaro::reporttables
