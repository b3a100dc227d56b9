#include "core/storage/schema.h"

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
        createSession(db);
        createQueue(db);
        createMedicinesCache(db);
    }
    if (oldVersion < 10) {
        dropTable(db, "medicines_cache");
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

    const int version = userVersion(db);
    if (version == LocalDb::schemaVersion)
        return;
    // A file written by a newer client is left exactly as it is: lowering its version
    // would make that client run its upgrade again over data it already converted.
    if (version > LocalDb::schemaVersion)
        return;
    sql::inTransaction(
        db,
        [&] {
            if (version == 0)
                create(db);
            else
                upgrade(db, version);
            sql::exec(db, QStringLiteral("PRAGMA user_version = %1").arg(LocalDb::schemaVersion));
        },
        true);
}

} // namespace tessaro::schema
