/*
 * Tests the supplier report across its printed PDF, its CSV export, its on-screen table model, its
 * period texts and the preview's paper choice. Most tests build a report from fixtures (report,
 * sampleLines, lineJson, summaryJson), render it with buildSupplierReportPdf at a fixed time for
 * March 2025, and read the text back through PdfReader to check what is printed and in what order.
 * The two data-driven money tests share the rows from addServerCopyRows, so the PDF, the CSV and
 * the screen are all held to the same server-rounded figures. rowDateIsTheStoresDay sets the local
 * time zone with ScopedTimeZone before parsing and printing each row.
 */
#include <cstdlib>
#include <ctime>

#include <QRegularExpression>
#include <QTest>

#include "base/app_error.h"
#include "base/iso_date_time.h"
#include "features/supplier_report/supplier_report_csv.h"
#include "features/supplier_report/supplier_report_document.h"
#include "features/supplier_report/supplier_report_lines.h"
#include "features/supplier_report/supplier_report_preview_dialog.h"
#include "features/supplier_report/supplier_report_table_model.h"
#include "supplier_report_fixtures.h"
#include "support/pdf_reader.h"
#include "support/scoped_time_zone.h"
#include "support/seeded_bills.h"
#include "support/server_copies.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::supplier_report;

namespace {

// Fixed generation time, so the header reads "Report Generated: 15-03-2025 14:30". The 45 seconds
// are not printed.
const QDateTime generatedAt(QDate(2025, 3, 15), QTime(14, 30, 45));
// Default period for documentText and most tests. It prints as "01-03-2025 to 31-03-2025".
const SupplierReportPeriod march{QDate(2025, 3, 1), QDate(2025, 3, 31)};

// Renders the report and returns the text of every page, so a test can search it without handling
// the PDF bytes.
QString documentText(const SupplierItemsReport &value, const SupplierReportPeriod &period = march)
{
    return PdfReader(buildSupplierReportPdf(value, period, generatedAt)).allText();
}

// Counts whole-word matches only: the word may not have a letter, digit, underscore or hyphen on
// either side. So "Return" does not match inside "Returned" or "Returns", and "INV-1" does not
// match inside "INV-12", because the "2" after it is a word character. escape makes any regex
// symbols in word literal.
int occurrences(const QString &text, const QString &word)
{
    const QRegularExpression pattern(QStringLiteral("(?<![\\w-])") + QRegularExpression::escape(word)
                                     + QStringLiteral("(?![\\w-])"));
    return int(text.count(pattern));
}

} // namespace

// Each slot ending in _data supplies the rows for the test slot of the same name.
class TestSupplierReportDocument : public QObject
{
    Q_OBJECT

private slots:
    void headerTotalsAndTables();
    void returnsAndCancellations();
    void printsTheServersFigures_data();
    void printsTheServersFigures();
    void csvAndScreenAddUp_data();
    void csvAndScreenAddUp();
    void quantitiesAndRates_data();
    void quantitiesAndRates();
    void noPurchasesStillListsTheReturns();
    void noReturns();
    void longReportRunsOverPagesWithEveryRowOnce();
    void refusesALineTallerThanAPage();
    void periodTexts_data();
    void periodTexts();
    void rowDateIsTheStoresDay_data();
    void rowDateIsTheStoresDay();
    void previewPaperFollowsTheCountry_data();
    void previewPaperFollowsTheCountry();
};

void TestSupplierReportDocument::headerTotalsAndTables()
{
    // The default fixture fits on one page, and 595.28 × 841.89 points is A4 portrait. toSize
    // rounds both sides to whole points before comparing.
    const QByteArray bytes = buildSupplierReportPdf(report(), march, generatedAt);
    const PdfReader pdf(bytes);
    QVERIFY(pdf.isReady());
    QCOMPARE(pdf.pageCount(), 1);
    QCOMPARE(pdf.pageSize(0).toSize(), QSizeF(595.28, 841.89).toSize());
    const QString text = pdf.allText();
    // Each string is checked on its own so a failure names the missing text. The quoted,
    // comma-bearing medicine name checks that such names print unchanged.
    for (const QString expected : {"Morvane ERP",
                                   "Supplier Items & Transaction Report",
                                   "Date Range: 01-03-2025 to 31-03-2025",
                                   "Report Generated: 15-03-2025 14:30",
                                   "Supplier Name: City Pharma Ltd",
                                   "Mobile/Phone: 98450 12345",
                                   "GSTIN: 29ABCDE1234F1Z5",
                                   "Address: 12 Lake Road, Pune",
                                   "Total Purchases:",
                                   "\u20B91234.50",
                                   "Net Purchases:",
                                   "\u20B91114.50",
                                   "Outstanding Balance:",
                                   "\u20B9560.00",
                                   "1. Supplied Items (Purchases)",
                                   "Invoice No",
                                   "Expiry",
                                   "2. Returned Items (Returns & Cancellations)",
                                   "Return No",
                                   "Type",
                                   "INV-7",
                                   "05-03-2025",
                                   "Paracetamol 500",
                                   "Amox \"Forte\", 250"})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // The rupee sign is the real U+20B9 glyph of the bundled face, not a stand-in.
    QVERIFY(text.contains(QChar(0x20B9)));
    // Both weights of the bundled face must be embedded, so the rupee glyph does not depend on the
    // reader's fonts.
    QVERIFY(pdf.embeddedFonts().contains(QStringLiteral("Roboto-Bold")));
    QVERIFY(pdf.embeddedFonts().contains(QStringLiteral("Roboto-Regular")));
    // A line of another type is in neither table.
    QVERIFY(!text.contains(QStringLiteral("Hidden Line")));
    // The adjustment line's number must also be absent, not only its item name.
    QVERIFY(!text.contains(QStringLiteral("ADJ-1")));
}

void TestSupplierReportDocument::returnsAndCancellations()
{
    // One plain return on its own. "Return" is counted twice, from the "Return No" header and the
    // row's type; the section title's "Returned" and "Returns" do not match.
    const PdfReader pdf(buildSupplierReportPdf(report({sampleLines().at(2)}), march, generatedAt));
    const QString plain = pdf.allText();
    // The "Return No" header and the row's type.
    QCOMPARE(occurrences(plain, QStringLiteral("Return")), 2);
    // A return's amount prints unsigned, so "120.00" appears and "-120.00" does not.
    QVERIFY(plain.contains(QStringLiteral("120.00")));
    QVERIFY(!plain.contains(QStringLiteral("-120.00")));
    QCOMPARE(occurrences(plain, QStringLiteral("Cancel")), 0);

    // A cancellation is typed "Cancel", leaving "Return" only in the header, and its amount prints
    // negative.
    const QString cancelled = documentText(report({sampleLines().at(3)}));
    QCOMPARE(occurrences(cancelled, QStringLiteral("Cancel")), 1);
    QCOMPARE(occurrences(cancelled, QStringLiteral("Return")), 1);
    QVERIFY(cancelled.contains(QStringLiteral("-120.00")));
}

void TestSupplierReportDocument::printsTheServersFigures_data()
{
    // The same rows drive csvAndScreenAddUp, so both tests cover the same rounding cases.
    addServerCopyRows();
}

void TestSupplierReportDocument::printsTheServersFigures()
{
    QFETCH(QList<ExactAmount>, lines);
    QFETCH(int, rounding);
    // serverFigures gives the per-line figures and the total for the given rounding mode. The int
    // column is cast back to ServerRounding.
    const ServerFigures figures = serverFigures(lines, ServerRounding(rounding));
    QJsonArray json;
    // One purchase per figure, dated inside March, with quantity 1, so each line's rate and amount
    // both equal its figure.
    for (int i = 0; i < figures.lines.size(); ++i)
        json.append(lineJson("purchase_in", "2025-03-06T09:30:00Z", QStringLiteral("INV-%1").arg(i + 1),
                             QStringLiteral("Item %1").arg(i + 1), "B1", std::nullopt, 1,
                             jsonFigure(figures.lines.at(i)).toDouble(), jsonFigure(figures.lines.at(i)).toDouble()));
    // The summary carries the server's total as both total and net purchases, with no returns, so
    // the card must show exactly that figure.
    QJsonObject summary = summaryJson();
    summary.insert("totalPurchaseValue", jsonFigure(figures.total));
    summary.insert("totalReturnValue", 0);
    summary.insert("netPurchaseValue", jsonFigure(figures.total));
    // simplified collapses cell spacing and line breaks to single spaces, so the patterns below
    // can use plain spaces between cells.
    const QString text = documentText(report(json, summary)).simplified();

    // A printed row: invoice, item, batch B1, "-" for no expiry, quantity 1, then rate and amount,
    // each optionally negative and comma-grouped.
    const QRegularExpression lineRow(QStringLiteral(R"(INV-(\d) Item \d B1 - 1 (-?[\d,]+\.\d\d) (-?[\d,]+\.\d\d))"));
    const PrintedLines printed = readPrintedLines(text, lineRow, figures.lines);
    // readPrintedLines lists each mismatch in printed.wrong, and the message joins them all into
    // one line.
    QVERIFY2(printed.wrong.isEmpty(), qPrintable(printed.wrong.join(QStringLiteral("; "))));
    QCOMPARE(printed.count, figures.lines.size());
    const QRegularExpressionMatch total =
        QRegularExpression(QStringLiteral(R"(Total Purchases: ₹([\d,]+\.\d\d))")).match(text);
    QVERIFY2(total.hasMatch(), qPrintable(text));
    // paise turns printed text into whole paise, so the total is compared as an integer rather
    // than as a double.
    QCOMPARE(paise(total.captured(1)), paiseOf(figures.total));
    // The lines and the Round Off under them add up to the total, whichever way the
    // server rounded; a page that adds up without one has none.
    const QRegularExpressionMatch roundOff =
        QRegularExpression(QStringLiteral(R"(Round Off (-?[\d,]+\.\d\d))")).match(text);
    // A Round Off row must appear exactly when printed.lastFigures differs from the printed total.
    // When it does appear, its signed value must close the gap to the paisa.
    QCOMPARE(roundOff.hasMatch(), printed.lastFigures != paise(total.captured(1)));
    if (roundOff.hasMatch())
        QCOMPARE(printed.lastFigures + paise(roundOff.captured(1)), paise(total.captured(1)));
}

void TestSupplierReportDocument::csvAndScreenAddUp_data()
{
    addServerCopyRows();
}

void TestSupplierReportDocument::csvAndScreenAddUp()
{
    QFETCH(QList<ExactAmount>, lines);
    QFETCH(int, rounding);
    const ServerFigures figures = serverFigures(lines, ServerRounding(rounding));
    QJsonArray json;
    // Every figure is written once as a purchase and once as a return. Both groups must then sum
    // to the same total, and the net is zero.
    for (const char *type : {"purchase_in", "purchase_return"}) {
        for (int i = 0; i < figures.lines.size(); ++i)
            json.append(lineJson(type, "2025-03-06T09:30:00Z", QStringLiteral("N-%1").arg(i + 1),
                                 QStringLiteral("Item %1").arg(i + 1), "B1", std::nullopt, 1,
                                 jsonFigure(figures.lines.at(i)).toDouble(),
                                 jsonFigure(figures.lines.at(i)).toDouble()));
    }
    QJsonObject summary = summaryJson();
    summary.insert("totalPurchaseValue", jsonFigure(figures.total));
    summary.insert("totalReturnValue", jsonFigure(figures.total));
    summary.insert("netPurchaseValue", 0);
    const SupplierItemsReport held = report(json, summary);

    // The CSV: each group's Amount column, as the server wrote it, and its Round Off add
    // up to the Summary Metrics' figure exactly.
    const QStringList csv =
        supplierReportCsv(held, QStringLiteral("City Pharma Ltd")).split(QLatin1Char('\n'));
    // One running sum per CSV group: index 0 is purchases, index 1 is returns.
    QList<ExactAmount> sums{ExactAmount(), ExactAmount()};
    int group = -1;
    for (const QString &row : csv) {
        // Each group's header row starts with "Date,", so group counts up from -1. Rows before the
        // first header are skipped. After that, a row with at least seven commas is a data or
        // Round Off row, and its last field is the amount.
        if (row.startsWith(QStringLiteral("Date,")))
            ++group;
        else if (group >= 0 && row.count(QLatin1Char(',')) >= 7)
            sums[group] +=
                ExactAmount::fromDecimalText(row.section(QLatin1Char(','), -1).toStdString()).value();
    }
    // Exactly two header rows means exactly two groups, with nothing after the returns group.
    QCOMPARE(group, 1);
    QCOMPARE(sums.at(0), figures.total);
    QCOMPARE(sums.at(1), figures.total);

    // The screen: each table's Amount column, as shown, adds up to the total on its card.
    const SupplierReportLines grouped = SupplierReportLines::of(held);
    const QList<std::pair<QList<SupplierTransactionItem>, ExactAmount>> tables{
        {grouped.purchases, grouped.purchasesRoundOff}, {grouped.returns, grouped.returnsRoundOff}};
    for (const auto &[items, roundOff] : tables) {
        // Each table is filled as the screen fills it, lines plus its round-off. Every row's
        // Amount cell is summed, including any Round Off row, after the rupee sign is stripped.
        SupplierReportTableModel model(false);
        model.setLines(items, roundOff);
        qint64 shown = 0;
        for (int row = 0; row < model.rowCount(); ++row) {
            QString cell = model.index(row, SupplierReportTableModel::AmountColumn).data().toString();
            cell.remove(QStringLiteral("₹"));
            shown += paise(cell);
        }
        QCOMPARE(shown, paiseOf(figures.total));
        // The model adds one row beyond the items only when the round-off is non-zero.
        QCOMPARE(model.rowCount() > items.size(), !roundOff.isZero());
    }
}

void TestSupplierReportDocument::quantitiesAndRates_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("quantityText");
    // Quantities print as whole numbers, rounded half away from zero, so 2.5 prints as "3".
    QTest::newRow("2.6") << 2.6 << "3";
    QTest::newRow("2.5 rounds away from zero") << 2.5 << "3";
    QTest::newRow("12.0") << 12.0 << "12";
    // -0.4 rounds to zero and prints as "0", with no minus sign.
    QTest::newRow("-0.4") << -0.4 << "0";
}

void TestSupplierReportDocument::quantitiesAndRates()
{
    QFETCH(double, quantity);
    QFETCH(QString, quantityText);
    // Checks the formatter directly, then checks that the same quantity text lands in a printed
    // row.
    QCOMPARE(supplierReportQuantity(ExactAmount::fromNumber(quantity)), quantityText);
    const QJsonArray lines{lineJson("purchase_in", "2025-03-06T09:30:00Z", "INV-8", "Amox", "B2", "2026-03",
                                    quantity, 12.5, 77.25)};
    const QString text = documentText(report(lines));
    QVERIFY(text.contains(QStringLiteral("12.50")));
    QVERIFY(text.contains(QStringLiteral("77.25")));
    // Expiry, quantity and rate must be adjacent cells in that order, with only whitespace between
    // them.
    const QRegularExpression row(QStringLiteral("2026-03\\s+") + quantityText
                                 + QStringLiteral("\\s+12\\.50"));
    QVERIFY2(text.contains(row), qPrintable(text));
}

void TestSupplierReportDocument::noPurchasesStillListsTheReturns()
{
    // Two returns and no purchases. The purchases section must still print its heading and its
    // placeholder, ahead of the returns section.
    const QString text = documentText(report({sampleLines().at(2), sampleLines().at(3)}));
    const qsizetype none = text.indexOf(QStringLiteral("No supply records found in this range."));
    // Checking > 0 also rules out -1, the result when the placeholder is missing.
    QVERIFY(none > 0);
    QVERIFY(text.indexOf(QStringLiteral("1. Supplied Items (Purchases)")) < none);
    const qsizetype returns = text.indexOf(QStringLiteral("2. Returned Items"));
    QVERIFY(returns > none);
    QVERIFY(text.indexOf(QStringLiteral("PR-1")) > returns);
    QVERIFY(text.indexOf(QStringLiteral("PR-2")) > returns);
    QVERIFY(!text.contains(QStringLiteral("No returns recorded in this range.")));
}

void TestSupplierReportDocument::noReturns()
{
    const QString text = documentText(report({sampleLines().at(0)}));
    QVERIFY(text.contains(QStringLiteral("No returns recorded in this range.")));
    QVERIFY(!text.contains(QStringLiteral("No supply records found in this range.")));
    // A purchase without expiry prints "-" in the Expiry column.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("B1\\s+-\\s+10\\s"))));
}

void TestSupplierReportDocument::longReportRunsOverPagesWithEveryRowOnce()
{
    // 240 purchases and 60 returns. More than three pages shows the tables really break across
    // pages.
    const PdfReader pdf(buildSupplierReportPdf(report(manyLines(240, 60)), march, generatedAt));
    QVERIFY(pdf.pageCount() > 3);
    const QString text = pdf.allText();
    // Each number must occur exactly once, so no row is lost or printed twice at a page break.
    // Whole-word counting keeps "INV-1" from matching "INV-10" through "INV-199".
    for (int i = 1; i <= 240; ++i)
        QVERIFY2(occurrences(text, QStringLiteral("INV-%1").arg(i)) == 1, qPrintable(QString::number(i)));
    for (int i = 1; i <= 60; ++i)
        QVERIFY2(occurrences(text, QStringLiteral("PR-%1").arg(i)) == 1, qPrintable(QString::number(i)));
    // Each table repeats its header row on the pages it continues on.
    int pagesWithPurchaseHeader = 0;
    for (int page = 0; page < pdf.pageCount(); ++page) {
        const QString pageText = pdf.pageText(page);
        // Only pages that carry purchase rows are counted. More than one such page with "Invoice
        // No" shows the header is repeated. Every page with returns must show "Return No".
        if (pageText.contains(QStringLiteral("INV-")))
            pagesWithPurchaseHeader += pageText.contains(QStringLiteral("Invoice No")) ? 1 : 0;
        if (pageText.contains(QStringLiteral("PR-")))
            QVERIFY(pageText.contains(QStringLiteral("Return No")));
    }
    QVERIFY(pagesWithPurchaseHeader > 1);
}

// A line whose medicine name alone is taller than a page would be cut at the page's
// foot: the report with the rest of it missing is an error, not a file.
void TestSupplierReportDocument::refusesALineTallerThanAPage()
{
    QStringList words;
    // 1500 words make a single name long enough to wrap past one page's height.
    for (int i = 1; i <= 1500; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    const QJsonArray lines{lineJson("purchase_in", "2025-03-05T22:00:00Z", "INV-7",
                                    words.join(QLatin1Char(' ')), "B1", std::nullopt, 10, 2.5, 25)};
    try {
        buildSupplierReportPdf(report(lines), march, generatedAt);
        // Reached only if no error was thrown, which would mean a cut document was returned.
        QFAIL("a cut supplier report was returned");
    } catch (const AppError &error) {
        // Only the message's opening is fixed, since any detail after it may vary.
        QVERIFY2(error.message().startsWith(QStringLiteral("The document does not fit its paper")),
                 qPrintable(error.message()));
    }
}

void TestSupplierReportDocument::periodTexts_data()
{
    QTest::addColumn<QDate>("from"); // invalid: no bound
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("fromButton");
    QTest::addColumn<QString>("toButton");
    QTest::newRow("both") << QDate(2025, 3, 1) << QDate(2025, 3, 31) << "01-03-2025 to 31-03-2025"
                          << "From: 01-03-2025"
                          << "To: 31-03-2025";
    // With only a start, the range reads "From …" and the end button keeps its "To Date" label.
    QTest::newRow("start alone") << QDate(2025, 3, 1) << QDate() << "From 01-03-2025"
                                 << "From: 01-03-2025"
                                 << "To Date";
    QTest::newRow("end alone") << QDate() << QDate(2025, 3, 31) << "Up to 31-03-2025"
                               << "From Date"
                               << "To: 31-03-2025";
    // With no bounds at all, the range is "All Time" and both buttons keep their labels.
    QTest::newRow("neither") << QDate() << QDate() << "All Time"
                             << "From Date"
                             << "To Date";
}

void TestSupplierReportDocument::periodTexts()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, range);
    QFETCH(QString, fromButton);
    QFETCH(QString, toButton);
    // An invalid QDate in the row stands for an open bound, so it becomes nullopt.
    const SupplierReportPeriod period{from.isValid() ? std::optional<QDate>(from) : std::nullopt,
                                      to.isValid() ? std::optional<QDate>(to) : std::nullopt};
    QCOMPARE(period.rangeText(), range);
    QCOMPARE(period.fromButtonText(), fromButton);
    QCOMPARE(period.toButtonText(), toButton);
    // The same range text must also appear in the PDF's "Date Range:" line.
    QVERIFY(documentText(report(), period).contains(QStringLiteral("Date Range: ") + range));
}

void TestSupplierReportDocument::rowDateIsTheStoresDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<QString>("day");
    // Made at 02:00 in India: the store's 6 March, though UTC still has the 5th.
    QTest::newRow("India, sent with its offset") << QByteArray("Asia/Kolkata") << "2025-03-06T02:00:00+05:30"
                                                 << "2025-03-06";
    QTest::newRow("India, sent in UTC") << QByteArray("Asia/Kolkata") << "2025-03-05T22:00:00Z"
                                        << "2025-03-06";
    // 12:00 UTC is 17:30 in India, still the 5th.
    QTest::newRow("India, evening") << QByteArray("Asia/Kolkata") << "2025-03-05T12:00:00Z"
                                    << "2025-03-05";
    // 02:00 UTC on the 6th is 18:00 on the 5th in Los Angeles, which is eight hours behind in
    // early March.
    QTest::newRow("behind UTC") << QByteArray("America/Los_Angeles") << "2025-03-06T02:00:00Z"
                                << "2025-03-05";
    // Kiritimati is fourteen hours ahead, so 22:00 UTC on the 5th is midday on the 6th.
    QTest::newRow("far ahead of UTC") << QByteArray("Pacific/Kiritimati") << "2025-03-05T22:00:00Z"
                                      << "2025-03-06";
    // A bare date has no time to shift, so it stays the 5th in any zone.
    QTest::newRow("a day without a time") << QByteArray("America/Los_Angeles") << "2025-03-05"
                                          << "2025-03-05";
}

void TestSupplierReportDocument::rowDateIsTheStoresDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, createdAt);
    QFETCH(QString, day);
    // The zone must be set before fromJson parses createdAt and before the date is printed, since
    // both depend on the local day.
    const ScopedTimeZone local(zone.constData());
    const SupplierTransactionItem item = SupplierTransactionItem::fromJson(
        lineJson("purchase_in", createdAt, "INV-7", "Paracetamol 500", "B1", std::nullopt, 10, 2, 20));
    QCOMPARE(supplierReportRowDate(item), day);
    SupplierItemsReport value = report();
    // The parsed item replaces the fixture's first line, so both outputs carry the zoned date.
    value.transactions.first() = item;
    // The paper shows the day as every screen does; the CSV keeps the form a sheet reads.
    QVERIFY(documentText(value).contains(dayText(QDate::fromString(day, Qt::ISODate))));
    const QString csv = supplierReportCsv(value, QStringLiteral("City Pharma Ltd"));
    QVERIFY2(csv.contains(day + QStringLiteral(",INV-7,")), qPrintable(csv));
}

void TestSupplierReportDocument::previewPaperFollowsTheCountry_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("letter");
    // A4 for India and the United Kingdom, letter for the United States, Canada and Mexico. The
    // French and Spanish languages show that only the country decides.
    QTest::newRow("India") << QLocale(QLocale::English, QLocale::India) << false;
    QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates) << true;
    QTest::newRow("Canada") << QLocale(QLocale::French, QLocale::Canada) << true;
    QTest::newRow("Mexico") << QLocale(QLocale::Spanish, QLocale::Mexico) << true;
    QTest::newRow("United Kingdom") << QLocale(QLocale::English, QLocale::UnitedKingdom) << false;
}

void TestSupplierReportDocument::previewPaperFollowsTheCountry()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, letter);
    const documents::PageFormat format = SupplierReportPreviewDialog::previewFormatFor(locale);
    QCOMPARE(format.size, letter ? documents::PageFormat::letter().size : documents::PageFormat::a4().size);
    // The chosen format goes through to the PDF, so the first page's size must match it.
    const PdfReader pdf(buildSupplierReportPdf(report(), march, generatedAt, format));
    QCOMPARE(pdf.pageSize(0).toSize(), format.size.toSize());
}

TESSARO_TEST(TestSupplierReportDocument)

#include "tst_supplier_report_document.moc"
