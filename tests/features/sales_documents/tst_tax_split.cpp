/*
 * Checks how wholesale sales documents choose between one IGST column for a buyer in another state
 * and SGST and CGST halves for a buyer in the store's own state. Each data-driven test builds
 * preview fields or a combined invoice from the same discounted line, runs them through
 * SalesPreviewState where the document needs one, and renders the PDF or the preview HTML. It then
 * looks for whole printed rows in the flattened text. The rows share one worked case: a 500.00
 * line with 50.00 off leaves 450.00 taxable, and 12% of that is the 54.00 of GST, printed either
 * whole or as 27.00 and 27.00.
 */
#include <QTest>
#include <QTextDocument>

#include "features/sales_documents/combined_invoices.h"
#include "features/sales_documents/sales_preview_pages.h"
#include "features/sales_documents/sales_preview_state.h"
#include "sales_document_fixtures.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

namespace {

// Preview fields for a one-line distributor invoice, where only the buyer's GSTIN changes between
// rows. The totals match the printed rows: 450.00 taxable plus 54.00 GST gives the 504.00 grand
// total, while subtotal keeps the 500.00 from before the discount.
SalesReceiptPreviewFields wholesaleFields(const QString &buyerGst)
{
    SalesReceiptPreviewFields fields;
    fields.invoiceNumber = QStringLiteral("INV-0042");
    fields.businessType = QStringLiteral("distributor");
    fields.items = {discountedLine()};
    fields.subtotal = 500;
    fields.tax = 54;
    fields.grandTotal = 504;
    fields.customerName = QStringLiteral("Buyer");
    fields.customerGst = buyerGst;
    return fields;
}

// Store profile whose GSTIN, karnatakaStore, is what each buyer's GSTIN is set against in rows
// that give no tax type.
CompanyProfile taxStore()
{
    CompanyProfile profile;
    profile.name = QStringLiteral("Halcyra Distributors");
    profile.gstNumber = karnatakaStore;
    return profile;
}

// Turns preview HTML into text that can be compared with the PDF's flat text. setHtml parses the
// markup and toPlainText drops the tags. simplified() then collapses cell breaks and runs of
// spaces, so a table row reads as one line with single spaces.
QString plain(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().simplified();
}

} // namespace

// QTest::addColumn and QFETCH need std::optional<QString> registered as a meta-type for the sent
// and server tax-type columns.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestTaxSplit : public QObject
{
    Q_OBJECT

private slots:
    void documentTaxType_data();
    void documentTaxType();
    void taxInvoiceAndPreviewPrintTheSplit_data();
    void taxInvoiceAndPreviewPrintTheSplit();
    void combinedInvoicesPrintTheSplit_data();
    void combinedInvoicesPrintTheSplit();
    void halvesAddUpToTheGstBesideThem_data();
    void halvesAddUpToTheGstBesideThem();
};

// An empty optional means no type was sent or no details came back, so the two GSTINs decide; an
// empty buyer GSTIN gives intrastate.
void TestTaxSplit::documentTaxType_data()
{
    QTest::addColumn<QString>("buyerGst");
    QTest::addColumn<std::optional<QString>>("sentType");
    QTest::addColumn<std::optional<QString>>("serverType");
    QTest::addColumn<bool>("interstate");
    const std::optional<QString> none;
    QTest::newRow("Hosur buyer, Karnataka store") << hosurBuyer << none << none << true;
    QTest::newRow("buyer in the store's state") << bangaloreBuyer << none << none << false;
    QTest::newRow("buyer without a GSTIN") << QString() << none << none << false;
    // What was billed stands over the numbers: the server's type, else the one sent.
    QTest::newRow("sent as inter") << bangaloreBuyer << std::optional<QString>("inter") << none << true;
    // The server's intra outranks both the sent inter and a Hosur buyer's GSTIN.
    QTest::newRow("the server billed intra")
        << hosurBuyer << std::optional<QString>("inter") << std::optional<QString>("intra") << false;
    // A type that is neither inter nor intra is ignored, so the Hosur buyer's GSTIN still decides.
    QTest::newRow("an unknown type leaves the numbers")
        << hosurBuyer << std::optional<QString>("both") << none << true;
}

void TestTaxSplit::documentTaxType()
{
    QFETCH(QString, buyerGst);
    QFETCH(std::optional<QString>, sentType);
    QFETCH(std::optional<QString>, serverType);
    QFETCH(bool, interstate);
    SalesReceiptPreviewFields fields = wholesaleFields(buyerGst);
    fields.gstType = sentType;
    // The state takes the store profile first; details are applied only in rows with a server
    // type, shaped as a b2b tax invoice reply.
    SalesPreviewState state = SalesPreviewState::initial(fields);
    state.applyCompany(taxStore(), std::nullopt);
    if (serverType)
        state.applyDetails(QJsonObject{{"invoiceType", "b2b_tax"}, {"gstType", *serverType}}, "distributor");
    // The state's own verdict and the interstate flag of the invoice built from it must both match
    // the row.
    QCOMPARE(state.isInterstate(fields), interstate);
    QCOMPARE(wholesaleInvoiceFor(fields, state, QDateTime()).interstate, interstate);
}

void TestTaxSplit::taxInvoiceAndPreviewPrintTheSplit_data()
{
    QTest::addColumn<QString>("buyerGst");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // Interstate: the class and total rows carry a single IGST figure of 54.00 beside a TOTAL GST
    // of 54.00, and no SGST or CGST appears anywhere.
    QTest::newRow("across the border: IGST whole")
        << hosurBuyer
        << QStringList{"CLASS SUB TOTAL DISC IGST TOTAL GST SUB TOTAL",
                       "IGST 12.00% 500.00 50.00 54.00 54.00 500.00", "TOTAL 500.00 50.00 54.00 54.00 500.00",
                       "IGST PAYABLE 54.00"}
        << QStringList{"SGST", "CGST"};
    // Intrastate: the 54.00 splits into 27.00 SGST and 27.00 CGST, and the payable line reads GST
    // PAYABLE with no IGST on the page.
    QTest::newRow("within the state: the two halves")
        << bangaloreBuyer
        << QStringList{"CLASS SUB TOTAL DISC SGST CGST TOTAL GST SUB TOTAL",
                       "GST 12.00% 500.00 50.00 27.00 27.00 54.00 500.00", "GST PAYABLE 54.00"}
        << QStringList{"IGST"};
}

void TestTaxSplit::taxInvoiceAndPreviewPrintTheSplit()
{
    QFETCH(QString, buyerGst);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const SalesReceiptPreviewFields fields = wholesaleFields(buyerGst);
    SalesPreviewState state = SalesPreviewState::initial(fields);
    state.applyCompany(taxStore(), std::nullopt);
    // A fixed moment, so the PDF and the HTML are built from identical inputs.
    const QDateTime moment(QDate(2026, 12, 14), QTime(10, 15));
    const QString printed = flatText(PdfReader(salesDocumentPdf(fields, state, moment)));
    const QString shown = plain(salesPreviewHtml(fields, state, moment));
    // The same present and absent texts are checked against both renderings, so the PDF and the
    // preview must agree.
    for (const QString &text : {printed, shown}) {
        for (const QString &expected : present)
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        for (const QString &unexpected : absent)
            QVERIFY2(!text.contains(unexpected), qPrintable(unexpected + QStringLiteral(" in ") + text));
    }
}

void TestTaxSplit::combinedInvoicesPrintTheSplit_data()
{
    QTest::addColumn<QString>("buyerGst");
    QTest::addColumn<QString>("billedType");
    QTest::addColumn<bool>("interstate");
    // An empty billed type falls back to the GSTINs. A non-empty type overrides them after
    // trimming and ignoring case, as the ' INTER ' and 'Intra' rows show.
    QTest::newRow("Hosur buyer") << hosurBuyer << QString() << true;
    QTest::newRow("buyer in the store's state") << bangaloreBuyer << QString() << false;
    QTest::newRow("the server's type stands") << bangaloreBuyer << QStringLiteral("inter") << true;
    QTest::newRow("the server's type with blanks and capitals")
        << bangaloreBuyer << QStringLiteral(" INTER ") << true;
    QTest::newRow("the server's type capitalised") << hosurBuyer << QStringLiteral("Intra") << false;
}

void TestTaxSplit::combinedInvoicesPrintTheSplit()
{
    QFETCH(QString, buyerGst);
    QFETCH(QString, billedType);
    QFETCH(bool, interstate);
    CombinedInvoicesParties parties;
    parties.companyName = QStringLiteral("Halcyra Distributors");
    parties.companyGst = karnatakaStore;
    parties.customerName = QStringLiteral("Buyer");
    parties.customerGst = buyerGst;
    CombinedInvoice invoice;
    invoice.lines = {discountedLine()};
    invoice.invoiceNo = QStringLiteral("INV-1");
    invoice.subtotal = 500;
    invoice.tax = 54;
    invoice.grandTotal = 504;
    invoice.gstType = billedType;
    const QString text = flatText(PdfReader(buildCombinedWholesaleInvoicesPdf(parties, {invoice})));
    // The combined invoice sums the taxable amounts.
    const QString row = interstate ? QStringLiteral("IGST 12.00% 450.00 50.00 54.00 54.00 450.00")
                                   : QStringLiteral("GST 12.00% 450.00 50.00 27.00 27.00 54.00 450.00");
    QVERIFY2(text.contains(row), qPrintable(text));
    // IGST PAYABLE appears only when interstate and SGST only when not, so one check for each
    // label covers both outcomes.
    QCOMPARE(text.contains(QStringLiteral("IGST PAYABLE 54.00")), interstate);
    QCOMPARE(text.contains(QStringLiteral("SGST")), !interstate);
}

void TestTaxSplit::halvesAddUpToTheGstBesideThem_data()
{
    QTest::addColumn<bool>("combined");
    QTest::addColumn<QString>("classRow");
    QTest::addColumn<QString>("totalRow");
    // 54.01 of GST: two halves of 27.005 each printed 27.01, a paisa more than the total.
    QTest::newRow("tax invoice") << false
                                 << QStringLiteral("GST 12.00% 500.00 50.00 27.00 27.01 54.01 500.00")
                                 << QStringLiteral("TOTAL 500.00 50.00 27.00 27.01 54.01 500.00");
    QTest::newRow("combined invoices")
        << true << QStringLiteral("GST 12.00% 450.00 50.00 27.00 27.01 54.01 450.00")
        << QStringLiteral("TOTAL 450.00 50.00 27.00 27.01 54.01 450.00");
}

void TestTaxSplit::halvesAddUpToTheGstBesideThem()
{
    QFETCH(bool, combined);
    QFETCH(QString, classRow);
    QFETCH(QString, totalRow);
    // A line whose 54.01 of GST cannot halve into whole paise; its lineTotal is 450.00 taxable
    // plus that 54.01.
    PosReceiptLine line = discountedLine();
    line.gstAmount = exact("54.01");
    line.lineTotal = exact("504.01");
    QString text;
    // With combined set, the combined-invoice PDF is used; otherwise it is the tax invoice built
    // through the preview state. Both must print the halves as 27.00 and 27.01, which add up to
    // exactly 54.01.
    if (combined) {
        CombinedInvoicesParties parties;
        parties.companyGst = karnatakaStore;
        parties.customerGst = bangaloreBuyer;
        CombinedInvoice invoice;
        invoice.lines = {line};
        invoice.invoiceNo = QStringLiteral("INV-1");
        invoice.subtotal = 500;
        invoice.tax = exact("54.01");
        invoice.grandTotal = exact("504.01");
        text = flatText(PdfReader(buildCombinedWholesaleInvoicesPdf(parties, {invoice})));
    } else {
        SalesReceiptPreviewFields fields = wholesaleFields(bangaloreBuyer);
        fields.items = {line};
        fields.tax = exact("54.01");
        fields.grandTotal = exact("504.01");
        SalesPreviewState state = SalesPreviewState::initial(fields);
        state.applyCompany(taxStore(), std::nullopt);
        text = flatText(PdfReader(salesDocumentPdf(fields, state, QDateTime())));
    }
    QVERIFY2(text.contains(classRow), qPrintable(text));
    QVERIFY2(text.contains(totalRow), qPrintable(text));
    // This text matches the payable line and must show the unsplit 54.01.
    QVERIFY2(text.contains(QStringLiteral("PAYABLE 54.01")), qPrintable(text));
}

// The .moc include is needed because the Q_OBJECT class is declared in this source file rather
// than in a header.
TESSARO_TEST(TestTaxSplit)
#include "tst_tax_split.moc"
