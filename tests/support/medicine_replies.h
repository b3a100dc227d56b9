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

} // namespace tessaro::test
