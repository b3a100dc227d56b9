/*
 * Tells a sale's road who is signed in now, and marks refused bills in the shared queue, turning a
 * failed mark into a logged result.
 */
#include "features/billing/sale_road.h"

#include "base/app_error.h"
#include "base/debug_log.h"

namespace tessaro {

std::optional<qint64> SaleRoad::tenantNow() const
{
    // Without a source there is no tenant, so signedInAs then holds only for a bill with none.
    return currentTenant ? currentTenant() : std::nullopt;
}

bool SaleRoad::signedInAs(std::optional<qint64> tenant) const
{
    return tenantNow() == tenant;
}

QCoro::Task<OfflineSyncQueueService::RefusalKept> SaleRoad::keepRefused(QString ref, QString reason) const
{
    // Copied into the coroutine frame, so the queue lives while the write is awaited.
    const auto held = queue;
    try {
        co_return co_await held->keepRefused(ref, reason);
    } catch (...) {
        debugLine(QStringLiteral("DEBUG: Refused bill %1 could not be marked: ").arg(ref)
                  + currentExceptionText(std::current_exception()));
    }
    co_return OfflineSyncQueueService::RefusalKept::unwritten;
}

} // namespace tessaro
