#include "core/storage/schema.h"

#include "base/debug_log.h"
#include "core/storage/database_problem.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"

namespace tessaro::schema {

namespace {

void createSession(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS session ("
                                 "id INTEGER PRIMARY KEY, "
                                 "access_token TEXT, "
                                 "refresh_token TEXT, "
                                 "tenant_id INTEGER, "
                                 "user_name TEXT, "
                                 "role TEXT, "
                                 "business_type TEXT, "
                                 "terms_accepted INTEGER DEFAULT 0)"));
}

void createQueue(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS offline_sync_queue ("
                                 "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "sync_type TEXT NOT NULL, "
                                 "request_key TEXT NOT NULL, "
                                 "payload_json TEXT NOT NULL, "
                                 "status TEXT NOT NULL, "
                                 "created_at TEXT NOT NULL, "
                                 "failure_reason TEXT)"));
}

// Files from before the queue kept why a bill was set aside (failure_reason), or the
// clerk's word on a refused bill set aside (settled_note), or the key of the new sale
// made of a reopened bill (reopened_as), get the column, empty for
// every row they hold. Only a column that may be empty is added, and every statement
// names its columns, so a client that does not know it keeps working on the same file:
// the file's version stays. `column` is one of those names, never outside text.
void addQueueColumn(QSqlDatabase &db, const QString &column)
{
    const bool present =
        sql::scalar(
            db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('offline_sync_queue') WHERE name = ?"),
            {column})
            .toInt()
        > 0;
    if (!present)
        sql::exec(db, QStringLiteral("ALTER TABLE offline_sync_queue ADD COLUMN ") + column
                          + QStringLiteral(" TEXT"));
}

// Every answer finds its bill's row by the bill's reference. An index is no change of
// the file's shape: older clients read and write the table as before.
void indexQueueReferences(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_offline_sync_queue_request_key "
                                 "ON offline_sync_queue (request_key)"));
}

// What the database remembers of the files that fresh starts moved aside and that were
// read into it: the files read whole (never read again), the references that a database
// before it settled (never sent again from an older copy), and the references carried
// over from them (never carried again: one that the queue no longer holds was answered
// here). Tables of their own, no change of the file's shape: older clients ignore them.
void createRecoveryMemory(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS recovered_files ("
                                 "name TEXT PRIMARY KEY, "
                                 "read_at TEXT NOT NULL, "
                                 "recovered INTEGER NOT NULL, "
                                 "problem TEXT)"));
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS settled_bills ("
                                 "client_ref TEXT PRIMARY KEY, "
                                 "status TEXT NOT NULL)"));
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS carried_bills ("
                                 "client_ref TEXT PRIMARY KEY)"));
}

void createMedicinesCache(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS medicines_cache ("
                                 "cache_key TEXT PRIMARY KEY, "
                                 "id INTEGER NOT NULL, "
                                 "batch_id INTEGER, "
                                 "tenant_id INTEGER NOT NULL, "
                                 "medicine_name TEXT NOT NULL, "
                                 "generic_name TEXT, "
                                 "company_name TEXT, "
                                 "category TEXT, "
                                 "barcode TEXT, "
                                 "batch_number TEXT, "
                                 "gst_percent REAL, "
                                 "rack_location TEXT, "
                                 "stock_qty REAL NOT NULL, "
                                 "expiry_date TEXT, "
                                 "mrp REAL, "
                                 "purchase_price REAL, "
                                 "sale_price REAL, "
                                 "available_qty REAL, "
                                 "units_per_pack INTEGER NOT NULL DEFAULT 10, "
                                 "drug_schedule TEXT NOT NULL DEFAULT 'OTC', "
                                 "active_batches INTEGER NOT NULL DEFAULT 0, "
                                 "nearest_expiry TEXT, "
                                 "min_mrp REAL, "
                                 "max_mrp REAL, "
                                 "min_purchase_price REAL, "
                                 "max_purchase_price REAL, "
                                 "min_sale_price REAL, "
                                 "max_sale_price REAL, "
                                 "status TEXT NOT NULL DEFAULT 'ACTIVE', "
                                 "reorder_level INTEGER NOT NULL DEFAULT 10, "
                                 "last_purchase_date TEXT, "
                                 "last_sale_date TEXT, "
                                 "hsn_code TEXT, "
                                 "updated_at TEXT NOT NULL)"));
    sql::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_medicines_cache_tenant_name "
                                 "ON medicines_cache (tenant_id, medicine_name)"));
    sql::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_medicines_cache_barcode "
                                 "ON medicines_cache (tenant_id, barcode)"));
}

// The search text of a medicines_cache row whose columns are named `row` + column:
// the seven searched columns, a missing value empty, joined by char(31) and
// lower-cased as the database lower-cases (ASCII letters only).
QString searchText(const QString &row)
{
    QStringList parts;
    for (const char *column : {"medicine_name", "generic_name", "company_name", "barcode", "batch_number",
                               "category", "rack_location"})
        parts << QStringLiteral("ifnull(%1%2, '')").arg(row, QLatin1String(column));
    return QStringLiteral("lower(%1)").arg(parts.join(QStringLiteral(" || char(31) || ")));
}

// The searched text of every cache row, kept apart from the wide cache rows so that a
// search can read narrow rows instead of whole medicine rows. A trigger keeps it in step
// with every write of medicines_cache, by any statement, in the same transaction (also
// when a client that does not know the table writes the file). A deleted cache row may
// leave its search row behind: a search joins the two by key and tenant, so it finds
// nothing through it; clearing the cache empties both. The integer key lets the
// trigram index below refer to its rows; the writes go through an upsert, never a
// REPLACE, whose deletion would not tell the index.
void createMedicinesCacheSearch(QSqlDatabase &db)
{
    // The first shape of the table had no integer key: it is rebuilt from the cache.
    const bool oldShape =
        sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = "
                                       "'medicines_cache_search'"))
                .toInt()
            == 1
        && sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('medicines_cache_search') "
                                          "WHERE name = 'id'"))
                   .toInt()
               == 0;
    if (oldShape) {
        sql::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS medicines_cache_search_insert"));
        sql::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS medicines_cache_search_update"));
        sql::exec(db, QStringLiteral("DROP TABLE medicines_cache_search"));
        sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS medicines_cache_fts"));
    }
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS medicines_cache_search ("
                                 "id INTEGER PRIMARY KEY, "
                                 "cache_key TEXT NOT NULL UNIQUE, "
                                 "tenant_id INTEGER NOT NULL, "
                                 "search_text TEXT NOT NULL)"));
    // A search for two characters finds the texts that end with them here; everywhere
    // else in a text they start one of its letter triples, which the trigram index holds.
    sql::exec(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_medicines_cache_search_ending "
                                 "ON medicines_cache_search (substr(search_text, -2))"));
    const QString newText = searchText(QStringLiteral("NEW."));
    const QString indexNew =
        QStringLiteral("INSERT INTO medicines_cache_search (cache_key, tenant_id, search_text) "
                       "VALUES (NEW.cache_key, NEW.tenant_id, %1) ON CONFLICT (cache_key) DO UPDATE SET "
                       "tenant_id = excluded.tenant_id, search_text = excluded.search_text;")
            .arg(newText);
    // Reloading a page mostly rewrites rows as they were: their search rows, already
    // right, are only read, which keeps a page's write close to a bare insert.
    sql::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS medicines_cache_search_insert "
                                 "AFTER INSERT ON medicines_cache WHEN NOT EXISTS ("
                                 "SELECT 1 FROM medicines_cache_search WHERE cache_key = NEW.cache_key "
                                 "AND tenant_id = NEW.tenant_id AND search_text = %1) BEGIN %2 END")
                      .arg(newText, indexNew));
    sql::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS medicines_cache_search_update "
                                 "AFTER UPDATE ON medicines_cache BEGIN "
                                 "DELETE FROM medicines_cache_search WHERE cache_key = OLD.cache_key; %1 END")
                      .arg(indexNew));
}

// A trigram index of the search rows (SQLite's FTS5), so that a search for three or more
// characters reads the rows holding its rarest letter triples instead of every row. It
// only names candidates: a search still tests its pattern on the search text and the
// columns, so the index's own case folding (wider than LIKE's) never changes a result.
// Kept by triggers on the search table, so whatever writes that table (an older client
// clearing or filling it too) keeps the two alike. Optional: where SQLite lacks FTS5 or
// the index cannot be built, the file still opens and searches read the search rows.
// Returns whether the index was created now and has to be filled.
bool createMedicinesCacheTrigrams(QSqlDatabase &db)
{
    const QString existing =
        sql::scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'medicines_cache_fts'"))
            .toString();
    // Anything else of that name is not ours to replace, and its triggers would break
    // every write of the cache.
    if (!existing.isEmpty() && !existing.contains(QLatin1String("fts5"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("medicines_cache_fts is not a full-text table"));
    const bool existed = !existing.isEmpty();
    // Names rows only (detail=none, no sizes): the search rereads the text anyway.
    sql::exec(db, QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS medicines_cache_fts USING fts5("
                                 "search_text, content = 'medicines_cache_search', content_rowid = 'id', "
                                 "tokenize = 'trigram', detail = 'none', columnsize = 0)"));
    sql::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS medicines_cache_fts_insert "
                                 "AFTER INSERT ON medicines_cache_search BEGIN "
                                 "INSERT INTO medicines_cache_fts (rowid, search_text) "
                                 "VALUES (NEW.id, NEW.search_text); END"));
    sql::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS medicines_cache_fts_delete "
                                 "AFTER DELETE ON medicines_cache_search BEGIN "
                                 "INSERT INTO medicines_cache_fts (medicines_cache_fts, rowid, search_text) "
                                 "VALUES ('delete', OLD.id, OLD.search_text); END"));
    sql::exec(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS medicines_cache_fts_update "
                                 "AFTER UPDATE ON medicines_cache_search BEGIN "
                                 "INSERT INTO medicines_cache_fts (medicines_cache_fts, rowid, search_text) "
                                 "VALUES ('delete', OLD.id, OLD.search_text); "
                                 "INSERT INTO medicines_cache_fts (rowid, search_text) "
                                 "VALUES (NEW.id, NEW.search_text); END"));
    return !existed;
}

// Files written before the search table existed (or by a client that did not keep it)
// get their search rows from the cache rows they hold.
void fillMedicinesCacheSearch(QSqlDatabase &db)
{
    const qint64 cacheRows =
        sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM medicines_cache")).toLongLong();
    const qint64 searchRows =
        sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM medicines_cache_search")).toLongLong();
    if (cacheRows == searchRows)
        return;
    sql::exec(db, QStringLiteral("DELETE FROM medicines_cache_search"));
    try {
        sql::exec(db, QStringLiteral("INSERT INTO medicines_cache_search (cache_key, tenant_id, search_text) "
                                     "SELECT cache_key, tenant_id, %1 FROM medicines_cache")
                          .arg(searchText(QString())));
    } catch (const DbError &error) {
        // A cache of another shape cannot be searched, but must not keep the file (and
        // its queued bills) from opening; its rows are not found until the cache is
        // written again.
        warningLine(QStringLiteral("The medicine cache cannot be indexed for search: ") + error.message());
    }
}

// The trigram index, created and filled where it is missing. Any failure leaves the file
// as it was before it (a savepoint) and searches without the index.
void indexMedicinesCacheSearch(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("SAVEPOINT trigram_index"));
    try {
        if (createMedicinesCacheTrigrams(db))
            sql::exec(db, QStringLiteral(
                              "INSERT INTO medicines_cache_fts (medicines_cache_fts) VALUES ('rebuild')"));
        sql::exec(db, QStringLiteral("RELEASE trigram_index"));
    } catch (const DbError &error) {
        sql::exec(db, QStringLiteral("ROLLBACK TO trigram_index"));
        sql::exec(db, QStringLiteral("RELEASE trigram_index"));
        warningLine(QStringLiteral("The medicine cache search has no trigram index: ") + error.message());
    }
}

void dropTable(QSqlDatabase &db, const char *table)
{
    sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
}

void create(QSqlDatabase &db)
{
    createSession(db);
    createQueue(db);
    createMedicinesCache(db);
}

void upgrade(QSqlDatabase &db, int oldVersion)
{
    if (oldVersion < 9) {
        // Before version 9 the session row had another shape: the user signs in again.
        // The queue is kept as it is: it holds bills that were never sent.
        dropTable(db, "session");
        dropTable(db, "medicines_cache");
        dropTable(db, "medicines_cache_search");
        dropTable(db, "medicines_cache_fts");
        createSession(db);
        createQueue(db);
        createMedicinesCache(db);
    }
    if (oldVersion < 10) {
        dropTable(db, "medicines_cache");
        dropTable(db, "medicines_cache_search");
        dropTable(db, "medicines_cache_fts");
        createMedicinesCache(db);
    }
}

// Damage past the first page (a session or queue table) would otherwise only show when
// a statement reads it, as a failed sign-in or a queued bill gone from view. SQLite's
// quick check reads every page of the file without comparing indexes with their
// tables; it runs on the database thread, after the first frame.
void requireIntact(QSqlDatabase &db)
{
    constexpr int sqliteCorrupt = 11;
    const QVariantList found = sql::column(db, QStringLiteral("PRAGMA quick_check(5)"));
    if (found.size() == 1 && found.first().toString() == QLatin1String("ok"))
        return;
    QStringList problems;
    for (const QVariant &problem : found)
        problems << problem.toString();
    throw DbError(QStringLiteral("The database's own check found it damaged: ")
                      + problems.join(QStringLiteral("; ")),
                  sqliteCorrupt);
}

} // namespace

int userVersion(QSqlDatabase &db)
{
    return sql::scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
}

void openAtCurrentVersion(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("PRAGMA busy_timeout=5000"));
    // Read before anything is written: a file that is no database, or a damaged one,
    // fails here as it was; a file written by a newer client is refused as it is, since
    // this client would write rows that lack what the newer one relies on, and lowering
    // its version would make that client run its upgrade again over converted data.
    const int version = userVersion(db);
    sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    if (version > LocalDb::schemaVersion)
        throw NewerDatabaseError(version, LocalDb::schemaVersion);
    requireIntact(db);

    // WAL with FULL sync: a committed row (a queued bill above all) survives a crash or
    // a power cut, and readers never wait for the writer.
    sql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    sql::exec(db, QStringLiteral("PRAGMA synchronous=FULL"));

    // Room for the narrow search rows and the cache pages a search reads (about 16 MB;
    // the default is 2 MB).
    sql::exec(db, QStringLiteral("PRAGMA cache_size=-16000"));

    sql::inTransaction(
        db,
        [&] {
            if (version < LocalDb::schemaVersion) {
                if (version == 0)
                    create(db);
                else
                    upgrade(db, version);
                sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(LocalDb::schemaVersion));
            }
            addQueueColumn(db, QStringLiteral("failure_reason"));
            addQueueColumn(db, QStringLiteral("settled_note"));
            addQueueColumn(db, QStringLiteral("reopened_as"));
            indexQueueReferences(db);
            createRecoveryMemory(db);
            // The search table is no change of the file's shape: a client that does not
            // know it keeps working on the same file.
            createMedicinesCacheSearch(db);
            indexMedicinesCacheSearch(db);
            fillMedicinesCacheSearch(db);
        },
        true);
}

} // namespace tessaro::schema
