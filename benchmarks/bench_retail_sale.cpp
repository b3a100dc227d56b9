#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/storage/local_db.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_repository.h"
#include "features/retail_counter/retail_sale.h"
#include "support/async.h"
#include "twenty_line_bill.h"

using namespace tessaro;

namespace {

enum class Path {
    queue,
    plain,
    textAlone,
    hopAlone,
};

constexpr qint64 tenant = 7;
const RetailSaleParties parties{4, 11, 21};

} // namespace

Q_DECLARE_METATYPE(Path)

// A retail sale completed offline: the payload of a 20-line bill written as text and
// stored in the offline queue (committed with synchronous=FULL on the program's own
// database connection and worker), beside a plain insert and commit of the same bytes
// into a table of the same shape, on a connection of its own with the same journal and
// durability. Both files lie in the same folder, so both pay the same disk flushes.
//
// The disk's flush varies a lot from one run to the next; the work of our own part is
// better seen in instructions (one iteration per row):
//   QT_QPA_PLATFORM=offscreen ./build-bench/bin/bench_retail_sale -callgrind
// and the CPU side alone by the clock, with the files in memory where a flush costs
// nothing:
//   TMPDIR=/dev/shm QT_QPA_PLATFORM=offscreen taskset -c 6 ./build-bench/bin/bench_retail_sale -iterations
//   2000
class BenchRetailSale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void queueSale_data();
    void queueSale();

private:
    QTemporaryDir _dir;
    std::shared_ptr<LocalDb> _db = std::make_shared<LocalDb>();
    std::unique_ptr<OfflineSyncQueueService> _queue;
    QList<PosCartLine> _lines;
};

void BenchRetailSale::initTestCase()
{
    test::await(_db->openAt(_dir.filePath(QStringLiteral("tessaro.db"))));
    _queue = std::make_unique<OfflineSyncQueueService>(_db);
    _lines = bench::twentyLineBill();

    auto plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
    plain.setDatabaseName(_dir.filePath(QStringLiteral("plain.db")));
    QVERIFY(plain.open());
    QSqlQuery query(plain);
    QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    QVERIFY(query.exec(QStringLiteral("PRAGMA synchronous=FULL")));
    QVERIFY(query.exec(QStringLiteral(
        "CREATE TABLE offline_sync_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, sync_type TEXT NOT NULL,"
        " request_key TEXT, payload_json TEXT NOT NULL, status TEXT NOT NULL, created_at TEXT NOT NULL)")));
}

void BenchRetailSale::cleanupTestCase()
{
    QSqlDatabase::database(QStringLiteral("plain")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    _db->close();
}

void BenchRetailSale::queueSale_data()
{
    QTest::addColumn<Path>("path");
    QTest::newRow("payload + offline queue, 20 lines") << Path::queue;
    QTest::newRow("plain insert + commit, same bytes") << Path::plain;
    // Where the time of the first row goes: the payload's text and the queued row's.
    QTest::newRow("payload alone, 20 lines") << Path::textAlone;
    // The floor of any durable write: the round trip to the database worker, which
    // owns the connection, with an empty job and no statement.
    QTest::newRow("database worker round trip alone") << Path::hopAlone;
}

void BenchRetailSale::queueSale()
{
    QFETCH(Path, path);
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    switch (path) {
    case Path::queue:
        QBENCHMARK
        {
            const QByteArray invoice = retailSaleJson(parties, PosPaymentMode::cash, _lines);
            test::await(_queue->enqueueText(BillingRepository::queuedBillText(key, invoice, tenant), key));
        }
        return;
    case Path::textAlone:
        QBENCHMARK
        {
            const QByteArray invoice = retailSaleJson(parties, PosPaymentMode::cash, _lines);
            QVERIFY(!BillingRepository::queuedBillText(key, invoice, tenant).isEmpty());
        }
        return;
    case Path::hopAlone:
        QBENCHMARK
        {
            test::await(_db->run([](QSqlDatabase &) { return 0; }));
        }
        return;
    case Path::plain:
        break;
    }
    const QString bytes = QString::fromUtf8(BillingRepository::queuedBillText(
        key, retailSaleJson(parties, PosPaymentMode::cash, _lines), tenant));
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("plain"));
    QBENCHMARK
    {
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(query.prepare(
            QStringLiteral("INSERT INTO offline_sync_queue (sync_type, request_key, payload_json,"
                           " status, created_at) VALUES (?, ?, ?, ?, ?)")));
        query.addBindValue(OfflineSyncQueueService::invoiceCreate);
        query.addBindValue(key);
        query.addBindValue(bytes);
        query.addBindValue(OfflineSyncQueueService::pendingStatus);
        query.addBindValue(QStringLiteral("2026-12-14T18:00:00.000Z"));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        QVERIFY(query.exec(QStringLiteral("COMMIT")));
    }
}

QTEST_GUILESS_MAIN(BenchRetailSale)
#include "bench_retail_sale.moc"
