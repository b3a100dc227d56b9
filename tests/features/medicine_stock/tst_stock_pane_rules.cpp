/*
 * Table-driven QTest cases pin down the pure rules behind the medicine stock pane. They cover rack
 * and shelf slot matching against a warehouse layout, which rack chip is shown, how batch rows are
 * coloured and which action they offer, warehouse chips, and reorder level parsing. They also
 * cover the JSON body for a medicine edit, category and schedule choices, and rack create or
 * expand decisions with their prompts and resulting layouts. Each `_data` slot builds rows that
 * the slot of the same name fetches and checks against one `stock::` function. No state is shared
 * between slots.
 */
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include "features/medicine_stock/stock_pane_rules.h"
#include "stock_fixtures.h"
#include "support/exact_figures.h"
#include "support/optional_metatypes.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test::stockfix;

// QTest columns and QFETCH need these types registered with the meta-type system; without the
// declarations the data tables would not compile.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(stock::BatchAction)
Q_DECLARE_METATYPE(stock::RackDecision)

namespace {

// Builds a rack list from name and shelf-count pairs in the order given, so each rack's list index
// is its position in the initializer.
QList<WarehouseRack> racks(std::initializer_list<std::pair<const char *, int>> list)
{
    QList<WarehouseRack> result;
    for (const auto &[name, shelves] : list)
        result.append(WarehouseRack(QString::fromLatin1(name), shelves));
    return result;
}

} // namespace

// Each private slot runs as one test function, and a slot ending in `_data` feeds rows to the slot
// without that suffix.
class TestStockPaneRules : public QObject
{
    Q_OBJECT

private slots:
    void slotMatch_data();
    void slotMatch();
    void noLayoutGivesTheDefaultRacks();
    void shownRack_data();
    void shownRack();
    void batchRow_data();
    void batchRow();
    void warehouseChip_data();
    void warehouseChip();
    void reorderLevel_data();
    void reorderLevel();
    void editBody();
    void editBodyKeepsNameAndSendsDefaults();
    void categoryAndScheduleChoices();
    void rackRequest_data();
    void rackRequest();
    void rackDecisions();
    void racksWithSlotAppliesToFreshRacks();
    void rackQuestions();
    void reorderLine_data();
    void reorderLine();
};

// Rows expect rack -1 when no match is allowed. Matching ignores case and outer blanks and accepts
// a hyphen, but rejects an inner space, a leading zero, a shelf beyond the rack's count (A7 on a
// 4-shelf rack), and empty or absent text.
void TestStockPaneRules::slotMatch_data()
{
    QTest::addColumn<QList<WarehouseRack>>("layout");
    QTest::addColumn<std::optional<QString>>("location");
    QTest::addColumn<int>("rack");
    QTest::addColumn<int>("shelf");

    const QList<WarehouseRack> abc = racks({{"A", 4}, {"B", 4}, {"C", 4}});
    QTest::newRow("a-3") << abc << std::optional<QString>("a-3") << 0 << 3;
    QTest::newRow("blanks") << abc << std::optional<QString>(" A3 ") << 0 << 3;
    QTest::newRow("A3") << abc << std::optional<QString>("A3") << 0 << 3;
    QTest::newRow("B4") << abc << std::optional<QString>("b4") << 1 << 4;
    QTest::newRow("A 3") << abc << std::optional<QString>("A 3") << -1 << 0;
    QTest::newRow("A03") << abc << std::optional<QString>("A03") << -1 << 0;
    QTest::newRow("shelf 7 of 4") << abc << std::optional<QString>("A7") << -1 << 0;
    QTest::newRow("empty") << abc << std::optional<QString>("") << -1 << 0;
    QTest::newRow("absent") << abc << std::optional<QString>() << -1 << 0;
    // With both "A" and "AB" present, "AB1" must resolve to rack AB (index 1), shelf 1, not to
    // rack A with a leftover "B1".
    QTest::newRow("A then AB") << racks({{"A", 4}, {"AB", 2}}) << std::optional<QString>("AB1") << 1 << 1;
}

void TestStockPaneRules::slotMatch()
{
    QFETCH(QList<WarehouseRack>, layout);
    QFETCH(std::optional<QString>, location);
    QFETCH(int, rack);
    QFETCH(int, shelf);
    const std::optional<stock::SlotMatch> match = stock::matchSlot(layout, location);
    // A negative expected rack means no match. With neither a pick nor a match, the shown rack
    // falls back to index 0.
    if (rack < 0) {
        QVERIFY(!match);
        QCOMPARE(stock::shownRackIndex(std::nullopt, int(layout.size()), match), 0);
        return;
    }
    QVERIFY(match);
    QCOMPARE(match->rackIndex, rack);
    QCOMPARE(match->shelf, shelf);
}

// With no stored layout the pane offers three racks A, B and C of four shelves each. A stored
// layout is shown unchanged, and a slot code is the rack name followed directly by the shelf
// number.
void TestStockPaneRules::noLayoutGivesTheDefaultRacks()
{
    const QList<WarehouseRack> shown = stock::paneRacks(std::nullopt);
    QCOMPARE(shown, racks({{"A", 4}, {"B", 4}, {"C", 4}}));
    QCOMPARE(stock::paneRacks(WarehouseLayout(racks({{"R1", 5}}))), racks({{"R1", 5}}));
    QCOMPARE(stock::slotCode("A", 3), QStringLiteral("A3"));
}

// With three racks, a picked chip wins only while it is inside the range: picked 5 falls back to
// the matched rack 1. With nothing picked or matched, the result is 0.
void TestStockPaneRules::shownRack_data()
{
    QTest::addColumn<int>("picked");
    QTest::addColumn<int>("matchedRack");
    QTest::addColumn<int>("shown");

    QTest::newRow("picked chip wins") << 2 << 0 << 2;
    QTest::newRow("picked beyond racks") << 5 << 1 << 1;
    QTest::newRow("follows the match") << -1 << 1 << 1;
    QTest::newRow("nothing") << -1 << -1 << 0;
}

void TestStockPaneRules::shownRack()
{
    QFETCH(int, picked);
    QFETCH(int, matchedRack);
    // A value of -1 in the table stands for "not set" and becomes nullopt here. The shelf of 2 in
    // the match is irrelevant to the chosen rack.
    const std::optional<int> pick = picked < 0 ? std::nullopt : std::optional<int>(picked);
    const std::optional<stock::SlotMatch> match =
        matchedRack < 0 ? std::nullopt : std::optional<stock::SlotMatch>(stock::SlotMatch{matchedRack, 2});
    // The rack count is fixed at 3 for every row, which is what makes pick 5 out of range.
    QTEST(stock::shownRackIndex(pick, 3, match), "shown");
}

// The stock colour switches between 10 and 11 units, and zero stock has a third colour. Expired
// stock gets Delete instead of Return, and zero stock gets no action.
void TestStockPaneRules::batchRow_data()
{
    QTest::addColumn<QJsonObject>("batch");
    QTest::addColumn<QString>("stockText");
    QTest::addColumn<QColor>("stockColor");
    QTest::addColumn<stock::BatchAction>("action");

    QTest::newRow("10 low, Return") << QJsonObject{{"id", 1}, {"availableQty", 10}} << "10"
                                    << QColor("#B91C1C") << stock::BatchAction::Return;
    QTest::newRow("11 green") << QJsonObject{{"id", 1}, {"availableQty", 11}} << "11" << QColor("#047857")
                              << stock::BatchAction::Return;
    QTest::newRow("0 empty, nothing") << QJsonObject{{"id", 1}, {"availableQty", 0}} << "0"
                                      << QColor("#EF4444") << stock::BatchAction::None;
    QTest::newRow("expired with 5: Delete only")
        << QJsonObject{{"id", 1}, {"availableQty", 5}, {"isExpired", true}} << "5" << QColor("#B91C1C")
        << stock::BatchAction::Delete;
    // An action needs an id that is a JSON number holding a whole value. A string "7", 7.5 and
    // 1e300 all give None, while stock text and colour still come from availableQty.
    QTest::newRow("no integer id") << QJsonObject{{"id", "7"}, {"availableQty", 50}} << "50"
                                   << QColor("#047857") << stock::BatchAction::None;
    QTest::newRow("fractional id") << QJsonObject{{"id", 7.5}, {"availableQty", 5}, {"isExpired", true}}
                                   << "5" << QColor("#B91C1C") << stock::BatchAction::None;
    QTest::newRow("id beyond a whole number")
        << QJsonObject{{"id", 1e300}, {"availableQty", 5}, {"isExpired", true}} << "5" << QColor("#B91C1C")
        << stock::BatchAction::None;
    // Stock given as the text "12.6" is read as a number and shown rounded to "13".
    QTest::newRow("text stock") << QJsonObject{{"id", 2}, {"availableQty", "12.6"}} << "13"
                                << QColor("#047857") << stock::BatchAction::Return;
}

void TestStockPaneRules::batchRow()
{
    QFETCH(QJsonObject, batch);
    const stock::BatchRow row = stock::batchRow(batch);
    QTEST(row.stock, "stockText");
    QTEST(row.stockColor, "stockColor");
    QTEST(row.action, "action");
}

// An absent category gives the GENERAL chip, but an empty one is kept as empty and yields just the
// prefix. Names are upper-cased, so "Syrups" becomes WH-SYRUPS.
void TestStockPaneRules::warehouseChip_data()
{
    QTest::addColumn<std::optional<QString>>("category");
    QTest::addColumn<QString>("chip");

    QTest::newRow("none") << std::optional<QString>() << "WH-GENERAL";
    QTest::newRow("empty") << std::optional<QString>("") << "WH-";
    QTest::newRow("syrups") << std::optional<QString>("Syrups") << "WH-SYRUPS";
}

void TestStockPaneRules::warehouseChip()
{
    QFETCH(std::optional<QString>, category);
    QTEST(stock::warehouseChip(category), "chip");
}

// Only whole numbers from 0 to 100000 inclusive are accepted after trimming. 100001, negatives,
// decimals, empty text and values too large for 64 bits all give no level.
void TestStockPaneRules::reorderLevel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("level");

    QTest::newRow("100000") << "100000" << std::optional<qint64>(100000);
    QTest::newRow("0") << "0" << std::optional<qint64>(0);
    QTest::newRow("blanks") << " 7 " << std::optional<qint64>(7);
    QTest::newRow("100001") << "100001" << std::optional<qint64>();
    QTest::newRow("-1") << "-1" << std::optional<qint64>();
    QTest::newRow("12.5") << "12.5" << std::optional<qint64>();
    QTest::newRow("empty") << "" << std::optional<qint64>();
    QTest::newRow("huge") << "99999999999999999999" << std::optional<qint64>();
}

void TestStockPaneRules::reorderLevel()
{
    QFETCH(QString, text);
    QTEST(stock::parseReorderLevel(text), "level");
}

// Every edited text field is trimmed, a field that is blank after trimming is sent as JSON null,
// and all nine fields are present in the body.
void TestStockPaneRules::editBody()
{
    MedicineItem current = medicine(QStringLiteral("Dolo 650"));
    current.genericName = QStringLiteral("Paracetamol");
    current.category = QStringLiteral("Tablets");
    stock::MedicineEditInput input;
    input.name = QStringLiteral("  Dolo 650 mg ");
    input.genericName = QStringLiteral("   ");
    input.companyName = QStringLiteral(" Micro Labs ");
    input.category = QStringLiteral("Tablets");
    input.barcode = QString();
    input.rackLocation = QStringLiteral(" A3 ");
    input.drugSchedule = QStringLiteral("H");
    input.reorderLevel = 25;
    input.hsnCode = QStringLiteral("300450");
    const QJsonObject body = stock::medicineEditBody(current, input);
    QCOMPARE(body.size(), 9);
    QCOMPARE(body.value("medicineName").toString(), QStringLiteral("Dolo 650 mg"));
    QVERIFY(body.value("genericName").isNull());
    QCOMPARE(body.value("companyName").toString(), QStringLiteral("Micro Labs"));
    QCOMPARE(body.value("category").toString(), QStringLiteral("Tablets"));
    QVERIFY(body.value("barcode").isNull());
    QCOMPARE(body.value("rackLocation").toString(), QStringLiteral("A3"));
    QCOMPARE(body.value("drugSchedule").toString(), QStringLiteral("H"));
    QCOMPARE(body.value("reorderLevel").toInt(), 25);
    QCOMPARE(body.value("hsnCode").toString(), QStringLiteral("300450"));

    // The pane then shows exactly what was sent: the emptied generic name is gone.
    const MedicineItem shown = stock::withEditApplied(current, body);
    QCOMPARE(shown.medicineName, QStringLiteral("Dolo 650 mg"));
    QVERIFY(!shown.genericName);
    QVERIFY(!shown.barcode);
    QCOMPARE(shown.companyName, std::optional<QString>("Micro Labs"));
    QCOMPARE(shown.rackLocation, std::optional<QString>("A3"));
    QCOMPARE(shown.reorderLevel, 25);
    QCOMPARE(shown.drugSchedule, QStringLiteral("H"));
}

// A blank name keeps the current medicine name, and a blank HSN code is replaced by the default
// code. An empty category and an unset rack location are sent as null.
void TestStockPaneRules::editBodyKeepsNameAndSendsDefaults()
{
    const MedicineItem current = medicine(QStringLiteral("Azee 500"));
    stock::MedicineEditInput input;
    input.name = QStringLiteral("  ");
    input.drugSchedule = QStringLiteral("OTC");
    input.hsnCode = QStringLiteral(" ");
    input.category = QString();
    const QJsonObject body = stock::medicineEditBody(current, input);
    QCOMPARE(body.value("medicineName").toString(), QStringLiteral("Azee 500"));
    QCOMPARE(body.value("hsnCode").toString(), QStringLiteral("300490"));
    QVERIFY(body.value("category").isNull());
    QVERIFY(body.value("rackLocation").isNull());
}

// With no known categories there are seven built-in choices. A stored category not in the list is
// appended, while an empty stored one adds nothing.
void TestStockPaneRules::categoryAndScheduleChoices()
{
    QCOMPARE(stock::editCategoryChoices({}, std::nullopt).size(), 7);
    QCOMPARE(stock::editCategoryChoices({"Tablets", "Syrups"}, QStringLiteral("Gels")),
             (QStringList{"Tablets", "Syrups", "Gels"}));
    QCOMPARE(stock::editCategoryChoices({"Tablets"}, QStringLiteral("")), QStringList{"Tablets"});

    // There are always four schedule choices. The third one, for H1, carries the label checked
    // here, whatever schedule is stored.
    QCOMPARE(stock::scheduleChoices("H1").size(), 4);
    QCOMPARE(stock::scheduleChoices("H1").at(2).second, QStringLiteral("Schedule H1 (Controlled)"));
    // A stored schedule outside the four stays offered as itself.
    const auto odd = stock::scheduleChoices("G");
    QCOMPARE(odd.size(), 5);
    QCOMPARE(odd.last(), (std::pair<QString, QString>{"G", "G"}));
}

// A location is a rack name of letters followed by digits, optionally joined by a hyphen and
// trimmed, with a shelf from 1 to 200. The rack keeps its typed case ("a3" gives rack "a"). Forms
// like "Shelf 3", "3A", "A3B", shelf 0 or a shelf above 200 give no request.
void TestStockPaneRules::rackRequest_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("rack");
    QTest::addColumn<int>("shelf");

    QTest::newRow("a3") << "a3"
                        << "a" << 3;
    QTest::newRow("A-12") << "A-12"
                          << "A" << 12;
    QTest::newRow("D1") << " D1 "
                        << "D" << 1;
    QTest::newRow("bound") << "A200"
                           << "A" << 200;
    QTest::newRow("Shelf 3") << "Shelf 3"
                             << "" << 0;
    QTest::newRow("3A") << "3A"
                        << "" << 0;
    QTest::newRow("A3B") << "A3B"
                         << "" << 0;
    QTest::newRow("A0") << "A0"
                        << "" << 0;
    QTest::newRow("A250 beyond the bound") << "A250"
                                           << "" << 0;
    QTest::newRow("A99999") << "A99999"
                            << "" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
}

void TestStockPaneRules::rackRequest()
{
    QFETCH(QString, location);
    QFETCH(QString, rack);
    QFETCH(int, shelf);
    const std::optional<stock::RackRequest> request = stock::rackRequest(location);
    // An empty expected rack marks rows where no request may be produced.
    if (rack.isEmpty()) {
        QVERIFY(!request);
        return;
    }
    QVERIFY(request);
    QCOMPARE(request->rack, rack);
    QCOMPARE(request->shelf, shelf);
}

// Rack names compare without case. A shelf within the rack's count needs nothing, a larger shelf
// asks to expand, and an unknown rack asks to create.
void TestStockPaneRules::rackDecisions()
{
    const QList<WarehouseRack> layout = racks({{"A", 4}, {"B", 4}, {"C", 4}});
    QCOMPARE(stock::rackDecision(layout, {"a", 3}), stock::RackDecision::None);
    QCOMPARE(stock::rackDecision(layout, {"A", 4}), stock::RackDecision::None);
    QCOMPARE(stock::rackDecision(layout, {"A", 12}), stock::RackDecision::Expand);
    QCOMPARE(stock::rackDecision(layout, {"D", 1}), stock::RackDecision::Create);
}

// racksWithSlot works on the freshest layout and returns nullopt when it would change nothing. It
// never lowers a shelf count, and it keeps racks it did not touch.
void TestStockPaneRules::racksWithSlotAppliesToFreshRacks()
{
    // Created at the end, with the name as typed.
    QCOMPARE(stock::racksWithSlot(racks({{"A", 4}}), {"d", 2}), racks({{"A", 4}, {"d", 2}}));
    // Expanded in its place, under its stored name.
    QCOMPARE(stock::racksWithSlot(racks({{"a", 4}, {"B", 1}}), {"A", 12}), racks({{"a", 12}, {"B", 1}}));
    // Another terminal added the rack meanwhile: it is not added twice, nothing to send.
    QVERIFY(!stock::racksWithSlot(racks({{"A", 4}, {"D", 3}}), {"D", 1}));
    // ... or expanded it further: never lowered.
    QVERIFY(!stock::racksWithSlot(racks({{"A", 20}}), {"A", 12}));
    // Another terminal added a rack E: it survives the creation of D.
    QCOMPARE(stock::racksWithSlot(racks({{"A", 4}, {"E", 2}}), {"D", 1}),
             racks({{"A", 4}, {"E", 2}, {"D", 1}}));
}

// The prompts quote the rack name and give shelf counts as plain numbers. The expand prompt states
// both the current count and the target count.
void TestStockPaneRules::rackQuestions()
{
    QCOMPARE(
        stock::createRackQuestion({"D", 1}),
        QStringLiteral("Rack \"D\" does not exist in settings. Would you like to automatically create Rack "
                       "\"D\" with 1 shelves?"));
    QCOMPARE(stock::expandRackQuestion(WarehouseRack("A", 4), 12),
             QStringLiteral(
                 "Rack \"A\" currently only has 4 shelves. Would you like to expand it to 12 shelves to "
                 "support this location?"));
    // A rack name is the user's text, place markers and all.
    QVERIFY(stock::createRackQuestion({"R%1", 3}).startsWith(QStringLiteral("Rack \"R%1\" does not exist")));
    // A name containing "%1" must appear literally in both prompts, so the text must not treat
    // rack names as format placeholders.
    QVERIFY(stock::expandRackQuestion(WarehouseRack("R%1", 4), 12)
                .startsWith(QStringLiteral("Rack \"R%1\" currently only has 4 shelves.")));
}

// GST is shown as a whole number, rounded to nearest (5.4 gives "5"), and missing GST is shown as
// "0". Units per pack become the tabs-per-strip text.
void TestStockPaneRules::reorderLine_data()
{
    QTest::addColumn<std::optional<double>>("gst");
    QTest::addColumn<qint64>("perPack");
    QTest::addColumn<QString>("gstText");
    QTest::addColumn<QString>("tabs");

    QTest::newRow("12.0 and 15") << std::optional<double>(12.0) << qint64(15) << "12"
                                 << "15";
    QTest::newRow("no GST") << std::optional<double>() << qint64(10) << "0"
                            << "10";
    QTest::newRow("5.4 rounds") << std::optional<double>(5.4) << qint64(10) << "5"
                                << "10";
}

void TestStockPaneRules::reorderLine()
{
    QFETCH(std::optional<double>, gst);
    QFETCH(qint64, perPack);
    MedicineItem item = medicine(QStringLiteral("Azee 500"));
    item.gstPercent = test::decimalOf(gst);
    item.unitsPerPack = perPack;
    item.genericName = QStringLiteral("Azithromycin");
    item.rackLocation = QStringLiteral("B2");
    item.drugSchedule = QStringLiteral("H1");
    // The reorder line copies identifying fields such as name, generic name, rack and schedule.
    // Purchase-specific fields such as batch, quantity, MRP and HSN are left empty for the user to
    // fill in.
    const PurchaseLine line = stock::reorderLine(item);
    QCOMPARE(line.medicineName, QStringLiteral("Azee 500"));
    QCOMPARE(line.genericName, QStringLiteral("Azithromycin"));
    QCOMPARE(line.companyName, QString());
    QCOMPARE(line.rackLocation, QStringLiteral("B2"));
    QCOMPARE(line.drugSchedule, QStringLiteral("H1"));
    QTEST(line.gstPercent, "gstText");
    QTEST(line.tabsPerStrip, "tabs");
    QVERIFY(line.batchNumber.isEmpty());
    QVERIFY(line.quantity.isEmpty());
    QVERIFY(line.mrp.isEmpty());
    QVERIFY(line.hsnCode.isEmpty());
    QCOMPARE(stock::reorderNotice(item),
             QStringLiteral(
                 "Purchase Entry initiated for \"Azee 500\". Please enter quantity, batch, and prices."));
}

TESSARO_TEST(TestStockPaneRules)
#include "tst_stock_pane_rules.moc"
