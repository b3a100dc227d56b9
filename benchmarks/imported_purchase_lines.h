/*
 * Builds count purchase lines with every field filled from the index. Every tenth line's quantity
 * confidence is set to 80, and every fiftieth is set to 55 and marked suspicious.
 */
#pragma once

#include <QList>

#include "features/purchase/purchase_line.h"

namespace tessaro::bench {

// An imported bill: every line filled, some doubtful, a few flagged.
inline QList<PurchaseLine> importedLines(int count)
{
    QList<PurchaseLine> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        PurchaseLine line;
        line.fill(PurchaseLineField::medicineName, QStringLiteral("Medicine %1 500mg").arg(i));
        line.fill(PurchaseLineField::category, QStringLiteral("Tablets"));
        line.fill(PurchaseLineField::batchNumber, QStringLiteral("B%1").arg(i));
        // The month is zero-padded to two digits: i=0 gives "2027-01" and i=11 gives "2027-12".
        line.fill(PurchaseLineField::expiryDate,
                  QStringLiteral("2027-%1").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
        line.fill(PurchaseLineField::quantity, QString::number(1 + i % 40));
        line.fill(PurchaseLineField::purchasePrice, QString::number(10 + i % 90) + QStringLiteral(".50"));
        line.fill(PurchaseLineField::mrp, QString::number(20 + i % 90));
        line.fill(PurchaseLineField::gstPercent, i % 2 ? QStringLiteral("12") : QStringLiteral("5"));
        if (i % 10 == 0)
            line.confidences.at(PurchaseLineField::quantity) = 80;
        if (i % 50 == 0) {
            line.confidences.at(PurchaseLineField::quantity) = 55;
            line.suspiciousQty = true;
        }
        lines.append(line);
    }
    return lines;
}

} // namespace tessaro::bench
