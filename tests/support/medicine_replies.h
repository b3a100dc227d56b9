#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace tessaro::test {

// A "/medicines" reply with one in-stock batch per name (ids 1, 2, ...; batch ids 10,
// 20, ...) and `total` in its paging keys (the number of rows when negative).
inline QJsonObject medicinePageReply(const QStringList &names, int total = -1)
{
    QJsonArray rows;
    int id = 0;
    for (const QString &name : names) {
        ++id;
        rows.append(QJsonObject{{"id", id},
                                {"batchId", id * 10},
                                {"medicineName", name},
                                {"stockQty", 10},
                                {"expiryDate", "2030-01-01"}});
    }
    return QJsonObject{{"data", rows},
                       {"meta", QJsonObject{{"total", total < 0 ? int(rows.size()) : total}}}};
}

// One "/medicines" row the counters can sell: a priced batch of 100 in stock, ten
// tablets a strip, 12 % GST.
inline QJsonObject sellableMedicineRow(int id, const QString &name, const QString &schedule = "OTC")
{
    return QJsonObject{{"id", id},
                       {"batchId", id * 10},
                       {"medicineName", name},
                       {"batchNumber", QStringLiteral("B%1").arg(id)},
                       {"salePrice", 50},
                       {"mrp", 56},
                       {"gstPercent", 12},
                       {"unitsPerPack", 10},
                       {"stockQty", 100},
                       {"drugSchedule", schedule},
                       {"expiryDate", "2030-01-01"}};
}

} // namespace tessaro::test
