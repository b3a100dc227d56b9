#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>

#include "features/medicine/medicine_item.h"
#include "support/exact_figures.h"

// Medicines as the stock tests need them, and the clock they read.
namespace tessaro::test::stockfix {

// 14 March 2026, 15:00 local time: the day has begun, so a bare date of today already
// lies behind it.
inline QDateTime now()
{
    return QDateTime(QDate(2026, 3, 14), QTime(15, 0));
}

// An in-stock OTC medicine: 100 units on hand, reorder level 10.
inline MedicineItem medicine(const QString &name, double onHand = 100, qint64 reorderLevel = 10)
{
    static qint64 nextId = 0;
    MedicineItem item;
    item.id = ++nextId;
    item.batchId = item.id * 10;
    item.tenantId = 7;
    item.medicineName = name;
    item.stockQty = decimalOf(onHand);
    item.reorderLevel = reorderLevel;
    return item;
}

inline QStringList names(const QList<MedicineItem> &items)
{
    QStringList list;
    for (const MedicineItem &item : items)
        list << item.medicineName;
    return list;
}

// One row of the server's medicine list.
inline QJsonObject row(qint64 id, const QString &name, double stock,
                       const QString &schedule = QStringLiteral("OTC"), const QString &category = {})
{
    QJsonObject json{{"id", double(id)},
                     {"batchId", double(id * 10)},
                     {"medicineName", name},
                     {"stockQty", stock},
                     {"drugSchedule", schedule},
                     {"reorderLevel", 10},
                     {"expiryDate", "2030-01-01"},
                     {"nearestExpiry", "2030-01-01"},
                     {"activeBatches", 1},
                     {"minMrp", 42.5},
                     {"maxMrp", 42.5},
                     {"unitsPerPack", 10}};
    if (!category.isEmpty())
        json.insert("category", category);
    return json;
}

} // namespace tessaro::test::stockfix
