/*
 * Builds the next realtime state from the current one, replacing only the fields that a Changes
 * record carries.
 */
#include "features/dashboard/dashboard_realtime_state.h"

namespace tessaro {

DashboardRealtimeState DashboardRealtimeState::copyWith(const Changes &changes) const
{
    DashboardRealtimeState copy = *this;
    copy.isSocketConnected = changes.isSocketConnected.value_or(isSocketConnected);
    copy.invoicesReceived = changes.invoicesReceived.value_or(invoicesReceived);
    copy.stockEventsReceived = changes.stockEventsReceived.value_or(stockEventsReceived);
    copy.refreshEventsReceived = changes.refreshEventsReceived.value_or(refreshEventsReceived);
    // The optional fields are replaced only when a change is given, so copyWith() can set them but
    // never clear them back to none. Clearing takes a default-constructed state.
    if (changes.lastInvoiceNumber)
        copy.lastInvoiceNumber = changes.lastInvoiceNumber;
    if (changes.lastRefreshReason)
        copy.lastRefreshReason = changes.lastRefreshReason;
    if (changes.lastStockChangeCount)
        copy.lastStockChangeCount = changes.lastStockChangeCount;
    if (changes.lastEventAt)
        copy.lastEventAt = changes.lastEventAt;
    return copy;
}

} // namespace tessaro
