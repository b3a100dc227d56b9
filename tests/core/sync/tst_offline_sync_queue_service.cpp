/*
 * Tests the SQLite-backed offline queue of bills. Each test function and data row gets its own
 * database file, built in init and torn down in cleanup. A test writes rows, either through
 * OfflineSyncQueueService or straight into offline_sync_queue when it needs a state the service
 * would not produce, then checks what the service's readers, status moves and removals return and
 * what the table holds afterwards. Small helpers build a stored bill with an optional tenant and
 * pull request_key out of result rows. One test starts this same executable again as a child
 * process and kills it, to show that an enqueued row outlives the process.
 */
#include <cstdio>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "core/storage/local_db.h"
#include "core/sync/booking_journal.h"
#include "core/sync/offline_sync_queue_service.h"
#include "core/sync/queued_bill.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/offline_queue_fixtures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Builds the object enqueue stores: clientRef, the sample invoice for that reference and a
// tenantId. The default tenant 7 is the one most tests read back with pendingByType(7).
QJsonObject storedBill(const QString &ref, std::optional<qint64> tenant = 7)
{
    QJsonObject stored{{"clientRef", ref}, {"invoice", samplePayload(ref)}};
    // With std::nullopt the tenantId key is left out entirely, which gives the shape of a row that
    // names no tenant.
    if (tenant)
        stored.insert("tenantId", double(*tenant));
    return stored;
}

// Keeps the rows' order, so comparing the result with a QStringList also checks the order the
// service returned.
QStringList refsOf(const sql::Rows &rows)
{
    QStringList refs;
    for (const sql::Row &row : rows)
        refs << row.value("request_key").toString();
    return refs;
}

QString refNumbered(int n)
{
    // Pads to three digits, so 7 gives "ref-007" and 199 gives "ref-199". Every reference then has
    // the same length, and text order matches number order.
    return QStringLiteral("ref-%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The parent test sets these for the child run and the child reads them. An empty database path
// makes the child skip itself.
const char *const childDbVariable = "TESSARO_QUEUE_CHILD_DB";
const char *const childRefVariable = "TESSARO_QUEUE_CHILD_REF";

} // namespace

// A QtTest class: each private slot is a test or the _data table of the test with the same name,
// and init runs before each data row with cleanup after it.
class TestOfflineSyncQueueService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void enqueueWritesOnePendingRow();
    void enqueueTextStoresTheTextAsIs();
    void storedBytesAreTheTextsUtf8_data();
    void storedBytesAreTheTextsUtf8();
    void aFileKeepingUtf16GetsTheSameText();
    void createdAtIsUtcWhateverTheTimeZone();
    void reads200OldestThen50();
    void finalStatesNeverComeBack();
    void changesOnlyTheBillOfItsReferenceStandingAsSeen();
    void removalNotWaitedForKeepsItsPlaceAndTellsItsEnd_data();
    void removalNotWaitedForKeepsItsPlaceAndTellsItsEnd();
    void aMoveTheTableDoesNotHoldIsRefusedAndLogged_data();
    void aMoveTheTableDoesNotHoldIsRefusedAndLogged();
    void reopenedBillIsSettledByTheRowOfItsNewSale();
    void readsOnlyTheGivenTenantsRowsAndRowsWithoutTenant_data();
    void readsOnlyTheGivenTenantsRowsAndRowsWithoutTenant();
    void eachRoadReadsOnlyItsBusinesssRows_data();
    void eachRoadReadsOnlyItsBusinesssRows();
    void everyRowIsInOneListWhateverItsText_data();
    void everyRowIsInOneListWhateverItsText();
    void decodePayload_data();
    void decodePayload();
    void nonFiniteNumberIsRefusedBeforeWriting();
    void nonFiniteNumberInALineIsRefused();
    void closedDatabase();
    void rowSurvivesAKillRightAfterEnqueue();
    void childEnqueuesAndWaitsToBeKilled();

private:
    // One folder for the whole run. Because init names each file after the test and its data tag,
    // every run opens a fresh database and no rows carry over from an earlier test.
    QTemporaryDir _dir;
    // Shared because the service under test is built on this same pointer; tests also reach the
    // database through it directly.
    std::shared_ptr<LocalDb> _db;
    std::unique_ptr<OfflineSyncQueueService> _queue;
};

void TestOfflineSyncQueueService::init()
{
    _db = std::make_shared<LocalDb>();
    // For example, "UTF-8, as it is" of storedBytesAreTheTextsUtf8 gives
    // "storedBytesAreTheTextsUtf8-UTF-8,_as_it_is". A test without data has no tag, so the name
    // ends in a bare dash.
    const QString name =
        QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
        + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    await(_db->openAt(_dir.filePath(name + QStringLiteral(".db"))));
    _queue = std::make_unique<OfflineSyncQueueService>(_db);
}

void TestOfflineSyncQueueService::cleanup()
{
    // Undoes init in reverse order: the service is dropped before the database it uses is closed
    // and released.
    _queue.reset();
    _db->close();
    _db.reset();
}

void TestOfflineSyncQueueService::enqueueWritesOnePendingRow()
{
    // The returned id must match the id column of the one row written.
    const qint64 id = await(_queue->enqueue(storedBill("ref-a"), "ref-a"));
    const sql::Rows rows = queueRows(*_db);
    QCOMPARE(rows.size(), 1);
    const sql::Row &row = rows.first();
    QCOMPARE(row.value("id").toLongLong(), id);
    QCOMPARE(row.value("sync_type").toString(), "invoice_create");
    QCOMPARE(row.value("request_key").toString(), "ref-a");
    QCOMPARE(row.value("status").toString(), "pending");
    // The stored text is the compact JSON of the object passed in, and decodePayload below turns
    // it back into an equal object.
    QCOMPARE(row.value("payload_json").toString().toUtf8(),
             QJsonDocument(storedBill("ref-a")).toJson(QJsonDocument::Compact));
    QCOMPARE(OfflineSyncQueueService::decodePayload(row), storedBill("ref-a"));

    const sql::Rows pending = await(_queue->pendingByType(7));
    QCOMPARE(pending.size(), 1);
    // The reader returns exactly these six columns and no others, so columns such as
    // failure_reason or reopened_as never come back from pendingByType.
    QCOMPARE(pending.first().keys(),
             (QStringList{"created_at", "id", "payload_json", "request_key", "status", "sync_type"}));
}

void TestOfflineSyncQueueService::enqueueTextStoresTheTextAsIs()
{
    // Tenant 9, unlike the default 7, so the two reads at the end can tell the tenant filter works
    // on text the service did not serialize itself.
    const QJsonObject stored{{"clientRef", "ref-a"}, {"invoice", samplePayload()}, {"tenantId", 9}};
    const QByteArray text = QJsonDocument(stored).toJson(QJsonDocument::Compact);
    QVERIFY(text.contains("\xe2\x82\xb9")); // the rupee sign of the sample note, in UTF-8
    // enqueueText takes text that is already serialized and stores it unchanged; the checks below
    // compare it byte for byte.
    const qint64 id = await(_queue->enqueueText(text, "ref-a"));
    const sql::Rows rows = queueRows(*_db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("id").toLongLong(), id);
    QCOMPARE(rows.first().value("request_key").toString(), "ref-a");
    QCOMPARE(rows.first().value("status").toString(), "pending");
    QCOMPARE(rows.first().value("payload_json").toString().toUtf8(), text);
    // Stored as text, as every row before it: SQLite's JSON functions read the tenant.
    const QVariant kind = await(_db->run([](QSqlDatabase &db) {
        // SQLite's typeof gives "text" or "blob", which shows the storage class the value was
        // written with.
        return sql::scalar(db, QStringLiteral("SELECT typeof(payload_json) FROM offline_sync_queue"));
    }));
    QCOMPARE(kind.toString(), "text");
    // The row is found under 9 and not under 7, so the tenant is read out of the stored text.
    QCOMPARE(await(_queue->pendingByType(9)).size(), 1);
    QCOMPARE(await(_queue->pendingByType(7)).size(), 0);
}

void TestOfflineSyncQueueService::storedBytesAreTheTextsUtf8_data()
{
    // "text" is what is handed to enqueueText; "stored" is the bytes the file must hold
    // afterwards.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("stored");
    // Wraps a note into a fixed bill of tenant 9, so only the note's bytes differ between the two
    // rows.
    const auto bill = [](const QByteArray &note) {
        return QByteArray("{\"clientRef\":\"ref-a\",\"invoice\":{\"note\":\"") + note
               + QByteArray("\"},\"tenantId\":9}");
    };
    QTest::newRow("UTF-8, as it is") << bill("\xe2\x82\xb9 5") << bill("\xe2\x82\xb9 5");
    // Bytes that are no UTF-8 are stored as the text Qt reads them as, each bad byte a
    // replacement character, never as they came.
    QTest::newRow("not UTF-8, as Qt reads it") << bill("\xff\xfe") << bill("\xef\xbf\xbd\xef\xbf\xbd");
}

// The bytes in the file, as SQLite holds them, and held as text.
void TestOfflineSyncQueueService::storedBytesAreTheTextsUtf8()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, stored);
    await(_queue->enqueueText(text, "ref-a"));
    const sql::Rows rows = await(_db->run([](QSqlDatabase &db) {
        // Casting to BLOB reads the raw bytes as SQLite keeps them, while typeof shows the value
        // is still stored as text.
        return sql::select(db, QStringLiteral("SELECT CAST(payload_json AS BLOB) AS bytes, typeof(payload_json) "
                                              "AS kind FROM offline_sync_queue"));
    }));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("bytes").toByteArray(), stored);
    QCOMPARE(rows.first().value("kind").toString(), "text");
    // Even the row whose bytes were replaced stays readable by tenant, since its JSON remains well
    // formed.
    QCOMPARE(await(_queue->pendingByType(9)).size(), 1);
}

// A file made by another program may keep its text as UTF-16: the bill reads the same.
void TestOfflineSyncQueueService::aFileKeepingUtf16GetsTheSameText()
{
    // A separate file, made by a plain QSQLITE connection rather than by LocalDb.
    const QString path = _dir.filePath(QStringLiteral("utf16.db"));
    {
        QSqlDatabase maker =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("utf16-maker"));
        maker.setDatabaseName(path);
        QVERIFY(maker.open());
        QSqlQuery query(maker);
        QVERIFY(query.exec(QStringLiteral("PRAGMA encoding = 'UTF-16le'")));
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE made_elsewhere (x)")));
        // Releases the statement so the connection can close and then be removed by name.
        query.finish();
        maker.close();
    }
    // Called after the block has ended, once no QSqlDatabase object holds the connection; Qt warns
    // if one still does.
    QSqlDatabase::removeDatabase(QStringLiteral("utf16-maker"));
    // Moves the shared LocalDb onto the UTF-16 file, so the enqueue below writes there. cleanup
    // later closes this one.
    _db->close();
    await(_db->openAt(path));
    const QByteArray text =
        "{\"clientRef\":\"ref-a\",\"invoice\":{\"note\":\"\xe2\x82\xb9 5\"},\"tenantId\":9}";
    await(_queue->enqueueText(text, "ref-a"));
    const sql::Rows rows = await(_db->run([](QSqlDatabase &db) {
        return sql::select(
            db, QStringLiteral("SELECT payload_json, (SELECT encoding FROM pragma_encoding) AS encoding "
                               "FROM offline_sync_queue"));
    }));
    QCOMPARE(rows.size(), 1);
    // The file still reports UTF-16le, so opening it through LocalDb did not change its encoding.
    QCOMPARE(rows.first().value("encoding").toString(), "UTF-16le");
    QCOMPARE(rows.first().value("payload_json").toString(), QString::fromUtf8(text));
    QCOMPARE(await(_queue->pendingByType(9)).size(), 1);
}

void TestOfflineSyncQueueService::createdAtIsUtcWhateverTheTimeZone()
{
    // Kept so the environment can be put back. isNull tells "TZ was unset" apart from "TZ was set
    // to empty".
    const QByteArray oldZone = qgetenv("TZ");
    // A zone well away from UTC, so a timestamp written in local time would land outside the
    // window checked below.
    qputenv("TZ", "Asia/Kolkata");
    // One millisecond of slack below, since the stored stamp keeps milliseconds.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    await(_queue->enqueue(storedBill("ref-a"), "ref-a"));
    const QDateTime after = QDateTime::currentDateTimeUtc();
    // Restored before any check, because a failing QVERIFY returns at once and would leave TZ
    // changed for later tests.
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);

    const QString createdAt = queueRows(*_db).first().value("created_at").toString();
    // Demands a full date and time, exactly three millisecond digits and a trailing Z, so any
    // local offset or missing milliseconds fail.
    QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)").match(createdAt).hasMatch(),
             qPrintable(createdAt));
    const QDateTime written = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    // The parsed stamp must fall between the moments taken just before and just after the enqueue.
    QVERIFY2(written >= before && written <= after, qPrintable(createdAt));
}

void TestOfflineSyncQueueService::reads200OldestThen50()
{
    // 250 rows, ref-000 to ref-249, written one by one in that order.
    for (int n = 0; n < 250; ++n)
        await(_queue->enqueue(storedBill(refNumbered(n)), refNumbered(n)));

    // The first read is capped at 200 and starts from the oldest row.
    const sql::Rows first = await(_queue->pendingByType(7));
    QCOMPARE(first.size(), 200);
    QCOMPARE(refsOf(first).first(), "ref-000");
    QCOMPARE(refsOf(first).last(), "ref-199");
    // Moving each row read to synced takes it out of pending, so the next read has only the
    // remaining 50.
    for (const sql::Row &row : first)
        await(_queue->setStatus(row.value("request_key").toString(), OfflineSyncQueueService::pendingStatus,
                                OfflineSyncQueueService::syncedStatus));

    const sql::Rows rest = await(_queue->pendingByType(7));
    QCOMPARE(rest.size(), 50);
    QCOMPARE(refsOf(rest).first(), "ref-200");
    QCOMPARE(refsOf(rest).last(), "ref-249");
}

void TestOfflineSyncQueueService::finalStatesNeverComeBack()
{
    await(_queue->enqueue(storedBill("ref-a"), "ref-a"));
    await(_queue->enqueue(storedBill("ref-b"), "ref-b"));
    await(_queue->enqueue(storedBill("ref-c"), "ref-c"));
    // ref-a ends synced, ref-b failed and ref-c stays pending; only ref-c is read back as waiting.
    QVERIFY(await(_queue->setStatus("ref-a", OfflineSyncQueueService::pendingStatus,
                                    OfflineSyncQueueService::syncedStatus)));
    QVERIFY(await(_queue->setStatus("ref-b", OfflineSyncQueueService::pendingStatus,
                                    OfflineSyncQueueService::failedStatus)));
    QCOMPARE(refsOf(await(_queue->pendingByType(7))), QStringList{"ref-c"});
    // Statuses in row order show the two final rows are still in the table, just no longer read as
    // pending.
    QCOMPARE(queueStatuses(*_db), (QStringList{"synced", "failed", "pending"}));
}

// A bill is known by its reference, not by its row's id (which a fresh file gives
// again), and moves only from the status its sender saw; another kind of booking under
// the same key is never touched.
void TestOfflineSyncQueueService::changesOnlyTheBillOfItsReferenceStandingAsSeen()
{
    using Q = OfflineSyncQueueService;
    // Three rows: ref-a pending, ref-b unconfirmed, and a payment_create row written directly
    // under the same key ref-b, also unconfirmed.
    await(_queue->enqueue(storedBill("ref-a"), "ref-a"));
    await(_queue->enqueueText(QJsonDocument(storedBill("ref-b")).toJson(QJsonDocument::Compact), "ref-b",
                              Q::unconfirmedStatus));
    await(_db->run([](QSqlDatabase &db) {
        sql::insert(db, "offline_sync_queue",
                    {{"sync_type", "payment_create"},
                     {"request_key", "ref-b"},
                     {"payload_json", "{}"},
                     {"status", Q::unconfirmedStatus},
                     {"created_at", "2026-01-01T00:00:00.000Z"}});
    }));
    // The statuses in row order, which every refused call below must leave as they are.
    const QStringList before{"pending", "unconfirmed", "unconfirmed"};

    // Not as its sender saw it, or no such bill: nothing changes.
    QVERIFY(!await(_queue->setStatus("ref-b", Q::pendingStatus, Q::syncedStatus)));
    // No row has the reference ref-z.
    QVERIFY(!await(_queue->setStatus("ref-z", Q::pendingStatus, Q::syncedStatus)));
    // Removal and lookup expect the status given and find ref-a pending, so both come back empty.
    QVERIFY(!await(_queue->remove("ref-a", Q::unconfirmedStatus)));
    QVERIFY(!await(_queue->rowOf("ref-a", Q::unconfirmedStatus)));
    // setStatuses returns how many rows it moved. Both entries name a status their row does not
    // have, so the count is 0.
    QCOMPARE(await(_queue->setStatuses({{"ref-a", Q::unconfirmedStatus, Q::failedStatus, "why"},
                                        {"ref-b", Q::pendingStatus, Q::failedStatus, "why"}})),
             0);
    QCOMPARE(queueStatuses(*_db), before);

    // The lookup returns the invoice row, not the payment row of the same key, as its sync_type
    // shows.
    const std::optional<sql::Row> row = await(_queue->rowOf("ref-b", Q::unconfirmedStatus));
    QVERIFY(row);
    QCOMPARE(row->value("sync_type").toString(), Q::invoiceCreate);
    QCOMPARE(OfflineSyncQueueService::decodePayload(*row), storedBill("ref-b"));

    QVERIFY(await(_queue->setStatus("ref-a", Q::pendingStatus, Q::syncedStatus)));
    // Removes only the invoice row of ref-b; the payment row under that key stays, as the last two
    // checks show.
    QVERIFY(await(_queue->remove("ref-b", Q::unconfirmedStatus)));
    const sql::Rows rows = queueRows(*_db);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value("status").toString(), "synced");
    QCOMPARE(rows.at(1).value("sync_type").toString(), "payment_create");
    QCOMPARE(rows.at(1).value("status").toString(), "unconfirmed");
}

void TestOfflineSyncQueueService::removalNotWaitedForKeepsItsPlaceAndTellsItsEnd_data()
{
    // The status the row is written with; the removal below always expects unconfirmed.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("writeFails");
    // The statuses left once the removal has run.
    QTest::addColumn<QStringList>("left");
    // "moved meanwhile" does not match, so nothing is removed, yet the callback reports no
    // failure. Only a real write error is reported.
    QTest::newRow("taken out") << "unconfirmed" << false << QStringList{};
    QTest::newRow("moved meanwhile") << "pending" << false << QStringList{"pending"};
    QTest::newRow("the write fails") << "unconfirmed" << true << QStringList{"unconfirmed"};
}

// A removal nobody waits for runs before whatever is asked of the database after it,
// and tells its caller once it has run, with SQLite's words when it failed.
void TestOfflineSyncQueueService::removalNotWaitedForKeepsItsPlaceAndTellsItsEnd()
{
    QFETCH(QString, status);
    QFETCH(bool, writeFails);
    QFETCH(QStringList, left);
    await(_queue->enqueueText(QJsonDocument(storedBill("ref-a")).toJson(QJsonDocument::Compact), "ref-a",
                              status));
    if (writeFails) {
        // A trigger that aborts every delete on the queue, so the removal fails with this message
        // from SQLite.
        await(_db->run([](QSqlDatabase &db) {
            sql::exec(db, "CREATE TRIGGER kept BEFORE DELETE ON offline_sync_queue "
                          "BEGIN SELECT RAISE(ABORT, 'the disk gave up'); END");
        }));
    }
    QList<std::optional<QString>> told;
    // Returns at once; the callback records what it is told, nullopt for success.
    _queue->removeWithoutWaiting("ref-a", OfflineSyncQueueService::unconfirmedStatus,
                                 [&told](std::optional<QString> failure) { told << failure; });
    // Read at once, before waiting for the callback. The expected statuses already reflect the
    // removal, so this read must have run after it.
    QCOMPARE(queueStatuses(*_db), left);
    // Spins until the callback has been called.
    QVERIFY(waitUntil([&] { return !told.isEmpty(); }));
    // The callback must be called exactly once.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().has_value(), writeFails);
    if (writeFails)
        QVERIFY2(told.first()->contains("the disk gave up"), qPrintable(*told.first()));
}

void TestOfflineSyncQueueService::aMoveTheTableDoesNotHoldIsRefusedAndLogged_data()
{
    // The status the row is written with before the move is tried.
    QTest::addColumn<QString>("from");
    // Empty: the row is taken out.
    QTest::addColumn<QString>("to");
    QTest::newRow("booked back to waiting") << "synced"
                                            << "pending";
    QTest::newRow("refused back to waiting") << "failed"
                                             << "pending";
    QTest::newRow("refused booked") << "failed"
                                    << "synced";
    QTest::newRow("set aside refused again") << "set_aside"
                                             << "failed";
    QTest::newRow("reopened booked") << "reopened"
                                     << "synced";
    QTest::newRow("waiting back to unconfirmed") << "pending"
                                                 << "unconfirmed";
    // A status outside the service's set, which no move may leave.
    QTest::newRow("unknown status") << "shipped"
                                    << "synced";
    // Removal is refused from failed and from pending alike.
    QTest::newRow("refused taken out") << "failed" << QString();
    QTest::newRow("waiting taken out") << "pending" << QString();
}

// A row in any state, moved where the table of moves does not go: it stays as it is,
// and the refusal is logged.
void TestOfflineSyncQueueService::aMoveTheTableDoesNotHoldIsRefusedAndLogged()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    const QString text = QString::fromUtf8(QJsonDocument(storedBill("ref-a")).toJson(QJsonDocument::Compact));
    // Written directly, because the service would not put a row into some of these states, such as
    // "shipped".
    await(_db->run([from, text](QSqlDatabase &db) {
        sql::insert(db, "offline_sync_queue",
                    {{"sync_type", "invoice_create"},
                     {"request_key", "ref-a"},
                     {"payload_json", text},
                     {"status", from},
                     {"created_at", "2026-01-01T00:00:00.000Z"}});
    }));
    // Collects log output from here on, for the check at the end.
    LogCapture log;
    // Both the waited removal and the fire-and-forget one are tried, and both must refuse.
    if (to.isEmpty()) {
        QVERIFY(!await(_queue->remove("ref-a", from)));
        bool told = false;
        // A refused removal is not a write failure, so the callback gets nullopt.
        _queue->removeWithoutWaiting("ref-a", from, [&told](std::optional<QString> failure) {
            QVERIFY(!failure);
            told = true;
        });
        // Checked without waiting: for a refused move the callback has already run by the time
        // removeWithoutWaiting returns.
        QVERIFY(told);
    } else {
        // The single move and the batch move must both refuse, the batch counting zero rows moved.
        QVERIFY(!await(_queue->setStatus("ref-a", from, to)));
        QCOMPARE(await(_queue->setStatuses({{"ref-a", from, to, "why"}})), 0);
    }
    QCOMPARE(queueStatuses(*_db), QStringList{from});
    // For instance, from "synced" the log must contain: may not move from "synced".
    QVERIFY2(log.joined().contains("may not move from \"" + from + "\""), qPrintable(log.joined()));
}

// A reopened bill is listed until the row of the sale made of its lines is written; a
// refusal of that sale on the spot lists it again, and its booking never does.
void TestOfflineSyncQueueService::reopenedBillIsSettledByTheRowOfItsNewSale()
{
    using Q = OfflineSyncQueueService;
    // The compact JSON of a bill of tenant 7 for the given reference.
    const auto text = [](const QString &ref) {
        return QJsonDocument(storedBill(ref)).toJson(QJsonDocument::Compact);
    };
    await(_queue->enqueueText(text("ref-a"), "ref-a"));
    QVERIFY(await(_queue->setStatus("ref-a", Q::pendingStatus, Q::failedStatus)));
    // A refused bill is reopened with no reason given; it still stays on the refused list until
    // its new sale is written.
    QVERIFY(await(_queue->settleRefused("ref-a", Q::reopenedStatus, std::nullopt)));
    QCOMPARE(refsOf(await(_queue->refusedBills(7))), QStringList{"ref-a"});
    // Listed again after a restart, it may be reopened again.
    QVERIFY(await(_queue->settleRefused("ref-a", Q::reopenedStatus, std::nullopt)));
    // A refused bill goes nowhere but reopened or set aside.
    QVERIFY(!await(_queue->settleRefused("ref-a", Q::syncedStatus, std::nullopt)));

    // The fourth argument names the bill this new sale reopens. Once ref-n is written, ref-a
    // leaves the refused list and its reopened_as column holds ref-n.
    await(_queue->enqueueText(text("ref-n"), "ref-n", Q::unconfirmedStatus, QStringLiteral("ref-a")));
    QVERIFY(await(_queue->refusedBills(7)).isEmpty());
    QCOMPARE(queueRows(*_db).first().value("reopened_as").toString(), "ref-n");
    // With its new sale written, ref-a can no longer be set aside.
    QVERIFY(!await(_queue->settleRefused("ref-a", Q::setAsideStatus, QStringLiteral("late"))));

    // removeRefused takes the new sale's row out and puts ref-a back on the refused list; only
    // ref-a's reopened row remains.
    QVERIFY(await(_queue->removeRefused("ref-n", Q::unconfirmedStatus)));
    QCOMPARE(refsOf(await(_queue->refusedBills(7))), QStringList{"ref-a"});
    QCOMPARE(queueStatuses(*_db), QStringList{"reopened"});

    // The same again with ref-m, but taken out by plain remove: ref-a stays settled, and its
    // reopened_as now names ref-m.
    await(_queue->enqueueText(text("ref-m"), "ref-m", Q::unconfirmedStatus, QStringLiteral("ref-a")));
    QVERIFY(await(_queue->remove("ref-m", Q::unconfirmedStatus)));
    QVERIFY(await(_queue->refusedBills(7)).isEmpty());
    QCOMPARE(queueRows(*_db).first().value("reopened_as").toString(), "ref-m");
}

void TestOfflineSyncQueueService::readsOnlyTheGivenTenantsRowsAndRowsWithoutTenant_data()
{
    QTest::addColumn<std::optional<qint64>>("tenant");
    QTest::addColumn<QStringList>("refs");
    // A session reads its own tenant's rows plus the row that names no tenant.
    QTest::newRow("tenant 7") << std::optional<qint64>(7) << QStringList{"ref-7", "ref-legacy"};
    QTest::newRow("tenant 9") << std::optional<qint64>(9) << QStringList{"ref-9", "ref-legacy"};
    // A session without a tenant reads only the row naming none.
    QTest::newRow("no tenant") << std::optional<qint64>() << QStringList{"ref-legacy"};
}

void TestOfflineSyncQueueService::readsOnlyTheGivenTenantsRowsAndRowsWithoutTenant()
{
    QFETCH(std::optional<qint64>, tenant);
    QFETCH(QStringList, refs);
    // The three rows: tenant 7, tenant 9, and no tenantId key at all.
    await(_queue->enqueue(storedBill("ref-7", 7), "ref-7"));
    await(_queue->enqueue(storedBill("ref-9", 9), "ref-9"));
    await(_queue->enqueue(storedBill("ref-legacy", std::nullopt), "ref-legacy"));
    QCOMPARE(refsOf(await(_queue->pendingByType(tenant))), refs);
}

void TestOfflineSyncQueueService::eachRoadReadsOnlyItsBusinesssRows_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<std::optional<qint64>>("session");
    // What each session reads of rows written under business 7, business 9, a session of
    // no business, and by an older client that named none ("older").
    QTest::addColumn<QStringList>("businesses");
    // Seven roads, each run under three sessions, for 21 data rows.
    const QStringList roads{"push",          "resend",        "waiting bills", "waiting count",
                            "refused bills", "round notices", "kept bookings"};
    for (const QString &road : roads) {
        const QByteArray name = road.toUtf8();
        // Row names such as "push, business 7". A session reads its own label and "older".
        QTest::newRow(name + ", business 7") << road << std::optional<qint64>(7) << QStringList{"7", "older"};
        QTest::newRow(name + ", business 9") << road << std::optional<qint64>(9) << QStringList{"9", "older"};
        QTest::newRow(name + ", no business")
            << road << std::optional<qint64>() << QStringList{"none", "older"};
    }
}

// A row belongs to the business it was written under: every road of the queue reads,
// sends, counts or lists it under that business's session alone, and a row of an older
// client, which names none, under any.
void TestOfflineSyncQueueService::eachRoadReadsOnlyItsBusinesssRows()
{
    QFETCH(QString, road);
    QFETCH(std::optional<qint64>, session);
    QFETCH(QStringList, businesses);
    // "none" writes tenantId as JSON null; "older" leaves the key out entirely.
    const QStringList labels{"7", "9", "none", "older"};
    // One bill per status, so every road, whatever status it reads, has a row of each label to
    // find.
    const QStringList statuses{OfflineSyncQueueService::pendingStatus,
                               OfflineSyncQueueService::unconfirmedStatus,
                               OfflineSyncQueueService::failedStatus};
    // For example, ",\"tenantId\":7" for "7", ",\"tenantId\":null" for "none", and nothing for
    // "older".
    const auto businessText = [](const QString &label) -> QByteArray {
        if (label == "older")
            return {};
        return ",\"tenantId\":" + (label == "none" ? QByteArray("null") : label.toUtf8());
    };
    QStringList references;
    await(_db->run([&](QSqlDatabase &db) {
        for (const QString &label : labels) {
            for (const QString &status : statuses) {
                // References such as "pending-7" or "failed-none". The label is always last, after
                // the final dash.
                const QString ref = status + QLatin1Char('-') + label;
                references << ref;
                sql::insert(
                    db, QStringLiteral("offline_sync_queue"),
                    {{"sync_type", OfflineSyncQueueService::invoiceCreate},
                     {"request_key", ref},
                     {"payload_json", QString::fromUtf8("{\"clientRef\":\"" + ref.toUtf8()
                                                        + "\",\"invoice\":{}" + businessText(label) + "}")},
                     {"status", status},
                     {"created_at", "2026-12-14T10:00:00.000Z"}});
            }
            // One unconfirmed booking per label as well, keyed "booking-7" and so on, for the
            // "kept bookings" road. That makes 16 rows in all.
            sql::insert(db, QStringLiteral("offline_sync_queue"),
                        {{"sync_type", BookingJournal::bookingType},
                         {"request_key", "booking-" + label},
                         {"payload_json", QString::fromUtf8("{\"action\":\"customer-payment/" + label.toUtf8()
                                                            + "\",\"sentAt\":\"2026-12-14T10:00:00.000Z\""
                                                            + businessText(label) + "}")},
                         {"status", OfflineSyncQueueService::unconfirmedStatus},
                         {"created_at", "2026-12-14T10:00:00.000Z"}});
        }
    }));

    QStringList read;
    const auto byRef = [&](const sql::Rows &rows) {
        for (const sql::Row &row : rows)
            read << row.value("request_key").toString();
    };
    if (road == "push") {
        byRef(await(_queue->pendingByType(session)));
    } else if (road == "resend") {
        byRef(await(_queue->unconfirmedByType(session)));
    } else if (road == "waiting bills") {
        byRef(await(_queue->waitingBills(session)));
    } else if (road == "waiting count") {
        // Two waiting bills of each business read, by either road.
        QCOMPARE(await(_queue->waitingCount(session)), 2 * businesses.size());
        return;
    } else if (road == "refused bills") {
        byRef(await(_queue->refusedBills(session)));
    } else if (road == "round notices") {
        // All 12 bill references are asked for. Rows of this session carry of_session; rows of
        // other businesses still come back, but with no payload text.
        for (const sql::Row &row : await(_queue->billsByReference(references, session))) {
            // Another business's bill gives its reference alone, none of its text.
            if (row.value("of_session").toBool())
                read << row.value("request_key").toString();
            else
                QVERIFY(row.value("payload_json").isNull());
        }
    } else {
        // Bookings are read through BookingJournal over the same database.
        for (const PendingBooking &booking : await(BookingJournal(_db).unanswered(session)))
            read << QString::fromUtf8(booking.key);
    }
    QSet<QString> seen;
    for (const QString &ref : std::as_const(read))
        seen.insert(ref.section(QLatin1Char('-'), -1));
    // Compares as a set, so the check is about which businesses appeared, not how many rows each
    // gave.
    QCOMPARE(seen, QSet<QString>(businesses.cbegin(), businesses.cend()));
}

void TestOfflineSyncQueueService::everyRowIsInOneListWhateverItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    // Whether the row names a business nobody can tell: listed to every session, sent by none.
    QTest::addColumn<bool>("nobodys");
    QTest::newRow("a bill") << R"({"clientRef":"odd-row","invoice":{"customerId":4},"tenantId":7})" << true
                            << false;
    QTest::newRow("a bill naming no business")
        << R"({"clientRef":"odd-row","invoice":{"customerId":4}})" << true << false;
    // Each value here is not taken as any business: a string, numbers not written as a plain
    // integer or outside the range the reader takes, a boolean, an array and an object.
    const QStringList unknownBusinesses{R"("7")",
                                        "7.0",
                                        "7e0",
                                        "9007199254740992",
                                        "-9007199254740992",
                                        "-9223372036854775808",
                                        "99999999999999999999999",
                                        "true",
                                        "[7]",
                                        R"({"id":7})"};
    for (const QString &business : unknownBusinesses)
        QTest::addRow("a business of %s", qPrintable(business))
            << QStringLiteral(R"({"clientRef":"odd-row","invoice":{"customerId":4},"tenantId":)") + business
                   + QLatin1Char('}')
            << false << true;
    // Each text from here on is unreadable and names no business.
    QTest::newRow("cut off") << R"({"clientRef":"odd-row","invoice":{"custo)" << false << false;
    QTest::newRow("not JSON") << "garbage not json" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("an array") << R"(["odd-row",{"invoice":{}}])" << false << false;
    QTest::newRow("a string") << R"("odd-row")" << false << false;
    // A well-formed bill whose clientRef differs from the row's request_key is treated as
    // unreadable.
    QTest::newRow("another row's reference") << R"({"clientRef":"ref-other","invoice":{}})" << false << false;
    QTest::newRow("a number for a reference") << R"({"clientRef":41,"invoice":{}})" << false << false;
    QTest::newRow("no reference") << R"({"invoice":{"customerId":4}})" << false << false;
    QTest::newRow("no invoice") << R"({"clientRef":"odd-row"})" << false << false;
    QTest::newRow("an invoice that is no object")
        << R"({"clientRef":"odd-row","invoice":"INV-9"})" << false << false;
}

// Every unsettled row of the business is in exactly one list the clerk can open, whatever
// its text and its status, and is counted while it waits: a text this computer cannot
// read or trust puts the row among the unread bills, never among the refused ones. Only
// a bill that can be read goes by push; every unconfirmed one goes again by its key. A
// row naming a business nobody can tell is every session's to see and none's to send.
// The lists and the reader every road reads a row with judge each text alike.
void TestOfflineSyncQueueService::everyRowIsInOneListWhateverItsText()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(bool, nobodys);
    const QString &pending = OfflineSyncQueueService::pendingStatus;
    const QString &unconfirmed = OfflineSyncQueueService::unconfirmedStatus;
    const QString &failed = OfflineSyncQueueService::failedStatus;
    const QString &reopened = OfflineSyncQueueService::reopenedStatus;
    // A good pending bill of tenant 7 that stays throughout, to show the odd row never displaces
    // it.
    await(_queue->enqueue(storedBill("ref-good"), "ref-good"));
    // For each status a fresh odd-row is written, checked against every reader, then deleted at
    // the end of the loop.
    for (const QString &status : {pending, unconfirmed, failed, reopened}) {
        await(_db->run([&](QSqlDatabase &db) {
            sql::insert(db, QStringLiteral("offline_sync_queue"),
                        {{"sync_type", OfflineSyncQueueService::invoiceCreate},
                         {"request_key", "odd-row"},
                         {"payload_json", text},
                         {"status", status},
                         {"failure_reason", status == failed ? QVariant("Batch B1 has expired") : QVariant()},
                         {"created_at", "2026-12-14T10:00:00.000Z"}});
        }));
        const QStringList waiting = refsOf(await(_queue->waitingBills(7)));
        const QStringList refused = refsOf(await(_queue->refusedBills(7)));
        const sql::Rows unreadRows = await(_queue->unreadBills(7));
        const QStringList unread = refsOf(unreadRows);
        const bool waits = status == pending || status == unconfirmed;
        // Across the three lists the odd row appears exactly once.
        QCOMPARE(waiting.count("odd-row") + refused.count("odd-row") + unread.count("odd-row"), 1);
        QCOMPARE(waiting.contains("odd-row"), readable && waits);
        QCOMPARE(refused.contains("odd-row"), readable && !waits);
        QCOMPARE(unread.contains("odd-row"), !readable);
        // An unread row keeps its own status, so the clerk can see where it stood.
        if (!readable)
            QCOMPARE(unreadRows.first().value("status").toString(), status);
        // The good bill beside it stays where it was.
        QCOMPARE(waiting,
                 (QStringList{"ref-good"} + (readable && waits ? QStringList{"odd-row"} : QStringList{})));
        // Counted while waiting, readable or not: an unconfirmed unreadable row gives 2, a failed
        // one gives 1.
        QCOMPARE(await(_queue->waitingCount(7)), waits ? 2 : 1);
        // Push sends only a readable pending row.
        QCOMPARE(refsOf(await(_queue->pendingByType(7))).contains("odd-row"), readable && status == pending);
        // Resend takes every unconfirmed row, readable or not, unless its business cannot be told.
        QCOMPARE(refsOf(await(_queue->unconfirmedByType(7))).contains("odd-row"),
                 status == unconfirmed && !nobodys);
        // A lookup by reference returns the row along with a readable flag that must agree with
        // the lists.
        const sql::Rows named = await(_queue->billsByReference({"odd-row"}, 7));
        QCOMPARE(named.size(), 1);
        QCOMPARE(named.first().value("readable").toBool(), readable);
        const sql::Rows stored = await(_db->run([](QSqlDatabase &db) {
            return sql::select(
                db, QStringLiteral("SELECT * FROM offline_sync_queue WHERE request_key = 'odd-row'"));
        }));
        // QueuedBill::read, the single-row reader, must judge the text the same way.
        QCOMPARE(QueuedBill::read(stored.first()).canBeSent(), readable);
        // Runs only for a row whose business cannot be told: sessions 9 and none also list and
        // count it, but never send it.
        for (const std::optional<qint64> other : {std::optional<qint64>(9), std::optional<qint64>()}) {
            if (!nobodys)
                break;
            QVERIFY(refsOf(await(_queue->unreadBills(other))).contains("odd-row"));
            QCOMPARE(await(_queue->waitingCount(other)), waits ? 1 : 0);
            QVERIFY(!refsOf(await(_queue->unconfirmedByType(other))).contains("odd-row"));
            QVERIFY(!refsOf(await(_queue->pendingByType(other))).contains("odd-row"));
        }
        // Clears the odd row so the next status starts with ref-good alone.
        await(_db->run([](QSqlDatabase &db) {
            sql::exec(db, QStringLiteral("DELETE FROM offline_sync_queue WHERE request_key = 'odd-row'"));
        }));
    }
}

void TestOfflineSyncQueueService::decodePayload_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QJsonObject>("expected");
    // A row with no payload column decodes to an empty object without throwing; text that is not
    // JSON, or is a JSON array, throws AppError.
    QTest::newRow("missing") << QVariant() << false << QJsonObject();
    QTest::newRow("object") << QVariant(R"({"clientRef":"r","invoice":{"x":1}})") << false
                            << QJsonObject{{"clientRef", "r"}, {"invoice", QJsonObject{{"x", 1}}}};
    QTest::newRow("not JSON") << QVariant("{clientRef") << true << QJsonObject();
    QTest::newRow("a list") << QVariant("[1,2]") << true << QJsonObject();
}

void TestOfflineSyncQueueService::decodePayload()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, throws);
    QFETCH(QJsonObject, expected);
    // Only an id. The payload column is added only when the data gives one.
    sql::Row row{{"id", 1}};
    if (!stored.isNull())
        row.insert("payload_json", stored);
    if (throws)
        QVERIFY_THROWS_EXCEPTION(AppError, OfflineSyncQueueService::decodePayload(row));
    else
        QCOMPARE(OfflineSyncQueueService::decodePayload(row), expected);
}

void TestOfflineSyncQueueService::nonFiniteNumberIsRefusedBeforeWriting()
{
    QJsonObject stored = storedBill("ref-a");
    // NaN cannot be written as JSON, so enqueue must fail with AppError and leave the table empty.
    stored.insert("invoice", QJsonObject{{"totalAmount", qQNaN()}});
    QVERIFY(awaitFailure<AppError>(_queue->enqueue(stored, "ref-a")));
    QVERIFY(queueRows(*_db).isEmpty());
}

void TestOfflineSyncQueueService::nonFiniteNumberInALineIsRefused()
{
    QJsonObject stored = storedBill("ref-a");
    // The same for infinity nested inside the second line of the invoice.
    const QJsonArray items{QJsonObject{{"quantity", 2}}, QJsonObject{{"unitPrice", qInf()}}};
    stored.insert("invoice", QJsonObject{{"items", items}});
    QVERIFY(awaitFailure<AppError>(_queue->enqueue(stored, "ref-a")));
    QVERIFY(queueRows(*_db).isEmpty());
}

void TestOfflineSyncQueueService::closedDatabase()
{
    _db->close();
    // With the database closed, writes and reads both fail with DbError and the same message.
    const auto enqueueFailure = awaitFailure<DbError>(_queue->enqueue(storedBill("ref-a"), "ref-a"));
    QVERIFY(enqueueFailure);
    QCOMPARE(enqueueFailure->message(), "Database is not initialized.");
    const auto readFailure = awaitFailure<DbError>(_queue->pendingByType(7));
    QVERIFY(readFailure);
    QCOMPARE(readFailure->message(), "Database is not initialized.");
}

// A queued bill is the only copy of a sale that never reached the server: once enqueue
// has returned, the row must survive the program being killed on the spot.
void TestOfflineSyncQueueService::rowSurvivesAKillRightAfterEnqueue()
{
    QTemporaryDir childDir;
    // The child's own file, inside a folder separate from _dir.
    const QString path = childDir.filePath("tessaro.db");
    const QString ref = QStringLiteral("3f2b8c1e-7a4d-4e55-9b1a-0c2d3e4f5a6b");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(childDbVariable, path);
    environment.insert(childRefVariable, ref);
    // The child's own temporary home goes inside this folder, which is removed here.
    environment.insert("TMPDIR", childDir.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    // Runs this same test executable again, with arguments that select only the child function.
    child.start(QCoreApplication::applicationFilePath(),
                {"-class", "TestOfflineSyncQueueService", "childEnqueuesAndWaitsToBeKilled"});
    QVERIFY(child.waitForStarted());

    QByteArray output;
    // Reads the child's output until the ENQUEUED line appears, 60 seconds pass, or the child
    // stops running.
    QDeadlineTimer deadline(60'000);
    while (!output.contains("ENQUEUED ") && !deadline.hasExpired() && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        output += child.readAllStandardOutput();
    }
    QVERIFY2(output.contains("ENQUEUED "), output.constData());
    // Killed on the spot, with no chance to close the database; CrashExit below confirms it did
    // not exit on its own.
    child.kill();
    QVERIFY(child.waitForFinished(10'000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // A fresh LocalDb opens the file the killed child left behind.
    LocalDb reopened;
    await(reopened.openAt(path));
    const sql::Rows rows = queueRows(reopened);
    reopened.close();
    QCOMPARE(rows.size(), 1);
    const sql::Row &row = rows.first();
    QCOMPARE(row.value("request_key").toString(), ref);
    QCOMPARE(row.value("status").toString(), "pending");
    // The row is intact: its key, pending status and exact compact text.
    QCOMPARE(row.value("payload_json").toString().toUtf8(),
             QJsonDocument(storedBill(ref)).toJson(QJsonDocument::Compact));
}

// The child process of the test above; skipped in an ordinary run.
void TestOfflineSyncQueueService::childEnqueuesAndWaitsToBeKilled()
{
    const QString path = qEnvironmentVariable(childDbVariable);
    // Without the variable set by the parent, this test has nothing to do.
    if (path.isEmpty())
        QSKIP("Runs only as the child process of rowSurvivesAKillRightAfterEnqueue");
    const QString ref = qEnvironmentVariable(childRefVariable);
    auto db = std::make_shared<LocalDb>();
    await(db->openAt(path));
    OfflineSyncQueueService queue(db);
    // Awaited, so the row is written before the marker is printed.
    const qint64 id = await(queue.enqueue(storedBill(ref), ref));
    std::printf("ENQUEUED %lld\n", static_cast<long long>(id));
    // Flushed because stdout goes to a pipe, where output is buffered, and the parent is watching
    // for this line.
    std::fflush(stdout);
    // Sleeps well past the point where the parent kills it.
    QThread::sleep(60);
    QFAIL("The parent should have killed this process");
}

TESSARO_TEST(TestOfflineSyncQueueService)
#include "tst_offline_sync_queue_service.moc"
