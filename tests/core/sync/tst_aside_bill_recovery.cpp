#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include "core/storage/local_db.h"
#include "core/sync/aside_bill_recovery.h"
#include "core/sync/offline_sync_queue_service.h"
#include "support/async.h"
#include "support/damaged_database.h"
#include "support/offline_queue_fixtures.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

QString storedBill(const QString &ref)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"clientRef", ref}, {"invoice", samplePayload(ref)}, {"tenantId", 7}})
            .toJson(QJsonDocument::Compact));
}

// A file as a fresh start leaves it moved aside: two bills still pending, one sent.
void writeAsideFile(const QString &path)
{
    LocalDb db;
    await(db.openAt(path));
    OfflineSyncQueueService queue(std::shared_ptr<LocalDb>(&db, [](LocalDb *) {}));
    await(queue.enqueueText(storedBill("ref-sent").toUtf8(), "ref-sent"));
    await(queue.setStatus(1, OfflineSyncQueueService::syncedStatus));
    await(queue.enqueueText(storedBill("ref-one").toUtf8(), "ref-one"));
    await(queue.enqueueText(storedBill("ref-two").toUtf8(), "ref-two"));
    db.close();
}

QStringList pendingKeys(LocalDb &db)
{
    QStringList keys;
    for (const sql::Row &row : queueRows(db)) {
        if (row.value("status").toString() == OfflineSyncQueueService::pendingStatus)
            keys << row.value("request_key").toString();
    }
    return keys;
}

} // namespace

// Bills still queued in database files moved aside go back in the queue at start, once,
// as they were stored; what cannot be read is named.
class TestAsideBillRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void putsPendingBillsBackOnce();
    void namesWhatCannotBeRead_data();
    void namesWhatCannotBeRead();
    void leavesOtherFilesAlone();

private:
    QString databasePath() const { return QDir(_dir->path()).filePath("tessaro.db"); }
    QString asidePath(const QString &moment = "2026-12-14-101500") const
    {
        return QDir(_dir->path()).filePath("tessaro-" + moment + ".db");
    }

    std::unique_ptr<QTemporaryDir> _dir;
    LocalDb _db;
};

void TestAsideBillRecovery::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
}

void TestAsideBillRecovery::cleanup()
{
    _db.close();
    _dir.reset();
}

void TestAsideBillRecovery::putsPendingBillsBackOnce()
{
    writeAsideFile(asidePath());
    const QByteArray before = bytesOf(asidePath());
    await(_db.openAt(databasePath()));

    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(found.files.size(), 1);
    QCOMPARE(found.files.first().name, "tessaro-2026-12-14-101500.db");
    QCOMPARE(found.recoveredCount(), 2);
    QCOMPARE(found.text(), "2 queued bills were recovered from \"tessaro-2026-12-14-101500.db\".\n\n"
                           "Recovered bills are sent to the server under their own references, so none is "
                           "booked twice.");
    QCOMPARE(pendingKeys(_db), (QStringList{"ref-one", "ref-two"}));
    // Stored as they were: the push sends them under their own references.
    QCOMPARE(queueRows(_db).first().value("payload_json").toString(), storedBill("ref-one"));
    QCOMPARE(bytesOf(asidePath()), before);

    // Read once: a later start finds nothing new, and queues nothing twice.
    QVERIFY(await(recoverAsideBills(_db)).isEmpty());
    _db.close();
    await(_db.openAt(databasePath()));
    QVERIFY(await(recoverAsideBills(_db)).isEmpty());
    QCOMPARE(pendingKeys(_db), (QStringList{"ref-one", "ref-two"}));
}

void TestAsideBillRecovery::namesWhatCannotBeRead_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("said");
    QTest::newRow("not a database") << "garbage"
                                    << "\"tessaro-2026-12-14-101500.db\" could not be read, so bills still "
                                       "queued in it could not be recovered. It is kept as it is. Details: ";
    QTest::newRow("damaged queue") << "queue"
                                   << "Some bills in \"tessaro-2026-12-14-101500.db\" could not be read and "
                                      "were not recovered: row 1 (";
}

void TestAsideBillRecovery::namesWhatCannotBeRead()
{
    QFETCH(QString, damage);
    QFETCH(QString, said);
    if (damage == "garbage") {
        QFile file(asidePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("Not the pages of a database.\n").repeated(300));
    } else {
        writeAsideFile(asidePath());
        QVERIFY(damageTable(asidePath(), "offline_sync_queue"));
    }
    const QByteArray before = bytesOf(asidePath());
    await(_db.openAt(databasePath()));
    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(found.recoveredCount(), 0);
    QVERIFY2(found.text().startsWith(said), qPrintable(found.text()));
    QVERIFY(pendingKeys(_db).isEmpty());
    QCOMPARE(bytesOf(asidePath()), before);
    // Told once.
    QVERIFY(await(recoverAsideBills(_db)).isEmpty());
}

// Only the names a fresh start gives are read; the open file itself never is.
void TestAsideBillRecovery::leavesOtherFilesAlone()
{
    writeAsideFile(QDir(_dir->path()).filePath("tessaro-copy.db"));
    writeAsideFile(QDir(_dir->path()).filePath("other-2026-12-14-101500.db"));
    writeAsideFile(asidePath("2026-12-14-101500-2"));
    await(_db.openAt(databasePath()));
    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(found.files.size(), 1);
    QCOMPARE(found.files.first().name, "tessaro-2026-12-14-101500-2.db");
    QCOMPARE(found.recoveredCount(), 2);
}

TESSARO_TEST(TestAsideBillRecovery)
#include "tst_aside_bill_recovery.moc"
