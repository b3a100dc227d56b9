#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/medicine/medicine_item.h"

namespace tessaro {

class LocalDb;

// The local copy of the medicine rows the server gave (`medicines_cache`), searched
// when the server cannot be reached. Every operation throws "Database is not
// initialized." before the database is open, and DbError when a statement fails.
class MedicineLocalRepository
{
public:
    // A search gives at most this many medicines.
    static constexpr int resultLimit = 30;

    explicit MedicineLocalRepository(std::shared_ptr<LocalDb> db);

    // The tenant's medicines whose name, generic name, company, barcode, batch number,
    // category or rack contains `query` (ASCII letters in either case; "%" and "_" act
    // as wildcards), by name, one row per medicine: its batch in stock that expires
    // first without being expired, else the batch that expires first; ties go to the
    // lower batch id.
    QCoro::Task<QList<MedicineItem>> queryCached(QString query, qint64 tenantId);
    // The cached row of each cache key (MedicineItem::cacheKey), in the keys' order;
    // none for a key the cache does not hold.
    QCoro::Task<QList<std::optional<MedicineItem>>> cachedByKeys(QStringList cacheKeys);
    // Inserts or replaces every item by its cache key, all in one transaction.
    QCoro::Task<void> saveBatch(QList<MedicineItem> items);
    QCoro::Task<void> clearCache();

private:
    std::shared_ptr<LocalDb> _db;
};

extern const Provider<MedicineLocalRepository> medicineLocalRepositoryProvider;

} // namespace tessaro
