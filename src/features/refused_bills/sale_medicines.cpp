#include "features/refused_bills/sale_medicines.h"

#include "base/app_error.h"
#include "base/debug_log.h"
#include "features/medicine/medicine_local_repository.h"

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
    // The bill's own figures, not these, make its lines and its amount.
    medicine.salePrice = item.unitPrice;
    medicine.stockQty = item.quantity;
    medicine.gstPercent = item.gstRate;
    return medicine;
}

} // namespace

QCoro::Task<QList<MedicineItem>> saleMedicines(std::shared_ptr<MedicineLocalRepository> repository,
                                               qint64 tenantId, QueuedSale sale)
{
    QStringList keys;
    for (const QueuedSaleItem &item : std::as_const(sale.items)) {
        MedicineItem key;
        key.tenantId = tenantId;
        key.id = item.medicineId;
        key.batchId = item.batchId;
        keys << key.cacheKey();
    }
    QList<std::optional<MedicineItem>> cached;
    try {
        cached = co_await repository->cachedByKeys(keys);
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
