/*
 * Converts the store's rack list to and from server JSON. Reading falls back to three default
 * racks whenever none are listed, so an empty layout written by toJson as {"racks": []} reads back
 * as racks A, B and C.
 */
#include "features/settings/warehouse_layout.h"

#include <QJsonArray>

#include "base/json_read.h"

namespace tessaro {

WarehouseLayout WarehouseLayout::defaultLayout()
{
    return WarehouseLayout({
        WarehouseRack(QStringLiteral("A"), 4),
        WarehouseRack(QStringLiteral("B"), 4),
        WarehouseRack(QStringLiteral("C"), 4),
    });
}

WarehouseLayout WarehouseLayout::fromJson(const QJsonObject &json)
{
    // Each element must be an object; a bad one is reported with its place, such as "racks[2]".
    const QJsonArray elements = json::optionalArray(json, QStringLiteral("racks")).value_or(QJsonArray());
    QList<WarehouseRack> racks;
    racks.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i)
        racks.append(
            WarehouseRack::fromJson(json::requireObject(elements.at(i), QStringLiteral("racks[%1]").arg(i))));
    if (racks.isEmpty())
        return defaultLayout();
    return WarehouseLayout(std::move(racks));
}

QJsonObject WarehouseLayout::toJson() const
{
    QJsonArray list;
    for (const WarehouseRack &rack : racks)
        list.append(rack.toJson());
    return QJsonObject{{QStringLiteral("racks"), list}};
}

} // namespace tessaro
