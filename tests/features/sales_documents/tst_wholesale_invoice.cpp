/*
 * Checks the wholesale invoice PDF by building an invoice, rendering it and searching the
 * flattened text for expected rows and labels. sampleInvoice supplies the seller, buyer, bank and
 * totals, plus two lines whose figures agree with each other. Each test changes only the fields it
 * is about before rendering. The tests cover the GST class table with its ROUND OFF and TOTAL
 * rows, the line cells, the clamped round-off, the total discount, the amount in words, the party
 * blocks, left-out fields and pagination. Data-driven tests pair a _data method that adds rows
 * with a method that QFETCHes them.
 */
#include <QTest>

#include "base/rupee_format.h"
#include "features/sales_documents/wholesale_invoice.h"
#include "sales_document_fixtures.h"
#include "shared/documents/amount_in_words.h"
#include "shared/documents/document_painter.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

namespace {

// 5 strips at 100.00 with 10 % discount, 12 % GST.
PosReceiptLine fiveStrips()
{
    PosReceiptLine line;
    line.name = QStringLiteral("Augmentin 625 Duo");
    line.qtyLabel = QStringLiteral("5");
    line.qty = 5;
    line.rate = 100;
    line.discountPercent = 10;
    line.gstRate = 12;
    // 10 % off 5 × 100.00 leaves 450.00, and 12 % of that is 54.00; 450.00 + 54.00 gives the line
    // total 504.00.
    line.gstAmount = 54;
    line.lineTotal = 504;
    line.mrp = 120;
    line.hsnCode = QStringLiteral("30041010");
    line.packSize = QStringLiteral("1×10");
    line.companyName = QStringLiteral("GSK");
    line.batchNumber = QStringLiteral("AG1123");
    line.expiryDate = QStringLiteral("2027-08-31");
    // Prints in the Free column as 1, and the expiry prints as month/year in the Exp column, as
    // lineCells checks.
    line.freeQty = 1;
    return line;
}

// 2 strips at 50.00 at 3 %, a rate outside the five classes.
PosReceiptLine threePercent()
{
    PosReceiptLine line;
    line.name = QStringLiteral("Gold Leaf Tonic");
    line.qtyLabel = QStringLiteral("2");
    line.qty = 2;
    line.rate = 50;
    // 2 × 50.00 = 100.00 at 3 % owes 3.00, so lineTotal is 103.00. HSN, maker, pack, batch and
    // expiry are left unset so that lineCells can check what prints in their place.
    line.gstRate = 3;
    line.gstAmount = 3;
    line.lineTotal = 103;
    line.mrp = 55;
    return line;
}

WholesaleInvoice sampleInvoice()
{
    WholesaleInvoice invoice;
    invoice.companyName = QStringLiteral("Halcyra Distributors");
    invoice.companyAddress = QStringLiteral("Plot 7, Industrial Area, Dunmere");
    invoice.companyPhone = QStringLiteral("PHONE NO: 9876543210");
    invoice.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    invoice.companyPan = QStringLiteral("ABCDE1234F");
    invoice.companyDl = QStringLiteral("20B-1234, 21B-1235");
    invoice.companyFssai = QStringLiteral("11223344556677");
    invoice.bankName = QStringLiteral("State Bank");
    invoice.bankBranch = QStringLiteral("Dunmere Main");
    invoice.bankIfsc = QStringLiteral("SBIN0000123");
    invoice.bankAccountNo = QStringLiteral("001122334455");
    invoice.customerName = QStringLiteral("Lakeside Medicals");
    invoice.customerAddress = QStringLiteral("4 Lake View");
    invoice.customerPhone = QStringLiteral("9000000001");
    invoice.customerGst = QStringLiteral("29LAKES1234L1Z9");
    invoice.customerPan = QStringLiteral("LAKES1234L");
    invoice.customerDl = QStringLiteral("KA-20B-99");
    invoice.customerFssai = QStringLiteral("99887766554433");
    invoice.outstandingText = QStringLiteral("OUTSTANDING: INR 1200.00 | CREDIT LIMIT: INR 25000.00");
    invoice.invoiceNumber = QStringLiteral("WS-0107");
    invoice.dateText = QStringLiteral("14-12-2026");
    invoice.timeText = QStringLiteral("18:05");
    invoice.paymentMode = QStringLiteral("credit");
    invoice.items = {fiveStrips(), threePercent()};
    // These totals are not the lines' sums (600.00 and 57.00). The class-table tests override
    // them, while the round-off tests rely on them: 1000.00 − 50.00 item discount − 20.00 + 111.60
    // = 1041.60, against a grand total of 1042.00.
    invoice.subtotal = 1000;
    invoice.tax = exact("111.6");
    invoice.billDiscount = 20;
    invoice.grandTotal = 1042;
    return invoice;
}

// Tests match substrings of this flattened text, so an expected row passes only if its cells
// appear in that order, without other text between them.
QString invoiceText(const WholesaleInvoice &invoice)
{
    PdfReader pdf(buildWholesaleInvoicePdf(invoice));
    return flatText(pdf);
}

} // namespace

class TestWholesaleInvoice : public QObject
{
    Q_OBJECT

private slots:
    void gstClassTable();
    void classSumsOfHalfPaisaTaxes();
    void classTotalIsTheTotalsColumns_data();
    void classTotalIsTheTotalsColumns();
    void lineCells();
    void roundOffIsClamped_data();
    void roundOffIsClamped();
    void totalDiscount_data();
    void totalDiscount();
    void amountInWords_data();
    void amountInWords();
    void partiesAndTitle();
    void emptyBuyerPrintsEmpty();
    void sellerDetailsLeftOut_data();
    void sellerDetailsLeftOut();
    void dateAndTimeLines();
    void longBillContinuesOnFurtherPages();
};

void TestWholesaleInvoice::gstClassTable()
{
    // Totals that are the sums of the lines.
    WholesaleInvoice invoice = sampleInvoice();
    // Totals equal to the lines' sums leave nothing between the class rows and TOTAL, so no ROUND
    // OFF row is printed.
    invoice.subtotal = 600;
    invoice.tax = 57;
    const QString text = invoiceText(invoice);
    QVERIFY2(text.contains(QStringLiteral("CLASS SUB TOTAL DISC SGST CGST TOTAL GST SUB TOTAL")),
             qPrintable(text));
    // All five fixed classes print, even when empty. The 12 % row splits the line's 54.00 into
    // 27.00 SGST and 27.00 CGST. TOTAL adds the 3 % line's 100.00 and its 1.50 + 1.50: 500 + 100 =
    // 600.00 and 27 + 1.5 = 28.50.
    for (const QString &row : {QStringLiteral("GST 0.00% 0.00 0.00 0.00 0.00 0.00 0.00"),
                               QStringLiteral("GST 5.00% 0.00 0.00 0.00 0.00 0.00 0.00"),
                               QStringLiteral("GST 12.00% 500.00 50.00 27.00 27.00 54.00 500.00"),
                               QStringLiteral("GST 18.00% 0.00 0.00 0.00 0.00 0.00 0.00"),
                               QStringLiteral("GST 28.00% 0.00 0.00 0.00 0.00 0.00 0.00"),
                               // The 3 % line counts only here.
                               QStringLiteral("TOTAL 600.00 50.00 28.50 28.50 57.00 600.00")}) {
        QVERIFY2(text.contains(row), qPrintable(row + QStringLiteral(" in ") + text));
    }
    QVERIFY(!text.contains(QStringLiteral("GST 3.00%")));
    QVERIFY(!text.contains(QStringLiteral("ROUND OFF 0.00 0.00")));
    // This test sets no itemDiscount, yet 50.00 prints, which is the first line's 10 % of 500.00.
    QVERIFY2(text.contains(QStringLiteral("ITEM DISCOUNT 50.00")), qPrintable(text));
}

void TestWholesaleInvoice::classSumsOfHalfPaisaTaxes()
{
    // A counter's lines carry their tax unrounded: 33 strips at 53.50 and 5 % each owe
    // 2.675, 88.275 in all. The class row rounds that exact sum once, 88.28, as the
    // totals column does, so no ROUND OFF row makes up a paisa (a sum of the doubles
    // nearest 2.675 falls short of the half and printed 88.27 under a 0.01 round-off).
    PosReceiptLine strip;
    strip.name = QStringLiteral("Calpol 500");
    strip.qtyLabel = QStringLiteral("1");
    strip.qty = 1;
    strip.rate = exact("53.5");
    strip.gstRate = 5;
    strip.gstAmount = exact("2.675");
    strip.lineTotal = exact("56.175");
    WholesaleInvoice invoice = sampleInvoice();
    // 33 × 53.50 = 1765.50 and 33 × 2.675 = 88.275, printed 88.28; each half is 44.1375, printed
    // 44.14. The grand total 1765.50 + 88.275 = 1853.775 prints as 1853.78.
    invoice.items = QList<PosReceiptLine>(33, strip);
    invoice.subtotal = exact("1765.5");
    invoice.tax = exact("88.275");
    invoice.billDiscount = 0;
    invoice.grandTotal = exact("1853.775");
    const QString text = invoiceText(invoice);
    for (const QString &row : {QStringLiteral("GST 5.00% 1765.50 0.00 44.14 44.14 88.28 1765.50"),
                               QStringLiteral("TOTAL 1765.50 0.00 44.14 44.14 88.28 1765.50"),
                               QStringLiteral("GST PAYABLE 88.28"), QStringLiteral("G.TOTAL 1853.78")}) {
        QVERIFY2(text.contains(row), qPrintable(row + QStringLiteral(" in ") + text));
    }
    QVERIFY2(!text.contains(QStringLiteral("ROUND OFF 0.00 0.00")), qPrintable(text));
}

void TestWholesaleInvoice::classTotalIsTheTotalsColumns_data()
{
    QTest::addColumn<ExactAmount>("subtotal");
    QTest::addColumn<ExactAmount>("itemDiscount");
    QTest::addColumn<ExactAmount>("tax");
    // In the first row the totals differ from the lines' 600.00, 50.00 and 57.00 by +0.01, −0.01
    // and +0.01. The ROUND OFF row prints those gaps, with the tax paisa going wholly to CGST
    // (28.50 against 28.51).
    QTest::addColumn<QString>("rows");
    // A server that sums exact figures totals a paisa away from its items each rounded:
    // the class rows are the items', the TOTAL row the totals printed beside it, and
    // what lies between prints as the table's round-off, so the table adds up.
    QTest::newRow("a paisa off")
        << exact("600.01") << exact("49.99") << exact("57.01")
        << QStringLiteral(
               "ROUND OFF 0.01 -0.01 0.00 0.01 0.01 0.01 TOTAL 600.01 49.99 28.50 28.51 57.01 600.01");
    // With totals equal to the items there is no ROUND OFF row, so the empty 28 % class row runs
    // straight into TOTAL.
    QTest::newRow("as the items") << exact("600") << exact("50") << exact("57")
                                  << QStringLiteral(
                                         "GST 28.00% 0.00 0.00 0.00 0.00 0.00 0.00 TOTAL 600.00 50.00 "
                                         "28.50 28.50 57.00 600.00");
}

void TestWholesaleInvoice::classTotalIsTheTotalsColumns()
{
    QFETCH(ExactAmount, subtotal);
    QFETCH(ExactAmount, itemDiscount);
    QFETCH(ExactAmount, tax);
    QFETCH(QString, rows);
    WholesaleInvoice invoice = sampleInvoice();
    invoice.subtotal = subtotal;
    // Set explicitly here, so the printed item discount is this figure rather than the 50.00 the
    // lines give.
    invoice.itemDiscount = itemDiscount;
    invoice.tax = tax;
    const QString text = invoiceText(invoice);
    QVERIFY2(text.contains(rows), qPrintable(text));
    // The summary block prints the same three figures through amountText, which keeps it in
    // agreement with the table's TOTAL row.
    QVERIFY2(text.contains(QStringLiteral("SUB TOTAL %1 GST PAYABLE %2 ITEM DISCOUNT %3")
                               .arg(amountText(subtotal), amountText(tax), amountText(itemDiscount))),
             qPrintable(text));
}

void TestWholesaleInvoice::lineCells()
{
    const QString text = invoiceText(sampleInvoice());
    QVERIFY2(text.contains(QStringLiteral(
                 "HSN.C Product Name Mfr Pack Qty Free Exp Batch No. M.R.P Rate Disc% Gst% Amount")),
             qPrintable(text));
    // Amount is qty × rate before discount and tax (500.00, not the lineTotal 504.00), and Gst%
    // prints as a whole number.
    QVERIFY2(text.contains(QStringLiteral(
                 "30041010 Augmentin 625 Duo GSK 1×10 5 1 08/27 AG1123 120.00 100.00 10.00 12 500.00")),
             qPrintable(text));
    // No HSN, manufacturer, pack, batch or expiry: empty, "-", empty, "-", "-".
    QVERIFY2(text.contains(QStringLiteral("Gold Leaf Tonic - 2 0 - - 55.00 50.00 0.00 3 100.00")),
             qPrintable(text));
}

void TestWholesaleInvoice::roundOffIsClamped_data()
{
    // The totals before rounding come to 1041.60; each row moves only the grand total.
    QTest::addColumn<ExactAmount>("grandTotal");
    QTest::addColumn<QString>("roundOff");
    // 1000.00 - 50.00 - 20.00 + 111.60 = 1041.60 before rounding.
    QTest::newRow("within a rupee") << exact("1042") << "ROUND OFF 0.40";
    // 1039.85 is 1.75 below 1041.60, so the printed round-off stops at −1.00.
    QTest::newRow("down, clamped") << exact("1039.85") << "ROUND OFF -1.00";
    // 1044.80 is 3.20 above 1041.60, so the printed round-off stops at 1.00.
    QTest::newRow("up, clamped") << exact("1044.8") << "ROUND OFF 1.00";
    QTest::newRow("exact") << exact("1041.6") << "ROUND OFF 0.00";
}

void TestWholesaleInvoice::roundOffIsClamped()
{
    QFETCH(ExactAmount, grandTotal);
    QFETCH(QString, roundOff);
    WholesaleInvoice invoice = sampleInvoice();
    invoice.grandTotal = grandTotal;
    const QString text = invoiceText(invoice);
    QVERIFY2(text.contains(roundOff), qPrintable(text));
    // The grand total prints as given even when the clamped round-off no longer bridges the gap.
    QVERIFY2(text.contains(QStringLiteral("G.TOTAL ") + grandTotal.fixedText(2)), qPrintable(text));
}

void TestWholesaleInvoice::totalDiscount_data()
{
    QTest::addColumn<ExactAmount>("totalDiscount");
    QTest::addColumn<QString>("shown");
    // Zero is worked out as the item discount plus the bill discount, 50.00 + 20.00 = 70.00; a
    // non-zero figure prints as given.
    QTest::newRow("worked out") << exact("0") << "TOTAL DISCOUNT 70.00";
    QTest::newRow("known") << exact("75") << "TOTAL DISCOUNT 75.00";
}

void TestWholesaleInvoice::totalDiscount()
{
    QFETCH(ExactAmount, totalDiscount);
    QFETCH(QString, shown);
    WholesaleInvoice invoice = sampleInvoice();
    invoice.totalDiscount = totalDiscount;
    const QString text = invoiceText(invoice);
    QVERIFY2(
        text.contains(QStringLiteral("SUB TOTAL 1000.00 GST PAYABLE 111.60 ITEM DISCOUNT 50.00 BILL DISCOUNT "
                                     "20.00 ")
                      + shown + QStringLiteral(" CR/DR 0.00 ROUND OFF 0.40 G.TOTAL 1042.00")),
        qPrintable(text));
}

void TestWholesaleInvoice::amountInWords_data()
{
    QTest::addColumn<ExactAmount>("grandTotal");
    QTest::addColumn<QString>("words");
    // A zero total still prints words, with no Paise part.
    QTest::newRow("zero") << exact("0") << "Rupees Zero Only";
    QTest::newRow("with paise") << exact("1234.56")
                                << "Rupees One Thousand Two Hundred and Thirty Four and Paise Fifty Six Only";
}

void TestWholesaleInvoice::amountInWords()
{
    QFETCH(ExactAmount, grandTotal);
    QFETCH(QString, words);
    WholesaleInvoice invoice = sampleInvoice();
    invoice.grandTotal = grandTotal;
    const QString text = invoiceText(invoice);
    QVERIFY2(text.contains(words), qPrintable(text));
    // The printed words are also those convertNumberToWords gives for the same total.
    QVERIFY(text.contains(documents::convertNumberToWords(grandTotal)));
}

void TestWholesaleInvoice::partiesAndTitle()
{
    const QString text = invoiceText(sampleInvoice());
    for (const QString &expected : {QStringLiteral("TAX INVOICE"),
                                    QStringLiteral("CREDIT"),
                                    QStringLiteral("DETAILS OF SELLER (CONSIGNOR)"),
                                    QStringLiteral("HALCYRA DISTRIBUTORS"),
                                    QStringLiteral("Plot 7, Industrial Area, Dunmere"),
                                    QStringLiteral("GSTIN: 29ABCDE1234F1Z5"),
                                    QStringLiteral("PAN NO: ABCDE1234F"),
                                    QStringLiteral("D.L. NO: 20B-1234, 21B-1235"),
                                    QStringLiteral("FSSAI NO: 11223344556677"),
                                    QStringLiteral("DETAILS OF RECEIVER (BILLED TO)"),
                                    QStringLiteral("LAKESIDE MEDICALS"),
                                    QStringLiteral("PHONE NO: 9000000001"),
                                    QStringLiteral("GSTIN: 29LAKES1234L1Z9"),
                                    QStringLiteral("OUTSTANDING: INR 1200.00 | CREDIT LIMIT: INR 25000.00"),
                                    QStringLiteral("Invoice No: WS-0107"),
                                    QStringLiteral("FLASH :"),
                                    QStringLiteral("BANK NAME : State Bank"),
                                    QStringLiteral("BRANCH NAME : Dunmere Main"),
                                    QStringLiteral("IFSC CODE : SBIN0000123"),
                                    QStringLiteral("ACCOUNT NO : 001122334455"),
                                    QStringLiteral("All disputes subject to DUNMERE Jurisdiction only."),
                                    QStringLiteral("For HALCYRA DISTRIBUTORS"),
                                    QStringLiteral("Authorised Signatory"),
                                    QStringLiteral("E. & O.E.")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    }
    // companyPhone already carries its own label. This count and the next check show that the
    // label is not printed a second time and the number appears once.
    QCOMPARE(text.count(QStringLiteral("PHONE NO: 9876543210")), 1);
    QVERIFY(!text.contains(QStringLiteral("PHONE NO: PHONE NO")));
}

void TestWholesaleInvoice::emptyBuyerPrintsEmpty()
{
    WholesaleInvoice invoice = sampleInvoice();
    // Buyer fields are emptied in each form they take: a cleared string, reset optionals and an
    // empty phone string.
    invoice.customerName.clear();
    invoice.customerAddress.reset();
    invoice.customerPhone = QString();
    invoice.customerGst = QStringLiteral("29ONLYGST0000Z1");
    invoice.customerPan.reset();
    invoice.customerDl.reset();
    invoice.customerFssai.reset();
    invoice.outstandingText.reset();
    PdfReader pdf(buildWholesaleInvoicePdf(invoice));
    const QString text = flatText(pdf);
    // The buyer's labels stay, with nothing after them but what the buyer gave.
    QVERIFY2(text.contains(QStringLiteral("PHONE NO: GSTIN: 29ONLYGST0000Z1 PAN NO: D.L. NO: FSSAI NO:")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("OUTSTANDING")));
    QVERIFY(!text.contains(QStringLiteral("CREDIT LIMIT")));
    // Only the seller's own details appear, once each.
    QCOMPARE(text.count(QStringLiteral("29ABCDE1234F1Z5")), 1);
    // The trailing space keeps the seller GSTIN, which contains the PAN followed by more
    // characters, from being counted.
    QCOMPARE(text.count(QStringLiteral("ABCDE1234F ")), 1);
    QCOMPARE(text.count(QStringLiteral("HALCYRA DISTRIBUTORS")), 2); // seller half and signature
}

void TestWholesaleInvoice::sellerDetailsLeftOut_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("absent");
    QTest::newRow("address") << "address"
                             << "Industrial Area";
    QTest::newRow("phone") << "phone"
                           << "9876543210";
    QTest::newRow("gstin") << "gst"
                           << "29ABCDE1234F1Z5";
    // The trailing space again keeps the match off the GSTIN that contains this PAN.
    QTest::newRow("pan") << "pan"
                         << "ABCDE1234F ";
    QTest::newRow("licence") << "dl"
                             << "20B-1234";
    QTest::newRow("fssai") << "fssai"
                           << "11223344556677";
}

void TestWholesaleInvoice::sellerDetailsLeftOut()
{
    QFETCH(QString, field);
    QFETCH(QString, absent);
    WholesaleInvoice invoice = sampleInvoice();
    // values and fields must stay in the same order, because the index found in fields picks the
    // pointer in values.
    QString *values[] = {&invoice.companyAddress, &invoice.companyPhone, &invoice.companyGst,
                         &invoice.companyPan,     &invoice.companyDl,    &invoice.companyFssai};
    const QStringList fields{"address", "phone", "gst", "pan", "dl", "fssai"};
    values[fields.indexOf(field)]->clear();
    const QString text = invoiceText(invoice);
    QVERIFY2(!text.contains(absent), qPrintable(text));
    // The receiver half keeps all its labels.
    QCOMPARE(text.count(QStringLiteral("GSTIN:")), field == QStringLiteral("gst") ? 1 : 2);
}

void TestWholesaleInvoice::dateAndTimeLines()
{
    WholesaleInvoice invoice = sampleInvoice();
    QString text = invoiceText(invoice);
    QVERIFY2(text.contains(QStringLiteral("Invoice No: WS-0107 Date: 14-12-2026 Time: 18:05")),
             qPrintable(text));
    // Unlike the buyer's labels, the Date and Time labels disappear with their values.
    invoice.dateText.clear();
    invoice.timeText.clear();
    text = invoiceText(invoice);
    QVERIFY(text.contains(QStringLiteral("Invoice No: WS-0107")));
    QVERIFY(!text.contains(QStringLiteral("Date:")));
    QVERIFY(!text.contains(QStringLiteral("Time:")));
}

void TestWholesaleInvoice::longBillContinuesOnFurtherPages()
{
    WholesaleInvoice invoice = sampleInvoice();
    invoice.items = bulkLines(120, true);
    invoice.subtotal = 12000;
    invoice.tax = 720;
    invoice.billDiscount = 0;
    invoice.grandTotal = 12720;
    // Rendered through renderPdf so that the layout report can be checked for overflow. The marked
    // copy below is built separately.
    const documents::PdfOutput output = documents::renderPdf(wholesaleInvoiceDocument(invoice));
    QVERIFY(!output.report.overflowed());
    PdfReader pdf(output.bytes);
    const int pages = pdf.pageCount();
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    const QString all = pdf.allText();
    // Each of the 120 names appears exactly once, so no line is repeated or lost at a page break.
    for (int i = 1; i <= 120; ++i)
        QVERIFY2(all.count(bulkName(i)) == 1, qPrintable(bulkName(i)));
    for (int page = 0; page < pages; ++page) {
        const QString text = pdf.pageText(page);
        // The column header repeats on every page, while the totals block appears only on the last
        // page.
        QCOMPARE(text.count(QStringLiteral("Product Name")), 1);
        QCOMPARE(text.contains(QStringLiteral("G.TOTAL")), page == pages - 1);
    }
    QVERIFY2(flatPage(pdf, pages - 1)
                 .contains(QStringLiteral("TOTAL 12000.00 0.00 360.00 360.00 720.00 12000.00")),
             qPrintable(flatPage(pdf, pages - 1)));

    // buildWholesaleInvoicePdf yields the same page count and adds a page mark on each page.
    PdfReader marked(buildWholesaleInvoicePdf(invoice));
    QCOMPARE(marked.pageCount(), pages);
    for (int page = 0; page < pages; ++page) {
        const QString text = flatPage(marked, page);
        QVERIFY2(text.contains(QStringLiteral("Invoice No. WS-0107 Page %1 of %2").arg(page + 1).arg(pages)),
                 qPrintable(text));
    }
    // A bill that fits on one page carries no page mark.
    QVERIFY(!invoiceText(sampleInvoice()).contains(QStringLiteral("Page 1")));
}

TESSARO_TEST(TestWholesaleInvoice)
#include "tst_wholesale_invoice.moc"
