#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

namespace tessaro {

// The live counters of the dashboard: what the realtime channel brought since the
// counters started (or since the last sign-out). Immutable; a change is a new record.
struct DashboardRealtimeState
{
    bool isSocketConnected = false;
    int invoicesReceived = 0;
    int stockEventsReceived = 0;
    int refreshEventsReceived = 0;
    std::optional<QString> lastInvoiceNumber;
    std::optional<QString> lastRefreshReason;
    // None until the first stock event.
    std::optional<int> lastStockChangeCount;
    // Local time of the latest invoice, stock or refresh event.
    std::optional<QDateTime> lastEventAt;

    // The fields to change in copyWith(); a field left out, or given as none, keeps
    // its value, so a text once set is never cleared by a copy.
    struct Changes
    {
        std::optional<bool> isSocketConnected;
        std::optional<int> invoicesReceived;
        std::optional<int> stockEventsReceived;
        std::optional<int> refreshEventsReceived;
        std::optional<QString> lastInvoiceNumber;
        std::optional<QString> lastRefreshReason;
        std::optional<int> lastStockChangeCount;
        std::optional<QDateTime> lastEventAt;
    };

    DashboardRealtimeState copyWith(const Changes &changes) const;

    bool operator==(const DashboardRealtimeState &) const = default;
};

} // namespace tessaro
