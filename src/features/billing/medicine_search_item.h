#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// One medicine batch as the wholesale counter's line search lists it.
struct MedicineSearchItem
{
    qint64 id = 0;
    QString medicineName;
    // Tablets, and the price of a pack, as the decimals the server wrote.
    ExactAmount stockQty;
    ExactAmount mrp;
    // "1×10" style pack text.
    QString packSize;
    QString batchNumber = QStringLiteral("UNKNOWN");
    std::optional<qint64> batchId;
    std::optional<QString> expiryDate;
    std::optional<ExactAmount> salePrice;
    std::optional<ExactAmount> gstPercent;
    std::optional<qint64> unitsPerPack;
    QString hsnCode = QStringLiteral("300490");
    // The maker, which the counter's own tax invoice prints as the server's copy does.
    std::optional<QString> companyName;

    // Numeric keys must hold JSON numbers and text keys strings; anything else throws
    // TypeError. Where two keys are named, the first one present wins.
    static MedicineSearchItem fromJson(const QJsonObject &json);

    bool operator==(const MedicineSearchItem &) const = default;
};

} // namespace tessaro
