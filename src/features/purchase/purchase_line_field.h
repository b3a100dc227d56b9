#pragma once

namespace tessaro {

// The texts of a purchase line that a cell (or the HSN code, which Apply Match fills)
// edits, in the order of the line's row.
enum class PurchaseLineField {
    medicineName,
    genericName,
    companyName,
    category,
    barcode,
    rackLocation,
    hsnCode,
    drugSchedule,
    batchNumber,
    expiryDate,
    quantity,
    tabsPerStrip,
    purchasePrice,
    mrp,
    gstPercent,
};

} // namespace tessaro
