/*
 * Checks that the on-screen sales preview and the printed PDF carry the same words for every paper
 * kind, with and without a doctor, a discount, a credit payment or the store's own terms. Each
 * data row builds one set of receipt fields and one preview state. From these the PDF is rendered
 * and read back as text, and the preview HTML is reduced to its plain text. Both texts are split
 * into words with the currency and times signs spelled alike, then compared as multisets in both
 * directions. A row fails on any word, or extra copy of a word, that only one side holds.
 */
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include "features/sales_documents/sales_preview_pages.h"
#include "features/sales_documents/sales_preview_state.h"
#include "sales_document_fixtures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

namespace {

// The paper a row prints on. TaxInvoice also switches the business type to distributor, gives the
// buyer a GSTIN and leaves the printer unchosen, while the other three choose a printer of their
// paper size.
enum class Paper { Roll80, Roll50, A4Slip, TaxInvoice };

CompanyProfile printedStore()
{
    CompanyProfile profile;
    profile.name = QStringLiteral("Halcyra Pharma");
    profile.address = QStringLiteral("12 Lake Road");
    profile.city = QStringLiteral("Bengaluru");
    profile.phone = QStringLiteral("9845012345");
    profile.gstNumber = karnatakaStore;
    profile.panNumber = QStringLiteral("ABCDE1234F");
    profile.drugLicenseNumber = QStringLiteral("KA-BLR-20B-1234");
    profile.fssaiNumber = QStringLiteral("11223344556677");
    profile.bankName = QStringLiteral("Canara");
    return profile;
}

// The words of a text, the currency sign and the times sign read as the printed
// document spells them ("₹10.00" as "Rs 10.00", "×" as "x").
QStringList words(QString text)
{
    text.replace(QStringLiteral("₹"), QStringLiteral(" Rs "));
    text.replace(QStringLiteral("×"), QStringLiteral("x"));
    // Splitting on runs of whitespace and skipping empty parts means spacing, line breaks and
    // table layout never count as differences, only the words themselves.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// QTextDocument parses the preview's HTML and drops its markup, so tags and attributes never reach
// the word comparison, only the text a reader would see.
QString shownText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// The words `from` holds more often than `other`, as many times as it holds them more:
// a label printed twice (the seller's and the buyer's "PAN NO:") counts twice.
QStringList missingFrom(const QStringList &from, const QStringList &other)
{
    QStringList missing;
    // Each word matched in `left` is removed from it, so it can absorb only one occurrence from
    // `from`. With from = [PAN, NO:, PAN, NO:] and other = [PAN, NO:], the second pair finds
    // nothing left and both words are reported.
    QStringList left = other;
    for (const QString &word : from) {
        if (!left.removeOne(word))
            missing.append(word);
    }
    return missing;
}

} // namespace

Q_DECLARE_METATYPE(Paper)
Q_DECLARE_METATYPE(PosPaymentMode)

class TestPreviewMatchesPrint : public QObject
{
    Q_OBJECT

private slots:
    void previewShowsWhatPrints_data();
    void previewShowsWhatPrints();
};

void TestPreviewMatchesPrint::previewShowsWhatPrints_data()
{
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<QString>("buyerGst");
    QTest::addColumn<bool>("doctor");
    QTest::addColumn<bool>("discount");
    QTest::addColumn<PosPaymentMode>("payMode");
    // The store's own terms and footer, the doctor switched off.
    QTest::addColumn<bool>("ownSettings");

    const struct
    {
        const char *name;
        Paper paper;
    } papers[] = {{"80 mm", Paper::Roll80},
                  {"50 mm", Paper::Roll50},
                  {"A4 slip", Paper::A4Slip},
                  {"tax invoice", Paper::TaxInvoice}};
    // Four variants per paper, 16 rows in all. Only the tax invoice gets a buyer GSTIN; the others
    // pass an empty string, which the test below leaves unset on the fields.
    for (const auto &[name, paper] : papers) {
        const bool tax = paper == Paper::TaxInvoice;
        const QString buyer = tax ? bangaloreBuyer : QString();
        QTest::addRow("%s, plain", name) << paper << buyer << false << false << PosPaymentMode::cash << false;
        QTest::addRow("%s, doctor", name) << paper << buyer << true << false << PosPaymentMode::cash << false;
        QTest::addRow("%s, discount", name)
            << paper << buyer << false << true << PosPaymentMode::online << false;
        QTest::addRow("%s, credit, own settings", name)
            << paper << buyer << true << true << PosPaymentMode::account << true;
    }
    // Two extra tax-invoice rows: one with a different buyer GSTIN and an account payment, and one
    // whose buyer has no GSTIN at all.
    QTest::newRow("tax invoice, interstate")
        << Paper::TaxInvoice << hosurBuyer << false << true << PosPaymentMode::account << false;
    QTest::newRow("tax invoice, buyer without GSTIN")
        << Paper::TaxInvoice << QString() << false << false << PosPaymentMode::cash << false;
}

void TestPreviewMatchesPrint::previewShowsWhatPrints()
{
    QFETCH(Paper, paper);
    QFETCH(QString, buyerGst);
    QFETCH(bool, doctor);
    QFETCH(bool, discount);
    QFETCH(PosPaymentMode, payMode);
    QFETCH(bool, ownSettings);

    SalesReceiptPreviewFields fields;
    fields.invoiceNumber = QStringLiteral("INV-0042");
    fields.paymentMode = payMode;
    fields.businessType =
        paper == Paper::TaxInvoice ? QStringLiteral("distributor") : QStringLiteral("pharmacy");
    PosReceiptLine line = discountedLine();
    // Without a discount the fixture line has its discount zeroed and its GST and total set to
    // fixed figures, so the bill-level sums below stay consistent.
    if (!discount) {
        line.discountPercent = 0;
        line.gstAmount = 60;
        line.lineTotal = 560;
    }
    // The second line comes from the bulk fixture, flagged for a tax invoice, so both documents
    // carry two lines of different shapes.
    PosReceiptLine second = bulkLines(1, paper == Paper::TaxInvoice).first();
    fields.items = {line, second};
    fields.subtotal = 550;
    // Tax and grand total are summed from the two lines, so the bill totals agree with whatever
    // those lines hold.
    fields.tax = line.gstAmount + second.gstAmount;
    fields.grandTotal = line.lineTotal + second.lineTotal;
    fields.customerName = QStringLiteral("Asha Traders");
    fields.customerAddress = QStringLiteral("4 Mill Street");
    if (!buyerGst.isEmpty())
        fields.customerGst = buyerGst;
    if (doctor)
        fields.doctorName = QStringLiteral("Dr. Rao");
    if (discount)
        fields.billDiscount = 5;

    InvoiceSettings settings;
    // Only the A4 slip row asks for A4 as the retail print format; every other row asks for 80mm.
    settings.retailPrintFormat = paper == Paper::A4Slip ? QStringLiteral("A4") : QStringLiteral("80mm");
    if (ownSettings) {
        settings.termsAndConditions = QStringLiteral("Returns within seven days.");
        settings.footerNote = QStringLiteral("Stay well.");
        settings.showDoctorName = false;
    }
    // The state is built from the fields first, then takes the store profile and settings, then
    // the printer. Both renderers below read this finished state.
    SalesPreviewState state = SalesPreviewState::initial(fields);
    state.applyCompany(printedStore(), settings);
    PrinterDevice printer;
    printer.name = QStringLiteral("Counter");
    printer.paperSize = paper == Paper::Roll50   ? QStringLiteral("50mm")
                        : paper == Paper::A4Slip ? QStringLiteral("A4")
                                                 : QStringLiteral("80mm");
    // A tax invoice row chooses no printer, and loading is switched off so neither document is
    // rendered while printers are still loading.
    if (paper != Paper::TaxInvoice)
        state.choosePrinter(printer);
    state.loadingPrinters = false;

    // One fixed moment goes to both renderers, so the printed and the shown date and time are the
    // same words.
    const QDateTime moment(QDate(2026, 12, 14), QTime(18, 5));
    const QStringList printed = words(PdfReader(salesDocumentPdf(fields, state, moment)).allText());
    const QStringList shown = words(shownText(salesPreviewHtml(fields, state, moment)));
    // Guards against an empty or unreadable PDF, which would otherwise compare equal to an empty
    // preview.
    QVERIFY(printed.contains(QStringLiteral("INV-0042")));
    // Compared both ways: a word only printed and a word only shown each fail the row, and the
    // message lists both sides.
    const QStringList onlyPrinted = missingFrom(printed, shown);
    const QStringList onlyShown = missingFrom(shown, printed);
    QVERIFY2(onlyPrinted.isEmpty() && onlyShown.isEmpty(),
             qPrintable(QStringLiteral("printed, not shown: [%1]; shown, not printed: [%2]")
                            .arg(onlyPrinted.join(QLatin1Char(' ')), onlyShown.join(QLatin1Char(' ')))));
}

TESSARO_TEST(TestPreviewMatchesPrint)
#include "tst_preview_matches_print.moc"
