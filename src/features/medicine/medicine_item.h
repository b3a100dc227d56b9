#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "base/exact_amount.h"

namespace tessaro {

// One medicine with one of its batches, as the server's medicine list and the local
// medicine cache give it. Quantities count tablets, prices one pack (strip).
//
// Prices, percents and quantities are exact, the decimals the server wrote; the cache
// keeps them in its number columns and reads them back as those decimals.
//
// Readers are lenient about numbers and dates (a number sent as text still reads) and
// strict about text: a text field holding a number, a list or an object refuses the
// whole row with TypeError.
struct MedicineItem
{
    qint64 id = 0;
    std::optional<qint64> batchId;
    qint64 tenantId = 0;
    QString medicineName;
    ExactAmount stockQty;
    std::optional<QString> genericName;
    std::optional<QString> companyName;
    std::optional<QString> category;
    std::optional<QString> barcode;
    std::optional<QString> batchNumber;
    std::optional<ExactAmount> gstPercent;
    std::optional<QString> rackLocation;
    std::optional<QString> expiryDate;
    std::optional<ExactAmount> mrp;
    std::optional<ExactAmount> purchasePrice;
    std::optional<ExactAmount> salePrice;
    std::optional<ExactAmount> availableQty;
    qint64 unitsPerPack = 10;
    QString drugSchedule = QStringLiteral("OTC");
    qint64 activeBatches = 0;
    std::optional<QString> nearestExpiry;
    std::optional<ExactAmount> minMrp;
    std::optional<ExactAmount> maxMrp;
    std::optional<ExactAmount> minPurchasePrice;
    std::optional<ExactAmount> maxPurchasePrice;
    std::optional<ExactAmount> minSalePrice;
    std::optional<ExactAmount> maxSalePrice;
    QString status = QStringLiteral("ACTIVE");
    qint64 reorderLevel = 10;
    std::optional<QString> lastPurchaseDate;
    std::optional<QString> lastSaleDate;
    QString hsnCode = QStringLiteral("300490");

    // The fields an edit of the stock page may replace. A field left empty keeps the
    // current value, so a copy never clears a field.
    struct Changes
    {
        std::optional<QString> medicineName;
        std::optional<QString> genericName;
        std::optional<QString> companyName;
        std::optional<QString> category;
        std::optional<QString> barcode;
        std::optional<QString> rackLocation;
        std::optional<QString> drugSchedule;
        std::optional<qint64> reorderLevel;
        std::optional<QString> hsnCode;
    };

    // One row of the server's medicine list. `fallbackTenantId` (the session's tenant)
    // stands in when the row names no tenant.
    static MedicineItem fromApi(const QJsonObject &json, qint64 fallbackTenantId);
    // One row of `medicines_cache`, column name -> stored value.
    static MedicineItem fromDb(const QVariantMap &row);
    // The same row as the values of readColumns(), in their order.
    static MedicineItem fromDbValues(const QVariantList &values);
    // The `medicines_cache` row to store, with the cache key and the time of writing.
    QVariantMap toDbMap() const;
    // The same row as values in the order of dbColumns(), written at `updatedAt`.
    QVariantList toDbValues(const QString &updatedAt) const;

    MedicineItem copyWith(const Changes &changes) const;

    // Primary key of the cache row: tenant, medicine and batch. The tenant is part of it
    // so that two businesses that share a machine never overwrite each other's rows.
    QString cacheKey() const;
    // Selling price of one pack: the sale price when above 0, else the MRP when above 0,
    // else 0.
    ExactAmount packPrice() const;
    // The pack size in tablets for working out quantities and prices: below 1 counts as 1.
    qint64 packSize() const { return unitsPerPack < 1 ? 1 : unitsPerPack; }
    // Selling price of one tablet: packPrice() over packSize(), the exact quotient.
    ExactAmount tabletPrice() const;
    // The available quantity (else the stock) is at or below the reorder level.
    bool isLowStock() const;
    // The expiry moment lies before `now`; a bare date means local midnight at its start,
    // so a batch expiring today counts as expired all day. No or unreadable date: false.
    bool isExpired(const QDateTime &now) const;
    bool isExpired() const { return isExpired(QDateTime::currentDateTime()); }

    // Columns of the cache table in the order the rows are written.
    static const QStringList &dbColumns();
    // The columns an item is read from: dbColumns() but the cache key and the time of
    // writing.
    static const QStringList &readColumns();

    bool operator==(const MedicineItem &) const = default;

private:
    static std::optional<qint64> readIntOrNull(const QJsonValue &value);
    static qint64 readInt(const QJsonValue &value);
    static std::optional<ExactAmount> readExactOrNull(const QJsonValue &value);
    static ExactAmount readExact(const QJsonValue &value);
    static std::optional<QString> readDateString(const QJsonValue &value);
};

} // namespace tessaro
