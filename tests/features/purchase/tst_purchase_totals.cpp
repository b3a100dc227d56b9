/*
 * Checks the purchase-entry arithmetic and the checks built on it. It covers totals from lines and
 * a typed discount, validation of the discount text, and per-line review flags. It also covers the
 * whole-tablet check, the financial-mismatch and suspicious-row rules, and the refusals and inputs
 * for printing. Each slot builds lines with the fixture's line() helper, puts them in a
 * PurchaseEntryFields through entry() where needed, and compares amounts with ExactAmount values
 * made by exact(). Some slots also pass the entry through sentBody or sentItem, to check the JSON
 * sent against what the totals counted. Each data-driven slot has a _data table of the same name
 * whose columns it reads with QFETCH.
 */
#include <QJsonObject>
#include <QTest>

#include "features/purchase/purchase_entry_fields.h"
#include "features/purchase/purchase_line_print_data.h"
#include "features/purchase/purchase_payload.h"
#include "features/purchase/purchase_review.h"
#include "features/purchase/purchase_totals.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test::purchase;
using tessaro::test::exact;

// Lets std::optional<double> serve as a QTest data column, as financialMismatch_data needs for its
// stored totals.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// 2 strips at 45.50 with GST 12 and 10 strips at 20 with GST 5: subtotal 291, GST 20.92.
QList<PurchaseLine> exampleLines()
{
    // Worked: 2 × 45.50 = 91 with 12 % GST of 10.92, and 10 × 20 = 200 with 5 % GST of 10. These
    // are the figures every discount case below starts from.
    return {line("Azee 500", "2", "45.50", "12"), line("Dolo 650", "10", "20", "5")};
}

// Fills only the supplier, the invoice and the lines; the slots that care about discountText set
// it themselves afterwards.
PurchaseEntryFields entry(const QString &supplier, const QString &invoice, QList<PurchaseLine> lines)
{
    PurchaseEntryFields fields;
    fields.supplierName = supplier;
    fields.invoiceNumber = invoice;
    fields.lines = std::move(lines);
    return fields;
}

} // namespace

class PurchaseTotalsTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyEntry()
    {
        // A single default line with empty cells and a zero discount must give all-zero totals
        // rather than fail on the empty cells.
        const PurchaseTotals totals = PurchaseTotals::of({PurchaseLine()}, QStringLiteral("0.00"));
        QCOMPARE(totals.subtotal, ExactAmount());
        QCOMPARE(totals.gst, ExactAmount());
        QCOMPARE(totals.grandTotal, ExactAmount());
    }

    void discountLowersGstInProportion()
    {
        // 29.10 is 10 % of 291, so GST is scaled by (291 − 29.1) / 291 = 0.9: 20.92 × 0.9 =
        // 18.828, and 291 − 29.1 + 18.828 = 280.728.
        const PurchaseTotals totals = PurchaseTotals::of(exampleLines(), QStringLiteral("29.10"));
        QCOMPARE(totals.subtotal, exact("291"));
        QCOMPARE(totals.discount, exact("29.1"));
        QCOMPARE(totals.gst, exact("18.828"));
        QCOMPARE(totals.grandTotal, exact("280.728"));
    }

    void discountAtOrAboveSubtotal_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::newRow("equal") << "291";
        QTest::newRow("above") << "500";
    }

    void discountAtOrAboveSubtotal()
    {
        QFETCH(QString, discount);
        // Once the discount reaches the subtotal, GST and grand total read 0, both for 291 exactly
        // and for 500.
        const PurchaseTotals totals = PurchaseTotals::of(exampleLines(), discount);
        QCOMPARE(totals.gst, ExactAmount());
        QCOMPARE(totals.grandTotal, ExactAmount());
        PurchaseEntryFields fields = entry("Apex", "INV-1", exampleLines());
        fields.discountText = discount;
        // The zero is only in the totals; sentBody still sends the discount as typed.
        QCOMPARE(sentBody(fields).value("discount").toDouble(), discount.toDouble());
    }

    void discountIsRupeesAndPaise_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("problem");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("paise") << "12.50"
                               << "";
        // 0.005 is refused for its third decimal even though it is under one paisa; it is not
        // rounded away.
        QTest::newRow("below the paisa")
            << "0.005"
            << R"(Discount must be in rupees and paise: "0.005" has more than two decimals.)";
        QTest::newRow("three decimals")
            << "12.505"
            << R"(Discount must be in rupees and paise: "12.505" has more than two decimals.)";
        // Exponent notation is refused as not a number, although a double parser would read 1E2 as
        // 100.
        QTest::newRow("an exponent") << "1E2"
                                     << R"(Discount must be a number: "1E2" is not one.)";
    }

    void discountIsRupeesAndPaise()
    {
        QFETCH(QString, discount);
        QFETCH(QString, problem);
        // purchaseDiscountProblem gives nullopt for an acceptable discount, and value_or turns
        // that into the empty string that the "empty" and "paise" rows expect.
        QCOMPARE(purchaseDiscountProblem(discount).value_or(QString()), problem);
    }

    void discountWithLettersCountsAsZero()
    {
        // The totals do not refuse unreadable text the way purchaseDiscountProblem does; they
        // count it as 0, so 291 + 20.92 = 311.92, and the payload sends 0.
        const PurchaseTotals totals = PurchaseTotals::of(exampleLines(), QStringLiteral("abc"));
        QCOMPARE(totals.discount, ExactAmount());
        QCOMPARE(totals.grandTotal, exact("311.92"));
        PurchaseEntryFields fields = entry("Apex", "INV-1", exampleLines());
        fields.discountText = QStringLiteral("abc");
        QCOMPARE(sentBody(fields).value("discount").toDouble(), 0.0);
    }

    void negativeDiscountIsKept()
    {
        // A negative discount is added rather than dropped: 291 + 29.1 + 23.012 = 343.112, and it
        // is sent as −29.1.
        const PurchaseTotals totals = PurchaseTotals::of(exampleLines(), QStringLiteral("-29.10"));
        QCOMPARE(totals.discount, exact("-29.1"));
        // The factor rises above 1 with the discount: 20.92 × 1.1.
        QCOMPARE(totals.gst, exact("23.012"));
        QCOMPARE(totals.grandTotal, exact("343.112"));
        PurchaseEntryFields fields = entry("Apex", "INV-1", exampleLines());
        fields.discountText = QStringLiteral("-29.10");
        QCOMPARE(sentBody(fields).value("discount").toDouble(), -29.1);
    }

    void needsReview_data()
    {
        QTest::addColumn<double>("confidence");
        QTest::addColumn<bool>("suspiciousQty");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("needsReview");
        // 70 is the boundary: 69.9 needs review, 70 does not.
        QTest::newRow("69.9") << 69.9 << false << false << true;
        QTest::newRow("70") << 70.0 << false << false << false;
        QTest::newRow("quantity flagged") << 100.0 << true << false << true;
        // Manual confirmation clears both low confidence and a flagged quantity.
        QTest::newRow("confirmed, low") << 10.0 << false << true << false;
        QTest::newRow("confirmed, flagged") << 100.0 << true << true << false;
    }

    void needsReview()
    {
        QFETCH(double, confidence);
        QFETCH(bool, suspiciousQty);
        QFETCH(bool, confirmed);
        QFETCH(bool, needsReview);
        PurchaseLine imported = line("Azee", "2", "45.50", "12");
        // Only the expiry-date confidence is varied, so these rows show that a single field under
        // 70 is enough to flag the line.
        imported.confidences.at(PurchaseLineField::expiryDate) = confidence;
        imported.suspiciousQty = suspiciousQty;
        imported.manuallyConfirmed = confirmed;
        QCOMPARE(lineNeedsReview(imported), needsReview);
        // The grand total equals the one line's total and no stored total is given, so no mismatch
        // arises and hasPendingReviews follows lineNeedsReview exactly.
        QCOMPARE(hasPendingReviews({imported}, imported.lineTotal(), std::nullopt), needsReview);
    }

    void fractionOfATabletIsHeld_data()
    {
        QTest::addColumn<QString>("strips");
        QTest::addColumn<QString>("pack");
        QTest::addColumn<bool>("held");
        QTest::addColumn<double>("tablets");
        // 37.5 tablets were posted as they were.
        QTest::newRow("2.5 strips of 15") << "2.5"
                                          << "15" << true << 37.5;
        // 2.5 × 10 = 25 tablets is whole, so the same fractional strip count passes with a pack of
        // 10.
        QTest::newRow("2.5 strips of 10") << "2.5"
                                          << "10" << false << 25.0;
        // What an import writes for 61 tablets at 7 a strip.
        QTest::newRow("61 tablets at 7") << "8.714285714285714"
                                         << "7" << false << 61.0;
        // 0.33 × 10 = 3.3 tablets, so this line is held.
        QTest::newRow("a third of a strip of 10") << "0.33"
                                                  << "10" << true << 3.3;
    }

    void fractionOfATabletIsHeld()
    {
        QFETCH(QString, strips);
        QFETCH(QString, pack);
        QFETCH(bool, held);
        QFETCH(double, tablets);
        // The fifth argument to line() is the tablets per strip.
        PurchaseLine imported = line("Azee", strips, "45.50", "12", pack);
        QCOMPARE(hasWholeTablets(imported), !held);
        QCOMPARE(lineNeedsReview(imported), held);
        // Confirming the line as it is does not let a fraction of a tablet through.
        imported.manuallyConfirmed = true;
        QCOMPARE(hasPendingReviews({imported}, imported.lineTotal(), std::nullopt), held);
        // The sent quantity is in tablets, strips × pack, and is sent even for a held line: 2.5 ×
        // 15 gives 37.5.
        QCOMPARE(sentItem(imported).value("quantity").toDouble(), tablets);
        // A whole count releases it.
        imported.edit(PurchaseLineField::quantity, QStringLiteral("3"));
        QVERIFY(!lineNeedsReview(imported));
    }

    void financialMismatch_data()
    {
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<std::optional<double>>("stored");
        QTest::addColumn<bool>("mismatch");
        // The allowance is a twentieth of the stored total, 50 on 1000, so 951 to 1049 pass while
        // 949 and 1051 do not.
        QTest::newRow("1049 against 1000") << 1049.0 << std::optional<double>(1000) << false;
        QTest::newRow("951 against 1000") << 951.0 << std::optional<double>(1000) << false;
        QTest::newRow("1051 against 1000") << 1051.0 << std::optional<double>(1000) << true;
        QTest::newRow("949 against 1000") << 949.0 << std::optional<double>(1000) << true;
        QTest::newRow("a paisa past the twentieth") << 1050.01 << std::optional<double>(1000) << true;
        // Exactly 1050 is still inside, while one paisa more is outside, so the bound is
        // inclusive.
        QTest::newRow("the twentieth itself") << 1050.0 << std::optional<double>(1000) << false;
        // With no stored total, or a stored total of 0, nothing is compared and no mismatch is
        // reported, however large the grand total.
        QTest::newRow("no stored total") << 5000.0 << std::optional<double>() << false;
        QTest::newRow("stored total 0") << 5000.0 << std::optional<double>(0) << false;
    }

    void financialMismatch()
    {
        QFETCH(double, grandTotal);
        QFETCH(std::optional<double>, stored);
        QFETCH(bool, mismatch);
        // The doubles from the table are turned into ExactAmount with fromNumber before the check,
        // and an absent stored total stays nullopt.
        const std::optional<ExactAmount> exactStored =
            stored ? std::optional(ExactAmount::fromNumber(*stored)) : std::nullopt;
        QCOMPARE(hasFinancialMismatch(ExactAmount::fromNumber(grandTotal), exactStored), mismatch);
    }

    void suspiciousRow_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<double>("confidence");
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("suspicious");
        // Line totals against a grand total of 1000.
        QTest::newRow("exactly 10 %") << "100" << 100.0 << true << false << false;
        // With quantity 1 and GST 0 the line total is the rate, so 100 is exactly 10 % of 1000 and
        // passes, while 100.5 is above it.
        QTest::newRow("above 10 %") << "100.5" << 100.0 << true << false << true;
        // A line within 10 % is still suspicious when its MRP confidence is under 100.
        QTest::newRow("small, not fully sure") << "10" << 99.0 << true << false << true;
        // Without a mismatch nothing is suspicious, even a line of half the total at 80 %
        // confidence.
        QTest::newRow("no mismatch") << "500" << 80.0 << false << false << false;
        QTest::newRow("confirmed") << "500" << 80.0 << true << true << false;
    }

    void suspiciousRow()
    {
        QFETCH(QString, rate);
        QFETCH(double, confidence);
        QFETCH(bool, mismatch);
        QFETCH(bool, confirmed);
        QFETCH(bool, suspicious);
        PurchaseLine imported = line("Azee", "1", rate, "0");
        // Only the MRP confidence is varied here.
        imported.confidences.at(PurchaseLineField::mrp) = confidence;
        imported.manuallyConfirmed = confirmed;
        // The grand total is passed in as 1000, not computed from this line.
        QCOMPARE(isSuspiciousRow(imported, mismatch, 1000), suspicious);
    }

    // The entry's own grand total decides: a large line on a bill whose printed total
    // is far off holds the entry back until the user confirms it.
    void mismatchHoldsLargeLineUntilConfirmed()
    {
        // Line totals of 100 and 900 give the entry a grand total of 1000.
        QList<PurchaseLine> lines = {line("Azee", "1", "100", "0"), line("Dolo", "1", "900", "0")};
        // A stored total of 2000 is far past the twentieth, so the 900 line, 90 % of the total,
        // holds the entry.
        QVERIFY(hasPendingReviews(lines, 1000, ExactAmount(2000)));
        // A stored total of 1000 matches, so neither line is held.
        QVERIFY(!hasPendingReviews(lines, 1000, ExactAmount(1000)));
        // Editing the quantity, even to the value it already had, releases the line while the
        // mismatch stays.
        lines[1].edit(PurchaseLineField::quantity, QStringLiteral("1"));
        QVERIFY(!hasPendingReviews(lines, 1000, ExactAmount(2000)));
    }

    void printRefusals_data()
    {
        QTest::addColumn<QString>("supplier");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // A supplier of one space counts as missing, so it is trimmed before the check.
        QTest::newRow("no supplier") << " "
                                     << "INV-1"
                                     << "Azee"
                                     << "Enter supplier name and purchase invoice number before printing.";
        QTest::newRow("no invoice number")
            << "Apex"
            << ""
            << "Azee"
            << "Enter supplier name and purchase invoice number before printing.";
        // A name of only spaces means the entry has no named line.
        QTest::newRow("no named line") << "Apex"
                                       << "INV-1"
                                       << "  "
                                       << "Add at least one medicine line before printing.";
    }

    void printRefusals()
    {
        QFETCH(QString, supplier);
        QFETCH(QString, invoice);
        QFETCH(QString, name);
        QFETCH(QString, message);
        const PurchaseEntryFields fields = entry(supplier, invoice, {line(name, "2", "10")});
        QCOMPARE(purchasePrintRefusal(fields), std::optional<QString>(message));
    }

    // A refused cell counts as 0 in the totals; printed, it would stand in the lines and
    // the GST breakup against totals that leave it out. Print stops as submit does.
    void printRefusesARefusedCell_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("gst");
        QTest::addColumn<QString>("message");
        QTest::newRow("rate 100000000") << "3"
                                  << "100000000"
                                  << "12"
                                  << "Line 2: Rate must be from 0 to 10000000: 100000000 is outside.";
        QTest::newRow("quantity 10000001") << "10000001"
                                        << "10"
                                        << "12"
                                        << "Line 2: Strips must be from 0 to 10000000: 10000001 is outside.";
        QTest::newRow("GST -50 %") << "3"
                                   << "10"
                                   << "-50"
                                   << "Line 2: GST % must be from 0 to 100: -50 is outside.";
        // A comma as the decimal separator is not read as a number.
        QTest::newRow("rate not a number") << "3"
                                           << "12,50"
                                           << "12"
                                           << "Line 2: Rate must be a number: \"12,50\" is not one.";
    }

    void printRefusesARefusedCell()
    {
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, gst);
        QFETCH(QString, message);
        const PurchaseEntryFields fields =
            entry("Apex", "INV-1", {line("Azee 500", "2", "45.50", "12"), line("Dolo 650", qty, rate, gst)});
        QCOMPARE(purchasePrintRefusal(fields), std::optional<QString>(message));
        // Submit refuses with the same message as print.
        QCOMPARE(purchaseSubmitRefusal(fields), std::optional<QString>(message));
    }

    // Printing needs names only: an unchecked import and an incomplete line print too.
    void printNamedLinesWithAllTotals()
    {
        // Spaces around the name, company and batch here, and around the supplier and invoice
        // below, are trimmed in the print inputs.
        PurchaseLine first = flagged(line(" Azee 500 ", "2", "45.50", "12", "15"));
        first.companyName = QStringLiteral(" Alembic ");
        first.hsnCode = QStringLiteral("300420");
        first.batchNumber = QStringLiteral(" AZ-1 ");
        // A zero quantity and an empty pack still print.
        PurchaseLine second = line("Dolo 650", "0", "20", "5", "");
        // This line has no name and is not printed, but it still counts in the totals.
        const PurchaseLine unnamed = line("", "10", "20", "5");
        PurchaseEntryFields fields = entry(" Apex ", " INV-9 ", {first, unnamed, second});
        fields.discountText = QStringLiteral("29.10");
        // No refusal, despite the unchecked import and the zero quantity.
        QCOMPARE(purchasePrintRefusal(fields), std::nullopt);

        const PurchasePrintInputs inputs = purchasePrintInputs(fields);
        QCOMPARE(inputs.supplierName, QStringLiteral("Apex"));
        QCOMPARE(inputs.invoiceNo, QStringLiteral("INV-9"));
        // Only the two named lines print, yet the totals match discountLowersGstInProportion: 91 +
        // 200 (unnamed) + 0 = 291.
        QCOMPARE(inputs.lines.size(), 2);
        QCOMPARE(inputs.subtotal, exact("291"));
        QCOMPARE(inputs.discount, exact("29.1"));
        QCOMPARE(inputs.gst, exact("18.828"));
        QCOMPARE(inputs.grandTotal, exact("280.728"));

        const PurchaseLinePrintData &printed = inputs.lines.at(0);
        QCOMPARE(printed.medicineName, QStringLiteral("Azee 500"));
        QCOMPARE(printed.batchNumber, QStringLiteral("AZ-1"));
        // A line with no expiry date prints it as "-".
        QCOMPARE(printed.expiryDate, QStringLiteral("-"));
        QCOMPARE(printed.quantity, exact("2"));
        QCOMPARE(printed.rate, exact("45.5"));
        QCOMPARE(printed.gstPercent, exact("12"));
        QCOMPARE(printed.manufacturer, QStringLiteral("Alembic"));
        QCOMPARE(printed.hsnCode, QStringLiteral("300420"));
        // The line's own pack, not 10 for every line.
        QCOMPARE(printed.pack, qint64(15));
        QCOMPARE(inputs.lines.at(1).medicineName, QStringLiteral("Dolo 650"));
        QCOMPARE(inputs.lines.at(1).batchNumber, QStringLiteral("-"));
        // An empty pack prints as 10.
        QCOMPARE(inputs.lines.at(1).pack, qint64(10));
    }
};

TESSARO_TEST(PurchaseTotalsTest)
#include "tst_purchase_totals.moc"
