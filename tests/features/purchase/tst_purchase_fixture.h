#pragma once

#include <QString>

#include "features/purchase/purchase_line.h"

// Lines as the tests need them, written the way an import writes them (nothing
// confirmed) unless a test edits them afterwards.
namespace tessaro::test::purchase {

inline PurchaseLine line(const QString &name, const QString &qty, const QString &rate,
                         const QString &gst = {}, const QString &tabsPerStrip = QStringLiteral("10"))
{
    PurchaseLine line;
    line.fill(PurchaseLineField::medicineName, name);
    line.fill(PurchaseLineField::quantity, qty);
    line.fill(PurchaseLineField::purchasePrice, rate);
    line.fill(PurchaseLineField::gstPercent, gst);
    line.fill(PurchaseLineField::tabsPerStrip, tabsPerStrip);
    return line;
}

// An imported line the reader was unsure of.
inline PurchaseLine flagged(PurchaseLine line)
{
    line.quantityConfidence = 40;
    line.suspiciousQty = true;
    line.warningMessage = QStringLiteral("Quantity looks high");
    line.matchedMedicineId = 42;
    line.matchedMedicineName = QStringLiteral("Azee 500");
    line.matchConfidence = 88;
    return line;
}

} // namespace tessaro::test::purchase
