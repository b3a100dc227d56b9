#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "features/medicine/medicine_item.h"
#include "features/medicine_stock/stock_rules.h"

namespace tessaro {

// The Medicine Stock page's fields in its state: what the user chose, the
// medicine selected and the expiry dashboard. They outlive the page, so a visit to
// another page and back finds them as they were; only MedicineStockState changes them.
struct MedicineStockFields
{
    QString searchText;
    QString sortOrder = stock::sortAToZ;
    QString categoryFilter = stock::allCategories;
    // Also set by the banner buttons and the expiry cards.
    QString stockFilter = stock::filterInStock;
    // The medicine of the side pane; a row is selected when its cache key is this one's.
    std::optional<MedicineItem> selectedMedicine;
    std::optional<int> selectedRackIndex;
    bool shelfEditMode = false;
    // The side pane's batches of the selected medicine, in the server's order; none
    // while they load.
    std::optional<QList<QJsonObject>> selectedMedicineBatches;
    bool batchesLoading = false;
    // The last reply of the expiry dashboard that reported success, kept whole.
    std::optional<QJsonObject> expiryDashboard;
    bool expiryDashboardLoading = false;

    bool operator==(const MedicineStockFields &) const = default;
};

} // namespace tessaro
