#include "core/storage/schema.h"

#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "shared/utils/debug_log.h"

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
                                 "created_at TEXT NOT NULL)"));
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
// search can read narrow rows instead of whole medicine rows. Keyed by cache key, so a
// page of rows written together touches few of its pages. A trigger keeps it in step
// with every write of medicines_cache, by any statement, in the same transaction (also
// when a client that does not know the table writes the file). A deleted cache row may
// leave its search row behind: a search joins the two by key and tenant, so it finds
// nothing through it; clearing the cache empties both.
void createMedicinesCacheSearch(QSqlDatabase &db)
{
    sql::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS medicines_cache_search ("
                                 "cache_key TEXT PRIMARY KEY, "
                                 "tenant_id INTEGER NOT NULL, "
                                 "search_text TEXT NOT NULL) WITHOUT ROWID"));
    const QString newText = searchText(QStringLiteral("NEW."));
    const QString indexNew =
        QStringLiteral("INSERT OR REPLACE INTO medicines_cache_search (cache_key, tenant_id, "
                       "search_text) VALUES (NEW.cache_key, NEW.tenant_id, %1);")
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
        createSession(db);
        createQueue(db);
        createMedicinesCache(db);
    }
    if (oldVersion < 10) {
        dropTable(db, "medicines_cache");
        dropTable(db, "medicines_cache_search");
        createMedicinesCache(db);
    }
}

} // namespace

int userVersion(QSqlDatabase &db)
{
    return sql::scalar(db, QStringLiteral("PRAGMA user_version")).toInt();
}

void openAtCurrentVersion(QSqlDatabase &db)
{
    // WAL with FULL sync: a committed row (a queued bill above all) survives a crash or
    // a power cut, and readers never wait for the writer.
    sql::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    sql::exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
    sql::exec(db, QStringLiteral("PRAGMA busy_timeout=5000"));

    // Room for the narrow search rows and the cache pages a search reads (about 16 MB;
    // the default is 2 MB).
    sql::exec(db, QStringLiteral("PRAGMA cache_size=-16000"));

    const int version = userVersion(db);
    // A file written by a newer client is left exactly as it is: lowering its version
    // would make that client run its upgrade again over data it already converted.
    if (version > LocalDb::schemaVersion)
        return;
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
            // The search table is no change of the file's shape: a client that does not
            // know it keeps working on the same file.
            createMedicinesCacheSearch(db);
            fillMedicinesCacheSearch(db);
        },
        true);
}

} // namespace tessaro::schema
