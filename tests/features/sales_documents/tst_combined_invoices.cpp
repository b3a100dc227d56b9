/*
 * Checks the PDF of several wholesale invoices printed together: one A4-wide page per invoice in
 * the given order, a class table on taxable amounts, totals with a round-off, the store and buyer
 * details, empty fields left out, and a long invoice running over pages before the next begins.
 * parties() and invoice() build the fixtures, and documentText() renders them and flattens the
 * text so each check can match a whole row as one phrase.
 */
#include <QTest>

#include "features/sales_documents/combined_invoices.h"
#include "sales_document_fixtures.h"
#include "shared/documents/amount_in_words.h"
#include "shared/documents/document_painter.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

namespace {

// Both GST numbers start with the state code 29, so the class table splits the tax into two
// halves.
CombinedInvoicesParties parties()
{
    CombinedInvoicesParties value;
    value.companyName = QStringLiteral("Halcyra Distributors");
    value.companyAddress = QStringLiteral("Plot 7, Industrial Area, Dunmere");
    value.companyPhone = QStringLiteral("9876543210");
    value.companyGst = QStringLiteral("29ABCDE1234F1Z5");
    value.bankName = QStringLiteral("State Bank");
    value.customerName = QStringLiteral("Lakeside Medicals");
    value.customerGst = QStringLiteral("29LAKES1234L1Z9");
    return value;
}

CombinedInvoice invoice(const QString &number)
{
    CombinedInvoice value;
    value.lines = {discountedLine()};
    value.invoiceNo = number;
    value.dateText = QStringLiteral("01-12-2026");
    value.timeText = QStringLiteral("10:30");
    value.paymentMode = QStringLiteral("account");
    value.subtotal = 500;
    value.tax = 54;
    value.grandTotal = 504;
    return value;
}

QString documentText(const QList<CombinedInvoice> &invoices, const CombinedInvoicesParties &who = parties())
{
    PdfReader pdf(buildCombinedWholesaleInvoicesPdf(who, invoices));
    return flatText(pdf);
}

} // namespace

class TestCombinedInvoices : public QObject
{
    Q_OBJECT

private slots:
    void onePagePerInvoiceInOrder();
    void classTableOnTaxableAmounts();
    void discountsAndRoundOff_data();
    void discountsAndRoundOff();
    void pageDetails();
    void emptyDatesAndPhoneLeftOut();
    void emptyBuyerPrintsEmpty();
    void longInvoiceContinuesBeforeTheNext();
};

void TestCombinedInvoices::onePagePerInvoiceInOrder()
{
    const QByteArray bytes =
        buildCombinedWholesaleInvoicesPdf(parties(), {invoice("INV-1"), invoice("INV-2"), invoice("INV-3")});
    PdfReader pdf(bytes);
    QCOMPARE(pdf.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        // 595.28 points is the A4 width; the 0.5 tolerance allows for how the reader reports the
        // page size.
        QVERIFY(qAbs(pdf.pageSize(page).width() - 595.28) < 0.5);
        const QString text = flatPage(pdf, page);
        QVERIFY2(text.contains(QStringLiteral("Invoice No: INV-%1").arg(page + 1)), qPrintable(text));
        // Exactly one invoice header per page shows that no invoice was split or merged with
        // another.
        QCOMPARE(text.count(QStringLiteral("Invoice No:")), 1);
        QVERIFY(text.contains(QStringLiteral("G.TOTAL 504.00")));
    }
    // One page per invoice needs no page marks.
    QVERIFY(!flatText(pdf).contains(QStringLiteral("Page 1")));
    // An empty list yields a document with no pages, not a blank page.
    QCOMPARE(PdfReader(buildCombinedWholesaleInvoicesPdf(parties(), {})).pageCount(), 0);
}

void TestCombinedInvoices::classTableOnTaxableAmounts()
{
    // The row reads 450 taxable, 50 discount, 27 + 27 for the two halves, and 54 GST, so the
    // halves add up to the GST.
    const QString text = documentText({invoice("INV-1")});
    // The class sums stand on the taxable amount; the discount on the amount before it.
    QVERIFY2(text.contains(QStringLiteral("GST 12.00% 450.00 50.00 27.00 27.00 54.00 450.00")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("TOTAL 450.00 50.00 27.00 27.00 54.00 450.00")), qPrintable(text));
    // The amount column carries the tax; the expiry prints as given.
    QVERIFY2(
        text.contains(QStringLiteral("300490 Pan 40 Alkem 1×15 10 0 2027-06-30 PN0912 65.00 50.00 10.00 12 "
                                     "504.00")),
        qPrintable(text));
}

// The round-off is the given grand total less SUB TOTAL − DISCOUNT − ITEM DISCOUNT + GST + CR/DR;
// in "bill discount counted", 494.30 − (500 − 10 − 50 + 54) = 0.30.
void TestCombinedInvoices::discountsAndRoundOff_data()
{
    QTest::addColumn<ExactAmount>("billDiscount");
    QTest::addColumn<ExactAmount>("adjustment");
    QTest::addColumn<ExactAmount>("grandTotal");
    QTest::addColumn<QString>("totals");
    // 500.00 - 50.00 item discount + 54.00 tax = 504.00.
    QTest::newRow("no bill discount")
        << exact("0") << exact("0") << exact("504")
        << "SUB TOTAL 500.00 DISCOUNT 0.00 GST PAYABLE 54.00 ITEM DISCOUNT 50.00 CR/DR 0.00 ROUND OFF 0.00 "
           "G.TOTAL 504.00";
    // The bill discount lowers what the grand total is compared with.
    QTest::newRow("bill discount counted")
        << exact("10") << exact("0") << exact("494.3")
        << "SUB TOTAL 500.00 DISCOUNT 10.00 GST PAYABLE 54.00 ITEM DISCOUNT 50.00 CR/DR 0.00 ROUND OFF 0.30 "
           "G.TOTAL 494.30";
    QTest::newRow("adjustment") << exact("0") << exact("25") << exact("529")
                                << "ITEM DISCOUNT 50.00 CR/DR 25.00 ROUND OFF 0.00 G.TOTAL 529.00";
    // 510 against a computed 504 leaves 6.00, but the printed round-off stops at 1.00.
    QTest::newRow("clamped") << exact("0") << exact("0") << exact("510") << "ROUND OFF 1.00 G.TOTAL 510.00";
}

void TestCombinedInvoices::discountsAndRoundOff()
{
    QFETCH(ExactAmount, billDiscount);
    QFETCH(ExactAmount, adjustment);
    QFETCH(ExactAmount, grandTotal);
    QFETCH(QString, totals);
    CombinedInvoice one = invoice("INV-1");
    one.billDiscount = billDiscount;
    one.adjustment = adjustment;
    one.grandTotal = grandTotal;
    const QString text = documentText({one});
    QVERIFY2(text.contains(totals), qPrintable(text));
    // The combined page prints only DISCOUNT and ITEM DISCOUNT, never the separate bill-discount
    // and total-discount rows of the single tax invoice.
    QVERIFY(!text.contains(QStringLiteral("BILL DISCOUNT")));
    QVERIFY(!text.contains(QStringLiteral("TOTAL DISCOUNT")));
    QVERIFY(text.contains(documents::convertNumberToWords(grandTotal)));
}

void TestCombinedInvoices::pageDetails()
{
    const QString text = documentText({invoice("INV-1")});
    for (const QString &expected :
         {QStringLiteral("TAX INVOICE ACCOUNT"), QStringLiteral("HALCYRA DISTRIBUTORS"),
          QStringLiteral("PHONE NO: 9876543210"), QStringLiteral("LAKESIDE MEDICALS"),
          QStringLiteral("Invoice No: INV-1 Date: 01-12-2026 Time: 10:30"),
          QStringLiteral("BANK NAME : State Bank"), QStringLiteral("BRANCH NAME : IFSC CODE : ACCOUNT NO :"),
          QStringLiteral("For HALCYRA DISTRIBUTORS")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    }
    // The phone prints only in the store's header, not again anywhere else on the page.
    QCOMPARE(text.count(QStringLiteral("PHONE NO: 9876543210")), 1);
    QVERIFY(!text.contains(QStringLiteral("OUTSTANDING")));
}

void TestCombinedInvoices::emptyDatesAndPhoneLeftOut()
{
    CombinedInvoicesParties who = parties();
    who.companyPhone.clear();
    CombinedInvoice one = invoice("INV-9");
    one.dateText.clear();
    one.timeText.clear();
    const QString text = documentText({one}, who);
    QVERIFY(text.contains(QStringLiteral("Invoice No: INV-9")));
    // With no date or time, the labels are dropped along with the values.
    QVERIFY(!text.contains(QStringLiteral("Date:")));
    QVERIFY(!text.contains(QStringLiteral("Time:")));
    QVERIFY(!text.contains(QStringLiteral("9876543210")));
}

void TestCombinedInvoices::emptyBuyerPrintsEmpty()
{
    CombinedInvoicesParties who = parties();
    who.customerName.clear();
    who.customerGst.clear();
    const QString text = documentText({invoice("INV-1")}, who);
    // An empty buyer still prints every label, each with nothing after it, right up to the invoice
    // number.
    QVERIFY2(text.contains(QStringLiteral("PHONE NO: GSTIN: PAN NO: D.L. NO: FSSAI NO: Invoice No: INV-1")),
             qPrintable(text));
    // The store's GSTIN appears once, so it is never copied into the buyer's empty slot.
    QCOMPARE(text.count(QStringLiteral("29ABCDE1234F1Z5")), 1);
}

void TestCombinedInvoices::longInvoiceContinuesBeforeTheNext()
{
    // bulkLines(120, true) gives 120 lines of 2 at 50.00 with 6.00 tax each: 12000 + 720 = 12720.
    CombinedInvoice longOne = invoice("INV-LONG");
    longOne.lines = bulkLines(120, true);
    longOne.subtotal = 12000;
    longOne.tax = 720;
    longOne.grandTotal = 12720;
    const documents::PdfOutput output = documents::renderPdf(
        combinedInvoicesDocument(parties(), {invoice("INV-1"), longOne, invoice("INV-3")}));
    // The document came back with all its content, not cut.
    QVERIFY(!output.report.overflowed());
    PdfReader pdf(output.bytes);
    const int pages = pdf.pageCount();
    // At least one page for INV-1, two or more for the 120 lines, and one for INV-3.
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    QVERIFY(flatPage(pdf, 0).contains(QStringLiteral("Invoice No: INV-1")));
    QVERIFY(flatPage(pdf, 1).contains(QStringLiteral("Invoice No: INV-LONG")));
    QVERIFY(flatPage(pdf, pages - 1).contains(QStringLiteral("Invoice No: INV-3")));
    QString longText;
    // Only the long invoice's pages are checked, from page 1 up to the page before INV-3's.
    for (int page = 1; page < pages - 1; ++page) {
        const QString text = pdf.pageText(page);
        // The table header repeats on each continued page.
        QCOMPARE(text.count(QStringLiteral("Product Name")), 1);
        // Only the long invoice's last page carries its grand total.
        QCOMPARE(text.contains(QStringLiteral("G.TOTAL")), page == pages - 2);
        longText += text;
    }
    // Each zero-padded name counted once shows that no row was lost or printed twice across a page
    // break.
    for (int i = 1; i <= 120; ++i)
        QVERIFY2(longText.count(bulkName(i)) == 1, qPrintable(bulkName(i)));
    QVERIFY2(flatPage(pdf, pages - 2).contains(QStringLiteral("G.TOTAL 12720.00")),
             qPrintable(flatPage(pdf, pages - 2)));

    // Once an invoice runs over, every page carries its invoice and the page number.
    PdfReader marked(
        buildCombinedWholesaleInvoicesPdf(parties(), {invoice("INV-1"), longOne, invoice("INV-3")}));
    // Adding the page marks must not change how the content is paged.
    QCOMPARE(marked.pageCount(), pages);
    QVERIFY(flatPage(marked, 0).contains(QStringLiteral("Invoice No. INV-1 Page 1 of %1").arg(pages)));
    QVERIFY(flatPage(marked, 1).contains(QStringLiteral("Invoice No. INV-LONG Page 2 of %1").arg(pages)));
    // With more pages than invoices, the marks count pages across the whole document, so INV-3 is
    // page N of N.
    QVERIFY(
        flatPage(marked, pages - 1).contains(QStringLiteral("Invoice No. INV-3 Page %1 of %1").arg(pages)));
}

TESSARO_TEST(TestCombinedInvoices)
#include "tst_combined_invoices.moc"
