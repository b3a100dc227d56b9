// Generated purchase entries through the purchase document: the PDF is built by the
// program's own builder, its text read back, and the printed figures checked against
// each other and against the entry. support/seeded_bills.h says how to run more
// entries or one failing seed alone.

#include <QRegularExpression>
#include <QTest>

#include "features/purchase/purchase_document.h"
#include "shared/documents/amount_in_words.h"
#include "support/pdf_reader.h"
#include "support/exact_figures.h"
#include "support/seeded_bills.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Each %1 filled with this pattern adds one capture group, so captured(i) counts the figures in
// the order they appear in a pattern. A figure is an optional minus, whole digits and exactly two
// decimals.
const QString money = QStringLiteral(R"((-?\d+\.\d\d))");
const QList<int> gstRates{0, 5, 12, 18, 28};
const QList<qint64> packs{1, 6, 10, 15, 30};

// The tablet counts are kept beside the entry because the printed quantity is read back as
// tablets, not as the fraction of a strip the entry holds.
struct GeneratedEntry
{
    PurchasePrintInputs entry;
    // Tablets received on each line, in order.
    QList<double> tablets;
};

// Whole strips, or strips and loose tablets typed as a fraction of a strip, at prices of
// whole paise; GST lowered by the bill discount as the entry does, never below 0.
GeneratedEntry generatedEntry(quint64 seed)
{
    // Every choice below is drawn from this seeded generator, so a seed names one entry and its
    // failure can be rerun.
    BillRandom random(seed);
    GeneratedEntry generated;
    PurchasePrintInputs &inputs = generated.entry;
    inputs.supplierName = QStringLiteral("Apex Distributors");
    inputs.invoiceNo = QStringLiteral("SUP-%1").arg(seed);
    // A supplier number starting with 33 counts as across a border in printedFiguresAddUp, and no
    // supplier number counts as within the state.
    const QList<std::optional<QString>> suppliers{std::nullopt, QStringLiteral("29LAKES1234L1Z9"),
                                                  QStringLiteral("33HOSUR1234H1Z3")};
    inputs.supplierGst = random.pick(suppliers);
    // Holds the exact GST before the bill discount, with no rounding.
    ExactAmount gst;
    const int lines = random.between(1, 8);
    for (int i = 0; i < lines; ++i) {
        PurchaseLinePrintData line;
        line.medicineName = QStringLiteral("ITEM %1").arg(i + 1);
        line.batchNumber = QStringLiteral("B%1").arg(i + 1);
        line.expiryDate = QStringLiteral("2028-0%1").arg(random.between(1, 9));
        line.pack = random.pick(packs);
        // Strips times pack plus 0 to pack - 1 loose tablets. For example, pack 10, 3 strips and 7
        // loose give 37 tablets and a quantity of 37/10 strips; with pack 1 there are never loose
        // tablets.
        const double tablets =
            double(random.between(1, 20) * line.pack + random.between(0, int(line.pack) - 1));
        line.quantity = ExactAmount::fraction(qint64(tablets), line.pack);
        // Rates run from 1.00 to 999.99 in whole paise, and the MRP below is the rate plus 0.00 to
        // 30.00.
        line.rate = ExactAmount::fraction(random.between(100, 99999), 100);
        line.mrp = line.rate + ExactAmount::fraction(random.between(0, 3000), 100);
        line.gstPercent = random.pick(gstRates);
        line.manufacturer = QStringLiteral("MAKER");
        inputs.subtotal += line.quantity * line.rate;
        gst += line.quantity * line.rate * line.gstPercent / ExactAmount(100);
        inputs.lines.append(line);
        generated.tablets.append(tablets);
    }
    // About 40 in 100 entries get a discount of 0.01 to 200.00, which may exceed the subtotal.
    inputs.discount = random.chance(40) ? ExactAmount::fraction(random.between(1, 20000), 100) : ExactAmount();
    // GST shrinks in proportion to the discount, floored at zero. For example, subtotal 100,
    // discount 25 and GST 12 give 12 × 0.75 = 9. A discount above the subtotal gives 0, and the
    // sign test keeps the division from running on a zero subtotal.
    inputs.gst = inputs.subtotal.sign() > 0
                     ? gst * max(ExactAmount(), ExactAmount(1) - inputs.discount / inputs.subtotal)
                     : ExactAmount();
    // The grand total is floored at zero, so a discount larger than the subtotal plus GST prints
    // 0.00.
    inputs.grandTotal = max(ExactAmount(), inputs.subtotal - inputs.discount + inputs.gst);
    return generated;
}

// The store and print time are fixed, so only the entry varies between seeds.
QString documentText(const PurchasePrintInputs &entry)
{
    PurchaseDocumentInputs inputs;
    inputs.entry = entry;
    CompanyProfile store;
    store.name = QStringLiteral("Rao Medicals");
    store.gstNumber = QStringLiteral("29AAACR5055K1Z5");
    inputs.company = store;
    inputs.printedAt = QDateTime(QDate(2026, 12, 14), QTime(9, 5));
    // simplified() turns every run of whitespace into one space, which lets the patterns use
    // single spaces between cells.
    return PdfReader(buildPurchaseEntryPdf(inputs)).allText().simplified();
}

// "2 + 9 Tab", "3", "9 Tab": the tablets a printed purchase quantity names.
double printedTablets(const QString &quantity, qint64 pack)
{
    // Both parts are optional. "3" gives 3 × pack. "9 Tab" leaves group 1 empty, which reads as 0,
    // so it gives 9. With pack 10, "2 + 9 Tab" gives 29. Text of any other shape gives -1, which
    // no generated count of at least one tablet can match.
    static const QRegularExpression shape(QStringLiteral(R"(^(?:(\d+)(?: \+ )?)?(?:(\d+) Tab)?$)"));
    const QRegularExpressionMatch match = shape.match(quantity);
    return match.hasMatch() ? match.captured(1).toDouble() * double(pack) + match.captured(2).toDouble() : -1;
}

} // namespace

class TestGeneratedPurchaseDocuments : public QObject
{
    Q_OBJECT

private slots:
    void printedFiguresAddUp();
    void halfPaisaFiguresRoundOnce_data();
    void halfPaisaFiguresRoundOnce();
};

void TestGeneratedPurchaseDocuments::printedFiguresAddUp()
{
    // The seven footer figures in printed order: SUB TOTAL, DISCOUNT, GST or IGST PAYABLE, ITEM
    // DISCOUNT, CR/DR, ROUND OFF and G.TOTAL.
    const QRegularExpression totals(
        QStringLiteral(
            "SUB TOTAL %1 DISCOUNT %1 I?GST PAYABLE %1 ITEM DISCOUNT %1 CR/DR %1 ROUND OFF %1 G.TOTAL INR %1")
            .arg(money));
    const QRegularExpression words(QStringLiteral(R"((?:Minus )?(?:Rs\. [A-Za-z ]+|Zero Rupees) Only)"));
    // "... Qty Free MRP Rate Disc% Gst% Amount" of each line.
    const QRegularExpression lineRow(
        QStringLiteral(R"((\d+ \+ \d+ Tab|\d+ Tab|\d+) 0 %1 %1 %1 %1 %1)").arg(money));
    for (int n = 0; n < generatedBillCount(); ++n) {
        const quint64 seed = firstGeneratedSeed() + quint64(n);
        const GeneratedEntry generated = generatedEntry(seed);
        const PurchasePrintInputs &entry = generated.entry;
        const QString text = documentText(entry);
        // The same prefix rule as in generatedEntry decides which tax split the document must
        // show.
        const bool interstate = entry.supplierGst && entry.supplierGst->startsWith(QStringLiteral("33"));

        const QRegularExpressionMatch figures = totals.match(text);
        CHECK_BILL(figures.hasMatch(), seed, QStringLiteral("the totals"), text);
        QList<qint64> f;
        for (int i = 1; i <= 7; ++i)
            f.append(paise(figures.captured(i)));
        const qint64 subtotal = f[0], discount = f[1], gst = f[2], itemDiscount = f[3], adjustment = f[4],
                     roundOff = f[5], grand = f[6];
        // The footer must balance exactly in paise, with every discount subtracted and the
        // adjustments added.
        CHECK_BILL(subtotal - discount - itemDiscount + gst + adjustment + roundOff == grand, seed,
                   QStringLiteral("SUB TOTAL - DISCOUNTS + GST + CR/DR + ROUND OFF"), text);
        CHECK_BILL(grand == paiseOf(entry.grandTotal), seed, QStringLiteral("the grand total"), text);
        const QRegularExpressionMatch spelt = words.match(text);
        // The words are compared with numberToWords of the printed grand total, not the exact one,
        // so they must spell what the footer shows.
        CHECK_BILL(spelt.hasMatch()
                       && spelt.captured(0) == documents::numberToWords(ExactAmount::fraction(grand, 100)),
                   seed, QStringLiteral("the words"), text);

        // The breakup: halves that add up to the GST beside them, IGST alone across a
        // border, rows that add up to the totals.
        const int amounts = interstate ? 4 : 5;
        QString cells;
        for (int i = 0; i < amounts; ++i)
            cells += QLatin1Char(' ') + money;
        // Across a border a row has four amounts: taxable, discount, IGST and total GST. Otherwise
        // it has five, with CGST and SGST as the two halves in the third and fourth places.
        const QRegularExpression breakupRow(QStringLiteral(R"(I?GST \d+\.\d\d%)") + cells);
        qint64 rowsSub = 0, rowsDiscount = 0, rowsGst = 0;
        for (const QRegularExpressionMatch &row : breakupRow.globalMatch(text)) {
            QList<qint64> c;
            for (int i = 1; i <= amounts; ++i)
                c.append(paise(row.captured(i)));
            const qint64 halves = interstate ? c[2] : c[2] + c[3];
            CHECK_BILL(halves == c.last(), seed, QStringLiteral("the halves of ") + row.captured(0), text);
            rowsSub += c[0];
            rowsDiscount += c[1];
            rowsGst += c.last();
        }
        // SGST must appear exactly when the supplier is within the state.
        CHECK_BILL(text.contains(QStringLiteral("SGST")) != interstate, seed, QStringLiteral("the tax split"),
                   text);
        CHECK_BILL(rowsSub == subtotal && rowsGst == gst, seed,
                   QStringLiteral("breakup rows against the totals"), text);
        // The breakup discounts are compared with DISCOUNT only when the discount does not exceed
        // the subtotal.
        CHECK_BILL(entry.discount > entry.subtotal || rowsDiscount == discount, seed,
                   QStringLiteral("breakup discounts against the DISCOUNT"), text);

        // Each line: the tablets as received, amounts that add up to the SUB TOTAL
        // within the half paisa each line's own rounding may leave.
        qint64 lineAmounts = 0;
        int count = 0;
        for (const QRegularExpressionMatch &row : lineRow.globalMatch(text)) {
            // The count is checked before at(count), so an extra printed row fails with a message
            // instead of reading past the list.
            CHECK_BILL(count < entry.lines.size(), seed, QStringLiteral("more lines than billed"), text);
            const qint64 pack = entry.lines.at(count).pack;
            // Both sides are whole tablet counts held as doubles, so the small tolerance only
            // absorbs floating-point error.
            CHECK_BILL(qAbs(printedTablets(row.captured(1), pack) - generated.tablets.at(count)) < 1e-6, seed,
                       QStringLiteral("the quantity of line %1: %2")
                           .arg(QString::number(count + 1), row.captured(1)),
                       text);
            lineAmounts += paise(row.captured(6));
            ++count;
        }
        CHECK_BILL(count == entry.lines.size(), seed, QStringLiteral("every line printed"), text);
        // Each line's amount may be off by half a paisa, so the allowance is (count + 1) / 2
        // paise: 1 for one or two lines, 2 for three, 4 for eight.
        CHECK_BILL(qAbs(lineAmounts - subtotal) <= (count + 1) / 2, seed,
                   QStringLiteral("lines against the SUB TOTAL"), text);
    }
}

void TestGeneratedPurchaseDocuments::halfPaisaFiguresRoundOnce_data()
{
    QTest::addColumn<QList<ExactAmount>>("amounts");
    QTest::addColumn<ExactAmount>("discount");
    QTest::addColumn<bool>("interstate");
    // Every amount ends in half a paisa, so any figure that rounds twice, or rounds before it
    // adds, drifts by a paisa.
    const QList<ExactAmount> halves{exact("0.005"), exact("2.675"), exact("1.005")};
    const QList<ExactAmount> thrice{exact("1.005"), exact("1.005"), exact("1.005")};
    // 99999999.99 is wider than its column and wraps when printed, which exercises the rejoining
    // of the read-back text.
    const QList<ExactAmount> large{exact("99999999.99"), exact("0.005"), exact("12.345")};
    QTest::newRow("half paisas") << halves << ExactAmount() << false;
    QTest::newRow("half paisas across a border") << halves << ExactAmount() << true;
    QTest::newRow("the same half thrice, a discount") << thrice << exact("0.01") << false;
    QTest::newRow("large") << large << exact("1000.5") << false;
    QTest::newRow("large across a border") << large << ExactAmount() << true;
}

// Lines of one strip each at a rate whose amount ends in half a paisa, at 12 % GST: each
// figure is worked out exactly and rounded once where it prints, so every line shows its
// own amount rounded, the footer adds up and the words name the total.
void TestGeneratedPurchaseDocuments::halfPaisaFiguresRoundOnce()
{
    QFETCH(QList<ExactAmount>, amounts);
    QFETCH(ExactAmount, discount);
    QFETCH(bool, interstate);
    PurchasePrintInputs entry;
    entry.supplierName = QStringLiteral("Apex Distributors");
    entry.invoiceNo = QStringLiteral("SUP-5");
    entry.supplierGst = interstate ? QStringLiteral("33HOSUR1234H1Z3") : QStringLiteral("29LAKES1234L1Z9");
    ExactAmount lineGst;
    for (int i = 0; i < amounts.size(); ++i) {
        PurchaseLinePrintData line;
        line.medicineName = QStringLiteral("ITEM %1").arg(i + 1);
        // One strip of pack 1 makes each line's amount equal its rate, so rate and amount print
        // the same rounded figure.
        line.quantity = 1;
        line.pack = 1;
        line.rate = amounts.at(i);
        line.mrp = amounts.at(i);
        line.gstPercent = 12;
        entry.subtotal += amounts.at(i);
        lineGst += amounts.at(i) * exact("0.12");
        entry.lines.append(line);
    }
    entry.discount = discount;
    // Unlike generatedEntry, neither this nor the grand total is floored at zero; each data row
    // keeps its discount below the subtotal.
    entry.gst = lineGst * (ExactAmount(1) - discount / entry.subtotal);
    entry.grandTotal = entry.subtotal - discount + entry.gst;
    // A figure wider than its narrow column wraps ("99999999 .99"): read back whole.
    QString text = documentText(entry);
    // The first replacement closes a space before the decimal point ("99999999 .99"), and the
    // second closes one just after its first decimal digit ("12.3 45").
    text.replace(QRegularExpression(QStringLiteral(R"((\d) (?=\.\d))")), QStringLiteral("\\1"));
    text.replace(QRegularExpression(QStringLiteral(R"((\.\d) (\d))")), QStringLiteral("\\1\\2"));

    const QRegularExpression lineRow(
        QStringLiteral(R"(ITEM (\d) 1's - 1 0 %1 %1 0\.00 12\.00 %1)").arg(money));
    int count = 0;
    for (const QRegularExpressionMatch &row : lineRow.globalMatch(text)) {
        // The item number picks the expected amount, so the check does not depend on the order in
        // which rows are found.
        const ExactAmount amount = amounts.at(row.captured(1).toInt() - 1);
        QCOMPARE(paise(row.captured(2)), paiseOf(amount));
        QCOMPARE(paise(row.captured(4)), paiseOf(amount));
        ++count;
    }
    QVERIFY2(count == amounts.size(), qPrintable(text));
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral("SUB TOTAL %1 DISCOUNT %1 I?GST PAYABLE %1 ITEM DISCOUNT %1 CR/DR %1 "
                                          "ROUND OFF %1 G.TOTAL INR %1")
                               .arg(money))
            .match(text);
    QVERIFY2(figures.hasMatch(), qPrintable(text));
    QList<qint64> f;
    for (int i = 1; i <= 7; ++i)
        f.append(paise(figures.captured(i)));
    QCOMPARE(f[0], paiseOf(entry.subtotal));
    QCOMPARE(f[2], paiseOf(entry.gst));
    QCOMPARE(f[6], paiseOf(entry.grandTotal));
    // ITEM DISCOUNT and CR/DR are left out, so this balance holds only while both print as zero.
    QCOMPARE(f[0] - f[1] + f[2] + f[5], f[6]);
    QVERIFY(text.contains(documents::numberToWords(ExactAmount::fraction(f[6], 100))));
    // The breakup's one class: IGST alone across a border, else halves adding up to it.
    const QRegularExpression breakup(
        interstate ? QStringLiteral(R"(IGST 12\.00% %1 %1 %1 %1)").arg(money)
                   : QStringLiteral(R"(GST 12\.00% %1 %1 %1 %1 %1)").arg(money));
    const QRegularExpressionMatch row = breakup.match(text);
    QVERIFY2(row.hasMatch(), qPrintable(text));
    QCOMPARE(paise(row.captured(1)), f[0]);
    // The total GST is the last cell: the fourth across a border, else the fifth, after the two
    // halves in the third and fourth.
    const qint64 rowGst = paise(row.captured(interstate ? 4 : 5));
    QCOMPARE(rowGst, f[2]);
    if (!interstate)
        QCOMPARE(paise(row.captured(3)) + paise(row.captured(4)), rowGst);
}

TESSARO_TEST(TestGeneratedPurchaseDocuments)
#include "tst_generated_purchase_documents.moc"
