#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/storage/local_db.h"
#include "features/medicine/medicine_local_repository.h"
#include "support/async.h"

using namespace tessaro;

namespace {

constexpr int medicineCount = 25'000;
constexpr int batchesPerMedicine = 2;
constexpr int pageSize = 30;
constexpr qint64 tenantId = 7;
// Filling the cache takes minutes under callgrind (-callgrind counts instructions where
// the clock is too noisy), far beyond the default wait.
constexpr int setupAwaitMs = 30 * 60'000;

// Names built from common syllables, so that short searches match many rows and a full
// name matches a few, as in a real catalogue.
const char *const syllables[] = {"para", "ceta", "mol", "amox", "cilin", "azi",  "thro", "myc", "met",
                                 "for",  "min",  "pan", "to",   "pra",   "zole", "ator", "va",  "sta",
                                 "tin",  "cal",  "ci",  "um",   "vit",   "zinc", "dolo", "cro", "sin"};
const int strengths[] = {10, 20, 40, 250, 500, 650};

QString medicineName(quint32 seed)
{
    const auto syllable = [&](int shift) {
        return QLatin1String(syllables[(seed >> shift) % std::size(syllables)]);
    };
    QString name = syllable(0) + syllable(5) + syllable(10);
    name[0] = name[0].toUpper();
    return name + QLatin1Char(' ') + QString::number(strengths[(seed >> 15) % std::size(strengths)]);
}

QList<MedicineItem> catalogue()
{
    QList<MedicineItem> items;
    items.reserve(medicineCount * batchesPerMedicine);
    quint32 seed = 12345;
    qint64 batchId = 0;
    for (int id = 1; id <= medicineCount; ++id) {
        seed = seed * 1664525u + 1013904223u;
        const QString name = medicineName(seed);
        for (int b = 0; b < batchesPerMedicine; ++b) {
            MedicineItem item;
            item.id = id;
            item.batchId = ++batchId;
            item.tenantId = tenantId;
            item.medicineName = name;
            item.genericName = QStringLiteral("Generic ") + medicineName(seed >> 3);
            item.companyName = QStringLiteral("Company %1").arg(id % 300);
            item.category = QStringLiteral("Tablet");
            item.barcode = QString::number(8'900'000'000'000 + batchId);
            item.batchNumber = QStringLiteral("B%1").arg(batchId);
            item.gstPercent = 12;
            item.rackLocation = QStringLiteral("R%1-S%2").arg(id % 20).arg(b + 1);
            item.stockQty = ExactAmount(qint64((seed >> 8) % 200));
            item.expiryDate = QDate(2025, 1, 1).addDays(int((seed >> (b + 4)) % 1500)).toString(Qt::ISODate);
            item.mrp = 30;
            item.purchasePrice = 20;
            item.salePrice = 25;
            items.append(item);
        }
    }
    return items;
}

// A row as the plain insert binds it, in the repository's column order.
QVariantList plainRow(const MedicineItem &item)
{
    const QVariantMap map = item.toDbMap();
    QVariantList row;
    for (const QString &column : MedicineItem::dbColumns())
        row << map.value(column);
    return row;
}

} // namespace

// The offline medicine search and the write-through of server pages, at 50,000 cached
// rows of one tenant. The plain insert writes the same 30 rows with one prepared
// statement in one transaction on a connection of its own, into a copy of the cache
// without the search table: the floor saveBatch is measured against.
class BenchMedicineCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void savePage_data();
    void savePage();
    void queryCached_data();
    void queryCached();
    void checkAtStart_data();
    void checkAtStart();

private:
    QList<MedicineItem> page();

    QTemporaryDir _dir;
    std::shared_ptr<LocalDb> _db = std::make_shared<LocalDb>();
    std::unique_ptr<MedicineLocalRepository> _repository;
    QList<MedicineItem> _items;
    int _nextPage = 0;
};

void BenchMedicineCache::initTestCase()
{
    test::await(_db->openAt(_dir.filePath(QStringLiteral("tessaro.db"))), setupAwaitMs);
    _repository = std::make_unique<MedicineLocalRepository>(_db);
    _items = catalogue();
    for (qsizetype start = 0; start < _items.size(); start += 1000)
        test::await(_repository->saveBatch(_items.mid(start, 1000)), setupAwaitMs);
    const auto rows = test::await(_db->run([](QSqlDatabase &db) {
        return sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM medicines_cache")).toInt();
    }),
                                  setupAwaitMs);
    QCOMPARE(rows, medicineCount * batchesPerMedicine);

    // The plain insert writes to a copy of the file without the search table, its
    // trigram index and their triggers: the cost of a bare medicines_cache insert.
    const QString plainPath = _dir.filePath(QStringLiteral("plain.db"));
    test::await(_db->run([plainPath](QSqlDatabase &db) {
        sql::exec(db, QStringLiteral("VACUUM INTO ?"), {plainPath});
    }),
                setupAwaitMs);
    auto plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
    plain.setDatabaseName(plainPath);
    QVERIFY(plain.open());
    QSqlQuery pragma(plain);
    QVERIFY(pragma.exec(QStringLiteral("DROP TRIGGER medicines_cache_search_insert")));
    QVERIFY(pragma.exec(QStringLiteral("DROP TRIGGER medicines_cache_search_update")));
    QVERIFY(pragma.exec(QStringLiteral("DROP TABLE medicines_cache_fts")));
    QVERIFY(pragma.exec(QStringLiteral("DROP TABLE medicines_cache_search")));
    // The same journal and durability as the program's own connection.
    QVERIFY(pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    QVERIFY(pragma.exec(QStringLiteral("PRAGMA synchronous=FULL")));
    QVERIFY(pragma.exec(QStringLiteral("PRAGMA busy_timeout=5000")));
}

void BenchMedicineCache::cleanupTestCase()
{
    QSqlDatabase::database(QStringLiteral("plain")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    _db->close();
}

void BenchMedicineCache::checkAtStart_data()
{
    QTest::addColumn<bool>("wholeOpen");
    QTest::newRow("PRAGMA quick_check") << false;
    QTest::newRow("openAt, check included") << true;
}

// The integrity check the open runs on the database thread, after the first frame: it
// holds back the first statements (the session restore), never the frame.
void BenchMedicineCache::checkAtStart()
{
    QFETCH(bool, wholeOpen);
    const QString path = _db->path();
    if (!wholeOpen) {
        QBENCHMARK
        {
            const QVariant result = test::await(_db->run(
                [](QSqlDatabase &db) { return sql::scalar(db, QStringLiteral("PRAGMA quick_check")); }));
            QCOMPARE(result.toString(), QStringLiteral("ok"));
        }
        return;
    }
    QBENCHMARK
    {
        _db->close();
        test::await(_db->openAt(path));
    }
}

QList<MedicineItem> BenchMedicineCache::page()
{
    // Pages replace rows already cached, as reloading the list does.
    const qsizetype start = (_nextPage++ * pageSize) % (_items.size() - pageSize);
    return _items.mid(start, pageSize);
}

void BenchMedicineCache::savePage_data()
{
    QTest::addColumn<bool>("plain");
    QTest::newRow("saveBatch, 30 rows") << false;
    QTest::newRow("plain insert, 30 rows") << true;
}

void BenchMedicineCache::savePage()
{
    QFETCH(bool, plain);
    _nextPage = 0;
    if (!plain) {
        QBENCHMARK
        {
            test::await(_repository->saveBatch(page()));
        }
        return;
    }

    QList<QList<QVariantList>> pages;
    for (int i = 0; i < 200; ++i) {
        QList<QVariantList> rows;
        for (const MedicineItem &item : page())
            rows << plainRow(item);
        pages << rows;
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("plain"));
    QStringList marks;
    for (qsizetype i = 0; i < MedicineItem::dbColumns().size(); ++i)
        marks << QStringLiteral("?");
    const QString statement =
        QStringLiteral("INSERT OR REPLACE INTO medicines_cache (%1) VALUES (%2)")
            .arg(MedicineItem::dbColumns().join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    int next = 0;
    QBENCHMARK
    {
        const QList<QVariantList> &rows = pages.at(next++ % pages.size());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(query.prepare(statement));
        for (const QVariantList &row : rows) {
            for (qsizetype i = 0; i < row.size(); ++i)
                query.bindValue(int(i), row.at(i));
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        QVERIFY(query.exec(QStringLiteral("COMMIT")));
    }
}

void BenchMedicineCache::queryCached_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("expectRows");
    QTest::newRow("no search text") << QString() << true;
    QTest::newRow("short text \"pa\"") << QStringLiteral("pa") << true;
    QTest::newRow("short text \"ci\"") << QStringLiteral("ci") << true;
    // Two letters no name of the catalogue holds: nothing to walk over in name order.
    QTest::newRow("short rare text \"qz\"") << QStringLiteral("qz") << false;
    QTest::newRow("long text, a full name") << _items.at(_items.size() / 2).medicineName << true;
    QTest::newRow("long text, a generic name") << _items.at(_items.size() / 3).genericName.value() << true;
    QTest::newRow("long text, many matches") << QStringLiteral("cilin") << true;
    QTest::newRow("long text, no match") << QStringLiteral("zzzz not there") << false;
}

void BenchMedicineCache::queryCached()
{
    QFETCH(QString, search);
    QFETCH(bool, expectRows);
    QList<MedicineItem> found;
    QBENCHMARK
    {
        found = test::await(_repository->queryCached(search, tenantId));
    }
    QCOMPARE(!found.isEmpty(), expectRows);
}

QTEST_MAIN(BenchMedicineCache)
#include "bench_medicine_cache.moc"
