#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "bench_timing.h"
#include "core/storage/local_db.h"
#include "core/sync/aside_bill_recovery.h"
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

// A database file holding bills `from` to `to` (exclusive) with `status`, closed.
void writeFile(const QString &path, int from, int to, const QString &status)
{
    LocalDb db;
    tessaro::test::await(db.openAt(path), setupAwaitMs);
    tessaro::test::await(db.run([from, to, status](QSqlDatabase &c) {
        sql::inTransaction(c, [&] {
            for (int n = from; n < to; ++n) {
                const sql::Kept insert(
                    c,
                    "INSERT INTO offline_sync_queue (sync_type, request_key, payload_json, "
                    "status, created_at) VALUES ('invoice_create', ?, ?, ?, "
                    "'2026-12-14T10:00:00.000Z')",
                    {QStringLiteral("key-%1").arg(n), storedBill(n), status});
            }
        });
    }),
                         setupAwaitMs);
    db.close();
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

private:
    QTemporaryDir _templates;
};

void BenchAsideRecovery::initTestCase()
{
    // An older file with every bill pending, a newer one that sent half of them and
    // queued the rest again.
    writeFile(_templates.filePath("tessaro-2026-12-01-090000.db"), 0, billCount, "pending");
    writeFile(_templates.filePath("newer.db"), 0, billCount / 2, "synced");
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
        QCOMPARE(found.recoveredCount(), recovered);
        db.close();
    }
    bench::reportTimes(QTest::currentDataTag(), times);
}

QTEST_GUILESS_MAIN(BenchAsideRecovery)
#include "bench_aside_recovery.moc"
