/*
 * Checks the medicine stock page's rules directly: the stock and expiry filters, search, sorting,
 * category choices, the banner and its buttons, expiry tones and texts, row and badge colours,
 * cell texts and the expiry dashboard reply. Most checks come in Qt data-driven pairs: a _data
 * slot declares columns and rows, and the matching slot fetches them with QFETCH and compares with
 * QTEST by column name. Lists go through the fixture helper shownStock with a StockChoices and the
 * fixtures' now(). names() then turns the result back into names, so each expected order can be
 * written as plain text.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "features/medicine/medicine_expiry.h"
#include "features/medicine_stock/expiry_dashboard.h"
#include "features/medicine_stock/stock_index.h"
#include "features/medicine_stock/stock_rules.h"
#include "stock_fixtures.h"
#include "support/exact_figures.h"
#include "support/optional_metatypes.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test::stockfix;

// Registers ExpiryTone with Qt's meta-type system, which it needs before it can be a column type
// in expiryTones_data.
Q_DECLARE_METATYPE(stock::ExpiryTone)

namespace {

// The defaults give every medicine, sorted A-Z, with no search text and no category limit. Callers
// only override the trailing arguments they care about.
StockChoices choices(const QString &filter = stock::filterAll, const QString &search = {},
                     const QString &sort = stock::sortAToZ, const QString &category = stock::allCategories)
{
    // The brace order is search, category, filter, sort, which differs from the parameter order,
    // so reordering either side silently swaps the strings.
    return {search, category, filter, sort};
}

// Builds a colour from a "#RRGGBB" name, so expected colours can be written the same way in every
// data row.
QColor hex(const char *name)
{
    return QColor(QLatin1String(name));
}

// Sets only the single expiry date and leaves every other field at the fixture's defaults.
MedicineItem withExpiry(const QString &name, const QString &expiry)
{
    MedicineItem item = medicine(name);
    item.expiryDate = expiry;
    return item;
}

} // namespace

// Each private slot is run by QTest in declaration order. A slot named X_data supplies the rows
// for the slot X, and a slot without one runs once.
class TestStockRules : public QObject
{
    Q_OBJECT

private slots:
    void lowStockCases_data();
    void lowStockCases();
    void stockFilters_data();
    void stockFilters();
    void search_data();
    void search();
    void searchBeyondAscii_data();
    void searchBeyondAscii();
    void sortsBeyondAscii();
    void sortsPastASharedStart();
    void indexKeepsItsOwnTexts();
    void sorts_data();
    void sorts();
    void unknownSortKeepsTheListOrder();
    void categoryFilterAndChoices();
    void banner_data();
    void banner();
    void bannerButtons_data();
    void bannerButtons();
    void expiryTones_data();
    void expiryTones();
    void expiryTexts_data();
    void expiryTexts();
    void rowMarks_data();
    void rowMarks();
    void scheduleBadges_data();
    void scheduleBadges();
    void cellTexts();
    void priceCell_data();
    void priceCell();
    void longestPriceText_data();
    void longestPriceText();
    void expiryMetrics_data();
    void expiryMetrics();
};

// The page's three low-stock examples through every rule that reads a quantity.
void TestStockRules::lowStockCases_data()
{
    QTest::addColumn<double>("onHand");
    QTest::addColumn<qint64>("reorderLevel");
    QTest::addColumn<bool>("inLowStockFilter");
    QTest::addColumn<bool>("inOutOfStockFilter");
    QTest::addColumn<bool>("inInStockFilter");
    QTest::addColumn<int>("bannerOut");
    QTest::addColumn<int>("bannerLow");
    QTest::addColumn<QColor>("quantityColor");
    QTest::addColumn<QColor>("dot");

    // On hand against the filters: 8 over a level of 5 is not in the low filter, while 40 under a
    // level of 50 is. The banner counts the other way, taking 8 as low and 40 as not, so the two
    // rules must not be merged.
    QTest::newRow("8 units, level 5")
        << 8.0 << qint64(5) << false << false << true << 0 << 1 << hex("#0F766E") << hex("#0F766E");
    // Zero is both out of stock and low by its level, and it is counted in the banner only as out,
    // not also as low.
    QTest::newRow("0 units") << 0.0 << qint64(10) << true << true << false << 1 << 0 << hex("#E11D48")
                             << hex("#E11D48");
    QTest::newRow("40 units, level 50")
        << 40.0 << qint64(50) << true << false << true << 0 << 0 << hex("#E11D48") << hex("#E11D48");
    // Negative stock behaves exactly like zero: out, low, not in stock, and red.
    QTest::newRow("negative stock") << -2.0 << qint64(10) << true << true << false << 1 << 0 << hex("#E11D48")
                                    << hex("#E11D48");
}

void TestStockRules::lowStockCases()
{
    QFETCH(double, onHand);
    QFETCH(qint64, reorderLevel);
    // Only quantity and reorder level vary; the name is fixed, so nothing else can change the
    // outcome.
    const MedicineItem item = medicine(QStringLiteral("Dolo 650"), onHand, reorderLevel);
    const QDateTime at = now();

    QTEST(stock::passesStockFilter(item, stock::filterLowStock, at), "inLowStockFilter");
    QTEST(stock::passesStockFilter(item, stock::filterOutOfStock, at), "inOutOfStockFilter");
    QTEST(stock::passesStockFilter(item, stock::filterInStock, at), "inInStockFilter");
    // The counts are taken over a one-item list, so each banner column is either 0 or 1.
    const stock::StockCounts counts = stock::stockCounts({item});
    QTEST(counts.outOfStock, "bannerOut");
    QTEST(counts.lowStock, "bannerLow");
    QTEST(stock::quantityColor(item), "quantityColor");
    // Position 0 and unselected keep the row's own marks neutral, so only the quantity can move
    // the dot colour.
    QTEST(stock::rowMarks(item, 0, false).dot, "dot");
}

void TestStockRules::stockFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");

    // Fixture (see stockFilters): A in stock, B out, C low by its level, D expired
    // yesterday, E expires today, F in 90 days, G in 91 days, H no expiry.
    QTest::newRow("All") << stock::filterAll << QStringList{"A", "B", "C", "D", "E", "F", "G", "H"};
    // Everything except the zero-stock B counts as in stock, whatever its expiry.
    QTest::newRow("In Stock Only") << stock::filterInStock << QStringList{"A", "C", "D", "E", "F", "G", "H"};
    QTest::newRow("Out of Stock Only") << stock::filterOutOfStock << QStringList{"B"};
    // B is low because zero is low. C is low because its available 40 sits under its level of 50,
    // even though its stock quantity is 500.
    QTest::newRow("Low Stock (<= 10)") << stock::filterLowStock << QStringList{"B", "C"};
    // E is included although it expires today, and F at exactly 90 days is the last one in. G at
    // 91 days and H, which has only a nearest batch expiry, are both left out.
    QTest::newRow("Within 3 Months") << stock::filterWithin3Months << QStringList{"E", "F"};
    // A bare date that is today reads as already expired, so E sits in both expiry filters.
    QTest::newRow("Expired") << stock::filterExpired << QStringList{"D", "E"};
    QTest::newRow("unknown value passes all")
        << QStringLiteral("Whatever") << QStringList{"A", "B", "C", "D", "E", "F", "G", "H"};
}

void TestStockRules::stockFilters()
{
    QFETCH(QString, filter);
    // With a quantity of 0 and no level given, B relies on the fixture's default reorder level.
    MedicineItem out = medicine(QStringLiteral("B"), 0);
    MedicineItem low = medicine(QStringLiteral("C"), 40, 50);
    // The available quantity, when present, is what is on hand.
    low.stockQty = 500;
    low.availableQty = 40;
    MedicineItem noExpiry = medicine(QStringLiteral("H"));
    // The nearest expiry over the batches is not what "Within 3 Months" reads.
    noExpiry.nearestExpiry = QStringLiteral("2026-03-20");
    // The list order A to H matches both the default A-Z sort and the expected rows, so any
    // misordering shows up as a failure.
    const QList<MedicineItem> list{medicine(QStringLiteral("A")),
                                   out,
                                   low,
                                   withExpiry(QStringLiteral("D"), QStringLiteral("2026-03-13")),
                                   withExpiry(QStringLiteral("E"), QStringLiteral("2026-03-14")),
                                   withExpiry(QStringLiteral("F"), QStringLiteral("2026-06-12T16:00:00")),
                                   withExpiry(QStringLiteral("G"), QStringLiteral("2026-06-13T16:00:00")),
                                   noExpiry};
    // The filter alone varies; search, sort and category stay at the defaults from choices().
    QTEST(names(shownStock(list, choices(filter), now())), "shown");
}

void TestStockRules::search_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");

    // Text that is only spaces trims to nothing and filters nothing. Results still come back
    // sorted A-Z.
    QTest::newRow("blank shows all") << QStringLiteral("   ")
                                     << QStringList{"Azee 500", "Crocin", "Dolo 650"};
    QTest::newRow("name, any case, trimmed") << QStringLiteral("  DOLO ") << QStringList{"Dolo 650"};
    QTest::newRow("generic") << QStringLiteral("azithro") << QStringList{"Azee 500"};
    QTest::newRow("barcode") << QStringLiteral("8901") << QStringList{"Crocin"};
    // The search text is lower case while the stored batch number is upper case, so batch numbers
    // are matched ignoring case too.
    QTest::newRow("batch number") << QStringLiteral("b-77") << QStringList{"Dolo 650"};
    QTest::newRow("no match") << QStringLiteral("zzz") << QStringList{};
}

void TestStockRules::search()
{
    QFETCH(QString, search);
    MedicineItem azee = medicine(QStringLiteral("Azee 500"));
    azee.genericName = QStringLiteral("Azithromycin");
    MedicineItem crocin = medicine(QStringLiteral("Crocin"));
    crocin.barcode = QStringLiteral("8901234");
    MedicineItem dolo = medicine(QStringLiteral("Dolo 650"));
    dolo.batchNumber = QStringLiteral("B-77");
    // Each medicine carries exactly one searchable field beyond its name, so each row proves that
    // one field is searched.
    QTEST(names(shownStock({azee, crocin, dolo}, choices(stock::filterAll, search), now())), "shown");
}

void TestStockRules::searchBeyondAscii_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");

    // Fixture (see searchBeyondAscii): upper case beyond ASCII at the start, after ASCII
    // upper case, and after ASCII that needs no change.
    QTest::newRow("lower case of a capital beyond ASCII")
        << QStringLiteral("\u00e4spirin") << QStringList{"\u00c4SPIRIN Forte"};
    // Capitals beyond ASCII in the search text must fold the same way as the stored name.
    QTest::newRow("typed in capitals") << QStringLiteral("\u00c4SP") << QStringList{"\u00c4SPIRIN Forte"};
    QTest::newRow("ASCII part of the same name")
        << QStringLiteral("forte") << QStringList{"\u00c4SPIRIN Forte"};
    QTest::newRow("after ASCII capitals")
        << QStringLiteral("b12 \u00e9lan") << QStringList{"Vitamin B12 \u00c9LAN"};
    // Both the stored name and the query start in lower case, and the match beyond ASCII comes
    // only after a space.
    QTest::newRow("after lower-case ASCII") << QStringLiteral("n \u00f1") << QStringList{"crocin \u00f1"};
    // The generic name is searched with the same folding, and the match here lies in its last few
    // characters.
    QTest::newRow("generic beyond ASCII")
        << QStringLiteral("S\u00c4URE") << QStringList{"\u00c4SPIRIN Forte"};
}

void TestStockRules::searchBeyondAscii()
{
    QFETCH(QString, search);
    MedicineItem aspirin = medicine(QStringLiteral("\u00c4SPIRIN Forte"));
    aspirin.genericName = QStringLiteral("Acetylsalicyls\u00e4ure");
    const QList<MedicineItem> list{aspirin, medicine(QStringLiteral("Vitamin B12 \u00c9LAN")),
                                   medicine(QStringLiteral("crocin \u00f1"))};
    QTEST(names(shownStock(list, choices(stock::filterAll, search), now())), "shown");
}

void TestStockRules::sortsBeyondAscii()
{
    // Lower-cased names in the order of their UTF-16 code units: a folded capital beyond
    // ASCII sorts after every ASCII letter.
    const QList<MedicineItem> list{medicine(QStringLiteral("\u00c4SPIRIN")), medicine(QStringLiteral("Zinc")),
                                   medicine(QStringLiteral("\u00e4spirin")),
                                   medicine(QStringLiteral("apple"))};
    // apple and Zinc compare as apple and zinc. Both folded spellings of the capital come after z,
    // in list order, because they fold to the same text.
    QCOMPARE(names(shownStock(list, choices(stock::filterAll, {}, stock::sortAToZ), now())),
             (QStringList{"apple", "Zinc", "\u00c4SPIRIN", "\u00e4spirin"}));
    // Descending is not the ascending list reversed: equal names still keep their list order, so
    // the upper-case spelling stays first.
    QCOMPARE(names(shownStock(list, choices(stock::filterAll, {}, QStringLiteral("Z-A")), now())),
             (QStringList{"\u00c4SPIRIN", "\u00e4spirin", "Zinc", "apple"}));
}

void TestStockRules::sortsPastASharedStart()
{
    // Every name starts alike, one is only that start, and two differ only after the
    // first few code units past it; equal names keep the list's order either way.
    const QStringList list{"Medicine 10",      "MEDICINE 2", "Medicine 1",      "Medicine",
                           "Medicine 10000 B", "medicine 2", "Medicine 10000 A"};
    // Builds one medicine per name, in the list order given above, so ties can be checked against
    // it.
    QList<MedicineItem> items;
    for (const QString &name : list)
        items.append(medicine(name));
    // A name that is a prefix sorts before its longer forms. Comparison is by code unit, not by
    // number, so "10000" precedes "2" because '1' is less than '2'.
    QCOMPARE(names(shownStock(items, choices(stock::filterAll, {}, stock::sortAToZ), now())),
             (QStringList{"Medicine", "Medicine 1", "Medicine 10", "Medicine 10000 A", "Medicine 10000 B",
                          "MEDICINE 2", "medicine 2"}));
    // The two spellings of "medicine 2" fold to the same text and keep their list order in both
    // directions.
    QCOMPARE(names(shownStock(items, choices(stock::filterAll, {}, QStringLiteral("Z-A")), now())),
             (QStringList{"MEDICINE 2", "medicine 2", "Medicine 10000 B", "Medicine 10000 A", "Medicine 10",
                          "Medicine 1", "Medicine"}));
}

void TestStockRules::indexKeepsItsOwnTexts()
{
    // The index reads texts it was given without copying them; a caller changing or
    // dropping its own list afterwards must not change what the index finds.
    QList<MedicineItem> list{medicine(QStringLiteral("dolo 650")), medicine(QStringLiteral("Crocin"))};
    // The barcode is set on the second row, so a match on it must return index 1.
    list[1].barcode = QStringLiteral("8901234");
    const StockIndex index(list);
    list[0].medicineName = QStringLiteral("Changed");
    list[1].barcode = QStringLiteral("0000000");
    // Clearing and then squeezing releases the list's storage, so the index must answer without
    // the list it was built from.
    list.clear();
    list.squeeze();
    // shownRows returns positions in the list the index was built from, not copies of the items.
    QCOMPARE(index.shownRows(choices(stock::filterAll, QStringLiteral("8901")), now()), (QList<int>{1}));
    QCOMPARE(index.shownRows(choices(stock::filterAll, QStringLiteral("dolo")), now()), (QList<int>{0}));
    // With no search, A-Z gives Crocin before dolo, which is indices 1 then 0. This also shows
    // that the renaming to "Changed" had no effect on the index.
    QCOMPARE(index.shownRows(choices(stock::filterAll), now()), (QList<int>{1, 0}));
}

void TestStockRules::sorts_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("shown");

    // Fixture: "beta" 5 units at sale price 30; "Alpha" 20 units, no sale price, MRP 30;
    // "alpha" 5 units, sale price 0 and MRP 0; "Gamma" 20 units, sale 12 over MRP 99.
    QTest::newRow("A-Z, ties keep the list order")
        << QStringLiteral("A-Z") << QStringList{"Alpha", "alpha", "beta", "Gamma"};
    QTest::newRow("Z-A, ties keep the list order")
        << QStringLiteral("Z-A") << QStringList{"Gamma", "beta", "Alpha", "alpha"};
    // beta and alpha both have 5 units and tie, so they keep list order; Alpha and Gamma tie at 20
    // the same way.
    QTest::newRow("Qty: Low-High") << QStringLiteral("Qty: Low-High")
                                   << QStringList{"beta", "alpha", "Alpha", "Gamma"};
    QTest::newRow("Qty: High-Low") << QStringLiteral("Qty: High-Low")
                                   << QStringList{"Alpha", "Gamma", "beta", "alpha"};
    // Each price is the sale price when set, otherwise the MRP: alpha 0, Gamma 12 (its sale price,
    // not 99), beta 30, Alpha 30 from its MRP. The 30s tie, so beta stays before Alpha.
    QTest::newRow("Price: Low-High, MRP fallback")
        << QStringLiteral("Price: Low-High") << QStringList{"alpha", "Gamma", "beta", "Alpha"};
    // Descending keeps the same tie order, so beta still comes before Alpha.
    QTest::newRow("Price: High-Low, MRP fallback")
        << QStringLiteral("Price: High-Low") << QStringList{"beta", "Alpha", "Gamma", "alpha"};
}

void TestStockRules::sorts()
{
    QFETCH(QString, order);
    MedicineItem beta = medicine(QStringLiteral("beta"), 5);
    beta.salePrice = 30;
    MedicineItem upperAlpha = medicine(QStringLiteral("Alpha"), 20);
    upperAlpha.mrp = 30;
    MedicineItem lowerAlpha = medicine(QStringLiteral("alpha"), 5);
    lowerAlpha.salePrice = 0;
    lowerAlpha.mrp = 0;
    // Gamma's MRP is far above its sale price, so if the sorter read the MRP it would move to the
    // top of the price order.
    MedicineItem gamma = medicine(QStringLiteral("Gamma"), 20);
    gamma.salePrice = 12;
    gamma.mrp = 99;
    QTEST(
        names(shownStock({beta, upperAlpha, lowerAlpha, gamma}, choices(stock::filterAll, {}, order), now())),
        "shown");
}

void TestStockRules::unknownSortKeepsTheListOrder()
{
    const QList<MedicineItem> list{medicine(QStringLiteral("b")), medicine(QStringLiteral("a"))};
    // An unrecognised sort value must leave the filtered list as given, not fall back to A-Z.
    QCOMPARE(names(shownStock(list, choices(stock::filterAll, {}, QStringLiteral("?")), now())),
             (QStringList{"b", "a"}));
}

void TestStockRules::categoryFilterAndChoices()
{
    MedicineItem tablet = medicine(QStringLiteral("Dolo"));
    tablet.category = QStringLiteral("Tablets");
    MedicineItem syrup = medicine(QStringLiteral("Benadryl"));
    syrup.category = QStringLiteral("Syrups");
    MedicineItem blank = medicine(QStringLiteral("Band-aid"));
    blank.category = QString();
    MedicineItem again = medicine(QStringLiteral("Crocin"));
    again.category = QStringLiteral("Tablets");
    const QList<MedicineItem> list{tablet, syrup, blank, again};

    // The first entry is always the all-categories label. Distinct categories follow in first-seen
    // order, with the repeated Tablets dropped and the blank one skipped.
    QCOMPARE(stock::categoryChoices(list, stock::allCategories),
             (QStringList{"All Categories", "Tablets", "Syrups"}));
    // The category filter combines with the A-Z sort, so Crocin comes ahead of Dolo even though
    // Dolo is first in the list.
    QCOMPARE(names(shownStock(list, choices(stock::filterAll, {}, stock::sortAToZ, "Tablets"), now())),
             (QStringList{"Crocin", "Dolo"}));
    // A category no loaded medicine carries any more still filters, and stays offered.
    QCOMPARE(stock::categoryChoices(list, QStringLiteral("Drops")),
             (QStringList{"All Categories", "Tablets", "Syrups", "Drops"}));
    // An exact category match is needed, so an unused category shows nothing.
    QVERIFY(shownStock(list, choices(stock::filterAll, {}, stock::sortAToZ, "Drops"), now()).isEmpty());
}

void TestStockRules::banner_data()
{
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("low");
    QTest::addColumn<QString>("text");

    // Zero in both counts gives an empty text, which is distinct from any message.
    QTest::newRow("none") << 0 << 0 << QString();
    QTest::newRow("one out") << 1 << 0 << "1 medicine is out of stock. Please check and reorder.";
    QTest::newRow("two out") << 2 << 0 << "2 medicines are out of stock. Please check and reorder.";
    // When both counts are set, the low part drops the "below 10 units" wording and its own noun,
    // and only the first clause uses "medicine" or "medicines".
    QTest::newRow("three out, one low")
        << 3 << 1 << "3 medicines are out of stock, and 1 is low in stock. Please check and reorder.";
    QTest::newRow("one out, two low")
        << 1 << 2 << "1 medicine is out of stock, and 2 are low in stock. Please check and reorder.";
    QTest::newRow("one low") << 0 << 1
                             << "1 medicine is low in stock (below 10 units). Please check and reorder.";
    QTest::newRow("four low") << 0 << 4
                              << "4 medicines are low in stock (below 10 units). Please check and reorder.";
}

void TestStockRules::banner()
{
    QFETCH(int, out);
    QFETCH(int, low);
    // Eleven units is just above the banner's low limit, so this first row never appears in either
    // count and only the rows added below are counted.
    QList<MedicineItem> list{medicine(QStringLiteral("plenty"), 11)};
    for (int i = 0; i < out; ++i)
        list.append(medicine(QStringLiteral("out"), 0));
    for (int i = 0; i < low; ++i)
        list.append(medicine(QStringLiteral("low"), 10, 2));
    const stock::StockCounts counts = stock::stockCounts(list);
    // Checks the counting before the wording, so a failure can be told apart from a text mismatch.
    QCOMPARE(counts, (stock::StockCounts{out, low}));
    QTEST(stock::bannerText(counts), "text");
}

void TestStockRules::bannerButtons_data()
{
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("low");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("viewOut");
    QTest::addColumn<bool>("viewLow");

    // A button appears when its count is positive and its own filter is not already chosen.
    // Choosing some other filter does not hide it.
    QTest::newRow("one out") << 1 << 0 << stock::filterInStock << true << false;
    QTest::newRow("one out, its filter chosen") << 1 << 0 << stock::filterOutOfStock << false << false;
    QTest::newRow("both") << 3 << 1 << stock::filterAll << true << true;
    // Choosing the low filter hides only the low button; the out-of-stock button stays.
    QTest::newRow("both, low filter chosen") << 3 << 1 << stock::filterLowStock << true << false;
    QTest::newRow("low only") << 0 << 2 << stock::filterInStock << false << true;
    QTest::newRow("none") << 0 << 0 << stock::filterAll << false << false;
}

void TestStockRules::bannerButtons()
{
    QFETCH(int, out);
    QFETCH(int, low);
    QFETCH(QString, filter);
    const stock::BannerButtons buttons = stock::bannerButtons({out, low}, filter);
    QTEST(buttons.viewOutOfStock, "viewOut");
    QTEST(buttons.viewLowStock, "viewLow");
}

void TestStockRules::expiryTones_data()
{
    QTest::addColumn<std::optional<QString>>("nearest");
    QTest::addColumn<stock::ExpiryTone>("tone");
    QTest::addColumn<QColor>("color");

    const QColor red = hex("#EF4444");
    const QColor amber = hex("#F59E0B");
    const QColor slate = hex("#1E293B");
    using Tone = stock::ExpiryTone;
    QTest::newRow("yesterday") << std::optional<QString>("2026-03-13") << Tone::Expired << red;
    // A bare date reads as the start of its day, so today's date is already past once the day has
    // begun.
    QTest::newRow("today, the day begun") << std::optional<QString>("2026-03-14") << Tone::Expired << red;
    // A timestamp later today is still in the future, so it is Soon rather than Expired.
    QTest::newRow("later today") << std::optional<QString>("2026-03-14T18:00:00") << Tone::Soon << amber;
    QTest::newRow("30 days and hours")
        << std::optional<QString>("2026-04-13T20:00:00") << Tone::Soon << amber;
    // As the start of that day, this bare date falls short of 31 whole days from now(), so it
    // still reads as Soon.
    QTest::newRow("31 calendar days, bare date")
        << std::optional<QString>("2026-04-14") << Tone::Soon << amber;
    // Exactly 31 whole days away is the first point that reads as Normal.
    QTest::newRow("31 whole days") << std::optional<QString>("2026-04-14T16:00:00") << Tone::Normal << slate;
    // Month and year text is not parsed as a date and so gets no warning tone.
    QTest::newRow("month and year text") << std::optional<QString>("03/2026") << Tone::Normal << slate;
    QTest::newRow("absent") << std::optional<QString>() << Tone::Normal << slate;
    // An empty string and an absent value give the same tone.
    QTest::newRow("empty") << std::optional<QString>("") << Tone::Normal << slate;
}

void TestStockRules::expiryTones()
{
    QFETCH(std::optional<QString>, nearest);
    QFETCH(stock::ExpiryTone, tone);
    // The tone is compared with QCOMPARE rather than QTEST because it was already fetched for the
    // colour lookup on the next line.
    QCOMPARE(stock::expiryTone(nearest, now()), tone);
    QTEST(stock::expiryToneColor(tone), "color");
}

void TestStockRules::expiryTexts_data()
{
    QTest::addColumn<std::optional<QString>>("written");
    QTest::addColumn<QString>("shown");

    QTest::newRow("date") << std::optional<QString>("2026-03-31") << "31-03-2026";
    // A timestamp is shown by its date part alone, in the same day-month-year form as a bare date.
    QTest::newRow("timestamp") << std::optional<QString>("2026-03-31T00:00:00") << "31-03-2026";
    // Text that is not a full date is shown exactly as written.
    QTest::newRow("month and year unchanged") << std::optional<QString>("03/2026") << "03/2026";
    QTest::newRow("absent") << std::optional<QString>() << "\u2014";
}

void TestStockRules::expiryTexts()
{
    QFETCH(std::optional<QString>, written);
    // formatExpiry belongs to the medicine feature, so these rows also pin how that feature's
    // dates appear in the stock table.
    QTEST(formatExpiry(written), "shown");
}

void TestStockRules::rowMarks_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<double>("onHand");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("background");
    // A default QColor is invalid and stands for an absent optional bar in the comparison below.
    QTest::addColumn<QColor>("bar"); // invalid: no bar
    QTest::addColumn<QColor>("dot");
    QTest::addColumn<QColor>("name");

    QColor teal6 = hex("#0F766E");
    // The selected background is teal with its alpha set to 0.06 as a float, so the comparison
    // includes the alpha.
    teal6.setAlphaF(0.06f);
    const QColor none;
    const QColor nearBlack = hex("#0F172A");
    const QColor teal = hex("#0F766E");
    // At its reorder level, an H1 row keeps its schedule background and bar, while the dot takes
    // the low colour and the name turns nearBlack.
    QTest::newRow("H1 at reorder level")
        << "H1" << 10.0 << 0 << false << hex("#FEF2F2") << hex("#EF4444") << hex("#E11D48") << nearBlack;
    QTest::newRow("H1 above reorder level")
        << "H1" << 50.0 << 0 << false << hex("#FEF2F2") << hex("#EF4444") << hex("#EF4444") << hex("#B91C1C");
    // A selected X row gets a different background from an unselected H1 row but keeps the same
    // bar, dot and name colours.
    QTest::newRow("X selected") << "X" << 50.0 << 1 << true << hex("#FEE2E2") << hex("#EF4444")
                                << hex("#EF4444") << hex("#B91C1C");
    QTest::newRow("H") << "H" << 50.0 << 0 << false << hex("#FFFDE7") << hex("#F59E0B") << hex("#F59E0B")
                       << hex("#92400E");
    // Selecting an H row changes only its background; its bar, dot and name stay amber.
    QTest::newRow("H selected") << "H" << 50.0 << 0 << true << hex("#FFFBEB") << hex("#F59E0B")
                                << hex("#F59E0B") << hex("#92400E");
    QTest::newRow("H low") << "H" << 3.0 << 0 << false << hex("#FFFDE7") << hex("#F59E0B") << hex("#E11D48")
                           << nearBlack;
    // Rows of any other schedule alternate by position parity, even or odd, and get no bar until
    // they are selected.
    QTest::newRow("other, even") << "OTC" << 50.0 << 2 << false << hex("#FFFFFF") << none << teal
                                 << nearBlack;
    QTest::newRow("other, odd") << "OTC" << 50.0 << 3 << false << hex("#F8FAFC") << none << teal << nearBlack;
    QTest::newRow("other, selected") << "OTC" << 50.0 << 3 << true << teal6 << teal << teal << teal;
    // Low stock still overrides the dot when the row is selected, while the name keeps the
    // selection teal.
    QTest::newRow("other, selected and low")
        << "OTC" << 0.0 << 3 << true << teal6 << teal << hex("#E11D48") << teal;
    // Row marks match the schedule text with case counted, so lower-case h1 falls through to the
    // plain rows. Badges differ on this.
    QTest::newRow("h1 in lower case is other")
        << "h1" << 50.0 << 1 << false << hex("#F8FAFC") << none << teal << nearBlack;
}

void TestStockRules::rowMarks()
{
    QFETCH(QString, schedule);
    QFETCH(double, onHand);
    QFETCH(int, position);
    QFETCH(bool, selected);
    // bar is fetched for a QCOMPARE against the optional leftBar, since an optional cannot be
    // compared with a column directly by QTEST.
    QFETCH(QColor, bar);
    MedicineItem item = medicine(QStringLiteral("Alprax"), onHand);
    item.drugSchedule = schedule;
    const stock::RowMarks marks = stock::rowMarks(item, position, selected);
    QTEST(marks.background, "background");
    QCOMPARE(marks.leftBar.value_or(QColor()), bar);
    QTEST(marks.dot, "dot");
    QTEST(marks.name, "name");
    // The name is bold exactly when the row is selected, in every case.
    QCOMPARE(marks.boldName, selected);
}

void TestStockRules::scheduleBadges_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("fill");

    QTest::newRow("H1") << "H1" << hex("#EF4444") << hex("#FEF2F2");
    // Badges match the schedule ignoring case, unlike rowMarks.
    QTest::newRow("h1 reads as H1") << "h1" << hex("#EF4444") << hex("#FEF2F2");
    QTest::newRow("H") << "H" << hex("#D97706") << hex("#FEF3C7");
    QTest::newRow("x") << "x" << hex("#9333EA") << hex("#F3E8FF");
    QTest::newRow("OTC") << "OTC" << hex("#059669") << hex("#ECFDF5");
}

void TestStockRules::scheduleBadges()
{
    QFETCH(QString, schedule);
    const stock::BadgeColors colors = stock::scheduleBadgeColors(schedule);
    QTEST(colors.text, "text");
    QTEST(colors.fill, "fill");
}

void TestStockRules::cellTexts()
{
    // The fractional quantity 12.6 lets quantityText's rounding show, giving "13".
    MedicineItem item = medicine(QStringLiteral("Dolo"), 12.6);
    item.activeBatches = 1;
    QCOMPARE(stock::batchesText(item), QStringLiteral("1 Batch"));
    // Only a count of exactly 1 takes the singular, so 0 takes the plural.
    item.activeBatches = 0;
    QCOMPARE(stock::batchesText(item), QStringLiteral("0 Batches"));
    item.activeBatches = 3;
    QCOMPARE(stock::batchesText(item), QStringLiteral("3 Batches"));
    QCOMPARE(stock::quantityText(item), QStringLiteral("13"));
    item.unitsPerPack = 15;
    QCOMPARE(stock::unitText(item), QStringLiteral("15 tabs"));
    QCOMPARE(stock::rackText(item), QStringLiteral("Unassigned"));
    // An empty rack location reads the same as the fixture's default, "Unassigned".
    item.rackLocation = QString();
    QCOMPARE(stock::rackText(item), QStringLiteral("Unassigned"));
    item.rackLocation = QStringLiteral("R1-S2");
    QCOMPARE(stock::rackText(item), QStringLiteral("R1-S2"));
    // The fixture's medicine has no generic name or category, so both cells show a dash instead of
    // a blank.
    QCOMPARE(stock::genericText(item), QStringLiteral("\u2014"));
    QCOMPARE(stock::categoryText(item), QStringLiteral("\u2014"));
    QCOMPARE(stock::stockFilterLabel(stock::filterAll), QStringLiteral("All Stocks"));
}

void TestStockRules::priceCell_data()
{
    QTest::addColumn<std::optional<double>>("lowest");
    QTest::addColumn<std::optional<double>>("highest");
    QTest::addColumn<QString>("text");

    // The lowest and highest MRP are each written with two decimals; when they are equal, one
    // figure is shown instead of a range.
    QTest::newRow("equal") << std::optional<double>(42.5) << std::optional<double>(42.5) << "42.50";
    QTest::newRow("range") << std::optional<double>(40) << std::optional<double>(45.25) << "40.00 - 45.25";
    // A range with either end missing shows a dash, even though the other end is known.
    QTest::newRow("lowest absent") << std::optional<double>() << std::optional<double>(45) << "\u2014";
    QTest::newRow("highest absent") << std::optional<double>(40) << std::optional<double>() << "\u2014";
}

void TestStockRules::priceCell()
{
    QFETCH(std::optional<double>, lowest);
    QFETCH(std::optional<double>, highest);
    MedicineItem item = medicine(QStringLiteral("Dolo"));
    // decimalOf converts the optional double into the decimal type that the MRP fields hold,
    // keeping an absent value absent.
    item.minMrp = test::decimalOf(lowest);
    item.maxMrp = test::decimalOf(highest);
    QTEST(stock::priceText(item), "text");
}

void TestStockRules::longestPriceText_data()
{
    // Each medicine's lowest and highest MRP; the text at least as long as any price.
    using Prices = QList<std::pair<std::optional<double>, std::optional<double>>>;
    QTest::addColumn<Prices>("prices");
    QTest::addColumn<QString>("longest");
    // An item with only one end of its range shows a dash, so nothing is priced and the result
    // falls back to "0.00".
    QTest::newRow("none priced") << Prices{{std::nullopt, 4.0}} << "0.00";
    QTest::newRow("one price") << Prices{{42.5, 42.5}, {9.0, 9.0}} << "42.50";
    // Length is counted in characters, not by value: "123456789.25" has 12 characters and "4.00 -
    // 5.50" has 11.
    QTest::newRow("a large price beats a small range") << Prices{{123456789.25, 123456789.25}, {4.0, 5.5}}
                                                       << "123456789.25";
    // At 9 characters, "123456.75" is shorter than the 11-character range.
    QTest::newRow("a small range beats a price") << Prices{{123456.75, 123456.75}, {4.0, 5.5}} << "4.00 - 5.50";
    QTest::newRow("ranges") << Prices{{10.0, 250.0}, {1200.0, 1300.0}, {99.0, 99.0}} << "1200.00 - 1300.00";
    // The minus sign counts toward the length.
    QTest::newRow("below zero") << Prices{{-12.5, -12.5}} << "-12.50";
}

void TestStockRules::longestPriceText()
{
    using Prices = QList<std::pair<std::optional<double>, std::optional<double>>>;
    QFETCH(Prices, prices);
    QFETCH(QString, longest);
    QList<MedicineItem> medicines;
    for (const auto &[lowest, highest] : prices) {
        MedicineItem item = medicine(QStringLiteral("Dolo"));
        item.minMrp = test::decimalOf(lowest);
        item.maxMrp = test::decimalOf(highest);
        medicines.append(item);
    }
    const QString text = stock::longestPriceText(medicines);
    QCOMPARE(text, longest);
    // Beyond the exact match, every item's own price text must fit within the returned text, with
    // dashes excused.
    for (const MedicineItem &item : medicines)
        QVERIFY(stock::priceText(item).size() <= text.size() || stock::priceText(item) == QStringLiteral("\u2014"));
}

void TestStockRules::expiryMetrics_data()
{
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QList<qint64>>("counts");

    // Counts may arrive as a number, as numeric text, or as a fraction that is cut down (9.8
    // becomes 9), and a missing count reads as 0.
    const QJsonObject metrics{{"expiredCount", 4}, {"expiring30Count", "7"}, {"expiring60Count", 9.8}};
    QTest::newRow("success") << QJsonValue(QJsonObject{{"success", true}, {"metrics", metrics}}) << true
                             << QList<qint64>{4, 7, 9, 0};
    // A successful reply without a metrics object still yields a dashboard, with every count at
    // zero.
    QTest::newRow("no metrics") << QJsonValue(QJsonObject{{"success", true}}) << true
                                << QList<qint64>{0, 0, 0, 0};
    QTest::newRow("metrics not an object")
        << QJsonValue(QJsonObject{{"success", true}, {"metrics", 5}}) << true << QList<qint64>{0, 0, 0, 0};
    QTest::newRow("success false") << QJsonValue(QJsonObject{{"success", false}, {"metrics", metrics}})
                                   << false << QList<qint64>{};
    // success must be the JSON boolean true, so the text "true" is rejected.
    QTest::newRow("success as text") << QJsonValue(QJsonObject{{"success", "true"}}) << false
                                     << QList<qint64>{};
    // A body that is not an object is rejected, even though it is valid JSON.
    QTest::newRow("a list") << QJsonValue(QJsonArray{1}) << false << QList<qint64>{};
}

void TestStockRules::expiryMetrics()
{
    QFETCH(QJsonValue, body);
    QFETCH(bool, kept);
    QFETCH(QList<qint64>, counts);
    const std::optional<QJsonObject> dashboard = successfulExpiryDashboard(body);
    QCOMPARE(dashboard.has_value(), kept);
    if (!dashboard)
        return;
    // A kept dashboard is the whole reply object, unchanged, not just its metrics part.
    QCOMPARE(*dashboard, body.toObject());
    const ExpiryMetrics metrics = ExpiryMetrics::fromDashboard(*dashboard);
    // The four counts are gathered into one list so that a single comparison reports all of them
    // at once.
    QCOMPARE((QList<qint64>{metrics.expired, metrics.expiring30, metrics.expiring60, metrics.expiring90}),
             counts);
}

TESSARO_TEST(TestStockRules)
#include "tst_stock_rules.moc"
