#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/online_orders/online_order.h"

namespace tessaro {

// What the online orders page shows: the orders of the last load that was applied, and
// feedback waiting to be shown once.
struct OnlineOrdersState
{
    QList<OnlineOrder> orders;
    bool loading = false;
    std::optional<QString> error;
    std::optional<QString> message;

    bool operator==(const OnlineOrdersState &) const = default;
};

} // namespace tessaro
