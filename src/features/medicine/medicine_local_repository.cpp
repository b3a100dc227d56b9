#include "features/medicine/medicine_local_repository.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "shared/utils/iso_date_time.h"

namespace tessaro {

const Provider<MedicineLocalRepository>
    medicineLocalRepositoryProvider("medicineLocalRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<MedicineLocalRepository>(c.readShared(localDbProvider));
    });

namespace {

constexpr int searchedColumnCount = 7;

// The seven searched columns of the row alias `alias`, each tested with its own
// bound pattern.
QString matchCondition(const QString &alias)
{
    return QStringLiteral("(%1.medicine_name LIKE ? OR %1.generic_name LIKE ? OR %1.company_name LIKE ? "
                          "OR %1.barcode LIKE ? OR %1.batch_number LIKE ? OR %1.category LIKE ? "
                          "OR %1.rack_location LIKE ?)")
        .arg(alias);
}

// One row per medicine: the outer query walks the tenant's rows in name order (the
// (tenant_id, medicine_name) index, so a search that matches many rows stops after
// the first page) and keeps a row only when it is the preferred batch of its medicine.
// The batches of a medicine are found through the same index, by name and id.
// Preferred: in stock and not expired (a batch expiring today counts as expired), then
// the earliest expiry (no expiry last), then the lower batch id.
QString selectStatement(bool searching)
{
    const QString outerMatch =
        searching ? QStringLiteral(" AND ") + matchCondition(QStringLiteral("c")) : QString();
    const QString innerMatch =
        searching ? QStringLiteral(" AND ") + matchCondition(QStringLiteral("k")) : QString();
    return QStringLiteral(
               "SELECT c.* FROM medicines_cache c "
               "WHERE c.tenant_id = ?%1 "
               "AND c.cache_key = ("
               "SELECT k.cache_key FROM medicines_cache k "
               "WHERE k.tenant_id = c.tenant_id AND k.medicine_name = c.medicine_name AND k.id = c.id%2 "
               "ORDER BY (COALESCE(k.available_qty, k.stock_qty) > 0 "
               "AND (k.expiry_date IS NULL OR k.expiry_date = '' OR k.expiry_date > ?)) DESC, "
               "(k.expiry_date IS NULL OR k.expiry_date = '') ASC, k.expiry_date ASC, "
               "k.batch_id IS NULL ASC, k.batch_id ASC, k.cache_key ASC "
               "LIMIT 1) "
               "ORDER BY c.medicine_name ASC, c.expiry_date ASC, c.id ASC "
               "LIMIT %3 OFFSET 0")
        .arg(outerMatch, innerMatch)
        .arg(MedicineLocalRepository::resultLimit);
}

QString insertStatement()
{
    const QStringList &columns = MedicineItem::dbColumns();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT OR REPLACE INTO medicines_cache (%1) VALUES (%2)")
        .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

} // namespace

MedicineLocalRepository::MedicineLocalRepository(std::shared_ptr<LocalDb> db)
    : _db(std::move(db))
{}

QCoro::Task<QList<MedicineItem>> MedicineLocalRepository::queryCached(QString query, qint64 tenantId)
{
    const bool searching = !query.isEmpty();
    // The user's text is bound, never part of the statement; its "%" and "_" still act
    // as LIKE wildcards.
    const QString pattern = QLatin1Char('%') + query + QLatin1Char('%');
    QVariantList values{tenantId};
    if (searching) {
        for (int i = 0; i < searchedColumnCount; ++i)
            values << pattern;
        for (int i = 0; i < searchedColumnCount; ++i)
            values << pattern;
    }
    values << QDate::currentDate().toString(Qt::ISODate);
    const QString statement = selectStatement(searching);

    co_return co_await _db->run([statement, values](QSqlDatabase &db) {
        QList<MedicineItem> items;
        // Batches of one medicine stored under two names (a rename seen on one page but
        // not the other) would form two groups; the first by name stands for it.
        QSet<qint64> seen;
        for (const sql::Row &row : sql::select(db, statement, values)) {
            MedicineItem item = MedicineItem::fromDb(row);
            if (seen.contains(item.id))
                continue;
            seen.insert(item.id);
            items.append(std::move(item));
        }
        return items;
    });
}

QCoro::Task<void> MedicineLocalRepository::saveBatch(QList<MedicineItem> items)
{
    // One time of writing for the whole page.
    const QString updatedAt = utcTimestamp(QDateTime::currentDateTimeUtc());
    QList<QVariantList> rows;
    rows.reserve(items.size());
    for (const MedicineItem &item : items)
        rows.append(item.toDbValues(updatedAt));

    co_await _db->run([rows = std::move(rows)](QSqlDatabase &db) {
        sql::inTransaction(db, [&] {
            // One prepared statement for the whole page.
            QSqlQuery insert(db);
            if (!insert.prepare(insertStatement()))
                throw DbError(insert.lastError().text());
            for (const QVariantList &row : rows) {
                for (qsizetype i = 0; i < row.size(); ++i)
                    insert.bindValue(int(i), row.at(i));
                if (!insert.exec())
                    throw DbError(insert.lastError().text());
            }
        });
    });
}

QCoro::Task<void> MedicineLocalRepository::clearCache()
{
    co_await _db->clearAllCaches();
}

} // namespace tessaro
