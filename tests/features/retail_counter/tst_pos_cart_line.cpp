/*
 * Checks with Qt Test the figures a retail counter cart line works out and the helpers around it.
 * Two helpers build a priced batch and a line holding strips, loose tablets and discount text. The
 * data-driven slots feed rows through these helpers and compare each derived figure, and the
 * commit slots pass in typed cell text and check what the line keeps and which notice it returns.
 * The remaining slots cover bill totals, adding a batch to the bill, search options and their
 * detail text, schedule checks, clearing the bill and expiry text.
 */
#include <QTest>

#include "features/medicine/medicine_expiry.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/pos_medicine_search.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_counter_fields.h"
#include "support/exact_figures.h"
#include "support/optional_metatypes.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

using OptionalDouble = std::optional<double>;

// A batch priced 50 a strip of 10 with 12 % GST and 100 tablets in stock, unless told
// otherwise.
MedicineItem pricedMedicine(OptionalDouble salePrice = 50, OptionalDouble mrp = std::nullopt,
                            qint64 pack = 10, OptionalDouble gst = 12, OptionalDouble available = 100)
{
    // Only availableQty varies between rows; stockQty stays 500, so a cap of 25 in the commit rows
    // shows that limits are taken from availableQty and not from stock.
    MedicineItem item;
    item.id = 1;
    item.batchId = 10;
    item.medicineName = QStringLiteral("Paracetamol 500");
    item.salePrice = decimalOf(salePrice);
    item.mrp = decimalOf(mrp);
    item.unitsPerPack = pack;
    item.gstPercent = decimalOf(gst);
    item.availableQty = decimalOf(available);
    item.stockQty = 500;
    return item;
}

// Builds a line from the item, then sets strips, tabs and discount text straight on its fields
// without going through the commit methods, so no clamping or rounding is applied to them.
PosCartLine cartLine(const MedicineItem &item, double strips, double tabs, const QString &discount)
{
    PosCartLine result(item);
    result.strips = ExactAmount::fromNumber(strips);
    result.tabs = ExactAmount::fromNumber(tabs);
    result.discountText = discount;
    return result;
}

} // namespace

// These declarations let QTest columns and QFETCH carry these types; the optional QString and
// double types come from the support header.
Q_DECLARE_METATYPE(MedicineItem)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(QList<LookupItem>)

class TestPosCartLine : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills a table, and QTest runs the slot of the same name once for each row,
    // reading the row through QFETCH and QTEST.
    void lineFigures_data();
    void lineFigures();
    void figuresFollowEachChangeOfTheLine();
    void newLineStartsEmpty();
    void commitStrips_data();
    void commitStrips();
    void commitTabs_data();
    void commitTabs();
    void commitDiscount_data();
    void commitDiscount();
    void footerTotals();
    void emptyBillTotalsNothing();
    void sameBatchAddsAStrip();
    void searchOptions_data();
    void searchOptions();
    void optionDetail_data();
    void optionDetail();
    void scheduleRules_data();
    void scheduleRules();
    void clearingTheBillKeepsTheWalkInPatient_data();
    void clearingTheBillKeepsTheWalkInPatient();
    void expiryText_data();
    void expiryText();
};

void TestPosCartLine::lineFigures_data()
{
    QTest::addColumn<MedicineItem>("item");
    QTest::addColumn<double>("strips");
    QTest::addColumn<double>("tabs");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<double>("stripPrice");
    QTest::addColumn<double>("tabletPrice");
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("discountAmount");
    QTest::addColumn<double>("taxable");
    QTest::addColumn<double>("tax");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("quantity");

    // Strip 50 and tablet 50/10 = 5; base 2*50 + 3*5 = 115; discount 10% is 11.5; taxable 103.5;
    // GST 12% is 12.42; total 103.5 + 12.42 = 115.92; quantity 2*10 + 3 = 23 tablets.
    QTest::newRow("worked example") << pricedMedicine() << 2.0 << 3.0 << "10" << 50.0 << 5.0 << 115.0 << 11.5
                                    << 103.5 << 12.42 << 115.92 << 23.0;
    // With a pack of 1 a tablet costs as much as a strip: base 2*50 + 3*50 = 250, tax 30, total
    // 280, quantity 2 + 3 = 5.
    QTest::newRow("pack size 0 counts as 1") << pricedMedicine(50, std::nullopt, 0) << 2.0 << 3.0 << "0"
                                             << 50.0 << 50.0 << 250.0 << 0.0 << 250.0 << 30.0 << 280.0 << 5.0;
    QTest::newRow("pack size below 0 counts as 1")
        << pricedMedicine(50, std::nullopt, -4) << 1.0 << 0.0 << "0" << 50.0 << 50.0 << 50.0 << 0.0 << 50.0
        << 6.0 << 56.0 << 1.0;
    // The MRP 12 is used as the strip price, so a tablet is 1.2 and one strip counts as 10
    // tablets.
    QTest::newRow("no sale price: the MRP") << pricedMedicine(std::nullopt, 12) << 1.0 << 0.0 << "0" << 12.0
                                            << 1.2 << 12.0 << 0.0 << 12.0 << 1.44 << 13.44 << 10.0;
    QTest::newRow("sale price 0: the MRP") << pricedMedicine(0, 12) << 1.0 << 0.0 << "0" << 12.0 << 1.2
                                           << 12.0 << 0.0 << 12.0 << 1.44 << 13.44 << 10.0;
    QTest::newRow("sale price before the MRP") << pricedMedicine(8, 12) << 1.0 << 0.0 << "0" << 8.0 << 0.8
                                               << 8.0 << 0.0 << 8.0 << 0.96 << 8.96 << 10.0;
    // With no price every money figure is 0, while the stock quantity is still 2*10 + 3 = 23.
    QTest::newRow("neither price") << pricedMedicine(0, 0) << 2.0 << 3.0 << "0" << 0.0 << 0.0 << 0.0 << 0.0
                                   << 0.0 << 0.0 << 0.0 << 23.0;
    // A missing GST counts as 0%, so the total equals the taxable 50.
    QTest::newRow("no GST") << pricedMedicine(50, std::nullopt, 10, std::nullopt) << 1.0 << 0.0 << "0" << 50.0
                            << 5.0 << 50.0 << 0.0 << 50.0 << 0.0 << 50.0 << 10.0;
    // Text that is not a number gives no discount, so the figures are the same as with "0".
    QTest::newRow("discount not a number") << pricedMedicine() << 1.0 << 0.0 << "ten" << 50.0 << 5.0 << 50.0
                                           << 0.0 << 50.0 << 6.0 << 56.0 << 10.0;
    // Blanks are trimmed: 10% of 50 gives 5, taxable 45, tax 5.4, total 50.4.
    QTest::newRow("discount with blanks") << pricedMedicine() << 1.0 << 0.0 << " 10 " << 50.0 << 5.0 << 50.0
                                          << 5.0 << 45.0 << 5.4 << 50.4 << 10.0;
    // Beyond 0..100 a line would sell below nothing or add to its own price.
    QTest::newRow("discount above 100 is 100") << pricedMedicine() << 1.0 << 0.0 << "150" << 50.0 << 5.0
                                               << 50.0 << 50.0 << 0.0 << 0.0 << 0.0 << 10.0;
    // The discount is raised to 0, so the figures match an undiscounted strip.
    QTest::newRow("negative discount is 0") << pricedMedicine() << 1.0 << 0.0 << "-5" << 50.0 << 5.0 << 50.0
                                            << 0.0 << 50.0 << 6.0 << 56.0 << 10.0;
    // Prices still come from the batch, but with nothing sold every amount and the quantity are 0,
    // whatever the discount.
    QTest::newRow("nothing on the line")
        << pricedMedicine() << 0.0 << 0.0 << "10" << 50.0 << 5.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestPosCartLine::lineFigures()
{
    QFETCH(MedicineItem, item);
    QFETCH(double, strips);
    QFETCH(double, tabs);
    QFETCH(QString, discount);
    // Every getter below is read from the same const line, so each figure must come from the
    // line's current fields alone.
    const PosCartLine subject = cartLine(item, strips, tabs, discount);
    QTEST(subject.stripPrice().toDouble(), "stripPrice");
    QTEST(subject.tabletPrice().toDouble(), "tabletPrice");
    QTEST(subject.baseTotal().toDouble(), "base");
    QTEST(subject.discountAmount().toDouble(), "discountAmount");
    QTEST(subject.taxableTotal().toDouble(), "taxable");
    QTEST(subject.taxAmount().toDouble(), "tax");
    QTEST(subject.lineTotal().toDouble(), "total");
    QTEST(subject.stockQuantity().toDouble(), "quantity");
}

void TestPosCartLine::figuresFollowEachChangeOfTheLine()
{
    // Each change follows a read of the figures: a figure kept from before the change
    // would bill the old line.
    PosCartLine subject = cartLine(pricedMedicine(), 2, 3, "10");
    // Each expected total in this slot repeats the worked example with the changed field. Three
    // strips: base 165, discount 16.5, taxable 148.5, tax 17.82, total 166.32.
    QCOMPARE(subject.lineTotal(), exact("115.92"));
    subject.strips = 3;
    QCOMPARE(subject.lineTotal(), exact("166.32"));
    subject.tabs = 0;
    // No tablets: 150 less 15 is 135, plus 12% gives 151.2.
    QCOMPARE(subject.lineTotal(), exact("151.2"));
    subject.discountText = QStringLiteral("0");
    // No discount: 150 * 1.12 = 168, and the text form always shows two decimals.
    QCOMPARE(subject.lineTotal(), exact("168"));
    QCOMPARE(subject.lineTotalText(), QStringLiteral("168.00"));
    // The line's own gstPercent is used, not the one on the medicine: 150 * 1.05 = 157.5.
    subject.gstPercent = 5;
    QCOMPARE(subject.lineTotal(), exact("157.5"));
    QCOMPARE(subject.lineTotalText(), QStringLiteral("157.50"));
    // Strip price 40: 3 strips is 120, * 1.05 = 126. With no MRP the MRP value takes the sale
    // price and adds GST, so it is also 126.
    subject.medicine.salePrice = 40;
    QCOMPARE(subject.lineTotal(), exact("126"));
    QCOMPARE(subject.stripPriceText(), QStringLiteral("40.00"));
    QCOMPARE(subject.mrpValue(), exact("126"));
    // MRP 60: 3 * 60 = 180, * 1.05 = 189.
    subject.medicine.mrp = 60;
    QCOMPARE(subject.mrpValue(), exact("189"));
    // Ten loose tablets at 4 each add 40: 160 * 1.05 = 168.
    subject.tabs = 10;
    QCOMPARE(subject.lineTotal(), exact("168"));
    // A pack of 20 makes a tablet 2: 120 + 20 = 140, * 1.05 = 147.
    subject.medicine.unitsPerPack = 20;
    QCOMPARE(subject.lineTotal(), exact("147"));
    // The quantity is 3*20 + 10 = 70 tablets, within 100 but over the 50 set next.
    QVERIFY(!subject.isOverStock());
    subject.medicine.availableQty = 50;
    QVERIFY(subject.isOverStock());
}

void TestPosCartLine::newLineStartsEmpty()
{
    // A new line copies the batch GST into gstPercent (18 here) and starts with no quantities,
    // empty cell texts and discount text "0".
    const PosCartLine first(pricedMedicine(50, std::nullopt, 10, 18));
    const PosCartLine second(pricedMedicine());
    QCOMPARE(first.strips, ExactAmount(0));
    QCOMPARE(first.tabs, ExactAmount(0));
    QCOMPARE(first.gstPercent, ExactAmount(18));
    QCOMPARE(first.stripsText, QString());
    QCOMPARE(first.tabsText, QString());
    QCOMPARE(first.discountText, "0");
    // Two lines from the same batch still get different keys, so a key names one line and not one
    // batch.
    QVERIFY(first.key != second.key);
}

void TestPosCartLine::commitStrips_data()
{
    QTest::addColumn<double>("available");
    QTest::addColumn<qint64>("pack");
    QTest::addColumn<double>("tabsBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("strips");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("notice");

    const std::optional<QString> none;
    // Rows give the stock, the pack size, tablets already on the line, the typed text, then the
    // expected strips, cell text and notice.
    QTest::newRow("within stock") << 100.0 << qint64(10) << 0.0 << "3" << 3.0 << "3" << none;
    QTest::newRow("blanks around") << 100.0 << qint64(10) << 0.0 << "  4 " << 4.0 << "4" << none;
    // At most floor(25 / 10) = 2 whole strips fit, so 3 is cut to 2 and the notice names both
    // limits.
    QTest::newRow("above the most") << 25.0 << qint64(10) << 0.0 << "3" << 2.0 << "2"
                                    << std::optional<QString>("Max strips: 2 (stock: 25 tabs)");
    // Two strips use 20 of the 25 tablets; the 5 loose tablets are not set against the strip
    // limit.
    QTest::newRow("the tablets on the line do not count")
        << 25.0 << qint64(10) << 5.0 << "2" << 2.0 << "2" << none;
    // A pack of 0 counts as 1, so 7 tablets allow 7 strips.
    QTest::newRow("pack size 0: a strip per tablet")
        << 7.0 << qint64(0) << 0.0 << "9" << 7.0 << "7"
        << std::optional<QString>("Max strips: 7 (stock: 7 tabs)");
    // Zero is stored as 0 strips and an empty cell, not as the text "0".
    QTest::newRow("0 leaves the cell empty") << 100.0 << qint64(10) << 0.0 << "0" << 0.0 << "" << none;
    QTest::newRow("cleared") << 100.0 << qint64(10) << 0.0 << "" << 0.0 << "" << none;
    // A text that is no quantity stays as typed, for the line to name it.
    QTest::newRow("not a number") << 100.0 << qint64(10) << 0.0 << "abc" << 0.0 << "abc" << none;
    QTest::newRow("negative") << 100.0 << qint64(10) << 0.0 << "-2" << 0.0 << "-2" << none;
    // 0.05 of a strip of 10 is half a tablet, so the line refuses it, while 0.4 (4 tablets) and
    // 1.5 (15 tablets) are kept.
    QTest::newRow("part of a tablet") << 100.0 << qint64(10) << 0.0 << "0.05" << 0.0 << "0.05" << none;
    // The cell shows what is billed (15 tablets), never a rounded strip count.
    QTest::newRow("a fraction is kept, shown as billed")
        << 100.0 << qint64(10) << 0.0 << "1.5" << 1.5 << "1.5" << none;
    QTest::newRow("less than half a strip is not shown as none")
        << 100.0 << qint64(10) << 0.0 << "0.4" << 0.4 << "0.4" << none;
    // "nan" is refused like any other text that is not a quantity.
    QTest::newRow("nan is not a number") << 100.0 << qint64(10) << 0.0 << "nan" << 0.0 << "nan" << none;
}

void TestPosCartLine::commitStrips()
{
    QFETCH(double, available);
    QFETCH(qint64, pack);
    QFETCH(double, tabsBefore);
    QFETCH(QString, typed);
    PosCartLine subject(pricedMedicine(50, std::nullopt, pack, 12, available));
    subject.tabs = ExactAmount::fromNumber(tabsBefore);
    // The notice is returned only when the typed amount is cut down; refused text gives no notice
    // and instead shows up through cellProblem.
    const std::optional<QString> notice = subject.commitStrips(typed);
    QTEST(subject.strips.toDouble(), "strips");
    QTEST(subject.stripsText, "text");
    QTEST(notice, "notice");
    // Only a text left as typed is one the line could not take.
    QCOMPARE(subject.cellProblem(PosCell::Strips).has_value(),
             !typed.trimmed().isEmpty() && subject.stripsText == typed && subject.strips.isZero());
}

void TestPosCartLine::commitTabs_data()
{
    QTest::addColumn<double>("available");
    QTest::addColumn<double>("stripsBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("tabs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("notice");

    const std::optional<QString> none;
    // The loose tablet cap is the stock less the strips already on the line: 25 - 2*10 = 5.
    QTest::newRow("within what remains") << 25.0 << 2.0 << "5" << 5.0 << "5" << none;
    QTest::newRow("above what remains")
        << 25.0 << 2.0 << "7" << 5.0 << "5"
        << std::optional<QString>("Max loose tabs: 5 (stock: 25 tabs, 2 strips already entered)");
    QTest::newRow("no strips yet") << 25.0 << 0.0 << "30" << 25.0 << "25"
                                   << std::optional<QString>(
                                          "Max loose tabs: 25 (stock: 25 tabs, 0 strips already entered)");
    // Three strips ask for 30 of 25 tablets; the cap stays at 0 rather than going negative, and
    // the cell is left empty.
    QTest::newRow("strips past the stock leave none")
        << 25.0 << 3.0 << "1" << 0.0 << ""
        << std::optional<QString>("Max loose tabs: 0 (stock: 25 tabs, 3 strips already entered)");
    QTest::newRow("0 leaves the cell empty") << 25.0 << 0.0 << "0" << 0.0 << "" << none;
    QTest::newRow("not a number") << 25.0 << 0.0 << "x" << 0.0 << "x" << none;
    // Loose tablets must be whole, so 0.5 is kept as typed text and counts as 0.
    QTest::newRow("half a tablet") << 25.0 << 0.0 << "0.5" << 0.0 << "0.5" << none;
}

void TestPosCartLine::commitTabs()
{
    QFETCH(double, available);
    QFETCH(double, stripsBefore);
    QFETCH(QString, typed);
    PosCartLine subject(pricedMedicine(50, std::nullopt, 10, 12, available));
    subject.strips = ExactAmount::fromNumber(stripsBefore);
    const std::optional<QString> notice = subject.commitTabs(typed);
    QTEST(subject.tabs.toDouble(), "tabs");
    QTEST(subject.tabsText, "text");
    QTEST(notice, "notice");
    // As for strips, a problem is reported only for non-blank text that was kept as typed with no
    // quantity taken.
    QCOMPARE(subject.cellProblem(PosCell::Tabs).has_value(),
             !typed.trimmed().isEmpty() && subject.tabsText == typed && subject.tabs.isZero());
}

void TestPosCartLine::commitDiscount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("percent");

    QTest::newRow("whole") << "10"
                           << "10" << 10.0;
    // The percent is rounded to a whole number, half going up, and the cell shows the rounded
    // value.
    QTest::newRow("half rounds up") << "12.5"
                                    << "13" << 13.0;
    QTest::newRow("below half rounds down") << "12.4"
                                            << "12" << 12.0;
    QTest::newRow("not a number stays, counting nothing") << "ten"
                                                          << "ten" << 0.0;
    // An empty cell becomes "0".
    QTest::newRow("empty") << ""
                           << "0" << 0.0;
    QTest::newRow("above 100") << "150"
                               << "100" << 100.0;
    // Rounding comes before the 0..100 clamp here, or both give 100 either way; 150 and -5 are
    // clamped.
    QTest::newRow("100.4 rounds into range") << "100.4"
                                             << "100" << 100.0;
    QTest::newRow("negative") << "-5"
                              << "0" << 0.0;
    // -0.4 rounds to 0 and must show "0", not "-0".
    QTest::newRow("small negative, no minus zero") << "-0.4"
                                                   << "0" << 0.0;
}

void TestPosCartLine::commitDiscount()
{
    QFETCH(QString, typed);
    // Two strips and three tablets give a base of 115, so each rounded percent can be seen in the
    // figures.
    PosCartLine subject = cartLine(pricedMedicine(), 2, 3, QStringLiteral("0"));
    subject.commitDiscount(typed);
    QTEST(subject.discountText, "text");
    QTEST(subject.discountPercent().toDouble(), "percent");
    // Since the percent is held within 0..100, no row can drive the total below zero.
    QVERIFY(subject.lineTotal() >= 0);
}

void TestPosCartLine::footerTotals()
{
    // MRP 56, sale price 50, pack 10, GST 12, discount 10, 2 strips and 3 tablets.
    const PosTotals totals = posTotals({cartLine(pricedMedicine(50, 56), 2, 3, QStringLiteral("10"))});
    // The bill figures match the worked example, and the MRP value is 2*56 + 3*5.6 = 128.8, plus
    // 12% = 144.256, shown as 144.26.
    QCOMPARE(amountText(totals.valueOfGoods), "115.00");
    QCOMPARE(amountText(totals.discount), "11.50");
    QCOMPARE(amountText(totals.tax), "12.42");
    QCOMPARE(amountText(totals.total), "115.92");
    QCOMPARE(amountText(totals.mrpValue), "144.26");
    // The balance is the MRP value less the total: 144.26 - 115.92 = 28.34.
    QCOMPARE(amountText(totals.balance), "28.34");

    // MRP 0 is still the MRP; no MRP at all takes the sale price.
    QCOMPARE(posTotals({cartLine(pricedMedicine(50, 0), 1, 0, QStringLiteral("0"))}).mrpValue,
             ExactAmount(0));
    // No MRP: the sale price is used, so 50 + 5*5 = 75, plus 12% = 84.
    QCOMPARE(posTotals({cartLine(pricedMedicine(50, std::nullopt), 1, 5, QStringLiteral("0"))}).mrpValue,
             exact("84"));
}

void TestPosCartLine::emptyBillTotalsNothing()
{
    // A line with no strips or tablets adds nothing to the bill, even with a discount and an MRP
    // set.
    const PosTotals totals = posTotals({cartLine(pricedMedicine(50, 56), 0, 0, QStringLiteral("10"))});
    for (const ExactAmount &figure :
         {totals.valueOfGoods, totals.discount, totals.tax, totals.total, totals.mrpValue, totals.balance})
        QCOMPARE(amountText(figure), "0.00");
}

void TestPosCartLine::sameBatchAddsAStrip()
{
    QList<PosCartLine> lines;
    MedicineItem first = pricedMedicine();
    // The first add opens a line and returns its key; later adds of the same batch return that key
    // and add one strip each, so three adds leave 2 strips.
    const qint64 key = addToBill(lines, first);
    QCOMPARE(addToBill(lines, first), key);
    QCOMPARE(addToBill(lines, first), key);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().strips, ExactAmount(2));
    QCOMPARE(lines.first().stripsText, "2");

    MedicineItem otherBatch = first;
    otherBatch.batchId = 11;
    // A different batch id opens its own line.
    QVERIFY(addToBill(lines, otherBatch) != key);
    MedicineItem noBatch = first;
    noBatch.batchId.reset();
    // Items with no batch id still group together: two adds give one line with 1 strip, making 3
    // lines in all.
    const qint64 unbatched = addToBill(lines, noBatch);
    QCOMPARE(addToBill(lines, noBatch), unbatched);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.last().strips, ExactAmount(1));
}

void TestPosCartLine::searchOptions_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("offered");

    // Each row gives the typed text and the medicine names offered, in the order of the item list.
    QTest::newRow("empty offers nothing") << "" << QStringList();
    // Name matching ignores case, so "PARA" finds both Paracetamol items.
    QTest::newRow("name in capitals") << "PARA" << QStringList{"Paracetamol 500", "Paracetamol Syrup"};
    QTest::newRow("part of a barcode") << "0123" << QStringList{"Paracetamol 500"};
    // Barcodes match on a part of the code, but only in the same case, so "ab-7" finds nothing.
    QTest::newRow("barcode letters in the same case") << "AB-7" << QStringList{"Azee 500"};
    QTest::newRow("barcode letters in another case") << "ab-7" << QStringList();
    // Zinc matches by barcode but has 0 available, and a positive stock does not bring it back.
    QTest::newRow("out of stock never, even by barcode") << "5555" << QStringList();
    QTest::newRow("available below 0 never") << "Cetirizine" << QStringList();
    // With no available quantity the stock of 12 decides, so Dolo 650 is offered.
    QTest::newRow("stock counts without available") << "Dolo" << QStringList{"Dolo 650"};
}

void TestPosCartLine::searchOptions()
{
    auto item = [](qint64 id, const QString &name, const QString &barcode, OptionalDouble available,
                   double stock) {
        MedicineItem result;
        result.id = id;
        result.medicineName = name;
        result.barcode = barcode;
        result.availableQty = decimalOf(available);
        result.stockQty = decimalOf(stock);
        return result;
    };
    const QList<MedicineItem> items{
        item(1, "Paracetamol 500", "8901234", 20, 20),
        item(2, "Azee 500", "AB-77", 5, 5),
        item(3, "Paracetamol Syrup", "", 3, 3),
        item(4, "Zinc", "5555", 0, 40),
        item(5, "Cetirizine", "", -2, 10),
        item(6, "Dolo 650", "", std::nullopt, 12),
    };
    QStringList offered;
    QFETCH(QString, typed);
    for (const MedicineItem &option : posSearchOptions(items, typed))
        offered << option.medicineName;
    QTEST(offered, "offered");
}

void TestPosCartLine::optionDetail_data()
{
    QTest::addColumn<OptionalDouble>("salePrice");
    QTest::addColumn<qint64>("pack");
    QTest::addColumn<double>("available");
    QTest::addColumn<QString>("detail");

    // The price shown is per tablet: 120 over a pack of 10 gives ₹12.00, with two decimals always.
    QTest::newRow("whole price") << OptionalDouble(120) << qint64(10) << 25.0 << "Stock: 25 | Price: ₹12.00";
    QTest::newRow("decimal price") << OptionalDouble(15) << qint64(10) << 8.0 << "Stock: 8 | Price: ₹1.50";
    // 10 over 3 is 3.333..., rounded to 3.33.
    QTest::newRow("a third rounded to the paisa")
        << OptionalDouble(10) << qint64(3) << 9.0 << "Stock: 9 | Price: ₹3.33";
    // 972.83 / 15 is 64.8553...: one rounding of the exact quotient.
    QTest::newRow("972.83 over 15") << OptionalDouble(972.83) << qint64(15) << 30.0
                                    << "Stock: 30 | Price: ₹64.86";
    // With no sale price the price is ₹0.00, and the stock of 2.5 is shown rounded to a whole
    // number, here 3.
    QTest::newRow("no price") << OptionalDouble() << qint64(10) << 2.5 << "Stock: 3 | Price: ₹0.00";
}

void TestPosCartLine::optionDetail()
{
    QFETCH(OptionalDouble, salePrice);
    QFETCH(qint64, pack);
    QFETCH(double, available);
    QTEST(posOptionDetail(pricedMedicine(salePrice, std::nullopt, pack, 12, available)), "detail");
}

void TestPosCartLine::scheduleRules_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("doctor");
    QTest::addColumn<bool>("regNo");
    QTest::addColumn<bool>("met");

    // Rows give the schedule text, whether a doctor and a registration number are present, and
    // whether the rule is met.
    QTest::newRow("X without anything") << "X" << false << false << false;
    QTest::newRow("X with a doctor only") << "X" << true << false << false;
    QTest::newRow("X with a Reg.No. only") << "X" << false << true << false;
    // X needs both a doctor and a Reg.No.
    QTest::newRow("X with both") << "X" << true << true << true;
    QTest::newRow("H1 without a doctor") << "H1" << false << true << false;
    // H1 needs only a doctor; H needs both, like X.
    QTest::newRow("H1 with a doctor") << "H1" << true << false << true;
    QTest::newRow("H with a doctor only") << "H" << true << false << false;
    QTest::newRow("H with both") << "H" << true << true << true;
    // Lower case h with only a doctor fails as H would, while unknown text such as G passes with
    // nothing, so case does not matter.
    QTest::newRow("h in lower case") << "h" << true << false << false;
    // A stray blank must not switch the check off.
    QTest::newRow("blank before h1") << " h1" << false << false << false;
    QTest::newRow("blanks around X") << " X " << true << false << false;
    // OTC, an empty text and any other text need nothing.
    QTest::newRow("OTC") << "OTC" << false << false << true;
    QTest::newRow("empty") << "" << false << false << true;
    QTest::newRow("other text") << "G" << false << false << true;
}

void TestPosCartLine::scheduleRules()
{
    QFETCH(QString, written);
    QFETCH(bool, doctor);
    QFETCH(bool, regNo);
    QTEST(scheduleNeedsMet(drugScheduleOf(written), doctor, regNo), "met");
}

void TestPosCartLine::clearingTheBillKeepsTheWalkInPatient_data()
{
    QTest::addColumn<QList<LookupItem>>("customers");
    QTest::addColumn<std::optional<qint64>>("patientId");
    QTest::addColumn<QString>("patientText");

    // Rows give the customer list and the patient id and text expected once the bill is cleared.
    const LookupItem ravi{11, "Ravi Kumar (9000000001)", QStringLiteral("retail")};
    const LookupItem tradeWalkIn{12, "Walk-In Customer (9845012345)", QStringLiteral("wholesale")};
    const LookupItem walkIn{14, "Walk-in Patient (98450)", QStringLiteral("retail")};
    // The retail walk-in is chosen even when it comes after others, and its text drops the phone
    // number in brackets.
    QTest::newRow("the retail walk-in, without the phone")
        << QList<LookupItem>{tradeWalkIn, ravi, walkIn} << std::optional<qint64>(14) << "Walk-in Patient";
    // "Walk-In" in another case is still taken as a walk-in when no retail customer exists.
    QTest::newRow("no retail customer: a walk-in of any type")
        << QList<LookupItem>{tradeWalkIn} << std::optional<qint64>(12) << "Walk-In Customer";
    // Once any retail customer exists, a wholesale walk-in is not used, and the patient is left
    // empty.
    QTest::newRow("retail customers, none walk-in: never a trade account")
        << QList<LookupItem>{ravi, tradeWalkIn} << std::optional<qint64>() << "";
    QTest::newRow("no walk-in") << QList<LookupItem>{ravi} << std::optional<qint64>() << "";
    QTest::newRow("no customers") << QList<LookupItem>{} << std::optional<qint64>() << "";
}

void TestPosCartLine::clearingTheBillKeepsTheWalkInPatient()
{
    QFETCH(QList<LookupItem>, customers);
    RetailCounterFields retail;
    // The fields are filled first so the checks below can show that clearing removes each one.
    retail.cartLines = {PosCartLine(pricedMedicine())};
    retail.patientId = 99;
    retail.patientText = "Typed";
    retail.doctorId = 21;
    retail.doctorText = "Dr. Mehta";
    retail.addressText = "MG Road";
    retail.regNoText = "R-1";
    retail.searchText = "para";
    clearPosBill(retail, customers);
    QVERIFY(retail.cartLines.isEmpty());
    QTEST(retail.patientId, "patientId");
    QTEST(retail.patientText, "patientText");
    QCOMPARE(retail.doctorId, std::nullopt);
    // The doctor, address, Reg.No. and search texts are all cleared to empty, shown by their
    // joined text.
    QCOMPARE(retail.doctorText + retail.addressText + retail.regNoText + retail.searchText, QString());
}

void TestPosCartLine::expiryText_data()
{
    QTest::addColumn<std::optional<QString>>("written");
    QTest::addColumn<QString>("shown");

    // An ISO date is shown as day-month-year.
    QTest::newRow("date") << std::optional<QString>("2026-12-13") << "13-12-2026";
    // With a time part, only the date is shown.
    QTest::newRow("date and time") << std::optional<QString>("2027-01-05T00:00:00.000Z") << "05-01-2027";
    // A missing or empty expiry is shown as an em dash.
    QTest::newRow("absent") << std::optional<QString>() << "\u2014";
    QTest::newRow("empty") << std::optional<QString>("") << "\u2014";
    // Text that is not an ISO date is shown as it was written.
    QTest::newRow("other text") << std::optional<QString>("Dec 2026") << "Dec 2026";
}

void TestPosCartLine::expiryText()
{
    QFETCH(std::optional<QString>, written);
    QTEST(formatExpiry(written), "shown");
}

TESSARO_TEST(TestPosCartLine)
#include "tst_pos_cart_line.moc"
