#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/storage/database_problem.h"
#include "core/storage/local_db.h"
#include "support/async.h"
#include "support/client_database_file.h"
#include "support/damaged_database.h"
#include "support/log_capture.h"
#include "support/small_disk.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Direct access to a database file from the test thread, to prepare files written by
// older or newer clients and to look at the result.
class RawFile
{
public:
    // Qt keeps SQL connections in a global registry by name, so each RawFile takes a unique name
    // from the shared counter. The result of open() is not checked; a file that fails to open
    // shows up as failing statements.
    explicit RawFile(const QString &path)
        : _name(QStringLiteral("raw-%1").arg(++counter))
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _name);
        db.setDatabaseName(path);
        db.open();
    }
    // Closes before removing the named connection from the registry.
    ~RawFile()
    {
        QSqlDatabase::database(_name).close();
        QSqlDatabase::removeDatabase(_name);
    }

    // A failed statement fails the test with the statement as its message. QVERIFY2 returns only
    // from this helper, so the caller goes on.
    void exec(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(_name));
        QVERIFY2(query.exec(statement), qPrintable(statement));
    }
    // Gives the first column of the first row, or an invalid QVariant when the statement fails or
    // returns no row; toInt() then gives 0 and toString() gives an empty string.
    QVariant scalar(const QString &statement)
    {
        QSqlQuery query(QSqlDatabase::database(_name));
        if (!query.exec(statement) || !query.next())
            return {};
        return query.value(0);
    }
    // The table name is pasted into the SQL as it stands.
    int count(const QString &table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // sqlite_master lists tables, indexes and triggers alike, so this also finds the indexes named
    // in createsANewFile.
    bool hasTable(const QString &name)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'").arg(name))
                   .toInt()
               == 1;
    }

private:
    // Shared by every RawFile, so connection names never repeat within a run.
    static inline int counter = 0;
    QString _name;
};

// A file as a client at `version` left it: a session row, two queued bills and a
// cached medicine.
void writeOldFile(const QString &path, int version)
{
    // The connection closes when this function returns, before LocalDb opens the file.
    RawFile file(path);
    file.exec(
        "CREATE TABLE session (id INTEGER PRIMARY KEY, access_token TEXT, refresh_token TEXT, tenant_id "
        "INTEGER, user_name TEXT, role TEXT, business_type TEXT, terms_accepted INTEGER DEFAULT 0)");
    // The session keeps a tenant and a user name; an upgrade from before version 9 must drop this
    // row.
    file.exec("INSERT INTO session (id, tenant_id, user_name) VALUES (1, 7, 'Asha')");
    file.exec(
        "CREATE TABLE offline_sync_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, sync_type TEXT NOT NULL, "
        "request_key TEXT NOT NULL, payload_json TEXT NOT NULL, status TEXT NOT NULL, created_at TEXT NOT "
        "NULL)");
    // One pending and one failed bill, both of which every upgrade must keep.
    file.exec(
        "INSERT INTO offline_sync_queue (sync_type, request_key, payload_json, status, created_at) VALUES "
        "('invoice', 'k1', '{\"a\":1}', 'pending', '2026-01-01T00:00:00.000Z'), "
        "('invoice', 'k2', '{\"b\":2}', 'failed', '2026-01-02T00:00:00.000Z')");
    // A cache with only three columns, lacking those the search rows are built from.
    file.exec("CREATE TABLE medicines_cache (cache_key TEXT PRIMARY KEY, id INTEGER, medicine_name TEXT)");
    file.exec("INSERT INTO medicines_cache VALUES ('1_1', 1, 'Paracetamol')");
    // user_version is what LocalDb reads to choose the upgrade steps, or to refuse a newer file.
    file.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// The permission bits of a file or folder.
int modeOf(const QString &path)
{
    // Gives -1 when stat fails. Otherwise it gives the permission bits along with setuid, setgid
    // and sticky, e.g. 0600 for an owner-only file.
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

class TestLocalDb : public QObject
{
    Q_OBJECT

private slots:
    void createsANewFile();
    void upgradesOlderFiles_data();
    void upgradesOlderFiles();
    void leavesANewerFileAlone();
    void keepsCommittedRowsDurable();
    void clearAllCachesEmptiesTheCache();
    void clearAllCachesOnANewerFileWithoutSearchTable();
    void refusesADamagedFileAsItIs_data();
    void refusesADamagedFileAsItIs();
    void createsItsFilesForTheOwnerOnly();
    void tightensAnExistingFileButNeverOpensItUp();
    void tightensWhatAnOlderClientLeftBeside_data();
    void tightensWhatAnOlderClientLeftBeside();
    void searchRowsFollowTheCacheRows();
    void fillsTheSearchRowsOfAnExistingFile();
    void trigramIndexFollowsTheSearchRows();
    void rebuildsTheFirstShapeOfTheSearchTable();
    void opensWhenTheTrigramIndexCannotBeMade();
    void refusesUseBeforeOpening();
    void failedOpenLeavesTheDatabaseClosed();
    void failedCreateLeavesNoFileBehind();
    void tellsOfDamageMetLater();
    void initUsesTheDocumentsFolder();

private:
    // One temporary folder shared by every test of this object; each test names its own file
    // through path().
    QTemporaryDir _dir;
    QString path(const char *name) { return _dir.filePath(QString::fromLatin1(name)); }
};

void TestLocalDb::createsANewFile()
{
    LocalDb db;
    await(db.openAt(path("new.db")));
    QVERIFY(db.isOpen());
    db.close();
    RawFile file(path("new.db"));
    // 10 is the version this client writes into a new file.
    QCOMPARE(file.scalar("PRAGMA user_version").toInt(), 10);
    for (const char *table :
         {"session", "offline_sync_queue", "medicines_cache", "idx_medicines_cache_tenant_name",
          "idx_medicines_cache_barcode", "medicines_cache_search", "medicines_cache_fts"})
        QVERIFY2(file.hasTable(QString::fromLatin1(table)), table);
    // SQLite reports the column default as written in the schema, quotes included.
    QCOMPARE(
        file.scalar(
                "SELECT dflt_value FROM pragma_table_info('medicines_cache') WHERE name = 'drug_schedule'")
            .toString(),
        "'OTC'");
}

void TestLocalDb::upgradesOlderFiles_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("sessionRows");
    QTest::addColumn<int>("cacheRows");
    // Before 9 the user signs in again; from 9 only the cache is rebuilt. The queue of
    // unsent bills always survives.
    QTest::newRow("version 8") << 8 << 0 << 0;
    // From version 9 the session survives and only the cache is emptied.
    QTest::newRow("version 9") << 9 << 1 << 0;
    // A file already at 10 keeps its cache row too.
    QTest::newRow("version 10") << 10 << 1 << 1;
}

void TestLocalDb::upgradesOlderFiles()
{
    QFETCH(int, version);
    QFETCH(int, sessionRows);
    QFETCH(int, cacheRows);
    // One file per row, e.g. "v8.db".
    const QString file = path(qPrintable(QStringLiteral("v%1.db").arg(version)));
    writeOldFile(file, version);
    LocalDb db;
    await(db.openAt(file));
    db.close();
    RawFile raw(file);
    QCOMPARE(raw.scalar("PRAGMA user_version").toInt(), 10);
    QCOMPARE(raw.count("session"), sessionRows);
    QCOMPARE(raw.count("medicines_cache"), cacheRows);
    // Both queued bills are kept at every version.
    QCOMPARE(raw.count("offline_sync_queue"), 2);
    // The old test file's cache lacks the searched columns: it cannot be indexed, but
    // the file still opens.
    QCOMPARE(raw.count("medicines_cache_search"), 0);
    // The failed bill keeps its payload unchanged.
    QCOMPARE(raw.scalar("SELECT payload_json FROM offline_sync_queue WHERE request_key = 'k2'").toString(),
             "{\"b\":2}");
    // Older queues learn to keep why a bill was set aside; their rows hold no reason.
    QCOMPARE(raw.scalar("SELECT COUNT(*) FROM offline_sync_queue WHERE failure_reason IS NULL").toInt(), 2);
}

void TestLocalDb::leavesANewerFileAlone()
{
    const QString file = path("v12.db");
    writeOldFile(file, 12);
    {
        RawFile raw(file);
        raw.exec("CREATE TABLE future_table (x INTEGER)");
        raw.exec("INSERT INTO future_table VALUES (42)");
    }
    // The whole file before the open, to prove the refusal wrote nothing.
    const QByteArray before = bytesOf(file);
    LocalDb db;
    // Refused before anything is written: this client's rows would lack what the newer
    // one relies on.
    const auto failure = awaitFailure<DatabaseProblemError>(db.openAt(file));
    QVERIFY(failure);
    // The problem names the kind and the version found in the file.
    QCOMPARE(failure->problem().kind, DatabaseProblem::Kind::Newer);
    QCOMPARE(failure->problem().fileVersion, 12);
    QVERIFY(!db.isOpen());
    QCOMPARE(bytesOf(file), before);
    RawFile raw(file);
    // The newer client's data and version stay exactly as they were.
    QCOMPARE(raw.scalar("PRAGMA user_version").toInt(), 12);
    QCOMPARE(raw.count("medicines_cache"), 1);
    QCOMPARE(raw.count("session"), 1);
    QCOMPARE(raw.scalar("SELECT x FROM future_table").toInt(), 42);
}

void TestLocalDb::keepsCommittedRowsDurable()
{
    LocalDb db;
    await(db.openAt(path("durable.db")));
    const auto modes = await(db.run([](QSqlDatabase &c) {
        return QStringList{sql::scalar(c, "PRAGMA journal_mode").toString(),
                           sql::scalar(c, "PRAGMA synchronous").toString()};
    }));
    // Write-ahead logging, so committed rows sit in the -wal file until checkpointed.
    QCOMPARE(modes.at(0), "wal");
    QCOMPARE(modes.at(1), "2"); // FULL
}

void TestLocalDb::clearAllCachesEmptiesTheCache()
{
    LocalDb db;
    await(db.openAt(path("cache.db")));
    // Collects log lines from here on, so both clears below are counted.
    LogCapture log;
    await(db.clearAllCaches()); // also fine on an empty cache
    await(db.run([](QSqlDatabase &c) {
        sql::exec(
            c, "INSERT INTO medicines_cache (cache_key, id, tenant_id, medicine_name, stock_qty, updated_at) "
               "VALUES ('7_1_1', 1, 7, 'Dolo', 10, 'now')");
    }));
    await(db.clearAllCaches());
    // One log line per clear, the clear of the empty cache included.
    QCOMPARE(log.countStartingWith("DEBUG DB: Clearing local cache table [medicines_cache]..."), 2);
    const int rows = await(db.run(
        [](QSqlDatabase &c) { return sql::scalar(c, "SELECT COUNT(*) FROM medicines_cache").toInt(); }));
    QCOMPARE(rows, 0);
    const int searchRows = await(db.run([](QSqlDatabase &c) {
        return sql::scalar(c, "SELECT COUNT(*) FROM medicines_cache_search").toInt();
    }));
    // Clearing the cache empties the search rows as well.
    QCOMPARE(searchRows, 0);
}

void TestLocalDb::clearAllCachesOnANewerFileWithoutSearchTable()
{
    // A newer client's file is never opened, so nothing clears its cache or adds a
    // search table to it.
    const QString file = path("v12-cache.db");
    writeOldFile(file, 12);
    LocalDb db;
    // The refused open leaves the LocalDb not initialized.
    QVERIFY(awaitFailure<DatabaseProblemError>(db.openAt(file)));
    // clearAllCaches on that LocalDb fails, so the newer file's cache is not touched.
    const auto failure = awaitFailure<DbError>(db.clearAllCaches());
    QVERIFY(failure);
    QCOMPARE(failure->message(), "Database is not initialized.");
    RawFile raw(file);
    QVERIFY(!raw.hasTable("medicines_cache_search"));
    QCOMPARE(raw.count("medicines_cache"), 1);
    QCOMPARE(raw.count("session"), 1);
}

void TestLocalDb::refusesADamagedFileAsItIs_data()
{
    QTest::addColumn<QString>("damage");
    // Each row's damage name picks a branch in refusesADamagedFileAsItIs; any name other than the
    // four special ones is a table to damage.
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("damaged session table") << "session";
    QTest::newRow("damaged queue table") << "offline_sync_queue";
    // No statement of the open reads the queue's rows: only the file's own check finds
    // this page.
    QTest::newRow("damaged later page of the queue table") << "later queue page";
    // Every row still reads: only the rows the check gives back say what is wrong.
    QTest::newRow("free block over a cell of the last page") << "free block over a cell";
}

// A damaged file fails the open with what is wrong, and stays byte for byte as it was.
void TestLocalDb::refusesADamagedFileAsItIs()
{
    QFETCH(QString, damage);
    const QString file = path(qPrintable(damage + ".db"));
    if (damage == "garbage") {
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray("These are not the pages of a database.\n").repeated(200));
    } else if (damage == "truncated") {
        writeClientDatabase(file);
        // Halving the size cuts off the file's later pages.
        QVERIFY(QFile::resize(file, QFileInfo(file).size() / 2));
    } else if (damage == "later queue page") {
        QStringList refs;
        // 300 bills make the queue table run past its first page.
        for (int i = 0; i < 300; ++i)
            refs << QStringLiteral("ref-%1").arg(i);
        writeQueuedBillsDatabase(file, refs);
        // The damaged page is a later one, so a read of the first row still works.
        QVERIFY(damageLaterPageOf(file, "offline_sync_queue"));
        // The queue's first page still reads, and so does its first row.
        QCOMPARE(onClosedFile(file, {"SELECT request_key FROM offline_sync_queue WHERE id = 1"}).toString(),
                 "ref-0");
    } else if (damage == "free block over a cell") {
        QStringList refs;
        for (int i = 0; i < 300; ++i)
            refs << QStringLiteral("ref-%1").arg(i);
        writeQueuedBillsDatabase(file, refs);
        QVERIFY(overlapFreeBlockOnLastPage(file, "2026-12-14T10:00:00.000Z"));
        // Every payload still reads, so ordinary statements miss the damage.
        QCOMPARE(
            onClosedFile(file, {"SELECT COUNT(*) FROM offline_sync_queue WHERE length(payload_json) > 0"})
                .toInt(),
            300);
        // quick_check returns "ok" on a sound file; any other text means it found a problem.
        const QString found = onClosedFile(file, {"PRAGMA quick_check"}).toString();
        QVERIFY2(!found.isEmpty() && found != "ok", qPrintable(found));
    } else {
        // Past the first page: the file opens and reads its other tables.
        writeClientDatabase(file);
        QVERIFY(damageTable(file, damage));
    }
    const QByteArray before = bytesOf(file);
    LocalDb db;
    const auto failure = awaitFailure<DatabaseProblemError>(db.openAt(file));
    QVERIFY(failure);
    QCOMPARE(failure->problem().kind, DatabaseProblem::Kind::Damaged);
    // The path is reported in native separators, as a message for the user would show it.
    QCOMPARE(failure->problem().path, QDir::toNativeSeparators(file));
    QVERIFY(!db.isOpen());
    // Refusal leaves every byte as it was, so the file can still be looked at or recovered.
    QCOMPARE(bytesOf(file), before);
}

// The file holds the user's name, role and tenant and the queued bills: whatever the
// umask, only its owner can read it, and a Documents folder the client makes is the
// owner's alone.
void TestLocalDb::createsItsFilesForTheOwnerOnly()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Removes Documents so that init() must create the folder itself.
    QVERIFY(QDir(documents).removeRecursively());
    // A zero umask leaves wide open any mode LocalDb does not set itself. It is restored right
    // after init().
    const mode_t oldMask = ::umask(0);
    LocalDb db;
    // A successful init gives no exception, so opened stays empty.
    const auto opened = awaitFailure<std::exception>(db.init());
    ::umask(oldMask);
    QVERIFY(!opened);
    // A write makes the "-wal" and "-shm" files.
    await(db.run(
        [](QSqlDatabase &c) { sql::exec(c, "INSERT INTO session (id, user_name) VALUES (1, 'Asha')"); }));
    // The folder init() created is the owner's alone.
    QCOMPARE(modeOf(documents), 0700);
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QVERIFY2(QFile::exists(db.path() + suffix), qPrintable(suffix));
        QCOMPARE(modeOf(db.path() + suffix), 0600);
    }
    db.close();
}

void TestLocalDb::tightensAnExistingFileButNeverOpensItUp()
{
    const QString open = path("shared.db");
    LocalDb db;
    await(db.openAt(open));
    db.close();
    // Opens the file to group and others to see whether the next open takes that back.
    QVERIFY(::chmod(QFile::encodeName(open).constData(), 0644) == 0);
    await(db.openAt(open));
    db.close();
    // Reopening leaves the file to its owner, 0600.
    QCOMPARE(modeOf(open), 0600);

    // A read-only file stays read-only (and fails to open for writing).
    QVERIFY(::chmod(QFile::encodeName(open).constData(), 0444) == 0);
    // A file without write permission fails the open as NotWritable.
    const auto failure = awaitFailure<DatabaseProblemError>(db.openAt(open));
    // Root ignores file permissions and can open the file anyway, so the failure is only checked
    // for other users.
    if (::geteuid() != 0) {
        QVERIFY(failure);
        QCOMPARE(failure->problem().kind, DatabaseProblem::Kind::NotWritable);
    }
    db.close();
    // Read and write for others and group are taken away, but the missing write bit is not added:
    // 0444 becomes 0400.
    QCOMPARE(modeOf(open), 0400);
}

void TestLocalDb::tightensWhatAnOlderClientLeftBeside_data()
{
    QTest::addColumn<QString>("file");
    // Each row names one file left beside the database; the test checks that one file's mode after
    // the open.
    QTest::newRow("the database's -wal") << "tessaro.db-wal";
    QTest::newRow("the database's -shm") << "tessaro.db-shm";
    QTest::newRow("a file moved aside") << "tessaro-2026-12-14-101500.db";
    QTest::newRow("the -wal of a file moved aside") << "tessaro-2026-12-14-101500.db-wal";
    QTest::newRow("the -shm of a file moved aside") << "tessaro-2026-12-14-101500.db-shm";
    QTest::newRow("the -journal of a file moved aside") << "tessaro-2026-12-14-101500-2.db-journal";
}

// An older client left its files open to all: a client killed with rows in its "-wal",
// and files moved aside with theirs. The next open leaves them to their owner alone.
void TestLocalDb::tightensWhatAnOlderClientLeftBeside()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString folder = dir.filePath("older");
    QVERIFY(QDir().mkpath(folder));
    // A separate live database whose write makes the -wal and -shm files copied below.
    const QString live = dir.filePath("live.db");
    LocalDb writer;
    await(writer.openAt(live));
    // The row stays in the -wal while the writer is open, as a killed client leaves it.
    await(writer.run(
        [](QSqlDatabase &c) { sql::exec(c, "INSERT INTO session (id, user_name) VALUES (1, 'Asha')"); }));
    // Copied as a kill leaves them, beside the database and beside the files moved aside.
    for (const QString &stem :
         {QStringLiteral("tessaro.db"), QStringLiteral("tessaro-2026-12-14-101500.db")}) {
        // Copies the main file, -wal and -shm while the writer is still open, under the database's
        // name and under a moved-aside name.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QVERIFY(QFile::copy(live + suffix, QDir(folder).filePath(stem + suffix)));
    }
    // A second moved-aside file, copied without its -wal or -shm; an empty -journal is made for it
    // below.
    QVERIFY(QFile::copy(live, QDir(folder).filePath("tessaro-2026-12-14-101500-2.db")));
    writer.close();
    QFile journal(QDir(folder).filePath("tessaro-2026-12-14-101500-2.db-journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.close();
    // Every file in the folder is made readable by all, as an older client left them.
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        QVERIFY(::chmod(QFile::encodeName(QDir(folder).filePath(name)).constData(), 0644) == 0);

    LocalDb db;
    // Only tessaro.db is opened; its companions and the moved-aside files must still end at 0600.
    await(db.openAt(QDir(folder).filePath("tessaro.db")));
    QVERIFY(QFile::exists(QDir(folder).filePath(file)));
    QCOMPARE(modeOf(QDir(folder).filePath(file)), 0600);
    db.close();
}

namespace {

// The search rows of a file, cache key -> search text.
QMap<QString, QString> searchRows(RawFile &file)
{
    // scalar() reads only the first row, so rows are fetched one at a time by OFFSET in key order.
    QMap<QString, QString> rows;
    const int count = file.count("medicines_cache_search");
    for (int i = 0; i < count; ++i) {
        const QString row =
            file.scalar(QStringLiteral("SELECT cache_key || '=' || search_text FROM medicines_cache_search "
                                       "ORDER BY cache_key LIMIT 1 OFFSET %1")
                            .arg(i))
                .toString();
        // Splits at the first '=', so an '=' inside the search text stays in the value.
        rows.insert(row.section(QLatin1Char('='), 0, 0), row.section(QLatin1Char('='), 1));
    }
    return rows;
}

// INSERT OR REPLACE lets this run twice on the same key. The names are mixed case, to show the
// search text is lowercased.
const QString insertDolo = QStringLiteral(
    "INSERT OR REPLACE INTO medicines_cache (cache_key, id, tenant_id, medicine_name, generic_name, barcode, "
    "stock_qty, updated_at) VALUES ('7_1_1', 1, 7, 'Dolo 650', 'ParaCETAMOL', '890', 10, 'now')");

} // namespace

void TestLocalDb::searchRowsFollowTheCacheRows()
{
    LocalDb db;
    await(db.openAt(path("search.db")));
    db.close();
    RawFile file(path("search.db"));
    // Any writer of the cache keeps the search rows: inserts, replacements, updates.
    file.exec(insertDolo);
    // Search text is seven lowercased fields joined by the 0x1f unit separator. The rows below
    // show the name first, the generic name second, the barcode fourth and the rack location last;
    // absent columns give empty fields.
    const QChar sep(0x1f);
    QCOMPARE(searchRows(file),
             (QMap<QString, QString>{
                 {"7_1_1", QStringList{"dolo 650", "paracetamol", "", "890", "", "", ""}.join(sep)}}));
    // A replacing insert without generic name or barcode empties those fields in the search row.
    file.exec("INSERT OR REPLACE INTO medicines_cache (cache_key, id, tenant_id, medicine_name, stock_qty, "
              "updated_at) "
              "VALUES ('7_1_1', 1, 7, 'Crocin', 5, 'now')");
    QCOMPARE(searchRows(file),
             (QMap<QString, QString>{{"7_1_1", QStringList{"crocin", "", "", "", "", "", ""}.join(sep)}}));
    // Changing the cache key moves the search row to the new key, and the rack location fills the
    // last field.
    file.exec(
        "UPDATE medicines_cache SET cache_key = '7_1_2', rack_location = 'R1' WHERE cache_key = '7_1_1'");
    QCOMPARE(searchRows(file),
             (QMap<QString, QString>{{"7_1_2", QStringList{"crocin", "", "", "", "", "", "r1"}.join(sep)}}));
}

void TestLocalDb::fillsTheSearchRowsOfAnExistingFile()
{
    const QString file = path("existing.db");
    {
        LocalDb db;
        await(db.openAt(file));
        db.close();
        // A version-10 file written before the search rows were kept.
        RawFile raw(file);
        // Drops the triggers and the search table, leaving a version-10 file with cache rows and
        // no search rows.
        raw.exec("DROP TRIGGER medicines_cache_search_insert");
        raw.exec("DROP TRIGGER medicines_cache_search_update");
        raw.exec("DROP TABLE medicines_cache_search");
        raw.exec(insertDolo);
        raw.exec(
            "INSERT INTO medicines_cache (cache_key, id, tenant_id, medicine_name, stock_qty, updated_at) "
            "VALUES ('8_2_1', 2, 8, 'Zinc', 5, 'now')");
    }
    // The first open must build the missing search rows from the cache. The second must find them
    // and neither lose nor double them.
    for (int open = 0; open < 2; ++open) {
        LocalDb db;
        await(db.openAt(file));
        db.close();
        RawFile raw(file);
        QCOMPARE(raw.scalar("PRAGMA user_version").toInt(), 10);
        QCOMPARE(raw.count("medicines_cache"), 2);
        const QMap<QString, QString> rows = searchRows(raw);
        QCOMPARE(rows.keys(), (QStringList{"7_1_1", "8_2_1"}));
        QVERIFY(rows.value("7_1_1").startsWith("dolo 650"));
        // The search row carries the tenant of its cache row.
        QCOMPARE(raw.scalar("SELECT tenant_id FROM medicines_cache_search WHERE cache_key = '8_2_1'").toInt(),
                 8);
    }
}

namespace {

// The cache keys the trigram index names for the letter triple `triple`, after checking
// that the index agrees with the search rows.
QStringList trigramMatches(RawFile &file, const QString &triple)
{
    // SQLite's FTS5 'integrity-check' command raises an error when the index disagrees with its
    // content, which fails exec() and the test.
    file.exec("INSERT INTO medicines_cache_fts (medicines_cache_fts) VALUES ('integrity-check')");
    QStringList keys;
    // The index's row count bounds the OFFSET loop; offsets past the last match give an empty key
    // and are skipped.
    const int count = file.count("medicines_cache_fts");
    for (int i = 0; i < count; ++i) {
        // The triple is quoted as an FTS5 phrase and joined to the search rows by rowid to get
        // cache keys.
        const QString key =
            file.scalar(QStringLiteral(
                            "SELECT s.cache_key FROM medicines_cache_fts JOIN medicines_cache_search s "
                            "ON s.id = medicines_cache_fts.rowid WHERE medicines_cache_fts MATCH "
                            "'\"%1\"' ORDER BY s.cache_key LIMIT 1 OFFSET %2")
                            .arg(triple)
                            .arg(i))
                .toString();
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

} // namespace

void TestLocalDb::trigramIndexFollowsTheSearchRows()
{
    LocalDb db;
    await(db.openAt(path("trigrams.db")));
    {
        RawFile file(path("trigrams.db"));
        file.exec(insertDolo);
        // Replacing a row with the same values must not leave a second index entry; the integrity
        // check would catch it.
        file.exec(insertDolo); // rewritten as it was
        file.exec(
            "INSERT INTO medicines_cache (cache_key, id, tenant_id, medicine_name, stock_qty, updated_at) "
            "VALUES ('7_2_1', 2, 7, 'Dolomite', 5, 'now')");
        // "olo" occurs in both medicine names.
        QCOMPARE(trigramMatches(file, "olo"), (QStringList{"7_1_1", "7_2_1"}));
        // "cet" comes only from the lowercased generic name of 7_1_1.
        QCOMPARE(trigramMatches(file, "cet"), QStringList{"7_1_1"});
        file.exec("UPDATE medicines_cache SET generic_name = 'Ibuprofen' WHERE cache_key = '7_1_1'");
        file.exec(
            "INSERT OR REPLACE INTO medicines_cache (cache_key, id, tenant_id, medicine_name, stock_qty, "
            "updated_at) VALUES ('7_2_1', 2, 7, 'Zinc', 5, 'now')");
        // The update dropped the generic name that held "cet", so no row matches it any more.
        QCOMPARE(trigramMatches(file, "cet"), QStringList{});
        QCOMPARE(trigramMatches(file, "fen"), QStringList{"7_1_1"});
        // The replaced row no longer has "olo", which leaves only 7_1_1.
        QCOMPARE(trigramMatches(file, "olo"), QStringList{"7_1_1"});
        QCOMPARE(trigramMatches(file, "inc"), QStringList{"7_2_1"});
    }
    // Clearing the cache must empty the trigram index too; the open LocalDb does the clearing.
    await(db.clearAllCaches());
    db.close();
    RawFile file(path("trigrams.db"));
    QCOMPARE(trigramMatches(file, "olo"), QStringList{});
}

void TestLocalDb::rebuildsTheFirstShapeOfTheSearchTable()
{
    const QString file = path("first-shape.db");
    {
        LocalDb db;
        await(db.openAt(file));
        db.close();
        // The search table as it was first kept: keyed by cache key alone, no index.
        RawFile raw(file);
        // Replaces the search table with its first shape: keyed by cache key, WITHOUT ROWID, with
        // no trigram index.
        raw.exec("DROP TABLE medicines_cache_fts");
        raw.exec("DROP TABLE medicines_cache_search");
        raw.exec(
            "CREATE TABLE medicines_cache_search (cache_key TEXT PRIMARY KEY, tenant_id INTEGER NOT NULL, "
            "search_text TEXT NOT NULL) WITHOUT ROWID");
        raw.exec("DROP TRIGGER medicines_cache_search_insert");
        // The old insert trigger wrote only the lowercased name, so it would never have produced a
        // "cet" match.
        raw.exec("CREATE TRIGGER medicines_cache_search_insert AFTER INSERT ON medicines_cache BEGIN "
                 "INSERT OR REPLACE INTO medicines_cache_search VALUES (NEW.cache_key, NEW.tenant_id, "
                 "lower(NEW.medicine_name)); END");
        raw.exec(insertDolo);
    }
    LocalDb db;
    // The open must spot the old shape and rebuild the table, its triggers and its index from the
    // cache rows.
    await(db.openAt(file));
    db.close();
    RawFile raw(file);
    QCOMPARE(raw.scalar("PRAGMA user_version").toInt(), 10);
    QCOMPARE(raw.count("medicines_cache_search"), 1);
    // "cet" from the generic name now matches, so the rows were rebuilt from the cache, not kept
    // from the old trigger.
    QCOMPARE(trigramMatches(raw, "cet"), QStringList{"7_1_1"});
    // The writes of the cache keep the index again.
    raw.exec("INSERT OR REPLACE INTO medicines_cache (cache_key, id, tenant_id, medicine_name, stock_qty, "
             "updated_at) VALUES ('7_1_1', 1, 7, 'Crocin', 5, 'now')");
    QCOMPARE(trigramMatches(raw, "cet"), QStringList{});
    QCOMPARE(trigramMatches(raw, "roc"), QStringList{"7_1_1"});
}

void TestLocalDb::opensWhenTheTrigramIndexCannotBeMade()
{
    const QString file = path("no-trigrams.db");
    {
        RawFile raw(file);
        // A plain table taking the index's name, so the trigram virtual table cannot be created.
        raw.exec("CREATE TABLE medicines_cache_fts (x INTEGER)");
    }
    LogCapture log;
    LocalDb db;
    await(db.openAt(file));
    // The open logs the missing index and carries on instead of failing.
    QVERIFY2(log.hasLineStartingWith("The medicine cache search has no trigram index: "),
             qPrintable(log.joined()));
    // The cache and its search rows are written as before.
    await(db.run([](QSqlDatabase &c) { sql::exec(c, insertDolo); }));
    // Clearing and writing again also work without the index.
    await(db.clearAllCaches());
    await(db.run([](QSqlDatabase &c) { sql::exec(c, insertDolo); }));
    db.close();
    RawFile raw(file);
    QCOMPARE(raw.count("medicines_cache_search"), 1);
    // FTS5 keeps its data in shadow tables named after the index with a suffix; none may exist
    // here.
    QCOMPARE(raw.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'medicines_cache_fts_%'").toInt(),
             0);
}

void TestLocalDb::refusesUseBeforeOpening()
{
    LocalDb db;
    // Nothing was opened, so the call fails with the not-initialized message.
    const auto failure = awaitFailure<DbError>(db.clearAllCaches());
    QVERIFY(failure);
    QCOMPARE(failure->message(), "Database is not initialized.");
}

void TestLocalDb::failedOpenLeavesTheDatabaseClosed()
{
    LocalDb db;
    // The folder does not exist, so the file cannot be created.
    const auto failure = awaitFailure<DbError>(db.openAt(path("no-such-folder/x/tessaro.db")));
    QVERIFY(failure);
    QVERIFY(!db.isOpen());
    // After a failed open, calls are refused as before any open.
    QVERIFY(awaitFailure<DbError>(db.clearAllCaches()));
}

// A file the open made itself and could not finish is taken away again: an empty file
// left behind would be taken for the user's database.
void TestLocalDb::failedCreateLeavesNoFileBehind()
{
    // A 256 KiB disk filled to the brim, so creating the database fails for lack of space.
    SmallDisk disk(256 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable("a small disk cannot be mounted here: " + disk.error()));
    QVERIFY(disk.fill());
    const QString file = QDir(disk.path()).filePath("tessaro.db");
    LocalDb db;
    const auto failure = awaitFailure<DatabaseProblemError>(db.openAt(file));
    QVERIFY(failure);
    // fileExisted is false because the open made the file itself; that is why it was removed.
    QVERIFY(!failure->problem().fileExisted);
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{});
    QVERIFY2(failure->problem()
                 .text("unused.db")
                 .startsWith("The disk is full, so the client cannot create its "
                             "local database.\n\nFolder: "
                             + QDir::toNativeSeparators(disk.path())),
             qPrintable(failure->problem().text("unused.db")));
    // No file existed before, so the message says nothing of an old one.
    QVERIFY(!failure->problem().text("unused.db").contains("old file"));

    // With space back, the same LocalDb object opens the file it could not create.
    disk.free();
    await(db.openAt(file));
    QVERIFY(db.isOpen());
    db.close();
}

// A statement that finds the file damaged after the open is told of, whatever it was
// for; other failures are not.
void TestLocalDb::tellsOfDamageMetLater()
{
    LocalDb db;
    await(db.openAt(path("later.db")));
    QStringList told;
    // Collects every detail the damaged signal carries.
    connect(&db, &LocalDb::damaged, this, [&](const QString &detail) { told << detail; });
    QVERIFY(awaitFailure<DbError>(
        db.run([](QSqlDatabase &c) { sql::exec(c, "INSERT INTO no_such_table VALUES (1)"); })));
    QVERIFY(awaitFailure<DbError>(db.run([](QSqlDatabase &) -> int {
        // A DbError carrying SQLite's corruption message and code is told as damage.
        throw DbError(QStringLiteral("database disk image is malformed"), 11);
    })));
    // The signal may arrive after the failure itself, so the test waits for it.
    QVERIFY(waitUntil([&] { return !told.isEmpty(); }));
    // Only the corruption is told, once.
    QCOMPARE(told, QStringList{"database disk image is malformed"});
    db.close();
}

void TestLocalDb::initUsesTheDocumentsFolder()
{
    LocalDb db;
    await(db.init());
    // init() opens tessaro.db in the Documents folder and creates the file.
    QVERIFY(db.path().endsWith("/Documents/tessaro.db"));
    QVERIFY(QFile::exists(db.path()));
}

TESSARO_TEST(TestLocalDb)
#include "tst_local_db.moc"
