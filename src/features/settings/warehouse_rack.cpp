/*
 * Converts one rack to and from server JSON: a missing name reads as empty, a missing shelves
 * count keeps the default of 1, and toJson always writes both keys.
 */
#include "features/settings/warehouse_rack.h"

#include <limits>

#include "base/json_read.h"

namespace tessaro {

WarehouseRack WarehouseRack::fromJson(const QJsonObject &json)
{
    WarehouseRack rack;
    rack.name = json::optionalString(json, QStringLiteral("name")).value_or(QString());
    if (const auto shelves = json::optionalInt(json, QStringLiteral("shelves"))) {
        // The number is read wider than int; a count such as 5000000000 throws here instead of
        // wrapping when narrowed.
        if (*shelves < std::numeric_limits<int>::min() || *shelves > std::numeric_limits<int>::max())
            throw TypeError(QStringLiteral("\"shelves\" is out of range"));
        rack.shelves = int(*shelves);
    }
    return rack;
}

QJsonObject WarehouseRack::toJson() const
{
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("shelves"), shelves},
    };
}

} // namespace tessaro
