#pragma once

#include <QJsonObject>
#include <QString>

namespace tessaro {

// One rack of the store's warehouse and how many shelves it has.
struct WarehouseRack
{
    WarehouseRack() = default;
    WarehouseRack(QString name, int shelves)
        : name(std::move(name))
        , shelves(shelves)
    {}

    QString name;
    int shelves = 1;

    // Strict: "name" text or null, "shelves" a whole number or null; throws TypeError
    // otherwise.
    static WarehouseRack fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const WarehouseRack &) const = default;
};

} // namespace tessaro
