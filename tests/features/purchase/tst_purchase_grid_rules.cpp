/*
 * Checks the pure rules behind the purchase entry grid. It covers the confidence tone and suffix
 * of a cell, the status mark of a line, the amount text, the tab order between columns, and the
 * category and supplier option lists. It also covers the mismatch banner, the valid-count caption,
 * the review strips and their links, the fill from a matched medicine and each cell's accessible
 * name. Each slot calls free functions on lines built by fixture helpers such as line and
 * supplier, and compares the result with a literal, so nothing carries from one slot to the next.
 * Data-driven slots pair a _data table with a QFETCH body.
 */
#include <QTest>

#include "features/purchase/purchase_grid_rules.h"
#include "features/purchase/purchase_totals.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::purchasegrid;
using namespace tessaro::test::purchase;
using tessaro::test::exact;

// Registers both enums as metatypes so QTest::addColumn and QFETCH can carry them in data tables.
Q_DECLARE_METATYPE(tessaro::purchasegrid::ConfidenceTone)
Q_DECLARE_METATYPE(tessaro::purchasegrid::MarkKind)

namespace {

// Builds an inventory medicine with every descriptive field set, so applyMatch tests can tell the
// cells it fills (generic, rack, HSN, barcode) from cells the line already held.
MedicineItem medicine(qint64 id, const QString &name)
{
    MedicineItem item;
    item.id = id;
    item.medicineName = name;
    item.genericName = QStringLiteral("Azithromycin");
    item.companyName = QStringLiteral("Alembic");
    item.category = QStringLiteral("Tablets");
    item.barcode = QStringLiteral("8901");
    item.rackLocation = QStringLiteral("R1-S2");
    item.hsnCode = QStringLiteral("30042019");
    return item;
}

} // namespace

class PurchaseGridRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // The percent is rounded before it is written (64.6 shows "65%"), yet 69.9 stays red while
    // showing "70%", so the tone follows the unrounded value. Below 70 is red, 70 and 85 are
    // amber, and 90 and up are plain. Only 100 drops the suffix.
    void confidenceLookFollowsTheBands_data()
    {
        QTest::addColumn<double>("confidence");
        QTest::addColumn<ConfidenceTone>("tone");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("64.6 rounds up, red") << 64.6 << ConfidenceTone::red << "65%";
        QTest::newRow("69.9 still red") << 69.9 << ConfidenceTone::red << "70%";
        QTest::newRow("70 amber") << 70.0 << ConfidenceTone::amber << "70%";
        QTest::newRow("85 amber") << 85.0 << ConfidenceTone::amber << "85%";
        QTest::newRow("90 plain") << 90.0 << ConfidenceTone::plain << "90%";
        QTest::newRow("95 plain") << 95.0 << ConfidenceTone::plain << "95%";
        QTest::newRow("100 no suffix") << 100.0 << ConfidenceTone::plain << "";
    }
    void confidenceLookFollowsTheBands()
    {
        QFETCH(double, confidence);
        QFETCH(ConfidenceTone, tone);
        QFETCH(QString, suffix);
        const ConfidenceLook look = confidenceLook(confidence);
        QCOMPARE(look.tone, tone);
        QCOMPARE(look.suffix, suffix);
    }

    // Each line derives from the one before by lowering one more confidence, and the rows fix the
    // precedence. A quantity at 50 gives review even on a mismatch. A name at 95 turns suspicious
    // only when the invoice mismatches and is valid otherwise. A manually confirmed line is valid
    // despite both. A line without a name is incomplete.
    void marksFollowTheirOrder_data()
    {
        QTest::addColumn<PurchaseLine>("line");
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<MarkKind>("mark");
        const PurchaseLine complete = line("Azee", "2", "45.50", "12");
        PurchaseLine lowName = complete;
        lowName.confidences.at(PurchaseLineField::medicineName) = 95;
        PurchaseLine doubtful = lowName;
        doubtful.confidences.at(PurchaseLineField::quantity) = 50;
        PurchaseLine confirmed = doubtful;
        confirmed.manuallyConfirmed = true;
        QTest::newRow("review before suspicious") << doubtful << true << MarkKind::review;
        QTest::newRow("suspicious on a mismatch") << lowName << true << MarkKind::suspicious;
        QTest::newRow("no mismatch: valid") << lowName << false << MarkKind::valid;
        QTest::newRow("confirmed line: its number") << confirmed << true << MarkKind::valid;
        QTest::newRow("no name: grey") << line("", "2", "10") << false << MarkKind::incomplete;
    }
    void marksFollowTheirOrder()
    {
        QFETCH(PurchaseLine, line);
        QFETCH(bool, mismatch);
        QFETCH(MarkKind, mark);
        // The grand total passed as the third argument stays at 1000 for every row.
        QCOMPARE(statusMark(line, mismatch, 1000), mark);
    }

    // The amount text is quantity times rate before GST, while lineTotal adds GST. For 3 x 10 the
    // text is ₹30.00, and 30 plus 12% (3.6) gives a total of 33.6. A default line shows ₹0.00 and
    // totals a default ExactAmount.
    void amountIsTheTaxableValue_data()
    {
        QTest::addColumn<PurchaseLine>("line");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<ExactAmount>("lineTotal");
        QTest::newRow("2 x 45.50") << line("Azee", "2", "45.50") << "₹91.00" << exact("91");
        QTest::newRow("3 x 10 at 12%") << line("Azee", "3", "10", "12") << "₹30.00" << exact("33.6");
        QTest::newRow("empty") << PurchaseLine() << "₹0.00" << ExactAmount();
    }
    void amountIsTheTaxableValue()
    {
        QFETCH(PurchaseLine, line);
        QFETCH(QString, amount);
        QFETCH(ExactAmount, lineTotal);
        QCOMPARE(amountText(line), amount);
        QCOMPARE(line.lineTotal(), lineTotal);
    }

    // With master fields on, Name walks through Generic, Company, Barcode and Rack before
    // Category. With them off, Name jumps straight to Category. From GST the move is nextLine
    // rather than a column.
    void nextCellFollowsTheTable_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("master");
        QTest::addColumn<int>("to");
        QTest::newRow("name, master off") << int(NameColumn) << false << int(CategoryColumn);
        QTest::newRow("name, master on") << int(NameColumn) << true << int(GenericColumn);
        QTest::newRow("generic") << int(GenericColumn) << true << int(CompanyColumn);
        QTest::newRow("company") << int(CompanyColumn) << true << int(BarcodeColumn);
        QTest::newRow("barcode") << int(BarcodeColumn) << true << int(RackColumn);
        QTest::newRow("rack") << int(RackColumn) << true << int(CategoryColumn);
        QTest::newRow("category") << int(CategoryColumn) << false << int(ScheduleColumn);
        QTest::newRow("schedule") << int(ScheduleColumn) << false << int(BatchColumn);
        QTest::newRow("batch") << int(BatchColumn) << false << int(ExpiryColumn);
        QTest::newRow("expiry") << int(ExpiryColumn) << false << int(StripsColumn);
        QTest::newRow("strips") << int(StripsColumn) << false << int(TabsColumn);
        QTest::newRow("tabs") << int(TabsColumn) << false << int(RateColumn);
        QTest::newRow("rate") << int(RateColumn) << false << int(MrpColumn);
        QTest::newRow("mrp") << int(MrpColumn) << false << int(GstColumn);
        QTest::newRow("gst: next line") << int(GstColumn) << true << nextLine;
    }
    void nextCellFollowsTheTable()
    {
        QFETCH(int, from);
        QFETCH(bool, master);
        QFETCH(int, to);
        QCOMPARE(nextColumn(from, master), to);
    }

    // The base list is the seven fixed categories. A line's own category is trimmed and appended
    // when absent (" Vitamins " adds "Vitamins"), and one already present adds nothing. A
    // non-empty loaded list replaces the fixed seven entirely.
    void categoriesFallBackAndKeepTheLinesOwn()
    {
        const QStringList fixed{"Tablets",  "Capsules", "Syrups",   "Injections",
                                "Inhalers", "Drops",    "Ointments"};
        QCOMPARE(categoryOptions({}, QString()), fixed);
        QCOMPARE(categoryOptions({}, QStringLiteral(" Vitamins ")), fixed + QStringList{"Vitamins"});
        QCOMPARE(categoryOptions({}, QStringLiteral("Syrups")), fixed);
        QCOMPARE(categoryOptions({"Tablets", "Gels"}, QStringLiteral("Gels")),
                 (QStringList{"Tablets", "Gels"}));
    }

    // Name matches ignore case. Both "ra" and "RA" hit Rao, Apex Traders through "Traders", and
    // KARAN. Phone matches are plain substrings: "98" hits 9812345678 and 7798000. An empty query
    // returns all four suppliers in input order, and no hit gives an empty list.
    void supplierSuggestionsMatchNameInAnyCaseOrPhoneAsTyped()
    {
        const QList<SupplierModel> suppliers{
            supplier(1, "Rao Pharma", "9812345678"), supplier(2, "Apex Traders"),
            supplier(3, "KARAN Medicals", "0442211"), supplier(4, "Metro Drugs", "7798000")};
        QCOMPARE(supplierSuggestions(suppliers, "ra"),
                 (QStringList{"Rao Pharma", "Apex Traders", "KARAN Medicals"}));
        QCOMPARE(supplierSuggestions(suppliers, "RA"),
                 (QStringList{"Rao Pharma", "Apex Traders", "KARAN Medicals"}));
        QCOMPARE(supplierSuggestions(suppliers, "98"), (QStringList{"Rao Pharma", "Metro Drugs"}));
        QCOMPARE(supplierSuggestions(suppliers, "").size(), 4);
        QVERIFY(supplierSuggestions(suppliers, "zz").isEmpty());
        // An unknown name stands for a supplier made on the spot, without a phone.
        const SupplierModel typed = supplierFor(suppliers, "New Agency");
        QCOMPARE(typed.id, -1);
        QCOMPARE(typed.name, QStringLiteral("New Agency"));
        QCOMPARE(typed.outstandingBalance, ExactAmount());
        QVERIFY(!typed.phone);
        // A known name returns the stored supplier together with its id.
        QCOMPARE(supplierFor(suppliers, "Rao Pharma").id, 1);
    }

    // 1051 against 1000 differs by 51, which is 5.1%, and produces a banner. 1049, a 4.9%
    // difference, produces none, so the threshold lies between them. Without an extracted total
    // there is never a banner.
    void mismatchBannerGivesDifferenceAndShare()
    {
        QCOMPARE(*mismatchBannerText(1051, ExactAmount(1000)),
                 QStringLiteral(
                     "Financial Mismatch Alert: Calculated total (₹1051.00) differs from extracted invoice "
                     "total (₹1000.00) by 5.1% (₹51.00). Suspicious rows are highlighted."));
        QVERIFY(!mismatchBannerText(1049, ExactAmount(1000)));
        QVERIFY(!mismatchBannerText(1051, std::nullopt));
    }

    // allValid needs every line valid and at least one line, so 0 of 0 is not all valid.
    void validCountText()
    {
        QCOMPARE((ValidCount{2, 3}.text()), QStringLiteral("2 of 3 items valid"));
        QVERIFY(!(ValidCount{2, 3}.allValid()));
        QVERIFY((ValidCount{2, 2}.allValid()));
        QVERIFY(!(ValidCount{0, 0}.allValid()));
    }

    // A line with a matched medicine, a quantity confidence of 50 and the suspicious flag gets
    // three strips in this order. First comes the inventory match with its confidence rounded
    // (87.6 shows 88%), then the OCR warning with a Confirm Quantity link, then the low-confidence
    // note.
    void stripsAndTheirLinks()
    {
        PurchaseLine imported = line("Azee", "25", "10", "12");
        imported.confidences.at(PurchaseLineField::quantity) = 50;
        imported.suspiciousQty = true;
        imported.matchedMedicineName = QStringLiteral("Azee 500");
        imported.matchConfidence = 87.6;
        const QList<ReviewStrip> strips = reviewStrips(imported, false, 0);
        QCOMPARE(strips.size(), 3);
        QCOMPARE(strips[0].text, QStringLiteral("System Inventory Match: Azee 500 (88% Confidence)"));
        QCOMPARE(strips[1].text, QStringLiteral("Possible OCR Error Detected"));
        QCOMPARE(strips[1].link, QStringLiteral("Confirm Quantity"));
        QCOMPARE(strips[2].text, QStringLiteral("Values extracted with low AI confidence."));

        // The matched name is shown as the inventory holds it, place markers and all.
        PurchaseLine marked = imported;
        marked.matchedMedicineName = QStringLiteral("Betadine 5%2 Solution");
        QCOMPARE(reviewStrips(marked, false, 0).value(0).text,
                 QStringLiteral("System Inventory Match: Betadine 5%2 Solution (88% Confidence)"));

        // Confirm Quantity clears the mark and every strip; the Strips cell keeps its colour.
        PurchaseLine confirmed = imported;
        followStripLink(confirmed, StripKind::quantityWarning);
        QVERIFY(reviewStrips(confirmed, false, 0).isEmpty());
        QCOMPARE(statusMark(confirmed, false, 0), MarkKind::valid);
        // The quantity confidence is still 50, below the red band's upper edge of 70.
        QCOMPARE(confidenceLook(cellConfidence(confirmed, StripsColumn)).tone, ConfidenceTone::red);

        // The low-confidence link instead lifts the Strips cell's confidence to a full 100.
        PurchaseLine verified = imported;
        followStripLink(verified, StripKind::lowConfidence);
        QCOMPARE(cellConfidence(verified, StripsColumn), 100.0);
    }

    // The last strip's text depends on the line's share of the grand total. Here 10 x 100 = 1000
    // is 50% of 2000, so it is called high value. Against 100000 it is only 1%, so the strip cites
    // confidence below 100% instead, which comes from the name at 95.
    void confirmRowTextsFollowTheLinesShare()
    {
        PurchaseLine big = line("Azee", "10", "100");
        big.confidences.at(PurchaseLineField::medicineName) = 95;
        const QList<ReviewStrip> high = reviewStrips(big, true, 2000);
        QCOMPARE(high.last().text,
                 QStringLiteral("Suspicious Row: High value item (> 10% of total) in an invoice "
                                "with financial mismatch."));
        QCOMPARE(high.last().link, QStringLiteral("Confirm Row"));
        const QList<ReviewStrip> low = reviewStrips(big, true, 100000);
        QCOMPARE(low.last().text,
                 QStringLiteral("Suspicious Row: Extracted with potential errors (confidence < "
                                "100%) in an invoice with financial mismatch."));
    }

    // The line matched to id 7 takes the matched name, full name confidence and the confirmed
    // flag. From loaded medicine 7 it fills the empty generic, rack and HSN cells, but keeps the
    // company it already held.
    void applyMatchFillsOnlyEmptyCells()
    {
        PurchaseLine imported = line("Azee5OO", "2", "10");
        imported.confidences.at(PurchaseLineField::medicineName) = 40;
        imported.matchedMedicineId = 7;
        imported.matchedMedicineName = QStringLiteral("Azee 500");
        imported.fill(PurchaseLineField::companyName, QStringLiteral("Own Maker"));
        applyMatch(imported, {medicine(3, "Dolo"), medicine(7, "Azee 500 Tab")});
        QCOMPARE(imported.medicineName, QStringLiteral("Azee 500"));
        QCOMPARE(imported.confidences.at(PurchaseLineField::medicineName), 100.0);
        QVERIFY(imported.manuallyConfirmed);
        QCOMPARE(imported.genericName, QStringLiteral("Azithromycin"));
        QCOMPARE(imported.companyName, QStringLiteral("Own Maker"));
        QCOMPARE(imported.rackLocation, QStringLiteral("R1-S2"));
        QCOMPARE(imported.hsnCode, QStringLiteral("30042019"));

        // Found by name in any case when the id is not loaded.
        PurchaseLine byName;
        // Id 99 is not among the loaded medicines, so the match is found by name ignoring case,
        // and its barcode fills the empty cell.
        byName.matchedMedicineId = 99;
        byName.matchedMedicineName = QStringLiteral("AZEE 500 tab");
        applyMatch(byName, {medicine(7, "Azee 500 Tab")});
        QCOMPARE(byName.barcode, QStringLiteral("8901"));

        // A medicine that is not loaded: only the name changes.
        PurchaseLine unknown = line("Zzz", "2", "10");
        unknown.matchedMedicineId = 5;
        unknown.matchedMedicineName = QStringLiteral("Zedex");
        // The copy is taken before the call, so the whole-line comparison proves that only the
        // name and the confirmed flag changed.
        PurchaseLine expected = unknown;
        applyMatch(unknown, {medicine(7, "Azee 500 Tab")});
        expected.medicineName = QStringLiteral("Zedex");
        expected.manuallyConfirmed = true;
        QCOMPARE(unknown, expected);
    }

    void everyCellHasACaption()
    {
        QCOMPARE(cellAccessibleName(StripsColumn, 1), QStringLiteral("Strips, line 2"));
        QCOMPARE(cellAccessibleName(RemoveColumn, 0), QStringLiteral("Remove line, line 1"));
        for (int column = 0; column < ColumnCount; ++column)
            QVERIFY(!cellAccessibleName(column, 0).startsWith(u','));
    }
};

TESSARO_TEST(PurchaseGridRulesTest)
#include "tst_purchase_grid_rules.moc"
