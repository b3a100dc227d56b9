/*
 * Tests MedicineLocalRepository's cache against a fresh TestEnvironment per test. Rows go in
 * through saveBatch and come back through queryCached for one tenant; raw SQL through db().run
 * counts rows, drops the search and trigram tables, or adds a trigger. The helpers make tenant-7
 * medicines in stock, and batches of "Dolo 650" whose expiry is counted in days from today, so
 * results do not depend on the date. The checks cover: pages of 30 by name; LIKE-style matching
 * over seven columns with _ and % as wildcards; equal results with or without the search and
 * trigram tables; one chosen batch per medicine; replacement by key; tenant separation;
 * all-or-nothing batches; and errors once the database is closed.
 */
#include <QDate>
#include <QSqlDatabase>
#include <QTest>

#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "features/medicine/medicine_local_repository.h"
#include "support/async.h"
#include "support/exact_figures.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Days from today, as the "yyyy-MM-dd" text the cache stores; none for no expiry.
std::optional<QString> inDays(std::optional<int> days)
{
    // No days means no expiry date is stored at all.
    if (!days)
        return std::nullopt;
    // A QDate in Qt::ISODate gives "yyyy-MM-dd"; for example, +10 gives the date ten days from
    // today.
    return QDate::currentDate().addDays(*days).toString(Qt::ISODate);
}

MedicineItem medicine(qint64 id, const QString &name, qint64 tenantId = 7)
{
    MedicineItem item;
    item.id = id;
    item.tenantId = tenantId;
    item.medicineName = name;
    // Stock 10 makes every plain medicine count as in stock.
    item.stockQty = 10;
    return item;
}

// Every batch row is the medicine "Dolo 650" with batch number "B<batchId>"; batchId 2 gives "B2".
// With no available quantity, the stock alone decides whether a batch is in stock.
MedicineItem batch(qint64 id, qint64 batchId, std::optional<int> expiryDays, double stock,
                   std::optional<double> available = std::nullopt)
{
    MedicineItem item = medicine(id, QStringLiteral("Dolo 650"));
    item.batchId = batchId;
    item.batchNumber = QStringLiteral("B%1").arg(batchId);
    item.expiryDate = inDays(expiryDays);
    item.stockQty = test::decimalOf(stock);
    item.availableQty = test::decimalOf(available);
    return item;
}

// One batch in picksOneDefiniteBatchPerMedicine_data. Expiry is in days from today, and none means
// no expiry; available is left unset unless a row gives it.
struct Batch
{
    qint64 batchId;
    std::optional<int> expiryDays;
    double stock;
    std::optional<double> available;
};

} // namespace

// Lets a QTest data column hold a list of batches.
Q_DECLARE_METATYPE(QList<Batch>)

class TestMedicineLocalRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsTheTenantsFirstMedicinesByName();
    void searchesSevenColumns_data();
    void searchesSevenColumns();
    void aWildcardDoesNotSpanTwoColumns();
    void keepsTheCaseOfOtherLettersAsLikeDoes();
    void searchesFewAndManyMatchesAlike_data();
    void searchesFewAndManyMatchesAlike();
    void searchesAPrefixOfTheNamesAlike_data();
    void searchesAPrefixOfTheNamesAlike();
    void searchesWithoutTheSearchTable();
    void searchesAlikeWithoutTheTrigramIndex_data();
    void searchesAlikeWithoutTheTrigramIndex();
    void readsTheTextLiterallyInTheIndex_data();
    void readsTheTextLiterallyInTheIndex();
    void findsRowsByTheirLatestText();
    void findsNothingAfterAClear();
    void picksOneDefiniteBatchPerMedicine_data();
    void picksOneDefiniteBatchPerMedicine();
    void picksAmongTheBatchesThatMatch();
    void replacesARowByItsKey();
    void keepsTenantsApart();
    void savesRowsWithoutAName();
    void aFailedBatchCommitsNothing();
    void refusesUseBeforeTheDatabaseIsOpen();

private:
    // Created in init and destroyed in cleanup, so each test starts with an empty cache.
    std::unique_ptr<TestEnvironment> _env;
    MedicineLocalRepository &repository() { return _env->container().read(medicineLocalRepositoryProvider); }
    // Tenant 7 by default, matching the default of medicine().
    QList<MedicineItem> query(const QString &text, qint64 tenantId = 7)
    {
        return await(repository().queryCached(text, tenantId));
    }
    // Counts every row in the table, across all tenants and batches.
    int rowCount()
    {
        return await(_env->db().run([](QSqlDatabase &db) {
            return sql::scalar(db, "SELECT COUNT(*) FROM medicines_cache").toInt();
        }));
    }
};

void TestMedicineLocalRepository::init()
{
    _env = std::make_unique<TestEnvironment>();
}

void TestMedicineLocalRepository::cleanup()
{
    _env.reset();
}

void TestMedicineLocalRepository::listsTheTenantsFirstMedicinesByName()
{
    QList<MedicineItem> items;
    // 35 names inserted in reverse order: the result order must come from sorting, and only "Med
    // 00" to "Med 29" fit in the page.
    for (int i = 34; i >= 0; --i)
        items << medicine(100 + i, QStringLiteral("Med %1").arg(i, 2, 10, QLatin1Char('0')));
    // Another tenant's rows would sort first.
    for (int i = 0; i < 5; ++i)
        items << medicine(900 + i, QStringLiteral("Aaa %1").arg(i), 8);
    await(repository().saveBatch(items));

    const QList<MedicineItem> found = query("");

    // A page holds 30 rows, and the other tenant's rows are not among them.
    QCOMPARE(found.size(), 30);
    for (int i = 0; i < 30; ++i) {
        QCOMPARE(found.at(i).medicineName, QStringLiteral("Med %1").arg(i, 2, 10, QLatin1Char('0')));
        QCOMPARE(found.at(i).tenantId, 7);
    }
}

void TestMedicineLocalRepository::searchesSevenColumns_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("found");
    // The target holds "aXYZb" in one column. Each search is part of that text, with ASCII case
    // ignored; "xyzq" is not in it.
    QTest::newRow("name, other case") << "medicine_name"
                                      << "xyz" << true;
    QTest::newRow("generic name") << "generic_name"
                                  << "XyZ" << true;
    QTest::newRow("company") << "company_name"
                             << "yz" << true;
    QTest::newRow("barcode") << "barcode"
                             << "XYZ" << true;
    QTest::newRow("batch number") << "batch_number"
                                  << "xy" << true;
    QTest::newRow("category") << "category"
                              << "XYZ" << true;
    QTest::newRow("rack") << "rack_location"
                          << "xyz" << true;
    // "X_Z" matches "XYZ", since _ stands for any one character; "A%Z" matches across "aXYZ".
    QTest::newRow("underscore is a wildcard") << "rack_location"
                                              << "X_Z" << true;
    QTest::newRow("percent is a wildcard") << "barcode"
                                           << "A%Z" << true;
    QTest::newRow("no match") << "medicine_name"
                              << "xyzq" << false;
}

void TestMedicineLocalRepository::searchesSevenColumns()
{
    QFETCH(QString, column);
    QFETCH(QString, search);
    QFETCH(bool, found);
    MedicineItem target = medicine(1, "Plain");
    const QString value = QStringLiteral("aXYZb");
    if (column == "medicine_name")
        target.medicineName = value;
    else if (column == "generic_name")
        target.genericName = value;
    else if (column == "company_name")
        target.companyName = value;
    else if (column == "barcode")
        target.barcode = value;
    else if (column == "batch_number")
        target.batchNumber = value;
    else if (column == "category")
        target.category = value;
    else
        target.rackLocation = value;
    // The same row under tenant 8, and a row named "Other", must both stay out of the results.
    MedicineItem otherTenant = target;
    otherTenant.tenantId = 8;
    await(repository().saveBatch({target, otherTenant, medicine(2, "Other")}));

    const QList<MedicineItem> results = query(search);

    QCOMPARE(results.size(), found ? 1 : 0);
    if (found)
        QCOMPARE(results.first(), target);
}

void TestMedicineLocalRepository::aWildcardDoesNotSpanTwoColumns()
{
    MedicineItem item = medicine(1, "Alpha");
    item.genericName = "Beta";
    await(repository().saveBatch({item}));

    // "alpha%beta" would match only if the columns were joined into one text; each column is
    // matched on its own. "al_ha" matches "Alpha".
    QCOMPARE(query("alpha%beta"), QList<MedicineItem>{});
    QCOMPARE(query("al_ha"), QList<MedicineItem>{item});
}

void TestMedicineLocalRepository::keepsTheCaseOfOtherLettersAsLikeDoes()
{
    // The database's LIKE folds ASCII letters only.
    const MedicineItem item = medicine(1, QStringLiteral("\u00C9TUDE Plus"));
    await(repository().saveBatch({item}));

    // The stored "ÉTUDE" matches "Étude" because only the ASCII letters differ in case. "étude"
    // differs in its É and finds nothing.
    QCOMPARE(query(QStringLiteral("\u00C9tude")), QList<MedicineItem>{item});
    QCOMPARE(query(QStringLiteral("\u00E9tude")), QList<MedicineItem>{});
}

void TestMedicineLocalRepository::searchesFewAndManyMatchesAlike_data()
{
    QTest::addColumn<int>("matching");
    // Past some hundreds of matching rows the search walks the rows by name instead of
    // reading the matching ones: both give the first page by name.
    QTest::newRow("few") << 40;
    // 900 matching rows is more than the "some hundreds" at which the search changes method.
    QTest::newRow("many") << 900;
}

void TestMedicineLocalRepository::searchesFewAndManyMatchesAlike()
{
    QFETCH(int, matching);
    QList<MedicineItem> items;
    // Inserted in reverse name order. The 100 "Aaa" rows sort first but do not match "SUNRISE".
    for (int i = matching - 1; i >= 0; --i) {
        MedicineItem item = medicine(1000 + i, QStringLiteral("Med %1").arg(i, 4, 10, QLatin1Char('0')));
        item.companyName = "Sunrise Labs";
        items << item;
    }
    for (int i = 0; i < 100; ++i)
        items << medicine(5000 + i, QStringLiteral("Aaa %1").arg(i));
    await(repository().saveBatch(items));

    const QList<MedicineItem> found = query("SUNRISE");

    QCOMPARE(found.size(), 30);
    for (int i = 0; i < 30; ++i)
        QCOMPARE(found.at(i).medicineName, QStringLiteral("Med %1").arg(i, 4, 10, QLatin1Char('0')));
    // A search by the last name finds only that row, for example "Med 0899" with 900 rows.
    QCOMPARE(query(QStringLiteral("Med %1").arg(matching - 1, 4, 10, QLatin1Char('0'))).size(), 1);
}

void TestMedicineLocalRepository::searchesAPrefixOfTheNamesAlike_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("step");
    // A short text first walks the first thousand names only; the search goes on past
    // them when they give no full page. Rows are "Med 0000" to "Med 1199".
    QTest::newRow("full page in the prefix") << 0 << 3;
    QTest::newRow("all matches after the prefix") << 1100 << 1;
    QTest::newRow("page spans the prefix's last name") << 980 << 1;
    QTest::newRow("fewer than a page") << 0 << 100;
    // A pair of characters in more rows than are read as candidates.
    QTest::newRow("pair in many rows") << 0 << 2;
}

void TestMedicineLocalRepository::searchesAPrefixOfTheNamesAlike()
{
    QFETCH(int, first);
    QFETCH(int, step);
    QList<MedicineItem> items;
    QStringList expected;
    for (int i = 1199; i >= 0; --i) {
        MedicineItem item = medicine(1000 + i, QStringLiteral("Med %1").arg(i, 4, 10, QLatin1Char('0')));
        // A row matches from first on, at every step-th index after it.
        const bool matches = i >= first && (i - first) % step == 0;
        item.companyName = matches ? "Xq Labs" : "Sunrise Labs";
        items << item;
    }
    // The expected page is built on its own: at most 30 matching names in index order.
    for (int i = first; i < 1200 && expected.size() < 30; i += step)
        expected << QStringLiteral("Med %1").arg(i, 4, 10, QLatin1Char('0'));
    // Another tenant's matching rows would sort first and count towards its prefix.
    for (int i = 0; i < 50; ++i) {
        MedicineItem item = medicine(5000 + i, QStringLiteral("Aaa %1").arg(i), 8);
        item.companyName = "Xq Labs";
        items << item;
    }
    await(repository().saveBatch(items));

    // A pair of characters is counted in the index first; one character is walked.
    const QList<MedicineItem> found = query("xq");
    const QList<MedicineItem> foundByLetter = query("q");
    await(_env->db().run([](QSqlDatabase &db) { sql::exec(db, "DROP TABLE medicines_cache_search"); }));
    const QList<MedicineItem> walked = query("xq");

    QStringList names;
    for (const MedicineItem &item : found)
        names << item.medicineName;
    QCOMPARE(names, expected);
    QCOMPARE(found, walked);
    QCOMPARE(foundByLetter, walked);
}

void TestMedicineLocalRepository::searchesWithoutTheSearchTable()
{
    // A file of a newer client is opened as it is, maybe without the search table.
    const MedicineItem item = batch(5, 1, 10, 5);
    await(repository().saveBatch({item, medicine(6, "Zinc")}));
    await(_env->db().run([](QSqlDatabase &db) { sql::exec(db, "DROP TABLE medicines_cache_search"); }));

    QCOMPARE(query("DOLO"), QList<MedicineItem>{item});
}

void TestMedicineLocalRepository::searchesAlikeWithoutTheTrigramIndex_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("found");
    // Texts of three or more characters are looked up in the trigram index, shorter
    // ones and those without three characters between wildcards read every search row.
    QTest::newRow("name") << "dolo" << 2;
    QTest::newRow("other case, digits") << "DOLO 6" << 1;
    QTest::newRow("generic name") << "cetamol" << 2;
    QTest::newRow("short") << "b2" << 1;
    QTest::newRow("wildcards between runs") << "olo%50" << 2;
    QTest::newRow("wildcards only between short runs") << "o_o" << 2;
    QTest::newRow("triple in no row") << "qqq" << 0;
    QTest::newRow("triples in rows, text in none") << "tamolo" << 0;
    QTest::newRow("across two columns") << "650%para" << 0;
    QTest::newRow("other letter case") << QStringLiteral("\u00E9tude") << 0;
    QTest::newRow("other letter") << QStringLiteral("\u00C9tude") << 1;
    // Two characters: the triples they start, and the texts they end.
    QTest::newRow("pair starting a column") << "pa" << 2;
    QTest::newRow("pair, other case") << "zI" << 1;
    QTest::newRow("pair with a blank") << "o " << 2;
    QTest::newRow("pair ending the last column") << "qz" << 1;
    QTest::newRow("pair in no row") << "qx" << 0;
    QTest::newRow("pair of another letter") << QStringLiteral("\u00C9T") << 1;
}

void TestMedicineLocalRepository::searchesAlikeWithoutTheTrigramIndex()
{
    QFETCH(QString, search);
    QFETCH(int, found);
    MedicineItem dolo650 = batch(5, 1, 10, 5);
    dolo650.genericName = "Paracetamol";
    MedicineItem dolo500 = batch(6, 2, 10, 5);
    dolo500.medicineName = "Dolo 500";
    dolo500.genericName = "Paracetamol";
    dolo500.batchNumber = "B2";
    MedicineItem etude = medicine(7, QStringLiteral("\u00C9TUDE Plus"));
    MedicineItem zinc = medicine(8, "Zinc");
    zinc.rackLocation = "Shelf QZ";
    await(repository().saveBatch({dolo650, dolo500, etude, zinc, medicine(9, "Vitamin C")}));

    const QList<MedicineItem> indexed = query(search);
    // Dropping the trigram table forces a read of every search row; it must give exactly what the
    // indexed search gave.
    await(_env->db().run([](QSqlDatabase &db) { sql::exec(db, "DROP TABLE medicines_cache_fts"); }));
    const QList<MedicineItem> scanned = query(search);

    QCOMPARE(indexed.size(), found);
    QCOMPARE(indexed, scanned);
}

void TestMedicineLocalRepository::readsTheTextLiterallyInTheIndex_data()
{
    // Quotes and the index's own query words are text to find like any other.
    QTest::addColumn<QString>("search");
    QTest::newRow("quote") << "5\" (";
    QTest::newRow("two quotes") << "\"\"x";
    QTest::newRow("star") << "and*";
    QTest::newRow("words of the query language") << "OR NEAR";
    QTest::newRow("column filter") << "^x: y";
}

void TestMedicineLocalRepository::readsTheTextLiterallyInTheIndex()
{
    QFETCH(QString, search);
    // The name holds every search text in the data rows, quotes and operators included.
    const MedicineItem item = medicine(1, "Tube 5\" (AND* OR NEAR ^x: y \"\"x)");
    await(repository().saveBatch({item, medicine(2, "Tube 6")}));

    // "Tube 6" holds none of them, so exactly one row matches each time.
    QCOMPARE(query(search), QList<MedicineItem>{item});
}

void TestMedicineLocalRepository::findsRowsByTheirLatestText()
{
    MedicineItem first = batch(5, 1, 10, 5);
    first.genericName = "Paracetamol";
    MedicineItem renamed = first;
    // Same medicine, batch and tenant, so saving it replaces the first row; its old names must no
    // longer be found.
    renamed.medicineName = "Crocin 650";
    renamed.genericName = std::nullopt;
    renamed.rackLocation = "R7";

    await(repository().saveBatch({first}));
    QCOMPARE(query("paracetamol"), QList<MedicineItem>{first});
    await(repository().saveBatch({renamed}));

    QCOMPARE(query("paracetamol"), QList<MedicineItem>{});
    QCOMPARE(query("dolo"), QList<MedicineItem>{});
    QCOMPARE(query("crocin"), QList<MedicineItem>{renamed});
    QCOMPARE(query("r7"), QList<MedicineItem>{renamed});
}

void TestMedicineLocalRepository::findsNothingAfterAClear()
{
    await(repository().saveBatch({batch(5, 1, 10, 5), medicine(6, "Zinc")}));

    // Clearing empties the cache and the search table. Saving afterwards makes rows searchable
    // again.
    await(repository().clearCache());

    QCOMPARE(query("dolo"), QList<MedicineItem>{});
    QCOMPARE(query(""), QList<MedicineItem>{});
    const int searchRows = await(_env->db().run([](QSqlDatabase &db) {
        return sql::scalar(db, "SELECT COUNT(*) FROM medicines_cache_search").toInt();
    }));
    QCOMPARE(searchRows, 0);
    // The cache fills again from the next pages.
    await(repository().saveBatch({medicine(6, "Zinc")}));
    QCOMPARE(query("zin").size(), 1);
}

void TestMedicineLocalRepository::picksOneDefiniteBatchPerMedicine_data()
{
    QTest::addColumn<QList<Batch>>("batches");
    QTest::addColumn<qint64>("chosen");
    // With medicine id 5 for every batch, the chosen one is the in-stock batch whose expiry is
    // nearest and not yet past. For "none qualifies": batch 1 (10 days ago) and batch 2 (20 days
    // ago) are past, and batch 3 has no stock, so the earliest expiry, batch 2, is chosen. Today
    // counts as past; no expiry counts as not past but comes after any dated batch; ties go to the
    // lower batch id.
    QTest::newRow("in stock, nearest expiry not past")
        << QList<Batch>{{1, 30, 10, {}}, {2, 10, 10, {}}, {3, -5, 10, {}}} << qint64(2);
    QTest::newRow("out of stock is passed over") << QList<Batch>{{1, 10, 0, {}}, {2, 40, 5, {}}} << qint64(2);
    QTest::newRow("expiring today is past") << QList<Batch>{{1, 0, 5, {}}, {2, 3, 5, {}}} << qint64(2);
    QTest::newRow("none qualifies: earliest expiry")
        << QList<Batch>{{1, -10, 5, {}}, {2, -20, 5, {}}, {3, 5, 0, {}}} << qint64(2);
    QTest::newRow("tie goes to the lower batch id")
        << QList<Batch>{{7, 10, 5, {}}, {3, 10, 5, {}}} << qint64(3);
    QTest::newRow("a dated batch before one without expiry")
        << QList<Batch>{{1, {}, 5, {}}, {2, 100, 5, {}}} << qint64(2);
    QTest::newRow("no expiry is not past") << QList<Batch>{{1, -1, 5, {}}, {2, {}, 5, {}}} << qint64(2);
    // Batch 1 has 50 in stock but 0 available, so it is passed over. Batch 2 has 0 in stock but 3
    // available, so it is chosen.
    QTest::newRow("available quantity decides over stock")
        << QList<Batch>{{1, 5, 50, 0.0}, {2, 9, 0, 3.0}} << qint64(2);
}

void TestMedicineLocalRepository::picksOneDefiniteBatchPerMedicine()
{
    QFETCH(QList<Batch>, batches);
    QFETCH(qint64, chosen);
    QList<MedicineItem> items;
    for (const Batch &b : batches)
        items << batch(5, b.batchId, b.expiryDays, b.stock, b.available);
    // A second medicine, so the choice must hold per medicine and not across the whole result.
    items << medicine(6, "Zinc");
    await(repository().saveBatch(items));

    // Listing everything and searching "dolo" must both give one row for id 5, with the same
    // batch.
    for (const QString &search : {QString(), QStringLiteral("dolo")}) {
        const QList<MedicineItem> results = query(search);
        const qsizetype rows = std::count_if(results.begin(), results.end(),
                                             [](const MedicineItem &item) { return item.id == 5; });
        QCOMPARE(rows, 1);
        // Dolo sorts before Zinc, so the first row is medicine 5.
        QCOMPARE(results.first().batchId, std::optional<qint64>(chosen));
    }
}

void TestMedicineLocalRepository::picksAmongTheBatchesThatMatch()
{
    // Two batches of one medicine. Only B2 matches "b2", so it is returned even though B1 expires
    // sooner.
    await(repository().saveBatch({batch(5, 1, 10, 5), batch(5, 2, 20, 5)}));

    const QList<MedicineItem> results = query("b2");

    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().batchId, std::optional<qint64>(2));
}

void TestMedicineLocalRepository::replacesARowByItsKey()
{
    // Same medicine id, batch id and tenant: the second save replaces the first rather than adding
    // a row.
    MedicineItem first = batch(5, 1, 10, 5);
    MedicineItem second = first;
    second.stockQty = 99;
    second.rackLocation = "R9";

    await(repository().saveBatch({first}));
    await(repository().saveBatch({second}));

    QCOMPARE(rowCount(), 1);
    QCOMPARE(query(""), QList<MedicineItem>{second});
}

void TestMedicineLocalRepository::keepsTenantsApart()
{
    // Two businesses on one machine with the same medicine and batch ids.
    MedicineItem ours = batch(5, 1, 10, 5);
    // Same medicine and batch ids under tenant 8: two rows, each seen only by its own tenant.
    MedicineItem theirs = ours;
    theirs.tenantId = 8;
    theirs.medicineName = "Their Dolo";

    await(repository().saveBatch({ours}));
    await(repository().saveBatch({theirs}));

    QCOMPARE(rowCount(), 2);
    QCOMPARE(query("", 7), QList<MedicineItem>{ours});
    QCOMPARE(query("", 8), QList<MedicineItem>{theirs});
}

void TestMedicineLocalRepository::savesRowsWithoutAName()
{
    // No name is set; the row is still saved and reads back with an empty name.
    MedicineItem nameless;
    nameless.id = 3;
    nameless.tenantId = 7;

    await(repository().saveBatch({nameless}));

    const QList<MedicineItem> results = query("");
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().medicineName, QString(""));
}

void TestMedicineLocalRepository::aFailedBatchCommitsNothing()
{
    await(_env->db().run([](QSqlDatabase &db) {
        // The trigger aborts the insert of id 99, the batch's second row. The first row must not
        // remain either: the batch commits as a whole or not at all.
        sql::exec(db, "CREATE TRIGGER refuse_99 BEFORE INSERT ON medicines_cache WHEN NEW.id = 99 "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }));

    const auto error =
        awaitFailure<DbError>(repository().saveBatch({medicine(1, "Kept out"), medicine(99, "Bad")}));

    QVERIFY(error.has_value());
    QVERIFY2(error->message().contains("refused"), qPrintable(error->message()));
    QCOMPARE(rowCount(), 0);
    // An empty batch still succeeds after the failure.
    await(repository().saveBatch({}));
}

void TestMedicineLocalRepository::refusesUseBeforeTheDatabaseIsOpen()
{
    _env->db().close();
    // Every call must fail with the same message once the database is closed.
    const auto expectNotInitialized = [](std::optional<DbError> error) {
        QVERIFY(error.has_value());
        QCOMPARE(error->message(), "Database is not initialized.");
    };
    expectNotInitialized(awaitFailure<DbError>(repository().saveBatch({medicine(1, "x")})));
    // Even an empty batch reports the closed database rather than succeeding with nothing to do.
    expectNotInitialized(awaitFailure<DbError>(repository().saveBatch({})));
    expectNotInitialized(awaitFailure<DbError>(repository().clearCache()));
    expectNotInitialized(awaitFailure<DbError>(repository().queryCached("", 7)));
}

TESSARO_TEST(TestMedicineLocalRepository)
#include "tst_medicine_local_repository.moc"
