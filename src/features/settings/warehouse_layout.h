#pragma once

#include <QJsonObject>
#include <QList>

#include "features/settings/warehouse_rack.h"

namespace tessaro {

// The store's racks in the server's order. A layout read from the server is never
// empty: a store that has not set one up gets the default racks.
struct WarehouseLayout
{
    WarehouseLayout() = default;
    explicit WarehouseLayout(QList<WarehouseRack> racks)
        : racks(std::move(racks))
    {}

    QList<WarehouseRack> racks;

    // Racks "A", "B" and "C" with 4 shelves each.
    static WarehouseLayout defaultLayout();
    // Strict: "racks" a list of objects or absent; throws TypeError otherwise.
    static WarehouseLayout fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const WarehouseLayout &) const = default;
};

} // namespace tessaro
