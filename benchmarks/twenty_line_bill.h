/*
 * Builds twenty cart lines, each from a MedicineItem whose id, prices, batch, GST and stock are
 * derived from its id. Strips, tabs and typed discount vary with the id.
 */
#pragma once

#include <QList>

#include "features/retail_counter/pos_cart_line.h"

namespace tessaro::bench {

// A retail bill of twenty lines of strips, tabs and discounts, as the counter holds it.
inline QList<PosCartLine> twentyLineBill()
{
    constexpr int lineCount = 20;
    QList<PosCartLine> lines;
    for (int id = 1; id <= lineCount; ++id) {
        MedicineItem item;
        item.id = id;
        item.batchId = id * 10;
        item.medicineName = QStringLiteral("Medicine %1").arg(id);
        item.companyName = QStringLiteral("Maker %1").arg(id % 7);
        item.batchNumber = QStringLiteral("B%1").arg(id * 10);
        item.salePrice = 20 + id;
        item.mrp = 25 + id;
        item.unitsPerPack = 10;
        item.gstPercent = id % 2 ? 12 : 5;
        item.availableQty = 500;
        PosCartLine line(item);
        // Worked line id=5: strips 5%3+1=3, tabs 5%4=1, discount "10". Its item has salePrice 25,
        // mrp 30 and GST 12, since 5 is odd.
        line.strips = id % 3 + 1;
        line.tabs = id % 4;
        line.discountText = QString::number(id % 3 * 5);
        lines.append(line);
    }
    return lines;
}

} // namespace tessaro::bench
