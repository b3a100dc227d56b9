/*
 * Exercises the thermal receipt PDF and the helpers that fill a ThermalReceipt from preview
 * fields, cart lines or saved invoice items. Most tests change one field of sampleReceipt, render
 * it with buildThermalReceiptPdf and search the extracted text. They use flatText for
 * single-spaced matching, allText where line breaks matter, and find for where a string lands on
 * the page. Other tests trace figures from cart lines through retailCheckoutAmounts and
 * thermalReceiptFor to the printed totals. The rest check rounding, roll length and spreading a
 * long slip across A4 or A5 sheets.
 */
#include <cmath>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "features/retail_counter/retail_sale.h"
#include "features/sales_documents/receipt_line_mapping.h"
#include "features/sales_documents/sales_preview_state.h"
#include "features/sales_documents/thermal_receipt.h"
#include "sales_document_fixtures.h"
#include "shared/documents/document_painter.h"
#include "support/exact_figures.h"
#include "support/paper_documents.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

namespace {

ThermalReceipt sampleReceipt()
{
    ThermalReceipt receipt;
    receipt.companyName = QStringLiteral("Halcyra Pharmacy");
    receipt.companyAddress = QStringLiteral("12 Market Road, Dunmere");
    receipt.companyPhone = QStringLiteral("PHONE NO: 9876543210");
    receipt.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    receipt.invoiceNumber = QStringLiteral("INV-0042");
    receipt.dateText = QStringLiteral("14-12-2026");
    receipt.paymentMode = QStringLiteral("CASH");
    receipt.customerName = QStringLiteral("WALK-IN CUSTOMER");
    receipt.doctorName = QStringLiteral("Dr. Rao");
    PosReceiptLine line;
    line.name = QStringLiteral("Paracetamol 650");
    line.qtyLabel = QStringLiteral("2 Str + 5 Tab");
    line.rate = exact("2.5");
    line.lineTotal = exact("1234.5");
    receipt.items = {line};
    receipt.subtotal = exact("1102.23");
    receipt.tax = exact("132.27");
    receipt.grandTotal = exact("1234.5");
    return receipt;
}

// Width and height, in points, of the rendered receipt's first page.
QSizeF pageSize(const ThermalReceipt &receipt)
{
    PdfReader pdf(buildThermalReceiptPdf(receipt));
    return pdf.pageSize(0);
}

} // namespace

class TestThermalReceipt : public QObject
{
    Q_OBJECT

private slots:
    void paperSizes_data();
    void paperSizes();
    void headerLinesAndAmounts();
    void emptyStoreDetailsLeaveNoLine_data();
    void emptyStoreDetailsLeaveNoLine();
    void doctorLine_data();
    void doctorLine();
    void termsAndFooter_data();
    void termsAndFooter();
    void emptyBillPrintsTheTotals();
    void totalsAddUpWithTheDiscount();
    void printedFiguresAddUpToThePaisa_data();
    void printedFiguresAddUpToThePaisa();
    void fractionOfAStripPrintsAsBilled();
    void itemRowPricesTheUnitCounted_data();
    void itemRowPricesTheUnitCounted();
    void longBillGrowsTheRoll_data();
    void longBillGrowsTheRoll();
    void longSlipPrintsAtItsSizeOnSheets_data();
    void longSlipPrintsAtItsSizeOnSheets();
};

// Widths in points: 80 mm paper is 226.77 wide. The is50mm flag selects the narrow roll, whose
// page is 164.41 points, the width of 58 mm paper.
void TestThermalReceipt::paperSizes_data()
{
    QTest::addColumn<bool>("narrow");
    QTest::addColumn<double>("width");
    QTest::newRow("80 mm") << false << 226.77;
    QTest::newRow("50 mm paper is 58 mm wide") << true << 164.41;
}

void TestThermalReceipt::paperSizes()
{
    QFETCH(bool, narrow);
    QFETCH(double, width);
    ThermalReceipt receipt = sampleReceipt();
    receipt.is50mm = narrow;
    const QSizeF size = pageSize(receipt);
    QVERIFY2(qAbs(size.width() - width) < 0.5, qPrintable(QString::number(size.width())));
    // Both widths keep the same default roll height of 907.09 points when the bill fits on it.
    QVERIFY2(qAbs(size.height() - 907.09) < 0.5, qPrintable(QString::number(size.height())));
    // The store name starts inside the margin of its paper.
    PdfReader pdf(buildThermalReceiptPdf(receipt));
    const QRectF bill = pdf.find(0, QStringLiteral("BILL NO."));
    // The side margin is 1.5 mm on the narrow roll and 2.5 mm on the wide one. The left edge of
    // BILL NO. may start half a point before the margin and up to 2 points after it.
    const double margin = (narrow ? 1.5 : 2.5) * documents::pointsPerMm;
    QVERIFY2(bill.left() >= margin - 0.5 && bill.left() < margin + 2,
             qPrintable(QString::number(bill.left())));
}

void TestThermalReceipt::headerLinesAndAmounts()
{
    ThermalReceipt receipt = sampleReceipt();
    // Customer GSTIN, address and phone are empty in sampleReceipt, so they are set here to bring
    // out the CUST GST, ADDRESS and CUST PHONE lines.
    receipt.customerGst = QStringLiteral("27AAAAA0000A1Z5");
    receipt.customerAddress = QStringLiteral("4 Lake View");
    receipt.customerPhone = QStringLiteral("9000000001");
    PdfReader pdf(buildThermalReceiptPdf(receipt));
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = flatText(pdf);
    // The store name prints in capitals and the GSTIN and header fields gain labels. The item
    // detail joins the quantity label with the rate in rupees to two places, so 2.5 becomes 2.50.
    for (const QString &expected :
         {QStringLiteral("HALCYRA PHARMACY"), QStringLiteral("12 Market Road, Dunmere"),
          QStringLiteral("PHONE NO: 9876543210"), QStringLiteral("GSTIN: 29ABCDE1234F1Z5"),
          QStringLiteral("BILL NO. : INV-0042"), QStringLiteral("BILL DATE : 14-12-2026"),
          QStringLiteral("PAY MODE : CASH"), QStringLiteral("CUSTOMER : WALK-IN CUSTOMER"),
          QStringLiteral("CUST GST : 27AAAAA0000A1Z5"), QStringLiteral("ADDRESS : 4 Lake View"),
          QStringLiteral("CUST PHONE: 9000000001"), QStringLiteral("DOCTOR : Dr. Rao"),
          QStringLiteral("Paracetamol 650"), QStringLiteral("2 Str + 5 Tab x Rs 2.50"),
          QStringLiteral("Rs 1234.50"), QStringLiteral("TOTAL: Rs 1102.23"), QStringLiteral("GST: Rs 132.27"),
          QStringLiteral("GRAND TOTAL: Rs 1234.50")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    }
    // The line total sits at the right edge, the quantity at the left.
    const QRectF quantity = pdf.find(0, QStringLiteral("2 Str + 5 Tab"));
    const QRectF total = pdf.find(0, QStringLiteral("Rs 1234.50"));
    // The quantity starts within 15 points of the left edge, and the amount ends within 3 points
    // of the right margin of 80 mm paper.
    QVERIFY(quantity.left() < 15);
    QVERIFY2(total.right() > 226.77 - 2.5 * documents::pointsPerMm - 3,
             qPrintable(QString::number(total.right())));
}

void TestThermalReceipt::emptyStoreDetailsLeaveNoLine_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("absent");
    QTest::newRow("address") << "address"
                             << "Market Road";
    QTest::newRow("phone") << "phone"
                           << "PHONE NO";
    QTest::newRow("gstin") << "gst"
                           << "GSTIN";
}

void TestThermalReceipt::emptyStoreDetailsLeaveNoLine()
{
    QFETCH(QString, field);
    QFETCH(QString, absent);
    ThermalReceipt receipt = sampleReceipt();
    // Each row clears one store detail, and the text that detail would print must vanish.
    if (field == QStringLiteral("address"))
        receipt.companyAddress.clear();
    else if (field == QStringLiteral("phone"))
        receipt.companyPhone.clear();
    else
        receipt.companyGst.clear();
    PdfReader pdf(buildThermalReceiptPdf(receipt));
    // allText keeps the line breaks, so an empty line left in place of the detail would show up as
    // two breaks in a row, whichever line ending is used.
    const QString text = pdf.allText();
    QVERIFY(!text.contains(absent));
    // No blank line stands in for the missing detail.
    QVERIFY(!text.contains(QStringLiteral("\n\n")) && !text.contains(QStringLiteral("\r\n\r\n")));
}

void TestThermalReceipt::doctorLine_data()
{
    QTest::addColumn<QString>("doctor");
    QTest::addColumn<int>("settings"); // 0 none, 1 shown, 2 hidden
    QTest::addColumn<bool>("printed");
    QTest::newRow("no settings") << "Dr. Rao" << 0 << true;
    QTest::newRow("shown") << "Dr. Rao" << 1 << true;
    QTest::newRow("hidden") << "Dr. Rao" << 2 << false;
    QTest::newRow("no name") << "" << 1 << false;
}

void TestThermalReceipt::doctorLine()
{
    QFETCH(QString, doctor);
    QFETCH(int, settings);
    QFETCH(bool, printed);
    ThermalReceipt receipt = sampleReceipt();
    receipt.doctorName = doctor;
    // Settings are attached only for codes 1 and 2. With no settings the doctor line prints, and
    // an empty name prints nothing even when showDoctorName is on.
    if (settings > 0) {
        InvoiceSettings store;
        store.showDoctorName = settings == 1;
        receipt.settings = store;
    }
    PdfReader pdf(buildThermalReceiptPdf(receipt));
    QCOMPARE(pdf.allText().contains(QStringLiteral("DOCTOR")), printed);
}

void TestThermalReceipt::termsAndFooter_data()
{
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QString>("footer");
    QTest::addColumn<QString>("expectedTerms");
    QTest::addColumn<QString>("expectedFooter");
    // Missing settings and empty store texts both fall back to the default terms and thank-you
    // footer; non-empty store texts replace them.
    QTest::newRow("no settings") << false << ""
                                 << ""
                                 << "Goods once sold will not be taken back."
                                 << "Thank you! Visit Again.";
    QTest::newRow("empty texts") << true << ""
                                 << ""
                                 << "Goods once sold will not be taken back."
                                 << "Thank you! Visit Again.";
    QTest::newRow("store texts") << true << "Exchange within 7 days."
                                 << "Get well soon!"
                                 << "Exchange within 7 days."
                                 << "Get well soon!";
}

void TestThermalReceipt::termsAndFooter()
{
    QFETCH(bool, withSettings);
    QFETCH(QString, terms);
    QFETCH(QString, footer);
    QFETCH(QString, expectedTerms);
    QFETCH(QString, expectedFooter);
    ThermalReceipt receipt = sampleReceipt();
    if (withSettings) {
        InvoiceSettings store;
        store.termsAndConditions = terms;
        store.footerNote = footer;
        receipt.settings = store;
    }
    PdfReader pdf(buildThermalReceiptPdf(receipt));
    const QString text = flatText(pdf);
    QVERIFY2(text.contains(expectedTerms), qPrintable(text));
    // endsWith makes sure the footer is the last text on the receipt.
    QVERIFY2(text.endsWith(expectedFooter), qPrintable(text));
}

void TestThermalReceipt::emptyBillPrintsTheTotals()
{
    ThermalReceipt receipt = sampleReceipt();
    // With no lines and zero totals, all four totals still print in the order TOTAL, DISCOUNT,
    // GST, GRAND TOTAL, and DISCOUNT is included.
    receipt.items.clear();
    receipt.subtotal = 0;
    receipt.tax = 0;
    receipt.grandTotal = 0;
    PdfReader pdf(buildThermalReceiptPdf(receipt));
    const QString text = flatText(pdf);
    QVERIFY2(
        text.contains(QStringLiteral("TOTAL: Rs 0.00 DISCOUNT: Rs 0.00 GST: Rs 0.00 GRAND TOTAL: Rs 0.00")),
        qPrintable(text));
    // The two rules around the (empty) lines follow each other.
    const QString rule = QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - -");
    // The doctor line, the two dashed rules and the TOTAL line follow one another directly, so the
    // empty item section adds no row.
    QVERIFY2(text.contains(QStringLiteral("DOCTOR : Dr. Rao ") + rule + QLatin1Char(' ') + rule
                           + QStringLiteral(" TOTAL: Rs 0.00")),
             qPrintable(text));
}

void TestThermalReceipt::longBillGrowsTheRoll_data()
{
    QTest::addColumn<bool>("narrow");
    QTest::newRow("80 mm") << false;
    QTest::newRow("58 mm") << true;
}

void TestThermalReceipt::longBillGrowsTheRoll()
{
    QFETCH(bool, narrow);
    ThermalReceipt receipt = sampleReceipt();
    receipt.is50mm = narrow;
    // 120 lines run past the default 907.09-point roll, so the single page must grow longer rather
    // than split or clip.
    receipt.items = bulkLines(120);
    const documents::PdfOutput output = documents::renderPdf(thermalReceiptDocument(receipt));
    // The render report must show that nothing ran past the page.
    QVERIFY(!output.report.overflowed());
    PdfReader pdf(output.bytes);
    QCOMPARE(pdf.pageCount(), 1);
    QVERIFY2(pdf.pageSize(0).height() > 907.1, qPrintable(QString::number(pdf.pageSize(0).height())));
    const QString text = pdf.allText();
    // Each item name must appear exactly once, so no line is lost or printed twice.
    for (int i = 1; i <= 120; ++i)
        QVERIFY2(text.count(bulkName(i)) == 1, qPrintable(bulkName(i)));
    // The closing lines print after the last line, near the foot of the longer roll.
    const QRectF footer = pdf.find(0, QStringLiteral("Thank you! Visit Again."));
    QVERIFY(footer.top() > pdf.find(0, bulkName(120)).bottom());
    // The footer must end within 12 points of the bottom of the longer page, so the page stops
    // right after it.
    QVERIFY2(pdf.pageSize(0).height() - footer.bottom() < 12, qPrintable(QString::number(footer.bottom())));
}

void TestThermalReceipt::longSlipPrintsAtItsSizeOnSheets_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("paper");
    // Four rows: 28 and 60 items, each on A5 and A4. The page size id is stored as an int and cast
    // back in the test.
    for (const int items : {28, 60})
        for (const QPageSize::PageSizeId paper : {QPageSize::A5, QPageSize::A4})
            QTest::addRow("%d items on %s", items, qPrintable(QPageSize::name(paper))) << items << int(paper);
}

// A long 80 mm slip printed on sheet paper: shrunk whole onto the sheet its item lines
// would come out a few points high, so it goes over as many sheets as it needs at the
// size the preview showed, every line and every total whole on one sheet.
void TestThermalReceipt::longSlipPrintsAtItsSizeOnSheets()
{
    QFETCH(int, items);
    QFETCH(int, paper);
    ThermalReceipt receipt = sampleReceipt();
    receipt.items = bulkLines(items);
    // Every line of the slip its own words, so that each is found where it is printed.
    for (int i = 0; i < items; ++i) {
        // Distinct quantity labels (1 Str, 2 Str, ...) and totals (100, 101, ...) make every
        // printed row a string that occurs only once.
        receipt.items[i].qtyLabel = QString::number(i + 1) + QStringLiteral(" Str");
        receipt.items[i].lineTotal = 100 + i;
    }
    const QByteArray slip = buildThermalReceiptPdf(receipt);
    const QSizeF sheet = paperPoints(QPageSize::PageSizeId(paper));
    QList<int> sheets;
    // pdfFittedToPaper lays the slip onto sheets of the given size, breaking only at the slip's
    // text lines, and reports the sheet counts through sheets.
    const std::optional<QByteArray> printed = pdfFittedToPaper(slip, sheet, textLinesOf(slip), &sheets);
    QVERIFY(printed);
    const PdfReader read(*printed);
    // sheets must hold a single entry equal to the page count of the result.
    QCOMPARE(sheets, QList<int>{read.pageCount()});
    const double length = PdfReader(slip).pageSize(0).height();
    // The lower bound is the count needed at full size; the upper bound lets each sheet carry as
    // little as three quarters of its height. For a 2000-point slip on A4, about 842 points tall,
    // that gives between ceil(2.38)=3 and ceil(3.17)=4 sheets.
    QVERIFY2(read.pageCount() >= int(std::ceil(length / sheet.height())),
             qPrintable(QString::number(length)));
    // No more than a sheet for each three quarters of one that the slip fills.
    QVERIFY2(read.pageCount() <= int(std::ceil(length / (sheet.height() * 0.75))),
             qPrintable(QString::number(read.pageCount())));
    // Every output page has the sheet's size rather than the slip's own length.
    for (int page = 0; page < read.pageCount(); ++page)
        QCOMPARE(read.pageSize(page).toSize(), sheet.toSize());

    // The texts that must each appear whole and once: the invoice number, each item's name, detail
    // and amount, each totals label and amount, the grand total and the footer.
    QStringList lines{QStringLiteral("INV-0042")};
    for (const PosReceiptLine &line : std::as_const(receipt.items))
        lines << line.name << thermalReceiptItemDetail(line) << thermalRupees(line.lineTotal);
    for (const auto &[label, amount] : thermalReceiptTotalRows(receipt))
        lines << label << thermalRupees(amount);
    lines << QStringLiteral("GRAND TOTAL:") << thermalRupees(receipt.grandTotal)
          << thermalReceiptFooter(receipt);
    // textsShownWholeOnce describes each fault it finds and returns an empty string when every
    // text passes.
    const QString faults = textsShownWholeOnce(*printed, slip, lines, 1);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestThermalReceipt::totalsAddUpWithTheDiscount()
{
    // A retail bill as the counter makes it: 2 strips and 5 loose tablets at 10 % off,
    // 3 strips of another at 5 % off, both at GST 12.
    MedicineItem first;
    first.id = 1;
    first.medicineName = QStringLiteral("Dolo 650");
    first.salePrice = ExactAmount::fraction(335, 10);
    first.unitsPerPack = 15;
    first.gstPercent = 12;
    first.stockQty = 1000;
    MedicineItem second = first;
    second.id = 2;
    second.medicineName = QStringLiteral("Azee 500");
    second.salePrice = ExactAmount::fraction(11999, 100);
    second.unitsPerPack = 3;
    // Line a is 2 strips plus 5 tablets of a 15-tablet strip at 33.50 a strip. Line b is 3 strips
    // at 119.99. second copies first, so it keeps the 12% GST.
    PosCartLine a(first);
    a.strips = 2;
    a.tabs = 5;
    a.discountText = QStringLiteral("10");
    PosCartLine b(second);
    b.strips = 3;
    b.discountText = QStringLiteral("5");
    const RetailCheckoutAmounts amounts = retailCheckoutAmounts({a, b});

    // The same bill worked out apart: quantity x price, the discount, GST on the rest.
    const double grossA = 2 * 33.5 + 5 * (33.5 / 15);
    const double grossB = 3 * 119.99;
    const double discount = grossA * 0.10 + grossB * 0.05;
    const double tax = (grossA + grossB - discount) * 0.12;
    const double grand = grossA + grossB - discount + tax;

    SalesReceiptPreviewFields fields;
    // The receipt is built from the cart's receipt lines and the checkout amounts, so the printed
    // figures come from the code under test while the expected ones come from the doubles above.
    fields.items = posReceiptLines({a, b});
    fields.subtotal = amounts.subtotal;
    fields.tax = amounts.tax;
    fields.grandTotal = amounts.grandTotal;
    SalesPreviewState state = SalesPreviewState::initial(fields);
    state.thermalOverride = true;
    const QString text =
        flatText(PdfReader(buildThermalReceiptPdf(thermalReceiptFor(fields, state, QDateTime()))));
    // rs formats to two places, as the receipt does. The final check re-adds the rounded figures,
    // 438.14 − 25.82 + 49.48 = 461.80; QCOMPARE on doubles compares fuzzily, so representation
    // error in that sum cannot fail it.
    const auto rs = [](double value) { return QStringLiteral("Rs ") + QString::number(value, 'f', 2); };
    for (const QString &expected : {"TOTAL: " + rs(grossA + grossB), "DISCOUNT: " + rs(discount),
                                    "GST: " + rs(tax), "GRAND TOTAL: " + rs(grand)}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    }
    // The printed figures add up, to the paisa.
    QCOMPARE(QString::number(grossA + grossB, 'f', 2).toDouble()
                 - QString::number(discount, 'f', 2).toDouble() + QString::number(tax, 'f', 2).toDouble(),
             QString::number(grand, 'f', 2).toDouble());
}

void TestThermalReceipt::printedFiguresAddUpToThePaisa_data()
{
    QTest::addColumn<ExactAmount>("subtotal");
    QTest::addColumn<ExactAmount>("discount");
    QTest::addColumn<ExactAmount>("tax");
    QTest::addColumn<ExactAmount>("adjustment");
    QTest::addColumn<ExactAmount>("grandTotal");
    QTest::addColumn<QString>("printed");
    // The discount printed is the discount given; what rounding leaves goes to ROUND
    // OFF. A discount worked back from the other figures once printed 44.18 for 44.17.
    QTest::newRow("a paisa left over")
        << exact("100") << exact("44.17") << exact("6.63") << exact("0") << exact("62.45")
        << QStringLiteral(
               "TOTAL: Rs 100.00 DISCOUNT: Rs 44.17 GST: Rs 6.63 ROUND OFF: Rs -0.01 GRAND TOTAL: Rs "
               "62.45");
    // Each figure rounded alone gives 10.01 − 1.00 + 1.01 = 10.02 against a printed grand total of
    // 10.00, so ROUND OFF takes −0.02.
    QTest::newRow("every figure rounds on its own")
        << exact("10.006") << exact("1.004") << exact("1.006") << exact("0") << exact("10.002")
        << QStringLiteral(
               "TOTAL: Rs 10.01 DISCOUNT: Rs 1.00 GST: Rs 1.01 ROUND OFF: Rs -0.02 GRAND TOTAL: Rs "
               "10.00");
    // When the printed figures add up, no ROUND OFF row appears between GST and GRAND TOTAL, and a
    // zero adjustment prints no CR/DR row.
    QTest::newRow("nothing left over")
        << exact("50") << exact("0") << exact("6") << exact("0") << exact("56")
        << QStringLiteral("TOTAL: Rs 50.00 DISCOUNT: Rs 0.00 GST: Rs 6.00 GRAND "
                          "TOTAL: Rs 56.00");
    // A CR/DR counts in the sum like every other figure: the round-off stays within the
    // paisa whatever its sign.
    QTest::newRow("a debit")
        << exact("100") << exact("10") << exact("5.4") << exact("12.5") << exact("107.9")
        << QStringLiteral("TOTAL: Rs 100.00 DISCOUNT: Rs 10.00 GST: Rs 5.40 CR/DR: Rs 12.50 GRAND TOTAL: Rs "
                          "107.90");
    // The debit row's 100 − 10 + 5.40 + 12.50 = 107.90 and this row's 100 − 10 + 5.40 − 2.50 =
    // 92.90 both match their grand totals. So CR/DR prints with its sign and no round-off follows.
    QTest::newRow("a credit")
        << exact("100") << exact("10") << exact("5.4") << exact("-2.5") << exact("92.9")
        << QStringLiteral("TOTAL: Rs 100.00 DISCOUNT: Rs 10.00 GST: Rs 5.40 CR/DR: Rs -2.50 GRAND TOTAL: Rs "
                          "92.90");
    // 100.00 − 44.17 + 6.63 − 20.00 = 42.46 against 42.45, so both CR/DR and a −0.01 round-off
    // print, with CR/DR first.
    QTest::newRow("a credit and a paisa left over")
        << exact("100") << exact("44.17") << exact("6.63") << exact("-20") << exact("42.45")
        << QStringLiteral("TOTAL: Rs 100.00 DISCOUNT: Rs 44.17 GST: Rs 6.63 CR/DR: Rs -20.00 ROUND OFF: Rs "
                          "-0.01 GRAND TOTAL: Rs 42.45");
}

void TestThermalReceipt::printedFiguresAddUpToThePaisa()
{
    QFETCH(ExactAmount, subtotal);
    QFETCH(ExactAmount, discount);
    QFETCH(ExactAmount, tax);
    QFETCH(ExactAmount, adjustment);
    QFETCH(ExactAmount, grandTotal);
    QFETCH(QString, printed);
    SalesReceiptPreviewFields fields;
    fields.items = sampleReceipt().items;
    // The discount goes on the single line's discountAmount rather than on the fields, and the
    // printed DISCOUNT shows that amount.
    fields.items[0].discountAmount = discount;
    fields.subtotal = subtotal;
    fields.tax = tax;
    fields.adjustment = adjustment;
    fields.grandTotal = grandTotal;
    SalesPreviewState state = SalesPreviewState::initial(fields);
    state.thermalOverride = true;
    const QString text =
        flatText(PdfReader(buildThermalReceiptPdf(thermalReceiptFor(fields, state, QDateTime()))));
    QVERIFY2(text.contains(printed), qPrintable(text));
}

void TestThermalReceipt::fractionOfAStripPrintsAsBilled()
{
    // "1.5" typed in the strips cell bills 15 tablets; the receipt once printed "2 Str".
    MedicineItem item;
    item.id = 1;
    item.medicineName = QStringLiteral("Dolo 650");
    item.salePrice = 56;
    item.unitsPerPack = 10;
    item.stockQty = 100;
    PosCartLine line(item);
    // 1.5 strips of 10 tablets bill 15 tablets, which the detail shows as one whole strip and five
    // loose tablets, priced per strip.
    line.strips = ExactAmount::fromNumber(1.5);
    SalesReceiptPreviewFields fields;
    fields.items = posReceiptLines({line});
    const RetailCheckoutAmounts amounts = retailCheckoutAmounts({line});
    fields.subtotal = amounts.subtotal;
    fields.grandTotal = amounts.grandTotal;
    SalesPreviewState state = SalesPreviewState::initial(fields);
    state.thermalOverride = true;
    const QString text =
        flatText(PdfReader(buildThermalReceiptPdf(thermalReceiptFor(fields, state, QDateTime()))));
    // 15 tablets at 5.60 are 84.00: a strip and a half at the strip's 56.00.
    QVERIFY2(text.contains(QStringLiteral("1 Str + 5 Tab x Rs 56.00/Str")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("GRAND TOTAL: Rs 84.00")), qPrintable(text));
    // The fractional strip count must not be rounded up to a whole 2 strips in the detail.
    QVERIFY2(!text.contains(QStringLiteral("2 Str")), qPrintable(text));
}

void TestThermalReceipt::itemRowPricesTheUnitCounted_data()
{
    // Each item is saved-invoice JSON with quantity in tablets and unitPrice per tablet. With
    // unitsPerPack 10, 20 tablets make 2 Str at 10 × 5 = 50.00 a strip, and no unit suffix is
    // printed when only strips are counted.
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("wholesale");
    QTest::addColumn<QString>("row");
    // Saved items carry tablets and a tablet's price; the row prices what it counts.
    QTest::newRow("whole strips at the strip's price")
        << QByteArray(R"({"quantity":20,"unitPrice":5,"lineTotal":100,"medicine":{"unitsPerPack":10}})")
        << false << "2 Str x Rs 50.00";
    // 5 tablets are fewer than a strip, so they are priced at the tablet's 5.00.
    QTest::newRow("loose tablets at the tablet's price")
        << QByteArray(R"({"quantity":5,"unitPrice":5,"lineTotal":25,"medicine":{"unitsPerPack":10}})")
        << false << "5 Tab x Rs 5.00";
    // 15 tablets mix strips and tablets, so the price names the unit it is for with /Str.
    QTest::newRow("strips and tablets name the unit priced")
        << QByteArray(R"({"quantity":15,"unitPrice":5,"lineTotal":75,"medicine":{"unitsPerPack":10}})")
        << false << "1 Str + 5 Tab x Rs 50.00/Str";
    // 180.85 over 15 went as the double nearest the quotient; the strip is 180.85 again.
    QTest::newRow("a strip of 15 priced back whole")
        << QByteArray(R"({"quantity":30,"unitPrice":12.056666666666667,"lineTotal":361.7,)"
                      R"("medicine":{"unitsPerPack":15}})")
        << false << "2 Str x Rs 180.85";
    // The wholesale flag drops the Str label from the strip count but still prices per strip: 20
    // tablets print as 2 at 50.00.
    QTest::newRow("a wholesale line counts strips at a strip's price")
        << QByteArray(R"({"quantity":20,"unitPrice":5,"lineTotal":100,"medicine":{"unitsPerPack":10}})")
        << true << "2 x Rs 50.00";
}

void TestThermalReceipt::itemRowPricesTheUnitCounted()
{
    QFETCH(QByteArray, item);
    QFETCH(bool, wholesale);
    QFETCH(QString, row);
    // The row's JSON is read into a receipt line, and wholesale decides the unit labels.
    const PosReceiptLine line = receiptLineFromInvoiceItem(QJsonDocument::fromJson(item).object(), wholesale);
    QCOMPARE(thermalReceiptItemDetail(line), row);
    // The paper prints the row beside the line's own amount, unchanged.
    ThermalReceipt receipt = sampleReceipt();
    receipt.items = {line};
    const QString text = flatText(PdfReader(buildThermalReceiptPdf(receipt)));
    QVERIFY2(text.contains(row + QStringLiteral(" ") + thermalRupees(line.lineTotal)), qPrintable(text));
}

TESSARO_TEST(TestThermalReceipt)
#include "tst_thermal_receipt.moc"
