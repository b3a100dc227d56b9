#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/storage/database_problem.h"
#include "core/storage/local_db.h"
#include "core/sync/aside_bill_recovery.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_state_notifier.h"
#include "support/async.h"
#include "support/damaged_database.h"
#include "support/fake_http_server.h"
#include "support/offline_queue_fixtures.h"
#include "support/file_bytes.h"
#include "support/test_environment.h"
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
    await(queue.setStatus("ref-sent", OfflineSyncQueueService::pendingStatus,
                          OfflineSyncQueueService::syncedStatus));
    await(queue.enqueueText(storedBill("ref-one").toUtf8(), "ref-one"));
    await(queue.enqueueText(storedBill("ref-two").toUtf8(), "ref-two"));
    db.close();
}

// A database file holding each of `bills` ("ref:status", "ref:status:tenant"; the
// tenant is 7 unless given), closed.
void writeFileHolding(const QString &path, const QStringList &bills)
{
    LocalDb db;
    await(db.openAt(path));
    await(db.run([bills](QSqlDatabase &c) {
        for (const QString &bill : bills) {
            const QString ref = bill.section(':', 0, 0);
            const QString tenant = bill.section(':', 2, 2);
            QJsonObject stored{{"clientRef", ref}, {"invoice", samplePayload(ref)}};
            if (tenant != "none")
                stored.insert("tenantId", tenant.isEmpty() ? 7 : tenant.toInt());
            sql::insert(
                c, "offline_sync_queue",
                {{"sync_type", OfflineSyncQueueService::invoiceCreate},
                 {"request_key", ref},
                 {"payload_json", QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact))},
                 {"status", bill.section(':', 1, 1)},
                 {"created_at", "2026-11-01T09:00:00.000Z"}});
        }
    }));
    db.close();
}

// A row of the queue as a test file holds it, under the id it names.
struct QueuedRow
{
    qint64 id = 0;
    QString key;
    QString status = OfflineSyncQueueService::pendingStatus;
    QString syncType = OfflineSyncQueueService::invoiceCreate;
};

// The payload stored for a row: a bill under its key as reference, or a payment.
QString payloadOf(const QueuedRow &row)
{
    if (row.syncType == OfflineSyncQueueService::invoiceCreate)
        return storedBill(row.key);
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"customerId", 12}, {"amount", 300}}).toJson(QJsonDocument::Compact));
}

// A database file holding `rows`, each under its own id, closed.
void writeQueuedRows(const QString &path, const QList<QueuedRow> &rows)
{
    LocalDb db;
    await(db.openAt(path));
    await(db.run([rows](QSqlDatabase &c) {
        sql::inTransaction(c, [&] {
            for (const QueuedRow &row : rows) {
                sql::insert(c, "offline_sync_queue",
                            {{"id", row.id},
                             {"sync_type", row.syncType},
                             {"request_key", row.key},
                             {"payload_json", payloadOf(row)},
                             {"status", row.status},
                             {"created_at", "2026-11-01T09:00:00.000Z"}});
            }
        });
    }));
    db.close();
}

// The key of the bill at `id` in the files of the damaged-page tests: of one width, so
// that no key holds another.
QString billAt(qint64 id)
{
    return QStringLiteral("bill-%1").arg(id, 7, 10, QLatin1Char('0'));
}

// Every file in `folder`, with its size.
QStringList filesIn(const QString &folder)
{
    QStringList files;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        files << file.fileName();
    return files;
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
    void readsEveryRowAroundADamagedPage_data();
    void readsEveryRowAroundADamagedPage();
    void carriesWaitingBookingsOfEveryKind();
    void usesTheFilesANewerFileHasRead();
    void rollsBackWhatAJournalBesideAFileHolds();
    void leavesOtherFilesAlone();
    void fileSequences_data();
    void fileSequences();
    void noticeSaysWhatIsSentAndWhatWaits_data();
    void noticeSaysWhatIsSentAndWhatWaits();
    void readsTheRowsOfAnAsideWalAndLeavesItAsItIs();
    void createsNothingBesideTheFilesItReads();
    void keepsABillTheServerMayHaveSeenOffThePush();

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
                           "2 recovered bills of business no. 7 will be sent once a user of that business "
                           "signs in on this client.\n\n"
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
                                       "queued in it could not be recovered. It is kept as it is, and read "
                                       "again at the next start. Details: ";
    QTest::newRow("damaged queue") << "queue"
                                   << "Some bills in \"tessaro-2026-12-14-101500.db\" could not be read and "
                                      "were not recovered: rows 1 to 3 (";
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
    // Not remembered as read while bills in it could not be read: told again.
    const AsideBillRecovery again = await(recoverAsideBills(_db));
    QCOMPARE(again.text(), found.text());
    QVERIFY(pendingKeys(_db).isEmpty());
}

void TestAsideBillRecovery::readsEveryRowAroundADamagedPage_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<qint64>("damaged");
    QList<qint64> first300;
    for (qint64 id = 1; id <= 300; ++id)
        first300 << id;
    QList<qint64> pastTheHundredThousand = first300;
    for (qint64 id = 150'001; id <= 150'040; ++id)
        pastTheHundredThousand << id;
    QTest::newRow("waiting bills past id 100,000, the first page damaged")
        << pastTheHundredThousand << qint64(5);
    QTest::newRow("an unreadable range in the middle") << first300 << qint64(150);
    QTest::newRow("the last page damaged") << first300 << qint64(300);
}

// Every row that can be read is recovered, whatever its id; the span of ids a damaged
// page held is named, and the file is read again at the next start.
void TestAsideBillRecovery::readsEveryRowAroundADamagedPage()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(qint64, damaged);
    QList<QueuedRow> rows;
    for (const qint64 id : ids)
        rows << QueuedRow{id, billAt(id)};
    writeQueuedRows(asidePath(), rows);
    QVERIFY(damagePageHolding(asidePath(), billAt(damaged).toUtf8()));
    const QByteArray before = bytesOf(asidePath());
    await(_db.openAt(databasePath()));

    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(found.files.size(), 1);
    const QStringList unreadable = found.files.first().unreadable;
    QCOMPARE(unreadable.size(), 1);
    const QRegularExpressionMatch span =
        QRegularExpression(R"(^rows (\d+) to (\d+) \(.+\)$)").match(unreadable.first());
    QVERIFY2(span.hasMatch(), qPrintable(unreadable.first()));
    const qint64 first = span.captured(1).toLongLong();
    const qint64 last = span.captured(2).toLongLong();
    QVERIFY2(first <= damaged && damaged <= last, qPrintable(unreadable.first()));
    // One page's rows, not more.
    QVERIFY2(last - first < 40, qPrintable(unreadable.first()));
    QStringList readable;
    for (const qint64 id : ids) {
        if (id < first || id > last)
            readable << billAt(id);
    }
    QCOMPARE(pendingKeys(_db), readable);
    QCOMPARE(found.recoveredCount(), readable.size());
    QVERIFY2(found.text().contains("could not be read and were not recovered: " + unreadable.first()),
             qPrintable(found.text()));

    // Not remembered as read: told again at the next start, with nothing queued twice.
    const AsideBillRecovery again = await(recoverAsideBills(_db));
    QCOMPARE(again.files.size(), 1);
    QCOMPARE(again.files.first().unreadable, unreadable);
    QCOMPARE(again.recoveredCount(), 0);
    QCOMPARE(pendingKeys(_db), readable);
    QCOMPARE(bytesOf(asidePath()), before);
}

// Bookings other than bills (a payment written ahead of its POST) go back as they were
// stored, under their own keys and status; those the server settled do not.
void TestAsideBillRecovery::carriesWaitingBookingsOfEveryKind()
{
    const QString payment = "customer_payment";
    writeQueuedRows(asidePath(), {{1, "bill-a"},
                                  {2, "pay-seen", OfflineSyncQueueService::unconfirmedStatus, payment},
                                  {3, "pay-booked", OfflineSyncQueueService::syncedStatus, payment},
                                  {4, "pay-unsent", OfflineSyncQueueService::pendingStatus, payment}});
    await(_db.openAt(databasePath()));
    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(found.recoveredCount(), 1);
    QCOMPARE(found.files.first().otherBookings, 2);
    QVERIFY2(found.text().contains("2 other queued bookings (payments and other records) were recovered from "
                                   "\"tessaro-2026-12-14-101500.db\""),
             qPrintable(found.text()));
    QStringList stored;
    for (const sql::Row &row : queueRows(_db)) {
        stored << QStringList{row.value("sync_type").toString(), row.value("request_key").toString(),
                              row.value("status").toString(), row.value("payload_json").toString()}
                      .join('|');
    }
    const QueuedRow seen{2, "pay-seen", OfflineSyncQueueService::unconfirmedStatus, payment};
    const QueuedRow unsent{4, "pay-unsent", OfflineSyncQueueService::pendingStatus, payment};
    QCOMPARE(stored, (QStringList{"invoice_create|bill-a|pending|" + storedBill("bill-a"),
                                  "customer_payment|pay-seen|unconfirmed|" + payloadOf(seen),
                                  "customer_payment|pay-unsent|pending|" + payloadOf(unsent)}));
    QVERIFY(await(recoverAsideBills(_db)).isEmpty());
    QCOMPARE(queueRows(_db).size(), 3);
}

// A newer file names the older files read into it: those are not read again, so that a
// bill whose row went from the newer file (its own answer settled it) never comes back
// from the older one.
void TestAsideBillRecovery::usesTheFilesANewerFileHasRead()
{
    writeFileHolding(asidePath(), {"A:unconfirmed"});
    await(_db.openAt(databasePath()));
    QCOMPARE(await(recoverAsideBills(_db)).recoveredCount(), 1);
    // The sale's own answer came: its row goes.
    await(_db.run([](QSqlDatabase &c) { sql::exec(c, "DELETE FROM offline_sync_queue"); }));
    _db.close();
    moveDatabaseAside(databasePath(), asidePath("2026-12-14-110000"));

    await(_db.openAt(databasePath()));
    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QVERIFY2(found.isEmpty(), qPrintable(found.text()));
    QVERIFY(queueRows(_db).isEmpty());
}

// A file moved aside in the middle of a transaction, with the "-journal" that undoes it:
// the rows are read as they were before the transaction, as SQLite would read them.
void TestAsideBillRecovery::rollsBackWhatAJournalBesideAFileHolds()
{
    const QString live = QDir(_dir->path()).filePath("live/tessaro.db");
    QVERIFY(QDir().mkpath(QFileInfo(live).absolutePath()));
    QList<QueuedRow> rows;
    QStringList keys;
    for (qint64 id = 1; id <= 300; ++id) {
        rows << QueuedRow{id, billAt(id)};
        keys << billAt(id);
    }
    writeQueuedRows(live, rows);
    onClosedFile(live, {"PRAGMA journal_mode=DELETE"});
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "journal-writer");
        writer.setDatabaseName(live);
        QVERIFY(writer.open());
        // A cache of one page: the changed pages reach the file before the commit.
        sql::exec(writer, "PRAGMA cache_size=1");
        sql::exec(writer, "BEGIN");
        sql::exec(writer, "UPDATE offline_sync_queue SET status = 'synced'");
        QVERIFY(QFile::exists(live + "-journal"));
        QVERIFY(QFile::copy(live, asidePath()));
        QVERIFY(QFile::copy(live + "-journal", asidePath() + "-journal"));
        sql::exec(writer, "ROLLBACK");
        writer.close();
    }
    QSqlDatabase::removeDatabase("journal-writer");
    // The file alone holds rows of the transaction.
    QTemporaryDir alone;
    QVERIFY(QFile::copy(asidePath(), alone.filePath("alone.db")));
    QVERIFY(onClosedFile(alone.filePath("alone.db"),
                         {"SELECT COUNT(*) FROM offline_sync_queue WHERE status = 'synced'"})
                .toInt()
            > 0);

    const QByteArray file = bytesOf(asidePath());
    const QByteArray journal = bytesOf(asidePath() + "-journal");
    await(_db.openAt(databasePath()));
    const QStringList before = filesIn(_dir->path());
    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(found.recoveredCount(), 300);
    QCOMPARE(pendingKeys(_db), keys);
    QCOMPARE(bytesOf(asidePath()), file);
    QCOMPARE(bytesOf(asidePath() + "-journal"), journal);
    QCOMPARE(filesIn(_dir->path()), before);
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

namespace {

const QString pushPath = QStringLiteral("/api/v1/sync/push/offline-invoices");

// A server that books each reference once, as a real one does, and refuses the bills it
// is told to (no stock) until it is told otherwise.
struct BookingServer
{
    FakeHttpServer http;
    QSet<QString> refusing;
    QStringList booked;
    QMap<QString, int> received;

    BookingServer()
    {
        http.setHandler("POST", pushPath, [this](const RecordedRequest &request) {
            QJsonArray results;
            for (const QJsonValue &bill : request.json()["bills"].toArray()) {
                const QString ref = bill["clientRef"].toString();
                ++received[ref];
                if (refusing.contains(ref)) {
                    results.append(QJsonObject{{"clientRef", ref}, {"ok", false}, {"error", "available 0"}});
                    continue;
                }
                if (!booked.contains(ref))
                    booked << ref;
                results.append(QJsonObject{{"clientRef", ref}, {"ok", true}});
            }
            return FakeReply::json(
                200, QJsonObject{{"success", true}, {"data", QJsonObject{{"results", results}}}});
        });
    }
};

// A dated name of a file moved aside by hand: "old" before "new", both before the
// fresh starts of a sequence.
QString handMadeAsideName(const QString &age)
{
    return age == "old" ? "tessaro-2026-11-01-090000.db" : "tessaro-2026-11-02-090000.db";
}

} // namespace

void TestAsideBillRecovery::fileSequences_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("booked");
    QTest::addColumn<QStringList>("sentOnce");
    // Steps: "queue A B" queues bills in the open database; "refuse A" and "restock A"
    // make the server refuse or accept A; "push" sends the queue; "fresh" moves the open
    // file aside as a fresh start does, opens a new one and recovers; "damage 2" makes
    // the second file so moved unreadable; "file old A:pending B:failed" leaves a file
    // moved aside earlier; "recover" recovers into the open one.
    QTest::newRow("refused after recovery, then a second and a third fresh start")
        << QStringList{"queue A B", "fresh", "refuse A", "push", "restock A",
                       "fresh",     "push",  "fresh",    "push"}
        << QStringList{"B"} << QStringList{"A", "B"};
    QTest::newRow("booked after recovery, then a second and a third fresh start")
        << QStringList{"queue A", "fresh", "push", "fresh", "push", "fresh", "push"} << QStringList{"A"}
        << QStringList{"A"};
    // What the refusing database remembered travels on: it holds when that file is lost.
    // An older copy that still holds A waiting, found after that: only the memory of
    // what was settled keeps A from being sent again.
    QTest::newRow("refused after recovery, the refusing file damaged later")
        << QStringList{"queue A B", "fresh",    "refuse A",           "push",  "restock A",
                       "fresh",     "damage 2", "file old A:pending", "fresh", "push"}
        << QStringList{"B"} << QStringList{"A", "B"};
    // What the open database remembers settled from the files read into it holds for a
    // file found after them.
    QTest::newRow("refused in a file read before, pending in a file found later")
        << QStringList{"queue A B",          "fresh",   "refuse A", "push", "restock A", "fresh",
                       "file old A:pending", "recover", "push"}
        << QStringList{"B"} << QStringList{"A", "B"};
    QTest::newRow("still queued through three fresh starts")
        << QStringList{"queue A", "fresh", "fresh", "fresh", "push"} << QStringList{"A"} << QStringList{"A"};
    QTest::newRow("refused in the open database before its fresh start")
        << QStringList{"queue A B", "refuse A", "push", "restock A", "fresh", "push", "fresh", "push"}
        << QStringList{"B"} << QStringList{"A", "B"};
    QTest::newRow("the same pending bill in two files")
        << QStringList{"file old A:pending", "file new A:pending B:pending", "recover", "push"}
        << QStringList{"A", "B"} << QStringList{"A", "B"};
    QTest::newRow("refused in a newer file, pending in an older one")
        << QStringList{"file old A:pending B:pending", "file new A:failed", "recover", "push"}
        << QStringList{"B"} << QStringList{"B"};
    QTest::newRow("booked in a newer file, pending in an older one")
        << QStringList{"file old A:pending", "file new A:synced", "recover", "push"} << QStringList{}
        << QStringList{};
    QTest::newRow("refused in an older file, pending in a newer one")
        << QStringList{"file old A:failed", "file new A:pending", "recover", "push"} << QStringList{}
        << QStringList{};
    QTest::newRow("refused in the open database, pending in a file")
        << QStringList{"queue A", "refuse A", "push", "file old A:pending", "restock A", "recover", "push"}
        << QStringList{} << QStringList{"A"};
    QTest::newRow("queued in the open database and in a file")
        << QStringList{"queue A", "file old A:pending", "recover", "push"} << QStringList{"A"}
        << QStringList{"A"};
}

// Whatever the order of fresh starts and files, the server books each bill once, and
// never one that it refused.
void TestAsideBillRecovery::fileSequences()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, booked);
    QFETCH(QStringList, sentOnce);

    BookingServer server;
    TestEnvironment env(&server.http);
    env.signIn(TestEnvironment::sampleSession());
    auto &queue = env.container().read(offlineSyncQueueServiceProvider);
    auto &billing = env.container().read(billingStateProvider);
    const QString path = env.dbPath();
    QDateTime moment(QDate(2026, 12, 1), QTime(9, 0));
    QStringList movedAside;
    for (const QString &step : steps) {
        const QStringList words = step.split(' ');
        if (words.first() == "queue") {
            for (const QString &ref : words.mid(1))
                await(queue.enqueueText(storedBill(ref).toUtf8(), ref));
        } else if (words.first() == "refuse") {
            server.refusing.insert(words.at(1));
        } else if (words.first() == "restock") {
            server.refusing.remove(words.at(1));
        } else if (words.first() == "push") {
            await(billing.syncPending());
        } else if (words.first() == "fresh") {
            env.db().close();
            moment = moment.addSecs(3600);
            movedAside << DatabaseProblem::asidePath(path, moment);
            moveDatabaseAside(path, movedAside.last());
            await(env.db().openAt(path));
            await(recoverAsideBills(env.db()));
        } else if (words.first() == "damage") {
            QFile file(movedAside.at(words.at(1).toInt() - 1));
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.write(QByteArray(100, char(0xA5)));
        } else if (words.first() == "file") {
            writeFileHolding(QDir(env.folder()).filePath(handMadeAsideName(words.at(1))), words.mid(2));
        } else if (words.first() == "recover") {
            await(recoverAsideBills(env.db()));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    env.drain();
    QCOMPARE(server.booked, booked);
    QMap<QString, int> once;
    for (const QString &ref : sentOnce)
        once.insert(ref, 1);
    QCOMPARE(server.received, once);
}

void TestAsideBillRecovery::noticeSaysWhatIsSentAndWhatWaits_data()
{
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<QStringList>("said");
    const QString recovered = "4 queued bills were recovered from \"tessaro-2026-12-14-101500.db\".";
    const QString closing = "Recovered bills are sent to the server under their own references, so none is "
                            "booked twice.";
    QTest::newRow("business of the stored session")
        << "7"
        << QStringList{recovered, "2 recovered bills will be sent to the server for this business.",
                       "2 recovered bills of another business (no. 12) wait until a user of that business "
                       "signs in on this client; they are not sent before then.",
                       closing};
    QTest::newRow("the other business signed in")
        << "12"
        << QStringList{recovered, "3 recovered bills will be sent to the server for this business.",
                       "1 recovered bill of another business (no. 7) waits until a user of that business "
                       "signs in on this client; it is not sent before then.",
                       closing};
    QTest::newRow("nobody signed in on the fresh database")
        << "none"
        << QStringList{
               recovered,
               "1 recovered bill of business no. 7 will be sent once a user of that business signs in "
               "on this client.",
               "2 recovered bills of business no. 12 will be sent once a user of that business signs "
               "in on this client.",
               "1 recovered bill will be sent once any user signs in on this client.", closing};
}

// The notice says which recovered bills the next push sends and which wait for their
// own business: a push sends only the signed-in business's bills (and those that name
// none).
void TestAsideBillRecovery::noticeSaysWhatIsSentAndWhatWaits()
{
    QFETCH(QString, signedIn);
    QFETCH(QStringList, said);
    writeFileHolding(asidePath(),
                     {"A:pending:7", "B:pending:12", "C:pending:12", "D:pending:none", "E:failed:7"});
    await(_db.openAt(databasePath()));
    if (signedIn != "none") {
        await(_db.run([signedIn](QSqlDatabase &c) {
            sql::exec(c, "INSERT INTO session (id, tenant_id, user_name) VALUES (1, ?, 'Asha')",
                      {signedIn.toInt()});
        }));
    }
    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(found.text(), said.join("\n\n"));
}

// A file moved aside with rows that only its "-wal" holds (a client killed before they
// reached the file): those rows are recovered too, and neither file changes.
void TestAsideBillRecovery::readsTheRowsOfAnAsideWalAndLeavesItAsItIs()
{
    const QString live = QDir(_dir->path()).filePath("live/tessaro.db");
    QVERIFY(QDir().mkpath(QFileInfo(live).absolutePath()));
    writeFileHolding(live, {"A:pending"});
    {
        LocalDb writer;
        await(writer.openAt(live));
        OfflineSyncQueueService queue(std::shared_ptr<LocalDb>(&writer, [](LocalDb *) {}));
        await(queue.enqueueText(storedBill("B").toUtf8(), "B"));
        // Taken while the writer still runs: B is committed in the "-wal" only.
        QVERIFY(QFile::copy(live, asidePath()));
        QVERIFY(QFile::copy(live + "-wal", asidePath() + "-wal"));
        writer.close();
    }
    // The file alone does not hold B.
    QTemporaryDir alone;
    QVERIFY(QFile::copy(asidePath(), alone.filePath("alone.db")));
    QCOMPARE(
        onClosedFile(alone.filePath("alone.db"), {"SELECT group_concat(request_key) FROM offline_sync_queue"})
            .toString(),
        "A");

    const QByteArray file = bytesOf(asidePath());
    const QByteArray wal = bytesOf(asidePath() + "-wal");
    QVERIFY(!wal.isEmpty());
    await(_db.openAt(databasePath()));
    const QStringList before = filesIn(_dir->path());
    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(found.recoveredCount(), 2);
    QCOMPARE(pendingKeys(_db), (QStringList{"A", "B"}));
    QCOMPARE(bytesOf(asidePath()), file);
    QCOMPARE(bytesOf(asidePath() + "-wal"), wal);
    QCOMPARE(filesIn(_dir->path()), before);
}

// Reading a file moved aside makes no "-wal", "-shm" or "-journal" beside it.
void TestAsideBillRecovery::createsNothingBesideTheFilesItReads()
{
    writeAsideFile(asidePath());
    writeAsideFile(asidePath("2026-12-14-101500-2"));
    await(_db.openAt(databasePath()));
    const QStringList before = filesIn(_dir->path());
    QCOMPARE(await(recoverAsideBills(_db)).recoveredCount(), 2);
    QCOMPARE(filesIn(_dir->path()), before);
}

TESSARO_TEST(TestAsideBillRecovery)

// A bill whose answer never came is sent again only under its first key: recovered, it
// stays off the push road, and a second fresh start does not queue it twice.
void TestAsideBillRecovery::keepsABillTheServerMayHaveSeenOffThePush()
{
    writeFileHolding(asidePath(), {"ref-seen:unconfirmed", "ref-unsent:pending"});
    await(_db.openAt(databasePath()));
    QCOMPARE(await(recoverAsideBills(_db)).recoveredCount(), 2);
    QHash<QString, QString> statusOf;
    for (const sql::Row &row : queueRows(_db))
        statusOf.insert(row.value("request_key").toString(), row.value("status").toString());
    QCOMPARE(statusOf.value("ref-seen"), OfflineSyncQueueService::unconfirmedStatus);
    QCOMPARE(statusOf.value("ref-unsent"), OfflineSyncQueueService::pendingStatus);
    QCOMPARE(statusOf.size(), 2);
    QVERIFY(await(recoverAsideBills(_db)).isEmpty());
    QCOMPARE(queueRows(_db).size(), 2);
}

#include "tst_aside_bill_recovery.moc"
