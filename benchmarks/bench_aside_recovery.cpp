#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include "bench_timing.h"
#include "core/storage/local_db.h"
#include "core/sync/aside_bill_recovery.h"
#include "core/sync/offline_sync_queue_service.h"
#include "support/async.h"

using namespace tessaro;

namespace {

constexpr int billCount = 30'000;
// Writing the files takes a while under a sanitizer build; far beyond the default wait.
constexpr int setupAwaitMs = 10 * 60'000;

// A queued retail bill of five lines, as the counter stores it.
QString storedBill(int number)
{
    QJsonArray items;
    for (int line = 0; line < 5; ++line)
        items.append(
            QJsonObject{{"batchId", 300 + line}, {"quantity", 10 + line}, {"unitPrice", 2.05 + line}});
    const QString ref = QStringLiteral("bench-%1-5f0c6a7e-0d4b-4a55-9a39-%2")
                            .arg(number)
                            .arg(number, 12, 10, QLatin1Char('0'));
    const QJsonObject stored{{"clientRef", ref},
                             {"invoice", QJsonObject{{"customerId", 12},
                                                     {"paymentMode", "cash"},
                                                     {"notes", QStringLiteral("bill %1").arg(number)},
                                                     {"items", items}}},
                             {"tenantId", 7}};
    return QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact));
}

// A database file holding bills `from` to `to` (exclusive) with `status`, closed; bill n
// under id (n + 1) * `idStep`.
void writeFile(const QString &path, int from, int to, const QString &status, qint64 idStep = 1)
{
    LocalDb db;
    tessaro::test::await(db.openAt(path), setupAwaitMs);
    tessaro::test::await(db.run([from, to, status, idStep](QSqlDatabase &c) {
        sql::inTransaction(c, [&] {
            for (int n = from; n < to; ++n) {
                const sql::Kept insert(
                    c,
                    "INSERT INTO offline_sync_queue (id, sync_type, request_key, payload_json, "
                    "status, created_at) VALUES (?, 'invoice_create', ?, ?, ?, "
                    "'2026-12-14T10:00:00.000Z')",
                    {(n + 1) * idStep, QStringLiteral("key-%1").arg(n), storedBill(n), status});
            }
        });
    }),
                         setupAwaitMs);
    db.close();
}

// Overwrites three leaves of the queue's rows in the middle of the closed file at
// `path`, a readable leaf between each two; gives how many rows they held.
int damageThreeLeaves(const QString &path)
{
    QList<std::pair<int, int>> leaves;
    int pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-leaves");
        db.setDatabaseName(path);
        if (db.open()) {
            pageSize = sql::scalar(db, "PRAGMA page_size").toInt();
            for (const sql::Row &row :
                 sql::select(db, "SELECT pageno, ncell FROM dbstat WHERE name = 'offline_sync_queue' "
                                 "AND pagetype = 'leaf' ORDER BY path"))
                leaves.append({row.value("pageno").toInt(), row.value("ncell").toInt()});
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-leaves");
    QFile file(path);
    if (leaves.size() < 8 || pageSize <= 0 || !file.open(QIODevice::ReadWrite))
        return -1;
    int lost = 0;
    for (const qsizetype leaf : {leaves.size() / 2 - 2, leaves.size() / 2, leaves.size() / 2 + 2}) {
        if (!file.seek(qint64(leaves.at(leaf).first - 1) * pageSize)
            || file.write(QByteArray(pageSize, char(0xA5))) != pageSize)
            return -1;
        lost += leaves.at(leaf).second;
    }
    return lost;
}

} // namespace

// Bills recovered at start from files moved aside: 30,000 of them, on the database
// thread, while the clerk waits for the queue to be usable.
class BenchAsideRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recovery_data();
    void recovery();
    void saleWrittenAheadDuringRecovery();

private:
    QTemporaryDir _templates;
    int _lostToDamage = 0;
};

void BenchAsideRecovery::initTestCase()
{
    // An older file with every bill pending, a newer one that sent half of them and
    // queued the rest again.
    writeFile(_templates.filePath("tessaro-2026-12-01-090000.db"), 0, billCount, "pending");
    writeFile(_templates.filePath("newer.db"), 0, billCount / 2, "synced");
    // Ids spread up to 2^62, three leaves damaged among readable ones.
    writeFile(_templates.filePath("sparse.db"), 0, billCount, "pending", (qint64(1) << 62) / billCount);
    _lostToDamage = damageThreeLeaves(_templates.filePath("sparse.db"));
    QVERIFY(_lostToDamage > 0);
}

void BenchAsideRecovery::recovery_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("recovered");
    QTest::newRow("one file of 30,000 pending bills")
        << QStringList{"tessaro-2026-12-01-090000.db"} << billCount;
    QTest::newRow("the same 30,000 in two files")
        << QStringList{"tessaro-2026-12-01-090000.db",
                       "tessaro-2026-12-01-090000.db>tessaro-2026-12-02-090000.db"}
        << billCount;
    QTest::newRow("30,000 pending, 15,000 of them sent by a newer file")
        << QStringList{"tessaro-2026-12-01-090000.db", "newer.db>tessaro-2026-12-02-090000.db"}
        << billCount / 2;
    QTest::newRow("30,000 pending under ids up to 2^62, three damaged leaves")
        << QStringList{"sparse.db>tessaro-2026-12-01-090000.db"} << -1;
}

void BenchAsideRecovery::recovery()
{
    QFETCH(QStringList, files);
    QFETCH(int, recovered);
    const int rounds = qMax(1, qEnvironmentVariableIntValue("BENCH_ROUNDS"));
    QList<qint64> times;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir folder;
        for (const QString &file : files) {
            const QString from = file.section('>', 0, 0);
            const QString to = file.section('>', -1);
            QVERIFY(QFile::copy(_templates.filePath(from), folder.filePath(to)));
        }
        LocalDb db;
        tessaro::test::await(db.openAt(folder.filePath("tessaro.db")));
        QElapsedTimer timer;
        timer.start();
        const AsideBillRecovery found = tessaro::test::await(recoverAsideBills(db), setupAwaitMs);
        times << timer.nsecsElapsed();
        QCOMPARE(found.recoveredCount(), recovered < 0 ? billCount - _lostToDamage : recovered);
        db.close();
    }
    bench::reportTimes(QTest::currentDataTag(), times);
}

namespace {

QCoro::Task<void> recoverUntilDone(LocalDb &db, std::shared_ptr<int> recovered)
{
    *recovered = (co_await recoverAsideBills(db)).recoveredCount();
}

} // namespace

// A sale pressed while the same 30,000 bills are recovered from two files: its
// write-ahead (the row a sale writes before its POST leaves) waits behind at most one
// short step of recovery, never behind the reading of the files' pages.
void BenchAsideRecovery::saleWrittenAheadDuringRecovery()
{
    const int rounds = qMax(1, qEnvironmentVariableIntValue("BENCH_ROUNDS"));
    QList<qint64> latencies;
    QList<qint64> alone;
    QList<qint64> recoveries;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir folder;
        for (const QString &name :
             {QStringLiteral("tessaro-2026-12-01-090000.db"), QStringLiteral("tessaro-2026-12-02-090000.db")})
            QVERIFY(QFile::copy(_templates.filePath("tessaro-2026-12-01-090000.db"), folder.filePath(name)));
        auto db = std::make_shared<LocalDb>();
        tessaro::test::await(db->openAt(folder.filePath("tessaro.db")));
        OfflineSyncQueueService queue(db);
        auto recovered = std::make_shared<int>(-1);
        QElapsedTimer whole;
        whole.start();
        QCoro::Task<void> recovery = recoverUntilDone(*db, recovered);
        for (int sale = 0; *recovered < 0; ++sale) {
            const QString key = QStringLiteral("sale-during-recovery-%1-%2").arg(round).arg(sale);
            QElapsedTimer pressed;
            pressed.start();
            tessaro::test::await(queue.enqueueText(storedBill(billCount + sale).toUtf8(), key,
                                                   OfflineSyncQueueService::unconfirmedStatus),
                                 setupAwaitMs);
            latencies << pressed.nsecsElapsed();
            // The clerk types the next sale meanwhile.
            QTest::qWait(20);
        }
        recoveries << whole.nsecsElapsed();
        QCOMPARE(*recovered, billCount);
        // The same sales once recovery is over: what the disk and the machine give a
        // write-ahead of their own, to tell recovery's part from theirs.
        const qsizetype pressed = latencies.size() - alone.size();
        for (qsizetype sale = 0; sale < pressed; ++sale) {
            const QString key = QStringLiteral("sale-after-recovery-%1-%2").arg(round).arg(sale);
            QElapsedTimer timer;
            timer.start();
            tessaro::test::await(queue.enqueueText(storedBill(2 * billCount + int(sale)).toUtf8(), key,
                                                   OfflineSyncQueueService::unconfirmedStatus),
                                 setupAwaitMs);
            alone << timer.nsecsElapsed();
            QTest::qWait(20);
        }
        db->close();
    }
    bench::reportTimes("sale written ahead during recovery", latencies);
    bench::reportTimes("the same sales written ahead with no recovery running", alone);
    bench::reportTimes("recovery of the same 30,000 in two files, sales pressed meanwhile", recoveries);
}

QTEST_GUILESS_MAIN(BenchAsideRecovery)
#include "bench_aside_recovery.moc"
