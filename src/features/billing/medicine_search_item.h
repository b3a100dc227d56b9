#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

namespace tessaro {

// One medicine batch as the wholesale counter's line search lists it.
struct MedicineSearchItem
{
    qint64 id = 0;
    QString medicineName;
    double stockQty = 0;
    double mrp = 0;
    // "1×10" style pack text.
    QString packSize;
    QString batchNumber = QStringLiteral("UNKNOWN");
    std::optional<qint64> batchId;
    std::optional<QString> expiryDate;
    std::optional<double> salePrice;
    std::optional<double> gstPercent;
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
