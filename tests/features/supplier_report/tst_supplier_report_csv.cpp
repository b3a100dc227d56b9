/*
 * Checks the supplier report CSV in two ways. The sample report must match a golden file exactly.
 * Reports with awkward texts are read back field by field with readCsv, to prove each value lands
 * in its own column; texts starting with =, +, -, @, tab or CR read back behind an apostrophe. It
 * also checks the report's file names and print job names. Reports come from the fixtures, so the
 * JSON passes through the same reader the dialog uses.
 */
#include <QFile>
#include <QTest>

#include "features/supplier_report/supplier_report_csv.h"
#include "features/supplier_report/supplier_report_lines.h"
#include "features/supplier_report/supplier_report_preview_dialog.h"
#include "supplier_report_fixtures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test::supplier_report;

namespace {

// Reads CSV text the way RFC 4180 describes it (LF line ends accepted): records of
// fields, quoted fields with doubled quotes, commas and line breaks inside quotes.
QList<QStringList> readCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // One pass over the characters with a single quoted flag. The field and the record are flushed
    // on a comma, on a line feed and at the end.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote gives one quote and skips the second. A single
                // quote ends the quoted part, and later characters still go into the same field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            // A quote opens a quoted field only at the field's start; anywhere else it is kept as
            // text.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record.append(field);
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            // Only a line feed ends a record. A CR outside quotes stays at the end of its field,
            // and a CR LF inside quotes reads back whole.
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // A last record with no closing line feed is kept; after a closing line feed nothing is left
    // to add. An empty line still counts: "a\n\nb" gives three records, the middle one a single
    // empty field.
    if (!field.isEmpty() || !record.isEmpty()) {
        record.append(field);
        records.append(record);
    }
    return records;
}

// Reads the golden file from the source tree. An unreadable file gives an empty text, which the
// golden test rejects before comparing.
QString golden()
{
    QFile file(
        QStringLiteral(TESSARO_SOURCE_DIR "/tests/features/supplier_report/golden/supplier_report.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Finds the first record whose first field equals `first`, or gives -1. value(0) treats an empty
// record as having an empty first field.
int indexOf(const QList<QStringList> &records, const QString &first)
{
    for (int i = 0; i < records.size(); ++i) {
        if (records.at(i).value(0) == first)
            return i;
    }
    return -1;
}

} // namespace

class TestSupplierReportCsv : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheGoldenFile();
    void firstLineNamesTheSupplierAsOpened();
    void noPurchasesGoesStraightToTheReturns();
    void noReturnsEndsWithTheHeaderAndItsLineFeed();
    void riskyFieldsStayInTheirColumns_data();
    void riskyFieldsStayInTheirColumns();
    void riskySummaryTexts();
    void fileNamesAreSafe_data();
    void fileNamesAreSafe();
    void printJobNameDropsControlCharacters();
};

// Beyond the golden match, lines end in LF only and the stock adjustment line is left out. A
// purchase row carries the date without a time, "-" for a missing expiry and its figures to one
// decimal.
void TestSupplierReportCsv::matchesTheGoldenFile()
{
    const QString expected = golden();
    QVERIFY(!expected.isEmpty());
    const QString csv = supplierReportCsv(report(), QStringLiteral("City Pharma Ltd"));
    QCOMPARE(csv, expected);
    QVERIFY(!csv.contains(QLatin1Char('\r')));
    QVERIFY(!csv.contains(QStringLiteral("Hidden Line")));
    QVERIFY(csv.contains(QStringLiteral("\n2025-03-05,INV-7,\"Paracetamol 500\",B1,-,10.0,2.5,25.0\n")));
}

void TestSupplierReportCsv::firstLineNamesTheSupplierAsOpened()
{
    // The supplier name is written as passed, with its double blank and brackets kept, and the
    // contact rows follow at once.
    const QString csv = supplierReportCsv(report(), QStringLiteral("City  Pharma (North)"));
    QVERIFY(csv.startsWith(QStringLiteral("Supplier Report - City  Pharma (North)\nPhone,")));
}

void TestSupplierReportCsv::noPurchasesGoesStraightToTheReturns()
{
    // With only the return and the cancelled return, the purchases header is followed straight by
    // a blank line and the returns title.
    const QJsonArray lines{sampleLines().at(2), sampleLines().at(3)};
    const QString csv = supplierReportCsv(report(lines), QStringLiteral("City Pharma Ltd"));
    QVERIFY(
        csv.contains(QStringLiteral("Date,Invoice No,Medicine,Batch,Expiry,Quantity,Rate,Amount\n\nReturned "
                                    "Items\nDate,Return No,")));
}

void TestSupplierReportCsv::noReturnsEndsWithTheHeaderAndItsLineFeed()
{
    // With one purchase and no returns, the file still ends with the returns title and header,
    // each closed by LF.
    const QJsonArray lines{sampleLines().at(0)};
    const QString csv = supplierReportCsv(report(lines), QStringLiteral("City Pharma Ltd"));
    QVERIFY(csv.endsWith(
        QStringLiteral("\nReturned Items\nDate,Return No,Medicine,Batch,Type,Quantity,Rate,Amount\n")));
}

// Each row puts one text into one line field. Commas, quotes, line breaks and CR LF come back
// unchanged. Texts starting with =, +, -, @, tab or CR come back with a leading apostrophe, while
// "B-12" shows that a minus inside a text is left alone.
void TestSupplierReportCsv::riskyFieldsStayInTheirColumns_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("comma in number") << "invoiceNo"
                                     << "INV,7"
                                     << "INV,7";
    QTest::newRow("quote in batch") << "batchNumber"
                                    << "B\"1"
                                    << "B\"1";
    QTest::newRow("line feed in name") << "medicineName"
                                       << "Para\ncetamol"
                                       << "Para\ncetamol";
    QTest::newRow("CR LF in number") << "invoiceNo"
                                     << "a\r\nb"
                                     << "a\r\nb";
    QTest::newRow("formula in batch") << "batchNumber"
                                      << "=HYPERLINK(\"http://x\",\"y\")"
                                      << "'=HYPERLINK(\"http://x\",\"y\")";
    QTest::newRow("plus in name") << "medicineName"
                                  << "+SUM(A1:A9)"
                                  << "'+SUM(A1:A9)";
    QTest::newRow("minus in number") << "invoiceNo"
                                     << "-2+3"
                                     << "'-2+3";
    QTest::newRow("at in batch") << "batchNumber"
                                 << "@cmd"
                                 << "'@cmd";
    QTest::newRow("tab in number") << "invoiceNo"
                                   << "\t=1"
                                   << "'\t=1";
    QTest::newRow("CR in batch") << "batchNumber"
                                 << "\r=1"
                                 << "'\r=1";
    QTest::newRow("formula in expiry") << "expiryDate"
                                       << "=1+1"
                                       << "'=1+1";
    QTest::newRow("plain text") << "batchNumber"
                                << "B-12"
                                << "B-12";
}

void TestSupplierReportCsv::riskyFieldsStayInTheirColumns()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QJsonObject purchase = sampleLines().at(0).toObject();
    QJsonObject cancelled = sampleLines().at(3).toObject();
    // The text goes into both the purchase and the cancelled return. An expiry goes only into the
    // purchase, since column 4 of the returns table holds the type.
    purchase.insert(key, value);
    if (key != QLatin1String("expiryDate"))
        cancelled.insert(key, value);
    const QString csv = supplierReportCsv(report({purchase, cancelled}), QStringLiteral("City Pharma Ltd"));
    const QList<QStringList> records = readCsv(csv);

    // The first record starting with "Date" is the purchases header. It comes after the summary
    // rows, so its index must be above 0.
    const int purchasesHeader = indexOf(records, QStringLiteral("Date"));
    QVERIFY(purchasesHeader > 0);
    const QStringList purchaseRecord = records.at(purchasesHeader + 1);
    QCOMPARE(purchaseRecord.size(), 8);
    // Purchase columns run date, number, medicine, batch and expiry; quantity, rate and amount
    // follow from column 5 on.
    const int column = key == QLatin1String("invoiceNo")      ? 1
                       : key == QLatin1String("medicineName") ? 2
                       : key == QLatin1String("batchNumber")  ? 3
                                                              : 4;
    QCOMPARE(purchaseRecord.at(column), readBack);
    QCOMPARE(purchaseRecord.at(0), QStringLiteral("2025-03-05"));
    QCOMPARE(purchaseRecord.mid(5), (QStringList{"10.0", "2.5", "25.0"}));

    // One past the "Returned Items" title is the returns header, and the cancelled return is the
    // record after it.
    const int returnsHeader = indexOf(records, QStringLiteral("Returned Items")) + 1;
    QCOMPARE(records.at(returnsHeader).size(), 8);
    const QStringList returnRecord = records.at(returnsHeader + 1);
    QCOMPARE(returnRecord.size(), 8);
    if (column != 4)
        QCOMPARE(returnRecord.at(column), readBack);
    // The file's own texts keep their sign: the type and the Cancel amount.
    QCOMPARE(returnRecord.at(4), QStringLiteral("Cancel"));
    // The cancelled return's amount of 120 is written as negative, and its leading minus gets no
    // apostrophe as a user text would.
    QCOMPARE(returnRecord.at(7), QStringLiteral("-120.0"));
    // The cancelled return is the last record, with nothing after it.
    QCOMPARE(records.size(), returnsHeader + 2);
}

// Summary texts and the supplier name follow the same quoting and apostrophe rules as line fields.
// The title with a comma and quotes is one field, the phone with a comma stays one value, and the
// address keeps its quotes and line break.
void TestSupplierReportCsv::riskySummaryTexts()
{
    QJsonObject summary = summaryJson();
    summary.insert("phone", "98450,12345");
    summary.insert("gstNumber", "=cmd|' /C calc'!A0");
    summary.insert("email", "-x@y");
    summary.insert("address", "1 \"Main\" Rd,\nPune");
    const QList<QStringList> records =
        readCsv(supplierReportCsv(report(sampleLines(), summary), QStringLiteral("A, \"B\"")));
    QCOMPARE(records.at(0), QStringList{"Supplier Report - A, \"B\""});
    QCOMPARE(records.at(1), (QStringList{"Phone", "98450,12345"}));
    QCOMPARE(records.at(2), (QStringList{"GSTIN", "'=cmd|' /C calc'!A0"}));
    QCOMPARE(records.at(3), (QStringList{"Email", "'-x@y"}));
    QCOMPARE(records.at(4), (QStringList{"Address", "1 \"Main\" Rd,\nPune"}));
    // The total purchase value 1234.5 is written as given, not padded to two decimals as the
    // dialog shows it.
    QCOMPARE(records.at(7), (QStringList{"Total Purchases", "1234.5"}));
    // A purchase without expiry keeps the file's own "-".
    QCOMPARE(records.at(indexOf(records, QStringLiteral("2025-03-05"))).at(4), QStringLiteral("-"));
}

// Blanks, slash, colon, question mark and line feed each become one underscore while dots stay, so
// "../../etc" gives ".._.._etc". Then "_report." and the extension follow.
void TestSupplierReportCsv::fileNamesAreSafe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("blanks") << "City Pharma Ltd"
                            << "pdf"
                            << "City_Pharma_Ltd_report.pdf";
    QTest::newRow("slash") << "a/b"
                           << "csv"
                           << "a_b_report.csv";
    QTest::newRow("colon and question mark") << "a:b?"
                                             << "csv"
                                             << "a_b__report.csv";
    QTest::newRow("line break") << "City\nPharma"
                                << "pdf"
                                << "City_Pharma_report.pdf";
    QTest::newRow("climbing out") << "../../etc"
                                  << "csv"
                                  << ".._.._etc_report.csv";
}

void TestSupplierReportCsv::fileNamesAreSafe()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, fileName);
    QCOMPARE(supplierReportFileName(name, extension), fileName);
}

void TestSupplierReportCsv::printJobNameDropsControlCharacters()
{
    // The job name is "supplier-report-" plus the name, with blanks kept, leading and trailing
    // ones too. Line feed, tab and escape are dropped, not replaced.
    QCOMPARE(SupplierReportPreviewDialog::printJobName(QStringLiteral(" City Pharma ")),
             QStringLiteral("supplier-report- City Pharma "));
    QCOMPARE(SupplierReportPreviewDialog::printJobName(QStringLiteral("City\nPharma\t\x1b")),
             QStringLiteral("supplier-report-CityPharma"));
}

TESSARO_TEST(TestSupplierReportCsv)

#include "tst_supplier_report_csv.moc"
