/*
 * Tests the retail slip PDF: its totals and round-off, its line cells, its header and footer
 * texts, optional store and doctor details, expiry and batch texts, long bills over several
 * sheets, and a slip built from counter cart lines. Most cases start from one sample slip, change
 * a field, render it with buildRetailSlipPdf and read the PDF back as text. They then look for
 * exact expected substrings. The long-bill case also renders through the document painter to check
 * page count, repeated table headers and sheet marks. The last case runs the counter's cart
 * amounts and receipt lines through retailSlipFor, so the slip is checked against the counter's
 * own figures.
 */
#include <QTest>

#include "features/retail_counter/retail_sale.h"
#include "features/sales_documents/retail_slip.h"
#include "features/sales_documents/sales_preview_state.h"
#include "features/sales_documents/sales_document_format.h"
#include "sales_document_fixtures.h"
#include "shared/documents/document_painter.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

Q_DECLARE_METATYPE(QList<tessaro::PosReceiptLine>)

namespace {

// 10 tablets at 5.00 with 10 % discount and 12 % GST.
PosReceiptLine tenTablets()
{
    PosReceiptLine line;
    line.name = QStringLiteral("Azithral 500");
    line.qtyLabel = QStringLiteral("1 Str");
    line.qty = 10;
    line.rate = 5;
    line.discountPercent = 10;
    line.gstRate = 12;
    // Gross 10 × 5 = 50, discount 5, taxable 45; 12 % of 45 is 5.40, giving a total of 50.40.
    line.gstAmount = exact("5.4");
    line.lineTotal = exact("50.4");
    line.mrp = 6;
    line.companyName = QStringLiteral("Alembic");
    line.batchNumber = QStringLiteral("AZ7781");
    line.expiryDate = QStringLiteral("2026-03-31");
    return line;
}

RetailSlip sampleSlip()
{
    // Every test starts from this slip and changes only what it checks. Its tax and grand total
    // match its one line, so the round-off is zero.
    RetailSlip slip;
    slip.companyName = QStringLiteral("Halcyra Pharmacy");
    slip.companyAddress = QStringLiteral("12 Market Road, Dunmere");
    slip.companyPhone = QStringLiteral("PHONE NO: 9876543210");
    slip.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    slip.companyDl = QStringLiteral("KA-B12-20B/21B");
    slip.customerName = QStringLiteral("Asha Menon");
    slip.customerAddress = QStringLiteral("4 Lake View");
    slip.doctorName = QStringLiteral("Dr. Rao");
    slip.invoiceNumber = QStringLiteral("INV-0042");
    slip.dateText = QStringLiteral("14-12-2026");
    slip.timeText = QStringLiteral("18:05");
    slip.items = {tenTablets()};
    slip.tax = exact("5.4");
    slip.grandTotal = exact("50.4");
    return slip;
}

QString slipText(const RetailSlip &slip)
{
    // Renders the slip to PDF bytes and reads back its flattened text, on which every test below
    // searches for substrings.
    PdfReader pdf(buildRetailSlipPdf(slip));
    return flatText(pdf);
}

} // namespace

class TestRetailSlip : public QObject
{
    Q_OBJECT

private slots:
    void totalsAndRoundOff_data();
    void totalsAndRoundOff();
    void lineCells();
    void headerDetails();
    void storeDetailsLeftOut_data();
    void storeDetailsLeftOut();
    void doctorLine_data();
    void doctorLine();
    void expiryAndBatchTexts_data();
    void expiryAndBatchTexts();
    void longBillContinuesOnFurtherSheets();
    void slipFromTheCountersLines_data();
    void slipFromTheCountersLines();
};

void TestRetailSlip::totalsAndRoundOff_data()
{
    QTest::addColumn<QList<PosReceiptLine>>("items");
    QTest::addColumn<ExactAmount>("tax");
    QTest::addColumn<ExactAmount>("grandTotal");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("pay");

    // Round-off is the grand total less (Total − Discount + GST). Here 50.00 − 5.00 + 5.40 = 50.40
    // matches the grand total, so it is 0.00. The PLEASE PAY amount is always the grand total as
    // given.
    QTest::newRow("one line, no round-off")
        << QList<PosReceiptLine>{tenTablets()} << exact("5.4") << exact("50.4")
        << "Total 50.00 GST Amount 5.40 Discount 5.00 Round Off 0.00"
        << "PLEASE PAY : INR 50.40";
    // 51 − 50.40 gives 0.60, and 50 − 50.40 gives −0.40, printed with its sign.
    QTest::newRow("rounded up") << QList<PosReceiptLine>{tenTablets()} << exact("5.4") << exact("51")
                                << "Total 50.00 GST Amount 5.40 Discount 5.00 Round Off 0.60"
                                << "PLEASE PAY : INR 51.00";
    QTest::newRow("negative round-off") << QList<PosReceiptLine>{tenTablets()} << exact("5.4") << exact("50")
                                        << "Total 50.00 GST Amount 5.40 Discount 5.00 Round Off -0.40"
                                        << "PLEASE PAY : INR 50.00";
    // The slip's round-off has no limit.
    QTest::newRow("large difference") << QList<PosReceiptLine>{tenTablets()} << exact("5.4") << exact("60.4")
                                      << "Total 50.00 GST Amount 5.40 Discount 5.00 Round Off 10.00"
                                      << "PLEASE PAY : INR 60.40";
    // With no lines, Total and Discount are zero, so the whole 10 − 3 = 7 is round-off.
    QTest::newRow("no lines") << QList<PosReceiptLine>{} << exact("3") << exact("10")
                              << "Total 0.00 GST Amount 3.00 Discount 0.00 Round Off 7.00"
                              << "PLEASE PAY : INR 10.00";
    // A counter's lines carry their discounts unrounded: 33 lines of 2.5 % off 107.00
    // give 88.275 off, printed 88.28 once from the exact sum (a sum of the doubles
    // nearest 2.675 falls just short of the half and printed 88.27).
    PosReceiptLine offHalfPaisa;
    offHalfPaisa.name = QStringLiteral("Dolo 650");
    offHalfPaisa.qtyLabel = QStringLiteral("1 Str");
    offHalfPaisa.qty = 10;
    offHalfPaisa.rate = exact("10.7");
    offHalfPaisa.discountPercent = exact("2.5");
    offHalfPaisa.discountAmount = exact("2.675");
    offHalfPaisa.lineTotal = exact("104.325");
    // 33 × 107 = 3531 gross and 33 × 2.675 = 88.275 off. 3531 − 88.275 = 3442.725, so the
    // round-off to 3442.73 is 0.005, printed 0.01.
    QTest::newRow("33 discounts of half a paisa")
        << QList<PosReceiptLine>(33, offHalfPaisa) << exact("0") << exact("3442.73")
        << "Total 3531.00 GST Amount 0.00 Discount 88.28 Round Off 0.01"
        << "PLEASE PAY : INR 3442.73";
}

void TestRetailSlip::totalsAndRoundOff()
{
    QFETCH(QList<PosReceiptLine>, items);
    QFETCH(ExactAmount, tax);
    QFETCH(ExactAmount, grandTotal);
    QFETCH(QString, totals);
    QFETCH(QString, pay);
    RetailSlip slip = sampleSlip();
    slip.items = items;
    slip.tax = tax;
    slip.grandTotal = grandTotal;
    const QString text = slipText(slip);
    QVERIFY2(text.contains(totals), qPrintable(text));
    QVERIFY2(text.contains(pay), qPrintable(text));
    // Every total case also checks that the table header stays in place with its columns in order.
    QVERIFY2(text.contains(
                 QStringLiteral("S.N Qty Product Name Mfr By Batch No Exp Date MRP SGST % CGST % Amount")),
             qPrintable(text));
}

void TestRetailSlip::lineCells()
{
    const QString text = slipText(sampleSlip());
    // Serial 1, quantity 10.00, then name, maker, batch and expiry shortened to month and year.
    // Then MRP 6.00, and the 12 % GST split as SGST 6.00 and CGST 6.00. The amount is the taxable
    // 45.00, not the total with GST.
    QVERIFY2(text.contains(QStringLiteral("1 10.00 Azithral 500 Alembic AZ7781 03/26 6.00 6.00 6.00 45.00")),
             qPrintable(text));
}

void TestRetailSlip::headerDetails()
{
    RetailSlip slip = sampleSlip();
    // The licence is given with its own prefix. The count check below shows the printed "D.L.
    // NO.:" label does not repeat it.
    slip.companyDl = QStringLiteral("D.L. NO: KA-B12-20B/21B");
    const QString text = slipText(slip);
    for (const QString &expected :
         {QStringLiteral("HALCYRA PHARMACY"), QStringLiteral("12 Market Road, Dunmere"),
          QStringLiteral("PHONE NO: 9876543210"), QStringLiteral("GSTIN: 29ABCDE1234F1Z5"),
          QStringLiteral("D.L. NO.: KA-B12-20B/21B"), QStringLiteral("CUSTOMER NAME : ASHA MENON"),
          QStringLiteral("ADDRESS : 4 LAKE VIEW"), QStringLiteral("DOCTOR NAME : DR. RAO"),
          QStringLiteral("BILL NO. : INV-0042"), QStringLiteral("BILL DATE : 14-12-2026"),
          QStringLiteral("BILL TIME : 18:05"),
          QStringLiteral("All disputes subject to local jurisdiction only."),
          QStringLiteral("Goods once sold will not be taken back or exchanged."),
          QStringLiteral("Signature of Q.P")}) {
        // Store and customer names, the customer address and the doctor are printed in capitals.
        // The two closing lines and the signature text are always printed.
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    }
    QCOMPARE(text.count(QStringLiteral("D.L. NO")), 1);
}

void TestRetailSlip::storeDetailsLeftOut_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("absent");
    QTest::newRow("address") << "address"
                             << "Market Road";
    QTest::newRow("phone") << "phone"
                           << "PHONE NO";
    QTest::newRow("licence") << "dl"
                             << "D.L. NO";
}

void TestRetailSlip::storeDetailsLeftOut()
{
    QFETCH(QString, field);
    QFETCH(QString, absent);
    RetailSlip slip = sampleSlip();
    // The GSTIN is cleared too, so the test shows an empty GSTIN still prints its label while the
    // chosen detail disappears.
    slip.companyGst.clear(); // the GSTIN label stays even when empty
    if (field == QStringLiteral("address"))
        slip.companyAddress.clear();
    else if (field == QStringLiteral("phone"))
        slip.companyPhone.clear();
    else
        slip.companyDl.clear();
    const QString text = slipText(slip);
    QVERIFY(!text.contains(absent));
    QVERIFY(text.contains(QStringLiteral("GSTIN:")));
}

void TestRetailSlip::doctorLine_data()
{
    QTest::addColumn<QString>("doctor");
    QTest::addColumn<int>("settings"); // 0 none, 1 shown, 2 hidden
    QTest::addColumn<bool>("printed");
    QTest::newRow("no settings") << "Dr. Rao" << 0 << true;
    QTest::newRow("empty name still printed") << "" << 1 << true;
    QTest::newRow("hidden") << "Dr. Rao" << 2 << false;
}

void TestRetailSlip::doctorLine()
{
    QFETCH(QString, doctor);
    QFETCH(int, settings);
    QFETCH(bool, printed);
    RetailSlip slip = sampleSlip();
    slip.doctorName = doctor;
    // Without settings the doctor line prints. With settings, showDoctorName alone decides, and
    // when shown it prints even for an empty name.
    if (settings > 0) {
        InvoiceSettings store;
        store.showDoctorName = settings == 1;
        slip.settings = store;
    }
    QCOMPARE(slipText(slip).contains(QStringLiteral("DOCTOR NAME")), printed);
}

void TestRetailSlip::expiryAndBatchTexts_data()
{
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("printed");
    // Dates with a four-digit year in any of these orders print as MM/YY, and text already short
    // or not a date prints trimmed. A dash sign or empty text prints "-".
    QTest::newRow("year first, day") << "2026-03-31"
                                     << "03/26";
    QTest::newRow("year first") << "2026-03"
                                << "03/26";
    QTest::newRow("day month year") << "31/03/2026"
                                    << "03/26";
    QTest::newRow("month year") << "03/2026"
                                << "03/26";
    QTest::newRow("short form unchanged") << "03/26"
                                          << "03/26";
    QTest::newRow("trimmed") << "  Mar 26 "
                             << "Mar 26";
    QTest::newRow("dash") << "—"
                          << "-";
    QTest::newRow("empty") << ""
                           << "-";
}

void TestRetailSlip::expiryAndBatchTexts()
{
    QFETCH(QString, expiry);
    QFETCH(QString, printed);
    QCOMPARE(expiryText(expiry), printed);
    // An unset expiry and an empty, dash or unset batch all print "-".
    QCOMPARE(expiryText(std::nullopt), QStringLiteral("-"));
    QCOMPARE(batchText(QStringLiteral("—")), QStringLiteral("-"));
    QCOMPARE(batchText(QString()), QStringLiteral("-"));
    QCOMPARE(batchText(std::nullopt), QStringLiteral("-"));
}

void TestRetailSlip::longBillContinuesOnFurtherSheets()
{
    RetailSlip slip = sampleSlip();
    // 120 bulk lines need at least three sheets, and the render report must show no overflow, so
    // no line is cut.
    slip.items = bulkLines(120);
    slip.tax = 720;
    slip.grandTotal = 6720;
    const documents::PdfOutput output = documents::renderPdf(retailSlipDocument(slip));
    QVERIFY(!output.report.overflowed());
    PdfReader pdf(output.bytes);
    const int pages = pdf.pageCount();
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QString all = pdf.allText();
    // Each bulk name appears exactly once across all sheets, so no line is lost or printed twice
    // at a page break.
    for (int i = 1; i <= 120; ++i)
        QVERIFY2(all.count(bulkName(i)) == 1, qPrintable(bulkName(i)));
    for (int page = 0; page < pages; ++page) {
        const QString text = pdf.pageText(page);
        // Every sheet with lines repeats the table header; the totals may stand alone.
        QCOMPARE(text.count(QStringLiteral("Product Name")),
                 text.contains(QStringLiteral("Medicine-")) ? 1 : 0);
        // The PLEASE PAY line is printed on the last sheet only, and the store name in capitals on
        // the first sheet only.
        QCOMPARE(text.contains(QStringLiteral("PLEASE PAY")), page == pages - 1);
        QCOMPARE(text.contains(QStringLiteral("HALCYRA PHARMACY")), page == 0);
        // Inside the bordered frame: the page margin and the slip's padding.
        if (text.contains(QStringLiteral("Product Name")))
            QVERIFY(pdf.find(page, QStringLiteral("Product Name")).top() >= 25 + 16);
    }
    // 120 bulk lines sum to 6000 gross with 720 GST, matching the 6720 grand total, so the
    // round-off is 0.00.
    QVERIFY2(flatText(pdf).contains(
                 QStringLiteral("Total 6000.00 GST Amount 720.00 Discount 0.00 Round Off 0.00")),
             qPrintable(flatText(pdf)));

    // The PDF marks every sheet of the long bill with the bill and page number; a slip
    // on one sheet has no such marks.
    PdfReader marked(buildRetailSlipPdf(slip));
    // The page-marked PDF must break into the same number of sheets as the plain render, so each
    // mark's "of N" agrees with the page count.
    QCOMPARE(marked.pageCount(), pages);
    for (int page = 0; page < pages; ++page) {
        const QString text = flatPage(marked, page);
        QVERIFY2(text.contains(QStringLiteral("Bill No. INV-0042 Page %1 of %2").arg(page + 1).arg(pages)),
                 qPrintable(text));
    }
    // The one-line sample slip fits one sheet and carries no page mark.
    QVERIFY(!slipText(sampleSlip()).contains(QStringLiteral("Page 1")));
}

void TestRetailSlip::slipFromTheCountersLines_data()
{
    QTest::addColumn<ExactAmount>("strips");
    QTest::addColumn<ExactAmount>("tabs");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("pay");
    // Dolo 650: 15 tablets a strip at 31.20 (MRP 35.00), 12 % GST. The slip of a bill
    // printed before the server's invoice has loaded once multiplied the 30 tablets by
    // the strip price: Total 936.00, Round Off -873.60.
    QTest::newRow("two strips") << exact("2") << exact("0") << QStringLiteral("0")
                                << QStringLiteral(
                                       "1 30.00 Dolo 650 Micro Labs D650 06/27 35.00 6.00 6.00 62.40")
                                << QStringLiteral("Total 62.40 GST Amount 7.49 Discount 0.00 Round Off 0.00")
                                << QStringLiteral("PLEASE PAY : INR 69.89");
    // One strip and 5 tablets are 20 tablets, 31.20 + 10.40 = 41.60. 10 % off is 4.16, leaving
    // 37.44 taxable. GST 4.4928 prints 4.49, and 37.44 + 4.4928 = 41.9328 pays 41.93.
    QTest::newRow("a strip and loose tablets, 10 % off")
        << exact("1") << exact("5") << QStringLiteral("10")
        << QStringLiteral("1 20.00 Dolo 650 Micro Labs D650 06/27 35.00 6.00 6.00 37.44")
        << QStringLiteral("Total 41.60 GST Amount 4.49 Discount 4.16 Round Off 0.00")
        << QStringLiteral("PLEASE PAY : INR 41.93");
}

void TestRetailSlip::slipFromTheCountersLines()
{
    QFETCH(ExactAmount, strips);
    QFETCH(ExactAmount, tabs);
    QFETCH(QString, discount);
    QFETCH(QString, line);
    QFETCH(QString, totals);
    QFETCH(QString, pay);
    MedicineItem dolo;
    dolo.id = 7;
    dolo.medicineName = QStringLiteral("Dolo 650");
    dolo.companyName = QStringLiteral("Micro Labs");
    dolo.batchNumber = QStringLiteral("D650");
    dolo.expiryDate = QStringLiteral("2027-06-30");
    // 312/10 gives the strip price as an exact 31.20, with no binary rounding.
    dolo.salePrice = ExactAmount::fraction(312, 10);
    dolo.mrp = 35;
    dolo.unitsPerPack = 15;
    dolo.gstPercent = 12;
    dolo.stockQty = 300;
    PosCartLine cart(dolo);
    cart.strips = strips;
    cart.tabs = tabs;
    cart.discountText = discount;
    // The cart amounts and the receipt lines both come from the same cart, so the slip's totals
    // and its line cells are checked against the counter's own arithmetic.
    const RetailCheckoutAmounts amounts = retailCheckoutAmounts({cart});
    SalesReceiptPreviewFields fields;
    fields.items = posReceiptLines({cart});
    fields.subtotal = amounts.subtotal;
    fields.tax = amounts.tax;
    fields.grandTotal = amounts.grandTotal;
    SalesPreviewState state = SalesPreviewState::initial(fields);
    // The thermal override is switched off before the slip is built from the fields and state.
    state.thermalOverride = false;
    // A null date and time is passed, since no case here looks at the bill's date or time.
    const QString text = slipText(retailSlipFor(fields, state, QDateTime()));
    for (const QString &expected : {line, totals, pay})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
}

TESSARO_TEST(TestRetailSlip)
#include "tst_retail_slip.moc"
