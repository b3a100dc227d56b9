#include <algorithm>
#include <functional>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/storage/database_problem.h"
#include "core/storage/local_db.h"
#include "core/sync/aside_bill_recovery.h"
#include "core/sync/booking_journal.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_state_notifier.h"
#include "support/async.h"
#include "support/damaged_database.h"
#include "support/offline_queue_fixtures.h"
#include "support/file_bytes.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

QString asideBill(const QString &ref, int tenant = 7)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"clientRef", ref}, {"invoice", samplePayload(ref)}, {"tenantId", tenant}})
            .toJson(QJsonDocument::Compact));
}

// A file as a fresh start leaves it moved aside: two bills still pending, one sent.
void writeAsideFile(const QString &path)
{
    LocalDb db;
    await(db.openAt(path));
    OfflineSyncQueueService queue(std::shared_ptr<LocalDb>(&db, [](LocalDb *) {}));
    await(queue.enqueueText(asideBill("ref-sent").toUtf8(), "ref-sent"));
    await(queue.setStatus("ref-sent", OfflineSyncQueueService::pendingStatus,
                          OfflineSyncQueueService::syncedStatus));
    await(queue.enqueueText(asideBill("ref-one").toUtf8(), "ref-one"));
    await(queue.enqueueText(asideBill("ref-two").toUtf8(), "ref-two"));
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
    int tenant = 7;
    QVariant reason = QVariant(QMetaType(QMetaType::QString));
    QVariant note = QVariant(QMetaType(QMetaType::QString));
    // The key of the new sale a reopened bill became, if any.
    QVariant reopenedAs = QVariant(QMetaType(QMetaType::QString));
};

// The payload stored for a row: a bill under its key as reference, a payment kept
// ahead of its POST, or a payment of an older client.
QString payloadOf(const QueuedRow &row)
{
    if (row.syncType == OfflineSyncQueueService::invoiceCreate)
        return asideBill(row.key, row.tenant);
    if (row.syncType == BookingJournal::bookingType) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"action", "customer-payment/1"},
                                                           {"description", "The payment of ₹300.00"},
                                                           {"body", QJsonObject{{"amount", 300}}},
                                                           {"sentAt", "2026-12-14T14:02:00.000Z"},
                                                           {"tenantId", row.tenant}})
                                     .toJson(QJsonDocument::Compact));
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"customerId", 12}, {"amount", 300}}).toJson(QJsonDocument::Compact));
}

// A database file holding `rows`, each under its own id, closed.
void insertQueuedRow(QSqlDatabase &db, const QueuedRow &row)
{
    sql::insert(db, "offline_sync_queue",
                {{"id", row.id},
                 {"sync_type", row.syncType},
                 {"request_key", row.key},
                 {"payload_json", payloadOf(row)},
                 {"status", row.status},
                 {"created_at", "2026-11-01T09:00:00.000Z"},
                 {"failure_reason", row.reason},
                 {"settled_note", row.note},
                 {"reopened_as", row.reopenedAs}});
}

void writeQueuedRows(const QString &path, const QList<QueuedRow> &rows)
{
    LocalDb db;
    await(db.openAt(path));
    await(db.run([rows](QSqlDatabase &c) {
        sql::inTransaction(c, [&] {
            for (const QueuedRow &row : rows)
                insertQueuedRow(c, row);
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

// Every row of the queue as "kind|key|status|reason|note|payload", in its order.
QStringList storedRows(LocalDb &db)
{
    QStringList stored;
    for (const sql::Row &row : queueRows(db)) {
        stored << QStringList{row.value("sync_type").toString(),    row.value("request_key").toString(),
                              row.value("status").toString(),       row.value("failure_reason").toString(),
                              row.value("settled_note").toString(), row.value("payload_json").toString()}
                      .join('|');
    }
    return stored;
}

QStringList storedRows(const QList<QueuedRow> &rows)
{
    QStringList stored;
    for (const QueuedRow &row : rows) {
        stored << QStringList{row.syncType,        row.key,       row.status, row.reason.toString(),
                              row.note.toString(), payloadOf(row)}
                      .join('|');
    }
    return stored;
}

// Every row's key with its status, in the queue's order.
QStringList keysAndStatuses(LocalDb &db)
{
    QStringList keys;
    for (const sql::Row &row : queueRows(db))
        keys << row.value("request_key").toString() + ":" + row.value("status").toString();
    return keys;
}

QStringList keysOf(const sql::Rows &rows)
{
    QStringList keys;
    for (const sql::Row &row : rows)
        keys << row.value("request_key").toString();
    return keys;
}

// The leaves of the queue's b-tree in the closed file at `path`, in id order: each
// with its page and the ids of its rows (the file's `ids`, sorted, laid out leaf by
// leaf).
struct LeafPage
{
    int page = 0;
    QList<qint64> ids;
};

QList<LeafPage> queueLeafPages(const QString &path, QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    QList<LeafPage> leaves;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "leaf-pages");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            // The path of a page names its place under the root, in the tree's order.
            query.exec("SELECT pageno, ncell FROM dbstat WHERE name = 'offline_sync_queue' "
                       "AND pagetype = 'leaf' ORDER BY path");
            qsizetype next = 0;
            while (query.next()) {
                const int cells = query.value(1).toInt();
                leaves << LeafPage{query.value(0).toInt(), ids.mid(next, cells)};
                next += cells;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("leaf-pages");
    return leaves;
}

// Overwrites page `page` of the closed file at `path` with bytes that are no page.
bool damagePage(const QString &path, int page)
{
    const int pageSize = onClosedFile(path, {"PRAGMA page_size"}).toInt();
    QFile file(path);
    return pageSize > 0 && file.open(QIODevice::ReadWrite) && file.seek(qint64(page - 1) * pageSize)
           && file.write(QByteArray(pageSize, char(0xA5))) == pageSize;
}

// The ids of `ids` whose row SQLite reads when asked for it by its id, from a copy of
// the closed file at `path`.
QList<qint64> readableById(const QString &path, const QList<qint64> &ids)
{
    QTemporaryDir copy;
    const QString file = copy.filePath("copy.db");
    QList<qint64> readable;
    if (!QFile::copy(path, file)
        || (QFile::exists(path + "-wal") && !QFile::copy(path + "-wal", file + "-wal")))
        return readable;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "by-id");
        db.setDatabaseName(file);
        if (db.open()) {
            for (const qint64 id : ids) {
                QSqlQuery query(db);
                query.prepare("SELECT request_key, payload_json FROM offline_sync_queue WHERE id = ?");
                query.addBindValue(id);
                if (query.exec() && query.next() && query.lastError().type() == QSqlError::NoError)
                    readable << id;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("by-id");
    return readable;
}

// Recovers the files beside `db` into it; `found` holds what it found once it is done.
QCoro::Task<void> recoverInto(LocalDb &db, std::shared_ptr<std::optional<AsideBillRecovery>> found)
{
    *found = co_await recoverAsideBills(db);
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
    void carriesEveryRowStillToSettle();
    void nothingAnsweredComesBackFromADamagedFile();
    void readsEveryRowBetweenDamagedLeaves_data();
    void readsEveryRowBetweenDamagedLeaves();
    void countsOnlyTheRowsItRead_data();
    void countsOnlyTheRowsItRead();
    void trustsNoFileSqliteFindsDamaged_data();
    void trustsNoFileSqliteFindsDamaged();
    void knowsABillByItsKey();
    void carriesEachRowUnderItsKey();
    void writesASaleAheadWhileAFileIsRead();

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
    QCOMPARE(queueRows(_db).first().value("payload_json").toString(), asideBill("ref-one"));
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
    QCOMPARE(stored, (QStringList{"invoice_create|bill-a|pending|" + asideBill("bill-a"),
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

const QString asidePushPath = QStringLiteral("/api/v1/sync/push/offline-invoices");

// A client and a server that books each reference once, as a real one does, and refuses
// the bills it is told to (no stock) until it is told otherwise.
struct BookingServer : ServedFixture
{
    QSet<QString> refusing;
    QStringList booked;
    QMap<QString, int> received;

    BookingServer()
    {
        server.setHandler("POST", asidePushPath, [this](const RecordedRequest &request) {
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
    // moved aside earlier; "carried new A" makes that file remember carrying A from the
    // older one, which it read whole; "unreadable new A" damages A's page in it;
    // "recover" recovers into the open one.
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
    // Reopened on a counter, or set aside, in a newer file: the older copy's "pending" is
    // no word on the bill any more.
    QTest::newRow("reopened in a newer file, pending in an older one")
        << QStringList{"file old A:pending B:pending", "file new A:reopened", "recover", "push"}
        << QStringList{"B"} << QStringList{"B"};
    QTest::newRow("set aside in a newer file, pending in an older one")
        << QStringList{"file old A:pending B:pending", "file new A:set_aside", "recover", "push"}
        << QStringList{"B"} << QStringList{"B"};
    QTest::newRow("reopened in an older file, pending in a newer one")
        << QStringList{"file old A:reopened", "file new A:pending B:pending", "recover", "push"}
        << QStringList{"B"} << QStringList{"B"};
    QTest::newRow("refused in an older file, pending in a newer one")
        << QStringList{"file old A:failed", "file new A:pending", "recover", "push"} << QStringList{}
        << QStringList{};
    QTest::newRow("refused in the open database, pending in a file")
        << QStringList{"queue A", "refuse A", "push", "file old A:pending", "restock A", "recover", "push"}
        << QStringList{} << QStringList{"A"};
    // A newer file carried A from the older one, but A's page there cannot be read: A may
    // still wait there, so the older copy is carried, once, through the next fresh start.
    QTest::newRow("pending in an older file, carried by a newer one that cannot read it")
        << QStringList{"file old A:pending",
                       "file new A:pending",
                       "carried new A",
                       "unreadable new A",
                       "recover",
                       "push",
                       "fresh",
                       "push"}
        << QStringList{"A"} << QStringList{"A"};
    QTest::newRow("the same, with a fresh start before the push") << QStringList{"file old A:pending",
                                                                                 "file new A:pending",
                                                                                 "carried new A",
                                                                                 "unreadable new A",
                                                                                 "recover",
                                                                                 "fresh",
                                                                                 "push",
                                                                                 "fresh",
                                                                                 "push"}
                                                                  << QStringList{"A"} << QStringList{"A"};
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

    Served<BookingServer> server;
    TestEnvironment &env = server.env;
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
                await(queue.enqueueText(asideBill(ref).toUtf8(), ref));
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
        } else if (words.first() == "carried") {
            // What a database remembers carrying from the files read into it.
            onClosedFile(QDir(env.folder()).filePath(handMadeAsideName(words.at(1))),
                         {"INSERT INTO carried_bills (client_ref) VALUES ('" + words.at(2) + "')",
                          "INSERT INTO recovered_files (name, read_at, recovered) VALUES ('"
                              + handMadeAsideName("old") + "', '2026-11-02T09:00:00.000Z', 1)"});
        } else if (words.first() == "unreadable") {
            // The bill's own text: the letter alone is in the file's list of tables too.
            QVERIFY(damagePageHolding(QDir(env.folder()).filePath(handMadeAsideName(words.at(1))),
                                      "\"clientRef\":\"" + words.at(2).toUtf8() + "\""));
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
    const QString recovered = "4 queued bills were recovered from \"tessaro-2026-12-14-101500.db\".\n\n"
                              "1 refused bill was carried over from \"tessaro-2026-12-14-101500.db\"; it is "
                              "listed under Refused Bills of its business again, with the server's reason, "
                              "until it is settled there.";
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
        await(queue.enqueueText(asideBill("B").toUtf8(), "B"));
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

// A fresh start carries every row still to settle, of every business, as it was: refused
// bills with their reasons and lines, reopened ones, bills and bookings that wait. Rows
// the server booked or the clerk set aside are only remembered. Each is found once
// where the clerk looks for it, through any number of later starts and fresh starts.
void TestAsideBillRecovery::carriesEveryRowStillToSettle()
{
    using Queue = OfflineSyncQueueService;
    const QList<QueuedRow> rows{
        {1, "refused-7", Queue::failedStatus, Queue::invoiceCreate, 7, "available 0"},
        {2, "refused-12", Queue::failedStatus, Queue::invoiceCreate, 12, "price changed"},
        {3, "reopened-7", Queue::reopenedStatus, Queue::invoiceCreate, 7, "available 0"},
        {4, "aside-12", Queue::setAsideStatus, Queue::invoiceCreate, 12, "available 0", "given back"},
        {5, "waiting-12", Queue::pendingStatus, Queue::invoiceCreate, 12},
        {6, "unanswered-7", Queue::unconfirmedStatus, Queue::invoiceCreate, 7},
        {7, "booked-12", Queue::syncedStatus, Queue::invoiceCreate, 12},
        {8, "pay-unanswered", BookingJournal::unconfirmedStatus, BookingJournal::bookingType, 12},
        // Reopened and billed again: the new sale is the bill now.
        {9, "rebilled-7", Queue::reopenedStatus, Queue::invoiceCreate, 7, "available 0", {}, "new-sale-7"},
    };
    writeQueuedRows(asidePath(), rows);
    QList<QueuedRow> unsettled = rows;
    unsettled.removeIf([](const QueuedRow &row) {
        return row.status == Queue::setAsideStatus || row.status == Queue::syncedStatus
               || !row.reopenedAs.isNull();
    });
    await(_db.openAt(databasePath()));

    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(storedRows(_db), storedRows(unsettled));
    QCOMPARE(found.files.size(), 1);
    QCOMPARE(found.files.first().refused, 3);
    QCOMPARE(found.files.first().recovered, 2);
    QCOMPARE(found.files.first().otherBookings, 1);
    QVERIFY2(found.text().contains("3 refused bills were carried over from \"tessaro-2026-12-14-101500.db\""),
             qPrintable(found.text()));

    // Where the clerk of each business looks.
    Queue queue(std::shared_ptr<LocalDb>(&_db, [](LocalDb *) {}));
    BookingJournal journal(std::shared_ptr<LocalDb>(&_db, [](LocalDb *) {}));
    const QStringList refused7 = keysOf(await(queue.refusedBills(7)));
    const QStringList refused12 = keysOf(await(queue.refusedBills(12)));
    QVERIFY2(refused7.contains("refused-7") && !refused7.contains("refused-12")
                 && !refused7.contains("rebilled-7"),
             qPrintable(refused7.join(',')));
    QVERIFY2(refused12.contains("refused-12") && !refused12.contains("refused-7"),
             qPrintable(refused12.join(',')));
    QCOMPARE(keysOf(await(queue.waitingBills(7))), QStringList{"unanswered-7"});
    QCOMPARE(keysOf(await(queue.waitingBills(12))), QStringList{"waiting-12"});
    const QList<PendingBooking> kept = await(journal.unanswered(12));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().key, QByteArray("pay-unanswered"));

    // Once, through a later start and a second fresh start.
    QVERIFY(await(recoverAsideBills(_db)).isEmpty());
    _db.close();
    moveDatabaseAside(databasePath(), asidePath("2026-12-14-110000"));
    await(_db.openAt(databasePath()));
    const AsideBillRecovery again = await(recoverAsideBills(_db));
    QCOMPARE(again.files.size(), 1);
    QCOMPARE(again.files.first().refused, 3);
    QCOMPARE(storedRows(_db), storedRows(unsettled));
    QVERIFY(await(recoverAsideBills(_db)).isEmpty());
    QCOMPARE(storedRows(_db), storedRows(unsettled));
}

// A damaged file is read again at every start, for the rows it holds that cannot be
// read. Rows it gave that were answered since (a sale's own late answer, a payment's
// answer, a push) never come back from it, through plain starts and a fresh start.
void TestAsideBillRecovery::nothingAnsweredComesBackFromADamagedFile()
{
    using Queue = OfflineSyncQueueService;
    // The client's file when it met damage: bills sent long ago, a sale and a payment
    // sent with no answer yet, a bill waiting for the push.
    QList<QueuedRow> rows;
    for (qint64 id = 1; id <= 300; ++id)
        rows << QueuedRow{id, billAt(id), Queue::syncedStatus};
    rows << QueuedRow{301, "sale-sent", Queue::unconfirmedStatus}
         << QueuedRow{302, "pay-sent", BookingJournal::unconfirmedStatus, BookingJournal::bookingType}
         << QueuedRow{303, "sale-waiting"};
    writeQueuedRows(asidePath(), rows);
    QVERIFY(damagePageHolding(asidePath(), billAt(150).toUtf8()));
    await(_db.openAt(databasePath()));
    Queue queue(std::shared_ptr<LocalDb>(&_db, [](LocalDb *) {}));
    BookingJournal journal(std::shared_ptr<LocalDb>(&_db, [](LocalDb *) {}));

    // The first start carries them.
    AsideBillRecovery found = await(recoverAsideBills(_db));
    QVERIFY(!found.files.first().unreadable.isEmpty());
    QCOMPARE(keysAndStatuses(_db),
             (QStringList{"sale-sent:unconfirmed", "pay-sent:unconfirmed", "sale-waiting:pending"}));
    // Their answers come: the sale's and the payment's rows go, the push books the third.
    QVERIFY(await(queue.remove("sale-sent", Queue::unconfirmedStatus)));
    await(journal.remove("pay-sent"));
    QVERIFY(await(queue.setStatus("sale-waiting", Queue::pendingStatus, Queue::syncedStatus)));

    // The second start reads the damaged file again: nothing answered comes back.
    _db.close();
    await(_db.openAt(databasePath()));
    found = await(recoverAsideBills(_db));
    QCOMPARE(found.files.size(), 1);
    QVERIFY(!found.files.first().unreadable.isEmpty());
    QCOMPARE(found.recoveredCount(), 0);
    QCOMPARE(found.files.first().otherBookings, 0);
    QCOMPARE(keysAndStatuses(_db), QStringList{"sale-waiting:synced"});
    QVERIFY(await(journal.unanswered(7)).isEmpty());

    // A payment is sent with no answer, and the client meets damage again: the third
    // start is a fresh one, and reads both files.
    await(journal.write(PendingBooking{"customer-payment/1", "The payment of ₹300.00",
                                       QJsonObject{{"amount", 300}}, "pay-late",
                                       QDateTime(QDate(2026, 12, 14), QTime(15, 0)), false},
                        7, false));
    _db.close();
    moveDatabaseAside(databasePath(), asidePath("2026-12-14-120000"));
    await(_db.openAt(databasePath()));
    found = await(recoverAsideBills(_db));
    QCOMPARE(keysAndStatuses(_db), QStringList{"pay-late:unconfirmed"});
    // Its answer comes after the fresh start; a start after it finds nothing to carry.
    await(journal.remove("pay-late"));
    _db.close();
    await(_db.openAt(databasePath()));
    found = await(recoverAsideBills(_db));
    QCOMPARE(found.recoveredCount(), 0);
    QVERIFY(queueRows(_db).isEmpty());
}

void TestAsideBillRecovery::readsEveryRowBetweenDamagedLeaves_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    // The leaves damaged, counted from the leaf that holds `pivot` (which stays whole).
    QTest::addColumn<qint64>("pivot");
    QTest::addColumn<QList<int>>("damaged");
    // The newest rows lie in the file's "-wal" alone (a client killed while it ran).
    QTest::addColumn<bool>("throughWal");
    QList<qint64> dense;
    for (qint64 id = 1; id <= 600; ++id)
        dense << id;
    QTest::newRow("dense ids, two damaged leaves around a readable one")
        << dense << qint64(300) << QList<int>{-1, 1} << false;
    QTest::newRow("dense ids, two damaged leaves, the newest rows in the -wal")
        << dense << qint64(300) << QList<int>{-1, 1} << true;
    QTest::newRow("dense ids, three damaged leaves around readable ones")
        << dense << qint64(300) << QList<int>{-1, 1, 3} << false;
    // Every sale writes its row and takes it out again, so the ids of the rows left lie
    // far apart, save for a burst of bills queued offline.
    QList<qint64> sparse;
    for (qint64 id = 1'000; id <= 300'000; id += 1'000)
        sparse << id;
    for (qint64 id = 300'001; id <= 300'040; ++id)
        sparse << id;
    for (qint64 id = 301'000; id <= 600'000; id += 1'000)
        sparse << id;
    QTest::newRow("sparse ids, two damaged leaves around a burst")
        << sparse << qint64(300'020) << QList<int>{-1, 1} << false;
    QTest::newRow("sparse ids, three damaged leaves around a burst")
        << sparse << qint64(300'020) << QList<int>{-3, -1, 1} << false;
    // Ids spread up to 2^62.
    QList<qint64> wide;
    for (qint64 step = 1; step <= 1024; ++step)
        wide << step * (qint64(1) << 52);
    QTest::newRow("ids up to 2^62, the first, a middle and the last leaf damaged")
        << wide << wide.at(512) << QList<int>{-1000, 1, 1000} << false;
    QTest::newRow("ids up to 2^62, three damaged leaves around readable ones")
        << wide << wide.at(512) << QList<int>{-3, -1, 1} << false;
}

// Every row that SQLite reads when asked for it by its id is recovered, however many
// damaged leaves lie around it and however far apart the ids are; only rows that
// cannot be read are named, and every one of them is.
void TestAsideBillRecovery::readsEveryRowBetweenDamagedLeaves()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(qint64, pivot);
    QFETCH(QList<int>, damaged);
    QFETCH(bool, throughWal);
    QList<QueuedRow> rows;
    for (const qint64 id : ids)
        rows << QueuedRow{id, billAt(id)};
    const QString live = QDir(_dir->path()).filePath("live/tessaro.db");
    QVERIFY(QDir().mkpath(QFileInfo(live).absolutePath()));
    const qsizetype inWal = throughWal ? 20 : 0;
    writeQueuedRows(throughWal ? live : asidePath(), rows.mid(0, rows.size() - inWal));
    if (throughWal) {
        {
            QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "wal-writer");
            writer.setDatabaseName(live);
            QVERIFY(writer.open());
            sql::exec(writer, "PRAGMA wal_autocheckpoint=0");
            for (const QueuedRow &row : rows.mid(rows.size() - inWal))
                insertQueuedRow(writer, row);
            // Taken while the writer runs: those rows are in the "-wal" only.
            QVERIFY(QFile::copy(live, asidePath()));
            QVERIFY(QFile::copy(live + "-wal", asidePath() + "-wal"));
            writer.close();
        }
        QSqlDatabase::removeDatabase("wal-writer");
    }
    // The pages as SQLite reads them, the "-wal"'s written back (in the live file, which
    // its close wrote back).
    const QList<LeafPage> leaves = queueLeafPages(throughWal ? live : asidePath(), ids);
    qsizetype at = -1;
    for (qsizetype leaf = 0; leaf < leaves.size(); ++leaf) {
        if (leaves.at(leaf).ids.contains(pivot))
            at = leaf;
    }
    QVERIFY2(at > 0 && leaves.size() > 8, qPrintable(QString::number(leaves.size())));
    QSet<qint64> unreadable;
    for (const int offset : damaged) {
        const qsizetype leaf = std::clamp<qsizetype>(at + offset, 0, leaves.size() - 1);
        QVERIFY(damagePage(asidePath(), leaves.at(leaf).page));
        for (const qint64 id : leaves.at(leaf).ids)
            unreadable.insert(id);
    }
    QList<qint64> readable;
    for (const qint64 id : ids) {
        if (!unreadable.contains(id))
            readable << id;
    }
    QCOMPARE(readableById(asidePath(), ids), readable);
    await(_db.openAt(databasePath()));

    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QStringList keys;
    for (const qint64 id : std::as_const(readable))
        keys << billAt(id);
    QCOMPARE(pendingKeys(_db), keys);
    QCOMPARE(found.recoveredCount(), readable.size());
    // Each span named holds unreadable rows only, and together they hold them all.
    QSet<qint64> named;
    for (const QString &span : found.files.first().unreadable) {
        const QRegularExpressionMatch match =
            QRegularExpression(R"(^rows? (\d+)(?: to (\d+))? \(.+\)$)").match(span);
        QVERIFY2(match.hasMatch(), qPrintable(span));
        const qint64 first = match.captured(1).toLongLong();
        const qint64 last = match.captured(2).isEmpty() ? first : match.captured(2).toLongLong();
        for (const qint64 id : ids) {
            if (id >= first && id <= last) {
                QVERIFY2(unreadable.contains(id), qPrintable(QString::number(id) + " in " + span));
                named.insert(id);
            }
        }
    }
    QList<qint64> namedIds = named.values();
    QList<qint64> unreadableIds = unreadable.values();
    std::sort(namedIds.begin(), namedIds.end());
    std::sort(unreadableIds.begin(), unreadableIds.end());
    QCOMPARE(namedIds, unreadableIds);
}

namespace {

// The ids of `ids` that the spans of rows named in `unreadable` hold; spans and pages
// named otherwise hold none.
QList<qint64> idsNamed(const QStringList &unreadable, const QList<qint64> &ids)
{
    QList<qint64> named;
    for (const QString &span : unreadable) {
        const QRegularExpressionMatch match =
            QRegularExpression(R"(^rows? (?:from )?(\d+)(?: to (\d+)| on)? \(.+\)$)").match(span);
        if (!match.hasMatch())
            continue;
        const qint64 first = match.captured(1).toLongLong();
        const qint64 last = span.contains(" on (")        ? std::numeric_limits<qint64>::max()
                            : match.captured(2).isEmpty() ? first
                                                          : match.captured(2).toLongLong();
        for (const qint64 id : ids) {
            if (id >= first && id <= last && !named.contains(id))
                named << id;
        }
    }
    std::sort(named.begin(), named.end());
    return named;
}

} // namespace

void TestAsideBillRecovery::countsOnlyTheRowsItRead_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a cell pointer past its page") << "cell past its page";
    QTest::newRow("an overflow chain that loops") << "looping overflow";
    QTest::newRow("a child pointer to page 1") << "child at page 1";
    QTest::newRow("a child pointer to another leaf") << "child at another leaf";
    QTest::newRow("the root page damaged") << "root";
    QTest::newRow("an interior page damaged") << "interior";
    QTest::newRow("the file cut mid-page") << "cut";
}

// A damaged file's rows are carried, or remembered as settled, only when read whole;
// every other row is named, rows below a damaged page are looked for page by page, and
// the file is read again at the next start. SQLite's own check finds each file damaged.
void TestAsideBillRecovery::countsOnlyTheRowsItRead()
{
    QFETCH(QString, damage);
    using Queue = OfflineSyncQueueService;
    // Small pages, so that the queue's b-tree has a level of interior pages below its
    // root; every tenth bill booked, and one bill too large for its page.
    QList<QueuedRow> rows;
    QList<qint64> ids;
    for (qint64 id = 1; id <= 300; ++id) {
        rows << QueuedRow{id, billAt(id), id % 10 == 0 ? Queue::syncedStatus : Queue::pendingStatus};
        ids << id;
    }
    const QString path = asidePath();
    writeQueuedRows(path, rows);
    onClosedFile(path, {"UPDATE offline_sync_queue SET payload_json = json_set(payload_json, '$.note', "
                        "printf('%.*c', 3000, 'x')) WHERE id = 151",
                        "PRAGMA journal_mode=DELETE", "PRAGMA page_size=512", "VACUUM"});
    QCOMPARE(onClosedFile(path, {"PRAGMA page_size"}).toInt(), 512);
    const int interior = childOf(path, rootPageOf(path, "offline_sync_queue"), 0);
    QVERIFY(interior > 0);
    // A page of leaves.
    QVERIFY(childOf(path, interior, 1) > 0);
    QCOMPARE(pageBytes(path, childOf(path, interior, 1)).at(0), char(0x0D));

    QList<qint64> lost;
    if (damage == "cell past its page") {
        QVERIFY(pointCellPastItsPage(path, billAt(150).toUtf8()));
        lost = {150};
    } else if (damage == "looping overflow") {
        QVERIFY(loopFirstOverflowPage(path, "offline_sync_queue"));
        lost = {151};
    } else if (damage == "child at page 1") {
        QVERIFY(pointChildAt(path, interior, 0, 1));
    } else if (damage == "child at another leaf") {
        QVERIFY(pointChildAt(path, interior, 0, childOf(path, interior, 1)));
    } else if (damage == "root") {
        QVERIFY(damageTable(path, "offline_sync_queue"));
    } else if (damage == "interior") {
        QVERIFY(damagePage(path, interior));
    } else {
        // Cut two thirds in, in the middle of a page: the rows on the pages past the cut
        // are lost (the queue's pages were written last, in id order).
        const qint64 cut = QFileInfo(path).size() * 2 / 3 / 512 * 512 + 256;
        for (const LeafPage &leaf : queueLeafPages(path, ids)) {
            if (qint64(leaf.page) * 512 > cut)
                lost << leaf.ids;
        }
        QVERIFY(!lost.isEmpty() && lost.size() < ids.size());
        QFile file(path);
        QVERIFY(file.resize(cut));
    }
    QVERIFY2(quickCheck(path) != "ok", qPrintable(damage));
    std::sort(lost.begin(), lost.end());
    await(_db.openAt(databasePath()));

    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QStringList carried;
    QStringList booked;
    for (const qint64 id : std::as_const(ids)) {
        if (lost.contains(id))
            continue;
        (id % 10 == 0 ? booked : carried) << billAt(id);
    }
    QCOMPARE(pendingKeys(_db), carried);
    QCOMPARE(found.files.size(), 1);
    const QStringList unreadable = found.files.first().unreadable;
    QVERIFY2(!unreadable.isEmpty(), qPrintable(damage));
    QCOMPARE(idsNamed(unreadable, ids), lost);
    // What is remembered as settled is what was read as booked: no row unread, and no
    // row of another table.
    QStringList settled;
    for (const QVariant &ref : await(_db.run([](QSqlDatabase &c) {
             return sql::column(c, "SELECT client_ref FROM settled_bills ORDER BY client_ref");
         })))
        settled << ref.toString();
    QCOMPARE(settled, booked);
    // Not read whole: read again at the next start, with the same words and nothing
    // queued twice.
    const AsideBillRecovery again = await(recoverAsideBills(_db));
    QCOMPARE(again.files.size(), 1);
    QCOMPARE(again.files.first().unreadable, unreadable);
    QCOMPARE(again.recoveredCount(), 0);
    QCOMPARE(pendingKeys(_db), carried);
}

namespace {

// A way to damage one page of the queue's b-tree, given the page's bytes (no file
// header on it), where its cell pointers start, and the ids of its cells in order; it
// gives back the ids whose rows no cell pointer leads to any more.
using PageEdit = std::function<QList<qint64>(QByteArray &, int, const QList<qint64> &)>;

int twoBytes(const QByteArray &page, int at)
{
    return (uchar(page.at(at)) << 8) | uchar(page.at(at + 1));
}

void putTwoBytes(QByteArray &page, int at, int value)
{
    page[at] = char(value >> 8);
    page[at + 1] = char(value & 0xFF);
}

// Where the cell pointer `index` of `page` lies.
int pointerAt(int pointers, int index)
{
    return pointers + 2 * index;
}

// A free block of eight bytes in the gap between the cell pointers and the cells,
// before the cells' content area starts: SQLite's free blocks lie inside it.
void freeBlockBeforeContent(QByteArray &page)
{
    const int start = twoBytes(page, 5);
    const char header[] = {0, 0, 0, 8};
    page.replace(start - 8, 4, header, 4);
    putTwoBytes(page, 1, start - 8);
}

} // namespace

Q_DECLARE_METATYPE(PageEdit)

void TestAsideBillRecovery::trustsNoFileSqliteFindsDamaged_data()
{
    QTest::addColumn<bool>("leaf");
    QTest::addColumn<PageEdit>("edit");
    const auto count = [](const QByteArray &page) { return twoBytes(page, 3); };
    QTest::newRow("a leaf's third cell pointer set to the second's")
        << true << PageEdit([](QByteArray &page, int pointers, const QList<qint64> &ids) {
               putTwoBytes(page, pointerAt(pointers, 2), twoBytes(page, pointerAt(pointers, 1)));
               return QList<qint64>{ids.at(2)};
           });
    QTest::newRow("a leaf's cell count lowered by one")
        << true << PageEdit([count](QByteArray &page, int, const QList<qint64> &ids) {
               putTwoBytes(page, 3, count(page) - 1);
               return QList<qint64>{ids.last()};
           });
    QTest::newRow("a leaf's ids out of order")
        << true << PageEdit([](QByteArray &page, int pointers, const QList<qint64> &) {
               const int second = twoBytes(page, pointerAt(pointers, 1));
               putTwoBytes(page, pointerAt(pointers, 1), twoBytes(page, pointerAt(pointers, 2)));
               putTwoBytes(page, pointerAt(pointers, 2), second);
               return QList<qint64>{};
           });
    QTest::newRow("a leaf's last cell pointer set to its first's")
        << true << PageEdit([](QByteArray &page, int pointers, const QList<qint64> &ids) {
               putTwoBytes(page, pointerAt(pointers, int(ids.size()) - 1),
                           twoBytes(page, pointerAt(pointers, 0)));
               return QList<qint64>{ids.last()};
           });
    QTest::newRow("a leaf's cell count raised by one")
        << true << PageEdit([count](QByteArray &page, int pointers, const QList<qint64> &) {
               putTwoBytes(page, pointerAt(pointers, count(page)), 0);
               putTwoBytes(page, 3, count(page) + 1);
               return QList<qint64>{};
           });
    QTest::newRow("a leaf's free block outside its content area")
        << true << PageEdit([](QByteArray &page, int, const QList<qint64> &) {
               freeBlockBeforeContent(page);
               return QList<qint64>{};
           });
    QTest::newRow("a leaf's fragment count wrong")
        << true << PageEdit([](QByteArray &page, int, const QList<qint64> &) {
               page[7] = char(uchar(page.at(7)) + 3);
               return QList<qint64>{};
           });
    // The queue's root: the leaves it loses the way to are looked for page by page.
    QTest::newRow("an interior page's ids out of order")
        << false << PageEdit([](QByteArray &page, int pointers, const QList<qint64> &) {
               const int second = twoBytes(page, pointerAt(pointers, 1));
               putTwoBytes(page, pointerAt(pointers, 1), twoBytes(page, pointerAt(pointers, 2)));
               putTwoBytes(page, pointerAt(pointers, 2), second);
               return QList<qint64>{};
           });
    QTest::newRow("an interior page's cell pointer used twice")
        << false << PageEdit([](QByteArray &page, int pointers, const QList<qint64> &) {
               putTwoBytes(page, pointerAt(pointers, 2), twoBytes(page, pointerAt(pointers, 1)));
               return QList<qint64>{};
           });
    QTest::newRow("an interior page's cell count lowered by one")
        << false << PageEdit([count](QByteArray &page, int, const QList<qint64> &) {
               putTwoBytes(page, 3, count(page) - 1);
               return QList<qint64>{};
           });
    QTest::newRow("an interior page's cell count raised by one")
        << false << PageEdit([count](QByteArray &page, int pointers, const QList<qint64> &) {
               putTwoBytes(page, pointerAt(pointers, count(page)), 0);
               putTwoBytes(page, 3, count(page) + 1);
               return QList<qint64>{};
           });
    QTest::newRow("an interior page's free block outside its content area")
        << false << PageEdit([](QByteArray &page, int, const QList<qint64> &) {
               freeBlockBeforeContent(page);
               return QList<qint64>{};
           });
    QTest::newRow("an interior page's fragment count wrong")
        << false << PageEdit([](QByteArray &page, int, const QList<qint64> &) {
               page[7] = char(uchar(page.at(7)) + 3);
               return QList<qint64>{};
           });
}

// SQLite's own check judges when a file was read whole. A page whose cells do not
// account for its bytes loses rows silently to a reader that only follows its cell
// pointers: every id its place gives it that no cell holds is named, every row still
// read is carried, and the file, never remembered while SQLite finds it damaged, is read
// again at the next start, the clerk told that bills may be missing and where it lies.
void TestAsideBillRecovery::trustsNoFileSqliteFindsDamaged()
{
    QFETCH(bool, leaf);
    QFETCH(PageEdit, edit);
    QList<QueuedRow> rows;
    QList<qint64> ids;
    for (qint64 id = 1; id <= 600; ++id) {
        rows << QueuedRow{id, billAt(id)};
        ids << id;
    }
    const QString path = asidePath();
    writeQueuedRows(path, rows);
    QCOMPARE(quickCheck(path), QStringLiteral("ok"));
    const int root = rootPageOf(path, "offline_sync_queue");
    const QList<LeafPage> leaves = queueLeafPages(path, ids);
    QVERIFY2(leaves.size() > 8 && childOf(path, root, 5) > 0, qPrintable(QString::number(leaves.size())));
    // A leaf in the middle of the tree, or the root above every leaf.
    const LeafPage &middle = leaves.at(leaves.size() / 2);
    QVERIFY(middle.ids.size() >= 5);
    const int page = leaf ? middle.page : root;
    QByteArray bytes = pageBytes(path, page);
    // Room in the gap before the content area for a free block, or a pointer more.
    QVERIFY(twoBytes(bytes, 5) - (leaf ? 8 : 12) - 2 * twoBytes(bytes, 3) >= 8);
    QList<qint64> lost = edit(bytes, leaf ? 8 : 12, middle.ids);
    QVERIFY(writePage(path, page, bytes));
    QVERIFY(quickCheck(path) != "ok");
    await(_db.openAt(databasePath()));

    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QStringList carried;
    for (const qint64 id : std::as_const(ids)) {
        if (!lost.contains(id))
            carried << billAt(id);
    }
    QCOMPARE(pendingKeys(_db), carried);
    QCOMPARE(found.files.size(), 1);
    const AsideBillRecovery::FromFile &file = found.files.first();
    QCOMPARE(idsNamed(file.unreadable, ids), lost);
    QVERIFY(!file.unreadable.isEmpty());
    QVERIFY(!file.damage.isEmpty());
    QVERIFY2(found.text().contains("may be missing") && found.text().contains(QDir::toNativeSeparators(path)),
             qPrintable(found.text()));
    const auto remembered = [this] {
        return await(_db.run([](QSqlDatabase &c) {
                   return sql::scalar(c, "SELECT COUNT(*) FROM recovered_files");
               }))
            .toInt();
    };
    QCOMPARE(remembered(), 0);

    // Read again at the next start, with the same words, and nothing queued twice.
    _db.close();
    await(_db.openAt(databasePath()));
    const AsideBillRecovery again = await(recoverAsideBills(_db));
    QCOMPARE(again.files.size(), 1);
    QCOMPARE(again.files.first().unreadable, file.unreadable);
    QCOMPARE(again.files.first().damage, file.damage);
    QCOMPARE(again.recoveredCount(), 0);
    QCOMPARE(pendingKeys(_db), carried);
    QCOMPARE(remembered(), 0);
}

// Recovery knows a bill by its key, as the push, the resend and the lists do: a newer
// file that booked it settles it, whatever reference its stored text repeats.
void TestAsideBillRecovery::knowsABillByItsKey()
{
    writeFileHolding(asidePath("2026-12-14-101500"), {"bill-k:pending", "bill-other:pending"});
    const QString newer = asidePath("2026-12-15-101500");
    writeFileHolding(newer, {"bill-k:synced"});
    onClosedFile(newer, {"UPDATE offline_sync_queue SET payload_json = "
                         "json_set(payload_json, '$.clientRef', 'a-reference-gone-astray')"});
    await(_db.openAt(databasePath()));

    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(keysAndStatuses(_db), QStringList{"bill-other:pending"});
    QCOMPARE(found.recoveredCount(), 1);
}

// Two rows whose stored text repeats one reference are two bills, each carried and
// listed under the key its row was kept under, as the live queue lists it.
void TestAsideBillRecovery::carriesEachRowUnderItsKey()
{
    const QString aside = asidePath();
    writeFileHolding(aside, {"bill-a:pending", "bill-b:pending"});
    onClosedFile(aside, {"UPDATE offline_sync_queue SET payload_json = "
                         "json_set(payload_json, '$.clientRef', 'a-reference-gone-astray')"});
    await(_db.openAt(databasePath()));

    const AsideBillRecovery found = await(recoverAsideBills(_db));
    QCOMPARE(found.recoveredCount(), 2);
    QCOMPARE(keysAndStatuses(_db), (QStringList{"bill-a:pending", "bill-b:pending"}));
    // Neither can go as it is: the clerk finds both under their keys.
    OfflineSyncQueueService queue(std::shared_ptr<LocalDb>(&_db, [](LocalDb *) {}));
    QCOMPARE(keysOf(await(queue.unreadBills(7))), (QStringList{"bill-a", "bill-b"}));
}

// A sale typed while a large file is recovered is written ahead at once: the file's
// pages are read beside the database's thread, so the sale never waits for them.
void TestAsideBillRecovery::writesASaleAheadWhileAFileIsRead()
{
    constexpr int rows = 2000;
    QList<QueuedRow> held;
    for (int id = 1; id <= rows; ++id)
        held << QueuedRow{id, QStringLiteral("bill-%1").arg(id)};
    writeQueuedRows(asidePath(), held);
    await(_db.openAt(databasePath()));
    OfflineSyncQueueService queue(std::shared_ptr<LocalDb>(&_db, [](LocalDb *) {}));

    auto found = std::make_shared<std::optional<AsideBillRecovery>>();
    const QCoro::Task<void> recovery = recoverInto(_db, found);
    await(queue.enqueueText(asideBill("sale-typed-meanwhile").toUtf8(), "sale-typed-meanwhile",
                            OfflineSyncQueueService::unconfirmedStatus));
    QVERIFY2(!found->has_value(), "the sale was written only once the recovery had ended");

    QVERIFY(waitUntil([&] { return found->has_value(); }));
    QCOMPARE((*found)->recoveredCount(), rows);
    QCOMPARE(pendingKeys(_db).size(), rows);
    QCOMPARE(keysAndStatuses(_db).first(), "sale-typed-meanwhile:unconfirmed");
}

#include "tst_aside_bill_recovery.moc"
