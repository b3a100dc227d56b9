#pragma once

#include <QString>

#include "core/storage/local_db.h"
#include "support/async.h"

namespace tessaro::test {

// A database file of this client's version as a working counter leaves it: a queued
// bill and 2,000 cached medicines over many pages, closed (every row in the main file).
inline void writeClientDatabase(const QString &path)
{
    LocalDb db;
    await(db.openAt(path));
    await(db.run([](QSqlDatabase &c) {
        sql::inTransaction(c, [&] {
            sql::exec(
                c,
                "INSERT INTO offline_sync_queue (sync_type, request_key, payload_json, status, created_at) "
                "VALUES ('invoice', 'k1', '{\"total\":120}', 'pending', '2026-12-14T10:00:00.000Z')");
            sql::exec(c, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1999) "
                         "INSERT INTO medicines_cache (cache_key, id, tenant_id, medicine_name, stock_qty, "
                         "updated_at) "
                         "SELECT '7_' || i || '_1', i, 7, 'Medicine number ' || i || ' of the cache', 10, "
                         "'now' FROM n");
        });
    }));
    db.close();
}

// A small database file as a counter leaves it with bills it could not send: each of
// `refs` queued as the sale stores it (its reference, invoice and tenant 7), closed.
inline void writeQueuedBillsDatabase(const QString &path, const QStringList &refs)
{
    LocalDb db;
    await(db.openAt(path));
    await(db.run([refs](QSqlDatabase &c) {
        for (const QString &ref : refs) {
            sql::exec(
                c,
                "INSERT INTO offline_sync_queue (sync_type, request_key, payload_json, status, created_at) "
                "VALUES ('invoice_create', ?, ?, 'pending', '2026-12-14T10:00:00.000Z')",
                {ref, QStringLiteral("{\"clientRef\":\"%1\",\"invoice\":{\"customerId\":12,\"notes\":"
                                     "\"bill %1\"},\"tenantId\":7}")
                          .arg(ref)});
        }
    }));
    db.close();
}

} // namespace tessaro::test
