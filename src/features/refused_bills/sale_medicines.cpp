#include "features/refused_bills/sale_medicines.h"

#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"

namespace tessaro {

namespace {

MedicineItem standIn(const QueuedSaleItem &item, qint64 tenantId)
{
    MedicineItem medicine;
    medicine.id = item.medicineId;
    medicine.batchId = item.batchId;
    medicine.tenantId = tenantId;
    medicine.medicineName = QStringLiteral("Medicine #") + QString::number(item.medicineId);
    medicine.unitsPerPack = 1;
    medicine.salePrice = item.unitPrice;
    medicine.stockQty = item.quantity;
    medicine.gstPercent = item.gstRate;
    return medicine;
}

} // namespace

QCoro::Task<QList<MedicineItem>> saleMedicines(std::shared_ptr<LocalDb> db, qint64 tenantId, QueuedSale sale)
{
    QStringList keys;
    for (const QueuedSaleItem &item : std::as_const(sale.items)) {
        MedicineItem key;
        key.tenantId = tenantId;
        key.id = item.medicineId;
        key.batchId = item.batchId;
        keys << key.cacheKey();
    }
    const QString columns = MedicineItem::readColumns().join(QStringLiteral(", "));
    QList<std::optional<MedicineItem>> cached;
    try {
        cached = co_await db->run([keys, columns](QSqlDatabase &database) {
            QList<std::optional<MedicineItem>> found;
            for (const QString &key : keys) {
                const sql::Rows rows =
                    sql::select(database,
                                QStringLiteral("SELECT ") + columns
                                    + QStringLiteral(" FROM medicines_cache WHERE cache_key = ?"),
                                {key});
                found.append(rows.isEmpty() ? std::nullopt
                                            : std::optional(MedicineItem::fromDb(rows.first())));
            }
            return found;
        });
    } catch (...) {
        debugLine(QStringLiteral("The medicines of a queued bill could not be read: ")
                  + currentExceptionText(std::current_exception()));
        cached.clear();
    }
    QList<MedicineItem> medicines;
    for (qsizetype i = 0; i < sale.items.size(); ++i) {
        const std::optional<MedicineItem> found = i < cached.size() ? cached.at(i) : std::nullopt;
        medicines.append(found.value_or(standIn(sale.items.at(i), tenantId)));
    }
    co_return medicines;
}

} // namespace tessaro
