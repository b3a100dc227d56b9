/*
 * Tests how MedicineItem is read from a server JSON reply with fromApi and from a cache row with
 * fromDb, how it is written with toDbMap into the medicines_cache table and read back unchanged,
 * and how its derived values behave: cacheKey, tabletPrice, isLowStock, isExpired and copyWith.
 * Most slots are table driven. Each row gives the input JSON or row, a field name and the expected
 * value. The field helper pulls that member out as a QVariant, and sameValue compares it, so one
 * slot covers many members. fullItem supplies a record with every member set, which is the
 * baseline for the row tests and the round trips.
 */
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QTest>

#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "features/medicine/medicine_item.h"
#include "features/medicine/medicine_local_repository.h"
#include "support/async.h"
#include "support/exact_figures.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// QJsonDocument::object() gives an empty object when the text is not valid JSON or its top level
// is not an object, so a malformed row reads as {}.
QJsonObject parseItem(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// One field of the record by its name, none as an invalid QVariant, for table tests.
QVariant field(const MedicineItem &item, const QString &name)
{
    // An empty optional becomes an invalid QVariant, so "none" stays distinct from 0 or empty
    // text; fromValue keeps ExactAmount as its own metatype, which sameValue then recognises.
    const auto opt = [](const auto &value) { return value ? QVariant::fromValue(*value) : QVariant(); };
    if (name == "id")
        return item.id;
    if (name == "batchId")
        return opt(item.batchId);
    if (name == "tenantId")
        return item.tenantId;
    if (name == "medicineName")
        return item.medicineName;
    if (name == "genericName")
        return opt(item.genericName);
    // stockQty is not optional but is still wrapped with fromValue so it reaches sameValue as an
    // ExactAmount rather than a plain number.
    if (name == "stockQty")
        return QVariant::fromValue(item.stockQty);
    if (name == "availableQty")
        return opt(item.availableQty);
    if (name == "gstPercent")
        return opt(item.gstPercent);
    if (name == "mrp")
        return opt(item.mrp);
    if (name == "unitsPerPack")
        return item.unitsPerPack;
    if (name == "reorderLevel")
        return item.reorderLevel;
    if (name == "expiryDate")
        return opt(item.expiryDate);
    if (name == "nearestExpiry")
        return opt(item.nearestExpiry);
    if (name == "lastSaleDate")
        return opt(item.lastSaleDate);
    if (name == "lastPurchaseDate")
        return opt(item.lastPurchaseDate);
    if (name == "drugSchedule")
        return item.drugSchedule;
    if (name == "status")
        return item.status;
    if (name == "hsnCode")
        return item.hsnCode;
    // A misspelled field name in a data table aborts the run instead of yielding an invalid
    // QVariant, which would silently pass every row expecting none.
    qFatal("unknown field %s", qPrintable(name));
}

// Equal values of the same kind compare equal whether they were read as int or double;
// an exact figure equals the number written as the same decimal.
bool sameValue(const QVariant &actual, const QVariant &expected)
{
    // Both invalid means both are none and they match; exactly one invalid is a mismatch.
    if (!actual.isValid() || !expected.isValid())
        return actual.isValid() == expected.isValid();
    // An exact figure only matches a numeric expectation, converted through fromNumber; for
    // example stock read from the text "12.5" matches QVariant(12.5), but an expected string never
    // matches a figure.
    if (actual.metaType() == QMetaType::fromType<ExactAmount>())
        return expected.typeId() != QMetaType::QString
               && actual.value<ExactAmount>() == ExactAmount::fromNumber(expected.toDouble());
    // Text must come back as text: the expected "202601311830" fails if the member were read as a
    // number.
    if (expected.typeId() == QMetaType::QString)
        return actual.typeId() == QMetaType::QString && actual.toString() == expected.toString();
    // Remaining cases compare as doubles, so an int 12 matches a qint64 12; a string actual is
    // refused so "10" cannot pass for the number 10.
    return actual.typeId() != QMetaType::QString && actual.toDouble() == expected.toDouble();
}

// Every value differs from the defaults fromApi fills in (status INACTIVE, schedule H1, pack 15,
// reorder 40, its own HSN code), so a round trip that dropped a column and fell back to a default
// would be caught.
MedicineItem fullItem()
{
    MedicineItem item;
    item.id = 12;
    item.batchId = 345;
    item.tenantId = 7;
    item.medicineName = "Dolo 650";
    item.stockQty = exact("120.5");
    item.genericName = "Paracetamol";
    item.companyName = "Micro Labs";
    item.category = "Tablet";
    item.barcode = "8901234567890";
    item.batchNumber = "B2407";
    item.gstPercent = 12;
    item.rackLocation = "R1-S2";
    item.expiryDate = "2027-05-31";
    item.mrp = exact("30.5");
    item.purchasePrice = exact("18.25");
    item.salePrice = 28;
    item.availableQty = 110;
    item.unitsPerPack = 15;
    item.drugSchedule = "H1";
    item.activeBatches = 3;
    item.nearestExpiry = "2026-11-30";
    item.minMrp = 29;
    item.maxMrp = 31;
    item.minPurchasePrice = 17;
    item.maxPurchasePrice = 19;
    item.minSalePrice = 27;
    item.maxSalePrice = exact("29.75");
    item.status = "INACTIVE";
    item.reorderLevel = 40;
    item.lastPurchaseDate = "2026-01-02";
    item.lastSaleDate = "2026-02-03";
    item.hsnCode = "300450";
    return item;
}

} // namespace

// Each slot ending in _data fills the rows that the slot of the same name reads with QFETCH, one
// run per row.
class TestMedicineItem : public QObject
{
    Q_OBJECT

private slots:
    void fromApiFillsDefaults();
    void fromApiReadsLeniently_data();
    void fromApiReadsLeniently();
    void fromApiRefusesMistypedText_data();
    void fromApiRefusesMistypedText();
    void fromDbReadsStoredRows_data();
    void fromDbReadsStoredRows();
    void fromDbRefusesRowsWithoutName_data();
    void fromDbRefusesRowsWithoutName();
    void roundTripsThroughTheCacheTable_data();
    void roundTripsThroughTheCacheTable();
    void datesReadBackAsTheCacheWroteThem_data();
    void datesReadBackAsTheCacheWroteThem();
    void cacheKeyNamesTenantMedicineAndBatch_data();
    void cacheKeyNamesTenantMedicineAndBatch();
    void tabletPrice_data();
    void tabletPrice();
    void isLowStock_data();
    void isLowStock();
    void isExpired_data();
    void isExpired();
    void copyWithNeverClearsAField();
};

// Only id, name and available_qty are sent, and as text or a number; tenant comes from the
// argument 4, stock falls back to the available 35, and the rest take their defaults.
void TestMedicineItem::fromApiFillsDefaults()
{
    const MedicineItem item =
        MedicineItem::fromApi(parseItem(R"({"id":"7","medicineName":"Crocin","available_qty":"35"})"), 4);
    QCOMPARE(item.id, 7);
    QCOMPARE(item.medicineName, "Crocin");
    QCOMPARE(item.stockQty, ExactAmount(35));
    QCOMPARE(item.availableQty, std::optional<ExactAmount>(35));
    QCOMPARE(item.tenantId, 4);
    QCOMPARE(item.unitsPerPack, 10);
    QCOMPARE(item.drugSchedule, "OTC");
    QCOMPARE(item.status, "ACTIVE");
    QCOMPARE(item.reorderLevel, 10);
    QCOMPARE(item.hsnCode, "300490");
    QCOMPARE(item.activeBatches, 0);
    // Absent optional members stay unset rather than receiving a default value.
    QVERIFY(!item.batchId && !item.genericName && !item.mrp && !item.expiryDate);
}

// An invalid expected QVariant means the member must be none; the field column uses the names the
// field helper knows.
void TestMedicineItem::fromApiReadsLeniently_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // Cut to 7, a fraction would name another medicine.
    QTest::newRow("fractional id number is no id") << QByteArray(R"({"id":7.9})") << "id" << QVariant(0);
    // Digits no double holds exactly give 0 rather than a neighbouring id.
    QTest::newRow("id text past 2^53 is no id")
        << QByteArray(R"({"id":"9007199254740993"})") << "id" << QVariant(0);
    QTest::newRow("fractional id text is no id") << QByteArray(R"({"id":"7.9"})") << "id" << QVariant(0);
    QTest::newRow("batch id as text") << QByteArray(R"({"batchId":"12"})") << "batchId" << QVariant(12);
    // Unreadable text leaves an optional member none but a required quantity at 0, as the next row
    // shows.
    QTest::newRow("unreadable mrp is none") << QByteArray(R"({"mrp":"abc"})") << "mrp" << QVariant();
    QTest::newRow("unreadable stock is 0")
        << QByteArray(R"({"stockQty":"abc"})") << "stockQty" << QVariant(0);
    QTest::newRow("gst as text") << QByteArray(R"({"gst_percent":"12.5"})") << "gstPercent" << QVariant(12.5);
    // A null camelCase value counts as absent, so the snake_case key is read.
    QTest::newRow("null camelCase gives way to snake_case")
        << QByteArray(R"({"unitsPerPack":null,"units_per_pack":15})") << "unitsPerPack" << QVariant(15);
    // A present but unreadable camelCase value still blocks its snake_case twin: the result is the
    // default 10, not 15.
    QTest::newRow("unreadable camelCase keeps its twin out")
        << QByteArray(R"({"unitsPerPack":"ten","units_per_pack":15})") << "unitsPerPack" << QVariant(10);
    // When both spellings are readable, the camelCase one is used.
    QTest::newRow("camelCase text wins")
        << QByteArray(R"({"genericName":"A","generic_name":"B"})") << "genericName" << QVariant("A");
    // tenantId behaves unlike unitsPerPack above: an unreadable camelCase value does give way to
    // tenant_id.
    QTest::newRow("unreadable tenantId falls to tenant_id")
        << QByteArray(R"({"tenantId":"x","tenant_id":4})") << "tenantId" << QVariant(4);
    // With neither key present, the tenant is the 9 passed to fromApi by the slot below.
    QTest::newRow("no tenant takes the fallback") << QByteArray(R"({})") << "tenantId" << QVariant(9);
    // A null stock_qty lets the available quantity of 5 stand in as the stock.
    QTest::newRow("stock falls back to the available quantity")
        << QByteArray(R"({"stock_qty":null,"availableQty":5})") << "stockQty" << QVariant(5);
    // Only the date part is kept, with no conversion to local time, so the late-evening UTC time
    // still reads as 2026-01-31.
    QTest::newRow("date-time expiry is cut to the date")
        << QByteArray(R"({"expiryDate":"2026-01-31T18:30:00.000Z"})") << "expiryDate"
        << QVariant("2026-01-31");
    // A numeric expiry is kept as its full digit text, not cut like a date-time string.
    QTest::newRow("numeric expiry keeps all its digits")
        << QByteArray(R"({"expiryDate":202601311830})") << "expiryDate" << QVariant("202601311830");
    // Text too short to be a date is kept unchanged.
    QTest::newRow("short date text stays")
        << QByteArray(R"({"nearest_expiry":"2026-1"})") << "nearestExpiry" << QVariant("2026-1");
    // Null names give empty text rather than the TypeError a mistyped name raises.
    QTest::newRow("no names give the empty name")
        << QByteArray(R"({"medicineName":null,"medicine_name":null})") << "medicineName" << QVariant("");
    QTest::newRow("schedule from snake_case")
        << QByteArray(R"({"drug_schedule":"H"})") << "drugSchedule" << QVariant("H");
}

void TestMedicineItem::fromApiReadsLeniently()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    // Every row uses 9 as the tenant fallback; the failure message prints the member's value or
    // "none".
    const QVariant actual = ::field(MedicineItem::fromApi(parseItem(json), 9), field);
    QVERIFY2(
        sameValue(actual, expected),
        qPrintable(QStringLiteral("%1 is %2").arg(field, actual.isValid() ? actual.toString() : "none")));
}

// Text members given a JSON number, bool, list or object throw TypeError, while numeric members
// were read leniently above.
void TestMedicineItem::fromApiRefusesMistypedText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("number as name") << QByteArray(R"({"medicineName":5})");
    // The snake_case spelling is checked as well as camelCase.
    QTest::newRow("bool as generic name") << QByteArray(R"({"generic_name":true})");
    QTest::newRow("list as category") << QByteArray(R"({"category":[]})");
    QTest::newRow("object as HSN code") << QByteArray(R"({"hsnCode":{}})");
    QTest::newRow("number as status") << QByteArray(R"({"status":1})");
}

void TestMedicineItem::fromApiRefusesMistypedText()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(TypeError, MedicineItem::fromApi(parseItem(json), 1));
}

// Each row overwrites one column of an otherwise full cache row and checks the member read from
// it.
void TestMedicineItem::fromDbReadsStoredRows_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // An invalid QVariant is written into the row as a NULL column value.
    const QVariant null;
    // NULL text and count columns take the same defaults fromApi fills in.
    QTest::newRow("NULL schedule") << "drug_schedule" << null << "drugSchedule" << QVariant("OTC");
    QTest::newRow("NULL status") << "status" << null << "status" << QVariant("ACTIVE");
    QTest::newRow("NULL HSN code") << "hsn_code" << null << "hsnCode" << QVariant("300490");
    QTest::newRow("NULL pack size") << "units_per_pack" << null << "unitsPerPack" << QVariant(10);
    QTest::newRow("NULL reorder level") << "reorder_level" << null << "reorderLevel" << QVariant(10);
    QTest::newRow("stock as text") << "stock_qty" << QVariant("12.5") << "stockQty" << QVariant(12.5);
    QTest::newRow("stock does not fall back") << "stock_qty" << null << "stockQty" << QVariant(0);
    // expiry_date is returned exactly as stored, while last_sale_date in the next row is cut to
    // its date part.
    QTest::newRow("expiry kept as stored") << "expiry_date" << QVariant("2026-01-31T18:30:00.000Z")
                                           << "expiryDate" << QVariant("2026-01-31T18:30:00.000Z");
    QTest::newRow("sale date is cut") << "last_sale_date" << QVariant("2026-01-31T18:30:00.000Z")
                                      << "lastSaleDate" << QVariant("2026-01-31");
    // fromDb has no tenant fallback argument, so a NULL tenant reads as 0.
    QTest::newRow("no tenant is 0") << "tenant_id" << null << "tenantId" << QVariant(0);
}

void TestMedicineItem::fromDbReadsStoredRows()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    // Starting from fullItem's map keeps every other column valid, so only the overwritten column
    // is under test.
    QVariantMap row = fullItem().toDbMap();
    row.insert(column, stored);
    row.insert("available_qty", QVariant(QMetaType::fromType<double>()));
    const QVariant actual = ::field(MedicineItem::fromDb(row), field);
    QVERIFY2(
        sameValue(actual, expected),
        qPrintable(QStringLiteral("%1 is %2").arg(field, actual.isValid() ? actual.toString() : "none")));
}

void TestMedicineItem::fromDbRefusesRowsWithoutName_data()
{
    QTest::addColumn<QVariant>("name");
    // A typed NULL string and a number are both refused as the name.
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("a number") << QVariant(5);
}

void TestMedicineItem::fromDbRefusesRowsWithoutName()
{
    QFETCH(QVariant, name);
    QVariantMap row = fullItem().toDbMap();
    row.insert("medicine_name", name);
    QVERIFY_THROWS_EXCEPTION(TypeError, MedicineItem::fromDb(row));
    // A row lacking the column altogether is refused in the same way.
    row.remove("medicine_name");
    QVERIFY_THROWS_EXCEPTION(TypeError, MedicineItem::fromDb(row));
}

// Covers a full record, a record with only id, tenant and name set, and members set to null and to
// empty text.
void TestMedicineItem::roundTripsThroughTheCacheTable_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("every field") << "full";
    QTest::newRow("only what is required") << "bare";
    QTest::newRow("empty texts stay texts") << "empty";
}

void TestMedicineItem::roundTripsThroughTheCacheTable()
{
    QFETCH(QString, shape);
    // The full shape replaces these with fullItem's own id 12 and tenant 7.
    MedicineItem item;
    item.id = 3;
    item.tenantId = 2;
    if (shape == "full") {
        item = fullItem();
    } else if (shape == "empty") {
        // A null QString and an empty QString are both set values, and both must come back set
        // rather than none.
        item.genericName = QString();
        item.barcode = QString("");
    } else {
        item.medicineName = "Bare";
    }
    const QVariantMap map = item.toDbMap();
    // toDbMap writes exactly 34 entries, and each name listed in dbColumns is among them.
    QCOMPARE(map.size(), 34);
    QCOMPARE(QStringList(map.keys()).size(), MedicineItem::dbColumns().size());
    for (const QString &column : MedicineItem::dbColumns())
        QVERIFY2(map.contains(column), qPrintable(column));
    // The stored cache_key must agree with cacheKey() computed on the item.
    QCOMPARE(map.value("cache_key").toString(), item.cacheKey());
    // updated_at is UTC ISO text with milliseconds, such as one ending in ".000Z", and must parse
    // back with ISODateWithMs.
    const QString updatedAt = map.value("updated_at").toString();
    QVERIFY2(updatedAt.endsWith('Z') && updatedAt.contains('.'), qPrintable(updatedAt));
    QVERIFY(QDateTime::fromString(updatedAt, Qt::ISODateWithMs).isValid());

    TestEnvironment env;
    // The row goes through the real medicines_cache table, so column types and NULL handling of
    // the database take part in the round trip.
    await(env.db().run([map](QSqlDatabase &db) { sql::insert(db, "medicines_cache", map, true); }));
    const sql::Rows rows = await(
        env.db().run([](QSqlDatabase &db) { return sql::select(db, "SELECT * FROM medicines_cache"); }));
    // Exactly one row must exist, and reading it back must give a record equal to the one written.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(MedicineItem::fromDb(rows.first()), item);
    // The search reads only the columns an item needs, by position.
    QCOMPARE(await(env.container().read(medicineLocalRepositoryProvider).queryCached("", item.tenantId)),
             QList<MedicineItem>{item});
}

void TestMedicineItem::datesReadBackAsTheCacheWroteThem_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // A numeric date is stored as its digit text.
    QTest::newRow("numeric sale date")
        << QByteArray(R"({"lastSaleDate":1735689600000})") << "lastSaleDate" << QVariant("1735689600000");
    // The fraction digits of a numeric date are kept.
    QTest::newRow("fractional purchase date") << QByteArray(R"({"lastPurchaseDate":1735689600000.5})")
                                              << "lastPurchaseDate" << QVariant("1735689600000.5");
    // A list or object date is kept as its compact JSON text.
    QTest::newRow("list as sale date") << QByteArray(R"({"last_sale_date":[2026,1,31,"x"]})")
                                       << "lastSaleDate" << QVariant(R"([2026,1,31,"x"])");
    QTest::newRow("map as purchase date") << QByteArray(R"({"lastPurchaseDate":{"d":"2026-01-31"}})")
                                          << "lastPurchaseDate" << QVariant(R"({"d":"2026-01-31"})");
    QTest::newRow("date-time sale date") << QByteArray(R"({"lastSaleDate":"2026-01-31T18:30:00.000Z"})")
                                         << "lastSaleDate" << QVariant("2026-01-31");
    // The cache cannot tell this text from a number it stored: kept whole too.
    QTest::newRow("digits as text stay whole")
        << QByteArray(R"({"lastSaleDate":"1735689600000"})") << "lastSaleDate" << QVariant("1735689600000");
}

// What a reply gave is what the offline search shows later: the row read back from the
// real cache table equals the row written.
void TestMedicineItem::datesReadBackAsTheCacheWroteThem()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    QJsonObject reply = parseItem(json);
    // id and a name are added because fromDb refuses a row without a name, so the cache read below
    // would throw.
    reply.insert("id", 12);
    reply.insert("medicineName", "Dolo 650");
    const MedicineItem item = MedicineItem::fromApi(reply, 7);
    // The value is checked on the parsed item first, so a failure shows whether parsing or caching
    // changed it.
    QVERIFY(sameValue(::field(item, field), expected));

    TestEnvironment env;
    const QVariantMap map = item.toDbMap();
    await(env.db().run([map](QSqlDatabase &db) { sql::insert(db, "medicines_cache", map, true); }));
    const sql::Rows rows = await(
        env.db().run([](QSqlDatabase &db) { return sql::select(db, "SELECT * FROM medicines_cache"); }));
    QCOMPARE(rows.size(), 1);
    const MedicineItem cached = MedicineItem::fromDb(rows.first());
    const QVariant actual = ::field(cached, field);
    QVERIFY2(sameValue(actual, expected), qPrintable(actual.toString()));
    // The whole cached record must equal the parsed one, not only the date under test.
    QCOMPARE(cached, item);
}

// The key joins tenant, medicine id and batch with underscores; the batch id is used before the
// batch number and "default" when both are missing, e.g. tenant 7, id 12, batch 345 gives
// "7_12_345".
void TestMedicineItem::cacheKeyNamesTenantMedicineAndBatch_data()
{
    QTest::addColumn<qint64>("tenantId");
    QTest::addColumn<QVariant>("batchId");
    QTest::addColumn<QVariant>("batchNumber");
    QTest::addColumn<QString>("key");
    QTest::newRow("batch id") << qint64(7) << QVariant(345) << QVariant("B2407") << "7_12_345";
    QTest::newRow("batch number") << qint64(7) << QVariant() << QVariant("B2407") << "7_12_B2407";
    QTest::newRow("neither") << qint64(7) << QVariant() << QVariant() << "7_12_default";
    QTest::newRow("another tenant") << qint64(8) << QVariant(345) << QVariant() << "8_12_345";
}

void TestMedicineItem::cacheKeyNamesTenantMedicineAndBatch()
{
    QFETCH(qint64, tenantId);
    QFETCH(QVariant, batchId);
    QFETCH(QVariant, batchNumber);
    QFETCH(QString, key);
    MedicineItem item;
    item.id = 12;
    item.tenantId = tenantId;
    // An invalid QVariant leaves the optional member unset.
    if (batchId.isValid())
        item.batchId = batchId.toLongLong();
    if (batchNumber.isValid())
        item.batchNumber = batchNumber.toString();
    QCOMPARE(item.cacheKey(), key);
}

// Prices are given as JSON number text, and the expected price is an exact figure.
void TestMedicineItem::tabletPrice_data()
{
    QTest::addColumn<QVariant>("salePrice");
    QTest::addColumn<QVariant>("mrp");
    QTest::addColumn<qint64>("unitsPerPack");
    QTest::addColumn<ExactAmount>("price");
    // A zero sale price falls back to the MRP: 25 over a pack of 10 is 2.5.
    QTest::newRow("MRP when the sale price is 0")
        << QVariant("0") << QVariant("25") << qint64(10) << exact("2.5");
    // A positive sale price is used over the MRP: 20 over 4 is 5.
    QTest::newRow("sale price over the pack") << QVariant("20") << QVariant("25") << qint64(4) << exact("5");
    // A pack size of 0 or below counts as 1, so the whole price is the tablet price.
    QTest::newRow("pack of 0 counts as 1") << QVariant("30") << QVariant() << qint64(0) << exact("30");
    QTest::newRow("negative pack counts as 1") << QVariant("30") << QVariant() << qint64(-5) << exact("30");
    // With no sale price and no MRP the tablet price is 0.
    QTest::newRow("no price") << QVariant() << QVariant() << qint64(10) << exact("0");
    // Negative sale price and MRP give 0 rather than a negative tablet price.
    QTest::newRow("negative prices") << QVariant("-3") << QVariant("-1") << qint64(10) << exact("0");
    // 10 over 3 stays the exact fraction ten thirds, with no rounding to paise.
    QTest::newRow("not rounded") << QVariant("10") << QVariant() << qint64(3) << ExactAmount::fraction(10, 3);
    // A price no double holds, over a pack of 15: the exact quotient, which 15 tablets
    // bring back to the strip's price to the paisa and beyond.
    QTest::newRow("972.83 over 15") << QVariant("972.83") << QVariant() << qint64(15)
                                    << ExactAmount::fraction(97283, 1500);
    // A large MRP stays exact: 99999999.99 over 7 is 9999999999/700.
    QTest::newRow("MRP 99999999.99 over 7")
        << QVariant() << QVariant("99999999.99") << qint64(7) << ExactAmount::fraction(9999999999, 700);
}

void TestMedicineItem::tabletPrice()
{
    QFETCH(QVariant, salePrice);
    QFETCH(QVariant, mrp);
    QFETCH(qint64, unitsPerPack);
    QFETCH(ExactAmount, price);
    // Read from the server's row as its JSON numbers, as the catalogue reads them.
    QJsonObject row{{"id", 1}, {"medicineName", "Dolo"}, {"unitsPerPack", unitsPerPack}};
    if (salePrice.isValid())
        row.insert("salePrice",
                   QJsonDocument::fromJson("[" + salePrice.toString().toUtf8() + "]").array().at(0));
    if (mrp.isValid())
        row.insert("mrp", QJsonDocument::fromJson("[" + mrp.toString().toUtf8() + "]").array().at(0));
    const MedicineItem item = MedicineItem::fromApi(row, 1);
    QCOMPARE(item.tabletPrice(), price);
    // Multiplying back by the pack size must give packPrice exactly, which holds only because the
    // quotient was never rounded.
    QCOMPARE(item.tabletPrice() * ExactAmount(item.packSize()), item.packPrice());
}

// A default item's reorder level is 10; the item is low when the quantity is at or below it, using
// the available quantity when set and the stock otherwise.
void TestMedicineItem::isLowStock_data()
{
    QTest::addColumn<QVariant>("available");
    QTest::addColumn<int>("stock");
    QTest::addColumn<bool>("low");
    QTest::newRow("equal to the reorder level") << QVariant("10") << 50 << true;
    QTest::newRow("stock above it, none available") << QVariant() << 11 << false;
    // Available 5 decides even though stock is 100, so the item is low.
    QTest::newRow("available decides over stock") << QVariant("5") << 100 << true;
    QTest::newRow("stock at the level") << QVariant() << 10 << true;
    // 10.01 is above 10 by a hundredth, so the exact comparison says not low.
    QTest::newRow("a hundredth above the level") << QVariant("10.01") << 0 << false;
}

void TestMedicineItem::isLowStock()
{
    QFETCH(QVariant, available);
    QFETCH(int, stock);
    QFETCH(bool, low);
    MedicineItem item;
    item.stockQty = stock;
    if (available.isValid())
        item.availableQty = ExactAmount::fromDecimalText(available.toString().toStdString());
    QCOMPARE(item.isLowStock(), low);
}

// A bare expiry date counts as expired once now is strictly past the start of that local day; a
// date-time with Z is compared as an instant with now; missing, empty or unreadable dates never
// count as expired.
void TestMedicineItem::isExpired_data()
{
    QTest::addColumn<QVariant>("expiry");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("expired");
    // localNoon carries local time, for bare dates; utcNoon is in UTC, for the date-time rows.
    const QDateTime localNoon(QDate(2026, 3, 10), QTime(12, 0));
    const QDateTime utcNoon(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    QTest::newRow("expires today") << QVariant("2026-03-10") << localNoon << true;
    QTest::newRow("expires tomorrow") << QVariant("2026-03-11") << localNoon << false;
    QTest::newRow("expired yesterday") << QVariant("2026-03-09") << localNoon << true;
    QTest::newRow("today at the first moment")
        << QVariant("2026-03-10") << QDateTime(QDate(2026, 3, 10), QTime(0, 0)) << false;
    // 13:00Z is still ahead of 12:00Z, so not expired; 11:00Z in the next row has passed.
    QTest::newRow("later today in UTC") << QVariant("2026-03-10T13:00:00.000Z") << utcNoon << false;
    QTest::newRow("earlier today in UTC") << QVariant("2026-03-10T11:00:00.000Z") << utcNoon << true;
    QTest::newRow("no date") << QVariant() << localNoon << false;
    QTest::newRow("empty date") << QVariant("") << localNoon << false;
    QTest::newRow("not a date") << QVariant("soon") << localNoon << false;
}

void TestMedicineItem::isExpired()
{
    QFETCH(QVariant, expiry);
    QFETCH(QDateTime, now);
    QFETCH(bool, expired);
    MedicineItem item;
    if (expiry.isValid())
        item.expiryDate = expiry.toString();
    QCOMPARE(item.isExpired(now), expired);
}

// copyWith changes only the members set in Changes and keeps every other member, so an empty
// Changes returns a record equal to the original.
void TestMedicineItem::copyWithNeverClearsAField()
{
    const MedicineItem original = fullItem();
    MedicineItem::Changes changes;
    changes.medicineName = "Dolo 500";
    changes.reorderLevel = 5;
    changes.barcode = "111";
    const MedicineItem copy = original.copyWith(changes);
    QCOMPARE(copy.medicineName, "Dolo 500");
    QCOMPARE(copy.reorderLevel, 5);
    // barcode is optional on the item, so the changed value comes back wrapped in the optional.
    QCOMPARE(copy.barcode, std::optional<QString>("111"));
    QCOMPARE(copy.rackLocation, original.rackLocation);

    MedicineItem expected = original;
    expected.medicineName = "Dolo 500";
    expected.reorderLevel = 5;
    expected.barcode = "111";
    // Comparing whole records catches any member copyWith altered besides the three requested.
    QCOMPARE(copy, expected);
    QCOMPARE(original.copyWith({}), original);
}

TESSARO_TEST(TestMedicineItem)
#include "tst_medicine_item.moc"
