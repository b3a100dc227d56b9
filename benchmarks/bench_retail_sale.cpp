#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "core/storage/local_db.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/retail_counter/retail_sale.h"
#include "support/async.h"

using namespace tessaro;

namespace {

constexpr int lineCount = 20;

QList<PosCartLine> twentyLineBill()
{
    QList<PosCartLine> lines;
    for (int id = 1; id <= lineCount; ++id) {
        MedicineItem item;
        item.id = id;
        item.batchId = id * 10;
        item.medicineName = QStringLiteral("Medicine %1").arg(id);
        item.companyName = QStringLiteral("Maker %1").arg(id % 7);
        item.batchNumber = QStringLiteral("B%1").arg(id * 10);
        item.salePrice = 20 + id;
        item.mrp = 25 + id;
        item.unitsPerPack = 10;
        item.gstPercent = id % 2 ? 12 : 5;
        item.availableQty = 500;
        PosCartLine line(item);
        line.strips = id % 3 + 1;
        line.tabs = id % 4;
        line.discountText = QString::number(id % 3 * 5);
        lines.append(line);
    }
    return lines;
}

// The stored row of a queued bill, as the billing repository writes it.
QJsonObject queuedBill(const QJsonObject &invoice, const QString &key)
{
    return QJsonObject{{QStringLiteral("clientRef"), key},
                       {QStringLiteral("invoice"), invoice},
                       {OfflineSyncQueueService::tenantKey, 7}};
}

} // namespace

// A retail sale completed offline: the payload of a 20-line bill built and written to
// the offline queue (committed with synchronous=FULL on the program's own database
// connection and worker), beside a plain insert and commit of the same bytes into a
// table of the same shape, on a connection of its own with the same journal and
// durability. Both files lie in the same folder, so both pay the same disk flushes.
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
    _lines = twentyLineBill();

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
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("store");
    QTest::newRow("payload + offline queue, 20 lines") << false << true;
    QTest::newRow("plain insert + commit, same bytes") << true << true;
    // Where the time of the first row goes: the payload and its JSON text alone.
    QTest::newRow("payload alone, 20 lines") << false << false;
}

void BenchRetailSale::queueSale()
{
    QFETCH(bool, plain);
    QFETCH(bool, store);
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!store) {
        QBENCHMARK
        {
            const QJsonObject invoice =
                retailSalePayload(RetailSaleParties{4, 11, 21}, PosPaymentMode::cash, _lines);
            QVERIFY(!QJsonDocument(queuedBill(invoice, key)).toJson(QJsonDocument::Compact).isEmpty());
        }
        return;
    }
    if (!plain) {
        QBENCHMARK
        {
            const QJsonObject invoice =
                retailSalePayload(RetailSaleParties{4, 11, 21}, PosPaymentMode::cash, _lines);
            test::await(_queue->enqueue(queuedBill(invoice, key), key));
        }
        return;
    }
    const QJsonObject invoice = retailSalePayload(RetailSaleParties{4, 11, 21}, PosPaymentMode::cash, _lines);
    const QString bytes =
        QString::fromUtf8(QJsonDocument(queuedBill(invoice, key)).toJson(QJsonDocument::Compact));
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
