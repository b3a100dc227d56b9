/*
 * Checks the reportformat text helpers and the reporttables row builders against fixed expected
 * strings. The text helpers cover rupees, counts, short figures, lenient JSON readers, GST rates,
 * period labels, names and stock cells. Most slots are data-driven, pairing one input with its
 * expected text. JSON goes in through value() or row(), so null, text and bools reach the helpers
 * as a server reply would carry them. initTestCase sets the default locale before any slot runs,
 * and cleanupTestCase puts the saved one back afterwards.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>

#include "base/iso_date_time.h"
#include "features/reports/report_format.h"
#include "features/reports/report_tables.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::reportformat;
using tessaro::test::exact;
using reporttables::Medium;

namespace {

// QJsonDocument::fromJson accepts only an array or object at the top level, so the text is
// bracketed and its first element taken; this lets a bare 12.9, "abc" or null be read.
QJsonValue value(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// Reads one object literal as a report row; text that is not an object gives an empty QJsonObject.
QJsonObject row(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

// Every text under a German desktop locale, whose decimal comma and grouping dots must
// not reach the figures.
class TestReportFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void compactRupees_data();
    void compactRupees();
    void counts_data();
    void counts();
    void shortNumbers_data();
    void shortNumbers();
    void readers_data();
    void readers();
    void gstRates_data();
    void gstRates();
    void periodLabels_data();
    void periodLabels();
    void periodTexts();
    void shortNames();
    void stockCells_data();
    void stockCells();
    void tablesOnScreenAndInTheDocument();
    void listLimits();

private:
    QLocale _saved;
};

void TestReportFormat::initTestCase()
{
    // Saved before setDefault; in the other order the German locale itself would be kept and
    // restored.
    _saved = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestReportFormat::cleanupTestCase()
{
    QLocale::setDefault(_saved);
}

void TestReportFormat::compactRupees_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << exact("0") << "₹0";
    QTest::newRow("fraction") << exact("1234.5") << "₹1,234.50";
    QTest::newRow("whole below a lakh") << exact("99999") << "₹99,999";
    QTest::newRow("a lakh") << exact("100000") << "₹1.00 Lakh";
    QTest::newRow("minus lakhs") << exact("-250000") << "-₹2.50 Lakh";
    QTest::newRow("crore") << exact("12500000") << "₹1.25 Crore";
    QTest::newRow("minus fraction") << exact("-1234.5") << "-₹1,234.50";
    // Halves of the last place shown round up, judged on the exact figure.
    QTest::newRow("half a paisa") << exact("1234.005") << "₹1,234.01";
    // 267500 / 100000 = 2.675, which a double holds just below 2.675, so it would print 2.67; the
    // exact figure gives 2.68, and 1.005 crore likewise gives 1.01.
    QTest::newRow("half of a lakh's last place") << exact("267500") << "₹2.68 Lakh";
    QTest::newRow("half of a crore's last place") << exact("10050000") << "₹1.01 Crore";
    // 9.999999999 crore rounds to 10.00 and stays in crores.
    QTest::newRow("large") << exact("99999999.99") << "₹10.00 Crore";
}

void TestReportFormat::compactRupees()
{
    QFETCH(ExactAmount, amount);
    QFETCH(QString, text);
    QCOMPARE(fmtC(amount), text);
}

// fmtN cuts any fraction rather than rounding it and groups in the Indian way, last three digits
// then pairs: 1234567 gives 12,34,567. Null and non-numeric text give 0.
void TestReportFormat::counts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("text in lakhs") << QByteArray(R"("1234567")") << "12,34,567";
    QTest::newRow("null") << QByteArray("null") << "0";
    QTest::newRow("a real is cut") << QByteArray("12.9") << "12";
    QTest::newRow("text with a point is cut") << QByteArray(R"("12.0")") << "12";
    QTest::newRow("not a number") << QByteArray(R"("abc")") << "0";
}

void TestReportFormat::counts()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QCOMPARE(fmtN(value(json)), text);
}

// The unit comes from the figure before rounding (crore, lakh, thousand), followed by one decimal.
// So 99990 stays in thousands and 99.99 rounds to 100.0K, while 999.6 rounds to 1000 with no unit.
// 1250 is 1.25K, which rounds up to 1.3K.
void TestReportFormat::shortNumbers_data()
{
    QTest::addColumn<ExactAmount>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("crore") << exact("12340000") << "1.2Cr";
    QTest::newRow("lakh") << exact("250000") << "2.5L";
    QTest::newRow("thousand") << exact("1500") << "1.5K";
    QTest::newRow("below a thousand") << exact("640.4") << "640";
    QTest::newRow("keeps the unit of its threshold") << exact("99990") << "100.0K";
    QTest::newRow("rounds up to 1000") << exact("999.6") << "1000";
    QTest::newRow("negative") << exact("-1500") << "-1.5K";
    QTest::newRow("a half rounds up") << exact("1250") << "1.3K";
}

void TestReportFormat::shortNumbers()
{
    QFETCH(ExactAmount, number);
    QFETCH(QString, text);
    QCOMPARE(fmtShort(number), text);
}

// Numbers and numeric text, exponents included, are read; anything else, including the text nan
// and a bool, gives 0. safeInt cuts toward zero, so -7.9 gives -7. QCOMPARE compares doubles
// fuzzily.
void TestReportFormat::readers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("real");
    QTest::addColumn<qint64>("whole");
    QTest::newRow("text with a point") << QByteArray(R"("12.7")") << 12.7 << qint64(12);
    QTest::newRow("exponent text") << QByteArray(R"("1e3")") << 1000.0 << qint64(1000);
    QTest::newRow("not a number") << QByteArray(R"("abc")") << 0.0 << qint64(0);
    QTest::newRow("nan text") << QByteArray(R"("nan")") << 0.0 << qint64(0);
    QTest::newRow("negative real") << QByteArray("-7.9") << -7.9 << qint64(-7);
    QTest::newRow("bool") << QByteArray("true") << 0.0 << qint64(0);
}

void TestReportFormat::readers()
{
    QFETCH(QByteArray, json);
    QFETCH(double, real);
    QFETCH(qint64, whole);
    QCOMPARE(safeDouble(value(json)), real);
    QCOMPARE(safeInt(value(json)), whole);
}

// Trailing zeros go but needed decimals stay: 12.00 gives 12% and 0.25 keeps both places.
void TestReportFormat::gstRates_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("text with trailing zeros") << QByteArray(R"("12.00")") << "12%";
    QTest::newRow("a half rate keeps its half") << QByteArray("2.5") << "2.5%";
    QTest::newRow("two decimals") << QByteArray(R"("0.25")") << "0.25%";
    QTest::newRow("missing") << QByteArray("null") << "0%";
}

void TestReportFormat::gstRates()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QCOMPARE(gstRateText(value(json)), text);
}

// A year-month key gives an English short month and the year, even under the German default. A
// year-week key gives W and a two-digit week, and a full date gives the day without a leading zero
// and the month. Any key that does not parse for its grouping comes back unchanged.
void TestReportFormat::periodLabels_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("groupBy");
    QTest::addColumn<QString>("label");
    QTest::newRow("month") << "2025-03"
                           << "month"
                           << "Mar 2025";
    QTest::newRow("month 13 stays") << "2025-13"
                                    << "month"
                                    << "2025-13";
    QTest::newRow("week") << "2025-07"
                          << "week"
                          << "W07";
    QTest::newRow("week of three parts stays") << "2025-03-05"
                                               << "week"
                                               << "2025-03-05";
    QTest::newRow("day") << "2025-03-05"
                         << "day"
                         << "5 Mar";
    QTest::newRow("a day that is no date") << "yesterday"
                                           << "day"
                                           << "yesterday";
}

void TestReportFormat::periodLabels()
{
    QFETCH(QString, period);
    QFETCH(QString, groupBy);
    QFETCH(QString, label);
    QCOMPARE(periodLabel(period, groupBy), label);
}

// Both texts write dates day-month-year with dashes; the header joins them with an en dash, and
// the document joins them with "to" or, when flagged, keeps only the start after "As of".
void TestReportFormat::periodTexts()
{
    QCOMPARE(headerPeriodText(QDate(2025, 3, 5), QDate(2025, 3, 12)), "05-03-2025 – 12-03-2025");
    QCOMPARE(documentPeriodText(QDate(2025, 3, 5), QDate(2025, 3, 12), false), "05-03-2025 to 12-03-2025");
    QCOMPARE(documentPeriodText(QDate(2025, 3, 5), QDate(2025, 3, 12), true), "As of 05-03-2025");
}

// The longer name keeps only its first word and an ellipsis; the shorter one comes back whole.
void TestReportFormat::shortNames()
{
    QCOMPARE(shortName("Azithromycin 500"), "Azithromycin…");
    QCOMPARE(shortName("Paracetamol 65"), "Paracetamol 65");
}

// Lowness is judged before display rounding: 10 and 0 get the warning sign, while 10.4 prints as
// 10 without it.
void TestReportFormat::stockCells_data()
{
    QTest::addColumn<QByteArray>("quantity");
    QTest::addColumn<QString>("cell");
    QTest::newRow("ten is low") << QByteArray("10") << "⚠ 10";
    QTest::newRow("10.4 is not") << QByteArray("10.4") << "10";
    QTest::newRow("zero") << QByteArray("0") << "⚠ 0";
    QTest::newRow("text") << QByteArray(R"("250")") << "250";
}

void TestReportFormat::stockCells()
{
    QFETCH(QByteArray, quantity);
    QFETCH(QString, cell);
    QCOMPARE(reporttables::stockQuantityCell(value(quantity)), cell);
}

// On screen, a missing customer reads WALK-IN CUSTOMER and known type and mode keys get labels.
// Amounts get the sign and Indian grouping: 1234567.5 gives ₹12,34,567.50, and a null gross gives
// ₹0.00.
void TestReportFormat::tablesOnScreenAndInTheDocument()
{
    const QList<QJsonObject> invoices{
        row(R"({"invoice_number":"INV-7","date":"2025-03-05","invoice_type":"b2b_tax","payment_mode":"bank_transfer",)"
            R"("taxable_value":"1234567.5","total_gst":12,"gross_total":null})"),
        row(R"({"payment_mode":"wallet"})")};
    const auto screen = reporttables::salesRegister(invoices, Medium::Screen);
    QCOMPARE(screen.rows.at(0), (QStringList{"INV-7", "05-03-2025", "WALK-IN CUSTOMER", "B2B Wholesale",
                                             "Bank Transfer", "₹12,34,567.50", "₹12.00", "₹0.00"}));
    // A missing number and date show a dash, a missing type falls back to Retail B2C, and an
    // unknown mode is printed as sent.
    QCOMPARE(screen.rows.at(1).mid(0, 5),
             (QStringList{"-", "-", "WALK-IN CUSTOMER", "Retail B2C", "wallet"}));
    // The document keeps the columns but uses short labels and plain two-decimal amounts without a
    // sign or grouping.
    const auto document = reporttables::salesRegister(invoices, Medium::Document);
    QCOMPARE(document.rows.at(0), (QStringList{"INV-7", "05-03-2025", "WALK-IN", "B2B", "Bank Transfer",
                                               "1234567.50", "12.00", "0.00"}));

    // An empty GSTIN counts as none and the sale is labelled B2C; a present GSTIN is shown as it
    // is.
    const QList<QJsonObject> gst{row(R"({"customer_gstin":"","customer_name":"Sai"})"),
                                 row(R"({"customer_gstin":"27AAAPL1234C1Z5"})")};
    QCOMPARE(reporttables::gstRegister(gst, Medium::Screen).rows.at(0).at(3), "B2C Retail");
    QCOMPARE(reporttables::gstRegister(gst, Medium::Document).rows.at(0).at(3), "B2C");
    QCOMPARE(reporttables::gstRegister(gst, Medium::Screen).rows.at(1).at(3), "27AAAPL1234C1Z5");

    const QList<QJsonObject> slabs{row(R"({"gst_rate":"12.00","taxable_value":100})"),
                                   row(R"({"gst_rate":2.5})")};
    QCOMPARE(reporttables::gstSlabs(slabs, Medium::Screen).rows.at(0),
             (QStringList{"12%", "₹100.00", "₹0.00", "₹0.00"}));
    QCOMPARE(reporttables::gstSlabs(slabs, Medium::Document).rows.at(1).first(), "2.5%");

    // Stock of 7.6 rounds to 8 and is marked low on screen, a missing field shows a dash, and the
    // expiry timestamp keeps only its date; the document prints the bare 8.
    const QList<QJsonObject> stock{
        row(R"({"medicine_name":"Dolo","earliest_expiry":"2025-06-30T00:00:00.000Z",)"
            R"("stock_qty":"7.6","stock_value_cost":"10"})")};
    QCOMPARE(reporttables::stockList(stock, Medium::Screen).rows.at(0),
             (QStringList{"Dolo", "-", "⚠ 8", "30-06-2025", "₹10.00", "₹0.00"}));
    QCOMPARE(reporttables::stockList(stock, Medium::Document).rows.at(0).at(2), "8");

    // The trend's days as the client writes dates; a month keeps the server's key.
    const auto trend = reporttables::salesTrend({SalesDataPoint{"2026-12-14", 3, 100, 5},
                                                 SalesDataPoint{"2026-12-14T18:30:00.000Z", 1, 1, 0},
                                                 SalesDataPoint{"2026-12", 1, 1, 0}});
    QCOMPARE(trend.rows.at(0).first(), "14-12-2026");
    // The expected day comes from localDateText because it depends on the zone: at UTC+5:30, 18:30
    // UTC is already 00:00 the next day.
    QCOMPARE(trend.rows.at(1).first(), localDateText(QDateTime(QDate(2026, 12, 14), QTime(18, 30), Qt::UTC)));
    QCOMPARE(trend.rows.at(2).first(), "2026-12");
}

// The stock list keeps at most 50 rows on screen and 100 in the document. The ranking is the other
// way round: the screen keeps all 80, numbered in order, while the document stops at 50.
void TestReportFormat::listLimits()
{
    QList<QJsonObject> rows;
    for (int i = 0; i < 150; ++i)
        rows.append(row(R"({"medicine_name":"M","stock_qty":50})"));
    QCOMPARE(reporttables::stockList(rows.mid(0, 80), Medium::Screen).rows.size(), 50);
    QCOMPARE(reporttables::stockList(rows, Medium::Document).rows.size(), 100);
    const auto ranking = reporttables::medicineRanking(rows.mid(0, 80), Medium::Screen);
    QCOMPARE(ranking.rows.size(), 80);
    QCOMPARE(ranking.rows.first().first(), "#1");
    QCOMPARE(ranking.rows.last().first(), "#80");
    QCOMPARE(reporttables::medicineRanking(rows.mid(0, 80), Medium::Document).rows.size(), 50);
}

TESSARO_TEST(TestReportFormat)
#include "tst_report_format.moc"
