/*
 * Renders each report type through reportpdf::reportDocument and documents::renderPdf, then reads
 * the text back with PdfReader. The checks cover pagination, repeated headers and footers, row
 * limits, titles, figures that must add up, and wrapping in Indian scripts. inputOf gives every
 * test the same base input, and each test then fills the one optional report matching reportType.
 * The invoices and medicines fixtures number their rows so the extracted text can be matched by
 * regular expression. Two tests build through DocumentPreviewFlow and reportPdfBuilder to see
 * failures arrive as AppError.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "base/app_error.h"
#include "features/reports/report_pdf.h"
#include "shared/documents/document_painter.h"
#include "shared/printing/document_preview_flow.h"
#include "support/async.h"
#include "support/pdf_reader.h"
#include "support/exact_figures.h"
#include "support/scoped_time_zone.h"
#include "features/reports/report_tables.h"
#include "support/server_copies.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Fixed so output is predictable: footers show this time to the minute, and downloadFileName keeps
// the seconds too.
const QDateTime generated(QDate(2025, 3, 5), QTime(14, 7, 9));

// The period arrives as ready text and is printed as given. fallbackName heads the page,
// upper-cased, when no profile is set.
ReportPdfInput inputOf(const QString &type)
{
    ReportPdfInput input;
    input.reportType = type;
    input.periodText = QStringLiteral("05-03-2025 to 12-03-2025");
    input.generatedAt = generated;
    input.fallbackName = QStringLiteral("Sai Medicals");
    return input;
}

CompanyProfile fullProfile()
{
    CompanyProfile profile;
    profile.name = "Asha Pharma";
    profile.address = "12 MG Road";
    profile.city = "Pune";
    profile.state = "Maharashtra";
    profile.pincode = "411001";
    profile.phone = "9876543210";
    profile.gstNumber = "27AAAPL1234C1Z5";
    return profile;
}

// Builds the document model, paints it to PDF bytes and wraps them in a reader; each call renders
// afresh.
PdfReader render(const ReportPdfInput &input)
{
    return PdfReader(documents::renderPdf(reportpdf::reportDocument(input)).bytes);
}

// Zero-padding to five digits lets INV-\d{5} match each number whole and keeps text order equal to
// numeric order. Each row is 100 taxable plus 12 GST, for a gross of 112, so the rows add up
// without any round-off.
QList<QJsonObject> invoices(int count)
{
    QList<QJsonObject> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QJsonObject{{"invoice_number", QStringLiteral("INV-%1").arg(i, 5, 10, QLatin1Char('0'))},
                                {"date", "2025-03-05"},
                                {"customer_name", "Sai"},
                                {"taxable_value", 100},
                                {"total_gst", 12},
                                {"gross_total", 112}});
    return rows;
}

// The trailing x stops Med10x from matching inside Med100x. The quantity 7.6 shows as 8, which
// counts as low on screen.
QList<QJsonObject> medicines(int count)
{
    QList<QJsonObject> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(QJsonObject{{"medicine_name", QStringLiteral("Med%1x").arg(i)}, {"stock_qty", 7.6}});
    return rows;
}

// Every "INV-nnnnn" of the text, in order.
QStringList invoiceNumbers(const QString &text)
{
    QStringList found;
    // Static, so the pattern is compiled only once across calls.
    static const QRegularExpression number(QStringLiteral("INV-\\d{5}"));
    for (auto match = number.globalMatch(text); match.hasNext();)
        found << match.next().captured();
    return found;
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void everyPageHasHeaderFooterAndNumber();
    void registerDatesAreTheStoresTime();
    void aLongRegisterRepeatsItsHeaderAndLosesNoRow();
    void aLongCustomerListFlows();
    void stockPrintsAHundredRowsAndItsDate();
    void rankingsPrintFifty_data();
    void rankingsPrintFifty();
    void salesPrintsRawKeysAndPlainAmounts();
    void gstRoundOffAndRates();
    void gstNamesOnlyRoundingAsRoundOff_data();
    void gstNamesOnlyRoundingAsRoundOff();
    void gstPrintsTheServersFigures_data();
    void gstPrintsTheServersFigures();
    void indianNamesComeBackWholeFromEveryNarrowColumn_data();
    void indianNamesComeBackWholeFromEveryNarrowColumn();
    void missingReports_data();
    void missingReports();
    void headerWithAFullProfile();
    void headerWithoutAProfile();
    void lowStockTitle();
    void titlesAndFileNames();
    void buildRunsOffTheUiThreadAndReportsFontFailures();
    void buildRefusesARowTallerThanAPage();
    void samples();
};

// Ninety GST invoices fill exactly three pages. Each page must carry its own number, the generated
// marker, the generation time to the minute and the upper-cased fallback name. On failure, the
// last 200 characters, where the footer sits, are printed.
void TestReportPdf::everyPageHasHeaderFooterAndNumber()
{
    ReportPdfInput input = inputOf("gst");
    input.gst = GstReport();
    input.gst->invoices = invoices(90);
    const PdfReader pdf = render(input);
    QCOMPARE(pdf.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        const QString text = pdf.pageText(page);
        QVERIFY2(text.contains(QStringLiteral("Page %1 of 3").arg(page + 1)), qPrintable(text.right(200)));
        QVERIFY(text.contains("REPORT GENERATED"));
        QVERIFY(text.contains("Date: 05-03-2025 14:07"));
        QVERIFY(text.contains("Halcyra ERP Pharmacy & Distribution"));
        QVERIFY(text.contains("SAI MEDICALS"));
    }
}

void TestReportPdf::registerDatesAreTheStoresTime()
{
    // A bill made at 04:20 on the 15th in India is sent as the UTC evening before; the
    // register shows the store's day and time, never the raw text cut mid-token.
    const ScopedTimeZone india("Asia/Kolkata");
    ReportPdfInput input = inputOf("gst");
    input.gst = GstReport();
    input.gst->invoices = invoices(3);
    input.gst->invoices[1].insert(QStringLiteral("date"), QStringLiteral("2026-12-14T22:50:15.283Z"));
    // 22:50 UTC plus five and a half hours is 04:20 the next morning, so the second row must show
    // the next day and that time. simplified() folds the line breaks of wrapped cells into single
    // spaces.
    const QString text = render(input).pageText(0).simplified();
    QVERIFY2(text.contains(QStringLiteral("INV-00002 15-12-2026 04:20")), qPrintable(text));
    // A plain date has no time and is only reordered to day-month-year.
    QVERIFY2(text.contains(QStringLiteral("INV-00001 05-03-2025")), qPrintable(text));
    // Neither the raw year-month prefix nor the seconds may appear; either one would show the
    // timestamp printed raw or cut.
    QVERIFY2(!text.contains(QStringLiteral("2026-12")) && !text.contains(QStringLiteral("50:15")),
             qPrintable(text));
}

// Seventy invoices span at least two pages, and every page after the first must repeat the column
// header. The invoice numbers read page by page must equal the input list exactly, so no row is
// lost, doubled or reordered at a break.
void TestReportPdf::aLongRegisterRepeatsItsHeaderAndLosesNoRow()
{
    ReportPdfInput input = inputOf("sales");
    input.sales = SalesReport();
    input.sales->invoices = invoices(70);
    const PdfReader pdf = render(input);
    QVERIFY(pdf.pageCount() >= 2);
    QStringList all;
    for (int page = 0; page < pdf.pageCount(); ++page) {
        const QString text = pdf.pageText(page);
        if (page > 0)
            QVERIFY(text.contains("Gross Total (INR)"));
        all << invoiceNumbers(text);
    }
    QStringList expected;
    for (const QJsonObject &row : invoices(70))
        expected << row.value("invoice_number").toString();
    QCOMPARE(all, expected);
}

// Each of 120 customers must appear exactly once, spread over at least three pages, so the list
// flows on rather than being clipped. The trailing z stops Cust1z from counting inside Cust12z.
void TestReportPdf::aLongCustomerListFlows()
{
    ReportPdfInput input = inputOf("sales");
    input.sales = SalesReport();
    for (int i = 1; i <= 120; ++i)
        input.sales->topCustomers.append(
            QJsonObject{{"name", QStringLiteral("Cust%1z").arg(i)}, {"total_spent", i}});
    const PdfReader pdf = render(input);
    const QString text = pdf.allText();
    for (int i = 1; i <= 120; ++i)
        QVERIFY2(text.count(QStringLiteral("Cust%1z").arg(i)) == 1, qPrintable(QString::number(i)));
    QVERIFY(pdf.pageCount() >= 3);
}

// Of 150 medicines, only the first 100 print. With an as-of period there is a generation line but
// no Period label. The document also shows no warning sign, though 7.6 is low on screen, and no
// low-stock suffix while lowStockOnly is unset.
void TestReportPdf::stockPrintsAHundredRowsAndItsDate()
{
    ReportPdfInput input = inputOf("stock");
    input.periodText = QStringLiteral("As of 05-03-2025");
    input.stock = StockReport();
    input.stock->medicines = medicines(150);
    const QString text = render(input).allText();
    QVERIFY(text.contains("DETAILED MEDICINE STOCK LEVELS (TOP 100 ITEMS)"));
    QVERIFY(text.contains("Med100x"));
    QVERIFY(!text.contains("Med101x"));
    QVERIFY(text.contains("Generated On: 05-03-2025 14:07"));
    QVERIFY(!text.contains("Period:"));
    QVERIFY(!text.contains("⚠"));
    QVERIFY(!text.contains("(LOW STOCK ONLY)"));
}

// Thirty rows all print; eighty stop at fifty.
void TestReportPdf::rankingsPrintFifty_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("printed");
    QTest::newRow("30") << 30 << 30;
    QTest::newRow("80") << 80 << 50;
}

// #printed must appear and #printed+1 must not. The doctor referral heading must print even though
// no doctor rows are given.
void TestReportPdf::rankingsPrintFifty()
{
    QFETCH(int, rows);
    QFETCH(int, printed);
    ReportPdfInput input = inputOf("topMedicines");
    input.topMedicines = TopMedicinesReport();
    input.topMedicines->topSelling = medicines(rows);
    const QString text = render(input).allText();
    QVERIFY(text.contains(QStringLiteral("#%1").arg(printed)));
    QVERIFY(!text.contains(QStringLiteral("#%1").arg(printed + 1)));
    QVERIFY(text.contains("Period: 05-03-2025 to 12-03-2025"));
    QVERIFY(text.contains("DOCTOR REFERRAL COMMISSIONS"));
}

// Unlike the screen, the document prints the grouped key as the server sent it rather than as a
// month label. It upper-cases the payment mode and writes amounts with Rs. and no grouping.
void TestReportPdf::salesPrintsRawKeysAndPlainAmounts()
{
    ReportPdfInput input = inputOf("sales");
    input.sales = SalesReport();
    input.sales->groupBy = "month";
    input.sales->summary.totalRevenue = exact("1234567.5");
    input.sales->grouped = {{"2025-03", 4, exact("1234567.5"), 10}};
    input.sales->paymentModes = {QJsonObject{{"payment_mode", "upi"}, {"total", 5}},
                                 QJsonObject{{"total", 1}}};
    const QString text = render(input).allText();
    QVERIFY(text.contains("Rs. 1234567.50"));
    QVERIFY(text.contains("2025-03"));
    QVERIFY(!text.contains("Mar 2025"));
    QVERIFY(text.contains("UPI"));
    QVERIFY(text.contains("Period: 05-03-2025 to 12-03-2025"));
    // The table amount has no "Rs. ": one "Rs. 1234567.50" (the tile), two plain.
    QCOMPARE(text.count("1234567.50"), 2);
    QCOMPARE(text.count("Rs. 1234567.50"), 1);
}

void TestReportPdf::gstRoundOffAndRates()
{
    // A GST total of 99.5 with nothing else still prints a ROUND OFF of 0.00, and the 2.5 rate
    // keeps its half.
    ReportPdfInput input = inputOf("gst");
    input.gst = GstReport();
    input.gst->summary.totalGst = exact("99.5");
    input.gst->slabs = {QJsonObject{{"gst_rate", 2.5}, {"taxable_value", 100}}};
    input.gst->monthly = {QJsonObject{{"total_gst", 3}}};
    const QString text = render(input).allText();
    QVERIFY(text.contains("ROUND OFF"));
    QVERIFY(text.contains("0.00"));
    QVERIFY(text.contains("2.5%"));
    QVERIFY(text.contains("Rs. 99.50"));
}

void TestReportPdf::gstNamesOnlyRoundingAsRoundOff_data()
{
    QTest::addColumn<QString>("taxable");
    QTest::addColumn<QString>("gst");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("roundOff");
    QTest::addColumn<QString>("adjustments");
    // The 41.305 bill's day: a bill discount of 371.73 is no round-off.
    QTest::newRow("bill discount") << "1000.00"
                                   << "50.00"
                                   << "678.27"
                                   << "0.00"
                                   << "-371.73";
    QTest::newRow("CR added") << "1000.00"
                              << "50.00"
                              << "1075.00"
                              << "0.00"
                              << "25.00";
    QTest::newRow("rounding alone") << "100.004"
                                    << "5.004"
                                    << "105.01"
                                    << "0.01"
                                    << "";
    QTest::newRow("two paise is more than rounding") << "100.00"
                                                     << "5.00"
                                                     << "105.02"
                                                     << "0.00"
                                                     << "0.02";
    // Figures given to the paisa leave rounding nothing to explain: the paisa a bill
    // rounded to the rupee lost is its adjustment.
    QTest::newRow("a paisa between figures given to the paisa") << "25641.97"
                                                                << "3077.04"
                                                                << "28719.00"
                                                                << "0.00"
                                                                << "-0.01";
    QTest::newRow("adds up") << "100.00"
                             << "5.00"
                             << "105.00"
                             << "0.00"
                             << "";
}

// With cgstTotal equal to totalGst the GST split adds up, so only the bills' round-off is tested.
// The space after the figure makes it match whole, and an empty adjustments cell means the tile
// must be absent.
void TestReportPdf::gstNamesOnlyRoundingAsRoundOff()
{
    QFETCH(QString, taxable);
    QFETCH(QString, gst);
    QFETCH(QString, gross);
    QFETCH(QString, roundOff);
    QFETCH(QString, adjustments);
    // Reads decimal text as an exact amount, so the figures never pass through a double.
    const auto figure = [](const QString &text) {
        return ExactAmount::fromDecimalText(text.toStdString()).value();
    };
    ReportPdfInput input = inputOf("gst");
    input.gst = GstReport();
    input.gst->summary.invoiceCount = 3;
    input.gst->summary.taxableValue = figure(taxable);
    input.gst->summary.totalGst = figure(gst);
    input.gst->summary.cgstTotal = input.gst->summary.totalGst;
    input.gst->summary.grossTotal = figure(gross);
    const QString text = render(input).allText().simplified();
    QVERIFY2(text.contains(QStringLiteral("TOTAL BILLS 3 ROUND OFF ") + roundOff + QLatin1Char(' ')),
             qPrintable(text));
    if (adjustments.isEmpty())
        QVERIFY2(!text.contains(QStringLiteral("BILL ADJUSTMENTS")), qPrintable(text));
    else
        QVERIFY2(text.contains(QStringLiteral("BILL ADJUSTMENTS Rs. ") + adjustments), qPrintable(text));

    // The screen's summary names the same figures.
    const GstSummary &s = input.gst->summary;
    QCOMPARE(s.roundOff(), figure(roundOff));
    QCOMPARE(s.billAdjustments(), figure(adjustments.isEmpty() ? QStringLiteral("0") : adjustments));
}

void TestReportPdf::gstPrintsTheServersFigures_data()
{
    addServerCopyRows();
}

void TestReportPdf::gstPrintsTheServersFigures()
{
    QFETCH(QList<ExactAmount>, lines);
    QFETCH(int, rounding);
    // Each invoice's taxable value at 18 % within the state: halves of 9 %, no IGST.
    const QStringList keys{"taxable_value", "cgst_amount", "sgst_amount",
                           "igst_amount",   "total_gst",   "gross_total"};
    // The factor for each key in turn: a taxable value of 1 yields CGST and SGST of 0.09 each,
    // IGST 0, GST 0.18 and gross 1.18.
    const QList<ExactAmount> parts{1, ExactAmount::fraction(9, 100),  ExactAmount::fraction(9, 100),
                                   0, ExactAmount::fraction(18, 100), ExactAmount::fraction(118, 100)};
    QList<ServerFigures> columns;
    for (const ExactAmount &part : parts) {
        QList<ExactAmount> exactColumn;
        for (const ExactAmount &line : lines)
            exactColumn.append(line * part);
        // Each column keeps its per-line figures and a total for the given rounding mode. The
        // lines fill the invoice rows and the totals fill the summary, so the two may disagree by
        // rounding.
        columns.append(serverFigures(exactColumn, ServerRounding(rounding)));
    }
    ReportPdfInput input = inputOf("gst");
    input.gst = GstReport();
    for (int i = 0; i < lines.size(); ++i) {
        QJsonObject row{{"invoice_number", QStringLiteral("INV-%1").arg(i + 1)},
                        {"date", "2025-03-05"},
                        {"customer_name", "Buyer"}};
        for (int c = 0; c < keys.size(); ++c)
            row.insert(keys.at(c), jsonFigure(columns.at(c).lines.at(i)));
        input.gst->invoices.append(row);
    }
    GstSummary &summary = input.gst->summary;
    summary.invoiceCount = lines.size();
    summary.taxableValue = columns.at(0).total;
    summary.cgstTotal = columns.at(1).total;
    summary.sgstTotal = columns.at(2).total;
    summary.igstTotal = columns.at(3).total;
    summary.totalGst = columns.at(4).total;
    summary.grossTotal = columns.at(5).total;
    const QString text = render(input).allText().simplified();

    const QString money = QStringLiteral(R"((-?\d+\.\d\d))");
    const QRegularExpression registerRow(
        QStringLiteral(R"(INV-(\d) \S+ Buyer B2C %1 %1 %1 %1 %1 %1)").arg(money));
    QList<qint64> sums(keys.size());
    int count = 0;
    for (const QRegularExpressionMatch &row : registerRow.globalMatch(text)) {
        // The captured index picks the line this row must repeat, so the check does not depend on
        // row order.
        const int line = row.captured(1).toInt() - 1;
        for (int c = 0; c < keys.size(); ++c) {
            QCOMPARE(paise(row.captured(c + 2)), paiseOf(columns.at(c).lines.at(line)));
            // Amounts are compared and summed as whole paise in qint64, so no floating error
            // enters the sums.
            sums[c] += paise(row.captured(c + 2));
        }
        ++count;
    }
    QCOMPARE(count, lines.size());
    // The register's Round Off row, when the rows miss the summary.
    const QRegularExpressionMatch roundOffRow =
        QRegularExpression(QStringLiteral(R"(Round Off %1 %1 %1 %1 %1 %1)").arg(money)).match(text);
    const QStringList tiles{"TAXABLE VALUE", "CGST TOTAL",    "SGST TOTAL",
                            "IGST TOTAL",    "TOTAL GST TAX", "GROSS SALES"};
    QList<qint64> tileFigures;
    bool missed = false;
    for (int c = 0; c < tiles.size(); ++c) {
        const QRegularExpressionMatch tile =
            QRegularExpression(tiles.at(c) + QStringLiteral(" Rs. ") + money).match(text);
        QVERIFY2(tile.hasMatch(), qPrintable(tiles.at(c)));
        QCOMPARE(paise(tile.captured(1)), paiseOf(columns.at(c).total));
        tileFigures.append(paise(tile.captured(1)));
        // The rows and the Round Off add up to the summary whichever way the server rounded.
        const qint64 roundOff = roundOffRow.hasMatch() ? paise(roundOffRow.captured(c + 1)) : 0;
        QCOMPARE(sums.at(c) + roundOff, tileFigures.last());
        missed = missed || sums.at(c) != tileFigures.last();
    }
    // The Round Off row must appear exactly when at least one column's rows miss its tile.
    QCOMPARE(roundOffRow.hasMatch(), missed);
    // The summary adds up too: CGST + SGST + IGST to the GST, taxable value and GST to the
    // gross, each with its round-off.
    const QRegularExpressionMatch gstRoundOff =
        QRegularExpression(QStringLiteral("GST ROUND OFF ") + money).match(text);
    // For example, if the three tax tiles sum to one paisa less than the GST tile, a GST ROUND OFF
    // of one paisa must fill the gap; the next check asks for that tile only when the sum differs.
    QCOMPARE(tileFigures[1] + tileFigures[2] + tileFigures[3]
                 + (gstRoundOff.hasMatch() ? paise(gstRoundOff.captured(1)) : 0),
             tileFigures[4]);
    QCOMPARE(gstRoundOff.hasMatch(), tileFigures[1] + tileFigures[2] + tileFigures[3] != tileFigures[4]);
    const QRegularExpressionMatch roundOffTile =
        QRegularExpression(QStringLiteral("TOTAL BILLS \\d+ ROUND OFF ") + money).match(text);
    QVERIFY2(roundOffTile.hasMatch(), qPrintable(text));
    const QRegularExpressionMatch adjustmentsTile =
        QRegularExpression(QStringLiteral("BILL ADJUSTMENTS Rs. ") + money).match(text);
    // The bills' round-off is at most one paisa either way; any larger gap to the gross must
    // appear as bill adjustments.
    QVERIFY(qAbs(paise(roundOffTile.captured(1))) <= 1);
    QCOMPARE(tileFigures[0] + tileFigures[4] + paise(roundOffTile.captured(1))
                 + (adjustmentsTile.hasMatch() ? paise(adjustmentsTile.captured(1)) : 0),
             tileFigures[5]);

    // The page's register, as the screen shows it, adds up alike.
    const reporttables::Table screen =
        reporttables::gstRegisterTable(*input.gst, reporttables::Medium::Screen);
    QCOMPARE(screen.rows.size(), lines.size() + (missed ? 1 : 0));
    for (int c = 0; c < tiles.size(); ++c) {
        qint64 shown = 0;
        for (const QStringList &row : screen.rows)
            shown += paise(row.at(c + 4));
        QCOMPARE(shown, tileFigures.at(c));
    }
}

// Each row gives a name of two or more words in one Indian script.
void TestReportPdf::indianNamesComeBackWholeFromEveryNarrowColumn_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Devanagari") << QStringLiteral("श्रीकृष्ण मेडिकल्स");
    QTest::newRow("Bengali") << QStringLiteral("কৃষ্ণ ঔষধালয়");
    QTest::newRow("Gurmukhi") << QStringLiteral("ਹਰਪ੍ਰੀਤ ਸਿੰਘ");
    QTest::newRow("Gujarati") << QStringLiteral("ગુજરાતી કિશોર");
    QTest::newRow("Oriya") << QStringLiteral("ଓଡ଼ିଆ କିଶୋର ମହାପାତ୍ର");
    QTest::newRow("Tamil") << QStringLiteral("கிருஷ்ணன் மருந்து");
    // A word wider than the GST register's Customer Name column's share of the page: the
    // column takes the room it needs, and the word is not broken between its syllables.
    QTest::newRow("Tamil, a long word") << QStringLiteral("ஸ்ரீகிருஷ்ணமூர்த்தி மருந்தகம்");
    QTest::newRow("Telugu") << QStringLiteral("కృష్ణ ప్రసాద్");
    QTest::newRow("Kannada") << QStringLiteral("ಕನ್ನಡ ಕೃಷ್ಣಮೂರ್ತಿ");
    QTest::newRow("Malayalam") << QStringLiteral("കേരള മെഡിക്കൽസ്");
}

// A name in any Indian script wraps between its words, never inside one: searched or
// copied, the PDF gives every word of it back whole, in each report's narrow column.
void TestReportPdf::indianNamesComeBackWholeFromEveryNarrowColumn()
{
    QFETCH(QString, name);
    // The same name goes into a narrow column of each report type: a customer in the GST and sales
    // registers, a top customer, a stock medicine and a top-selling medicine.
    QList<ReportPdfInput> reports;
    ReportPdfInput gst = inputOf("gst");
    gst.gst = GstReport();
    gst.gst->invoices = invoices(2);
    gst.gst->invoices[1].insert(QStringLiteral("customer_name"), name);
    reports << gst;
    ReportPdfInput sales = inputOf("sales");
    sales.sales = SalesReport();
    sales.sales->invoices = invoices(2);
    sales.sales->invoices[1].insert(QStringLiteral("customer_name"), name);
    sales.sales->topCustomers = {QJsonObject{{"name", name}, {"total_spent", 1250}}};
    reports << sales;
    ReportPdfInput stock = inputOf("stock");
    stock.stock = StockReport();
    stock.stock->medicines = medicines(2);
    stock.stock->medicines[1].insert(QStringLiteral("medicine_name"), name);
    reports << stock;
    ReportPdfInput top = inputOf("topMedicines");
    top.topMedicines = TopMedicinesReport();
    top.topMedicines->topSelling = {QJsonObject{{"medicine_name", name}, {"quantity_sold", 12}}};
    reports << top;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // std::as_const keeps the range-for from detaching the QList.
    for (const ReportPdfInput &input : std::as_const(reports)) {
        const QString text = render(input).popplerText();
        // Split on any whitespace, the text must hold each space-separated word of the name as one
        // token; a word wrapped inside would come back in pieces.
        const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
        for (const QString &word : name.split(QLatin1Char(' '))) {
            QVERIFY2(words.contains(word), qPrintable(input.reportType + QStringLiteral(": ") + word
                                                      + QStringLiteral(" in ") + text));
        }
    }
}

// A report type with no data prints a single page with its no-data line and its footer; an unknown
// type such as ledger gets the unknown-type line.
void TestReportPdf::missingReports_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("sales") << "sales"
                           << "No sales data available";
    QTest::newRow("gst") << "gst"
                         << "No GST data available";
    QTest::newRow("stock") << "stock"
                           << "No stock data available";
    QTest::newRow("top medicines") << "topMedicines"
                                   << "No medicine sales data available";
    QTest::newRow("unknown") << "ledger"
                             << "Unknown report type";
}

void TestReportPdf::missingReports()
{
    QFETCH(QString, type);
    QFETCH(QString, line);
    ReportPdfInput input = inputOf(type);
    input.gst = GstReport(); // another type's report is not read
    // Only the gst case loses its report, so the other types see a GST report present yet still
    // print their own no-data line.
    if (type == "gst")
        input.gst.reset();
    const PdfReader pdf = render(input);
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY(pdf.allText().contains(line));
    QVERIFY(pdf.allText().contains("Page 1 of 1"));
}

// A full profile replaces the fallback name. The name is upper-cased, the address joins street,
// city and state with commas and adds the pincode after a dash, and phone and GSTIN get labelled
// lines.
void TestReportPdf::headerWithAFullProfile()
{
    ReportPdfInput input = inputOf("stock");
    const CompanyProfile profile = fullProfile();
    input.profile = profile;
    const QString text = render(input).allText();
    QVERIFY(text.contains("ASHA PHARMA"));
    QVERIFY(text.contains("12 MG Road, Pune, Maharashtra - 411001"));
    QVERIFY(text.contains("Phone: 9876543210"));
    QVERIFY(text.contains("GSTIN: 27AAAPL1234C1Z5"));
    QVERIFY(!text.contains("SAI MEDICALS"));
}

// Without a profile, the fallback name heads the page with no GSTIN or phone line, and no built-in
// name stands in for it.
void TestReportPdf::headerWithoutAProfile()
{
    ReportPdfInput input = inputOf("stock");
    QString text = render(input).allText();
    QVERIFY(text.contains("SAI MEDICALS"));
    QVERIFY(!text.contains("HALCYRA PHARMACY"));
    QVERIFY(!text.contains("GSTIN:"));
    QVERIFY(!text.contains("Phone:"));
    // With the fallback also cleared, the header has no name, yet the page still renders with its
    // generated marker.
    input.fallbackName.clear();
    text = render(input).allText();
    QVERIFY(!text.contains("HALCYRA PHARMACY"));
    QVERIFY(text.contains("REPORT GENERATED"));
}

// lowStockOnly adds the suffix to the stock title even when the report has no medicines.
void TestReportPdf::lowStockTitle()
{
    ReportPdfInput input = inputOf("stock");
    input.stock = StockReport();
    input.lowStockOnly = true;
    QVERIFY(render(input).allText().contains("(LOW STOCK ONLY)"));
}

// An unknown type is titled Report Preview. The file name is the type, then _report_, then the
// generation time as date and time digits. rupees prints two decimals with no grouping and rounds
// half up on the exact figure: 2.675 gives 2.68, and -0.001 gives 0.00 with no minus.
void TestReportPdf::titlesAndFileNames()
{
    QCOMPARE(reportpdf::reportTitle("gst"), "GST Report");
    QCOMPARE(reportpdf::reportTitle("topMedicines"), "Medicine Sales & Referral Report");
    QCOMPARE(reportpdf::reportTitle("stock"), "Stock Level Report");
    QCOMPARE(reportpdf::reportTitle("x"), "Report Preview");
    QCOMPARE(reportpdf::downloadFileName("gst", generated), "gst_report_20250305_140709.pdf");
    QCOMPARE(reportpdf::rupees(exact("1234567.5")), "Rs. 1234567.50");
    QCOMPARE(reportpdf::rupees(exact("-0.001")), "Rs. 0.00");
    QCOMPARE(reportpdf::rupees(exact("2.675")), "Rs. 2.68");
}

void TestReportPdf::buildRunsOffTheUiThreadAndReportsFontFailures()
{
    ReportPdfInput input = inputOf("gst");
    input.gst = GstReport();
    DocumentPreviewFlow flow;
    QByteArray bytes;
    // Any exception from the build becomes a QFAIL carrying its text, instead of escaping the
    // test.
    try {
        bytes = await(flow.build(reportPdfBuilder(input)));
    } catch (const std::exception &error) {
        QFAIL(qPrintable(errorText(error)));
    }
    QVERIFY(PdfReader(bytes).allText().contains("GST TAX FILING SUMMARY & BREAKDOWN"));
    // This builder's font callback throws, and the AppError must reach awaitFailure with its
    // message unchanged.
    const auto failure = awaitFailure<AppError>(flow.build(
        reportPdfBuilder(input, []() -> QString { throw AppError(QStringLiteral("fonts unavailable")); })));
    QVERIFY(failure);
    QCOMPARE(failure->message(), "fonts unavailable");
}

// A row taller than a whole page would be cut at the page's foot: the report with the
// rest of it missing is an error, not a file.
void TestReportPdf::buildRefusesARowTallerThanAPage()
{
    ReportPdfInput input = inputOf("sales");
    input.sales = SalesReport();
    QStringList words;
    // 1500 words in one customer name make a single cell taller than a page, so the build must
    // fail with an AppError.
    for (int i = 1; i <= 1500; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    input.sales->topCustomers.append(
        QJsonObject{{"name", words.join(QLatin1Char(' '))}, {"total_spent", 10}});
    DocumentPreviewFlow flow;
    const auto failure = awaitFailure<AppError>(flow.build(reportPdfBuilder(input)));
    QVERIFY(failure);
    QVERIFY2(failure->message().startsWith(QStringLiteral("The document does not fit its paper")),
             qPrintable(failure->message()));
}

// Each type's document for review; only when TESSARO_SCREENSHOT_DIR names a folder.
void TestReportPdf::samples()
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("TESSARO_SCREENSHOT_DIR not set");
    const CompanyProfile profile = fullProfile();
    ReportPdfInput sales = inputOf("sales");
    sales.profile = profile;
    sales.sales = SalesReport();
    // The summaries are set positionally, in their structs' field order.
    sales.sales->summary = {
        412, exact("1834500.75"), 96300, exact("4452.67"), exact("734500.75"), 356, 1100000, 56};
    // Seven consecutive days as ISO date keys, with counts and amounts rising each day.
    for (int d = 0; d < 7; ++d)
        sales.sales->grouped.append(
            {QDate(2025, 3, 6).addDays(d).toString(Qt::ISODate), 50 + d, 18000 + d * 900, 900});
    sales.sales->paymentModes = {QJsonObject{{"payment_mode", "cash"}, {"total", 820000}},
                                 QJsonObject{{"payment_mode", "upi"}, {"total", 610000}}};
    sales.sales->topCustomers = {
        QJsonObject{{"name", "Sai Medicals"}, {"invoice_count", 32}, {"total_spent", 412000}}};
    sales.sales->invoices = invoices(40);
    ReportPdfInput gst = inputOf("gst");
    gst.profile = profile;
    gst.gst = GstReport();
    gst.gst->summary = {25, exact("141000.5"), exact("6942.5"), exact("6942.5"), 0, 13885, exact("154885.5")};
    gst.gst->slabs = {
        QJsonObject{{"gst_rate", 2.5}, {"taxable_value", 1000}, {"tax_amount", 25}, {"gross_value", 1025}}};
    gst.gst->monthly = {QJsonObject{{"month", "2025-03"}, {"total_gst", 13885}}};
    gst.gst->invoices = invoices(30);
    ReportPdfInput stock = inputOf("stock");
    stock.stock = StockReport();
    stock.lowStockOnly = true;
    stock.stock->medicines = medicines(20);
    stock.stock->categoryBreakdown = {QJsonObject{{"category", "Tablets"}, {"value", 250000}}};
    ReportPdfInput top = inputOf("topMedicines");
    top.profile = profile;
    top.topMedicines = TopMedicinesReport();
    top.topMedicines->topSelling = medicines(12);
    top.topMedicines->doctorSales = {QJsonObject{{"doctor_name", "Dr. Mehta"},
                                                 {"invoice_count", 42},
                                                 {"total_sales", 86000},
                                                 {"commission_earned", 4300}}};
    // One file per report, named after its type; opening it WriteOnly replaces any earlier sample.
    for (const ReportPdfInput &input : {sales, gst, stock, top}) {
        QFile file(folder + "/report_" + input.reportType + ".pdf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(documents::renderPdf(reportpdf::reportDocument(input)).bytes);
    }
}

TESSARO_TEST(TestReportPdf)
#include "tst_report_pdf.moc"
