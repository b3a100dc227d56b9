// The expiry cards' load: the sidebar's tap on "Medicine Stock" starts it.

#include <QPointer>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/network/api_client.h"
#include "features/medicine_stock/expiry_dashboard.h"
#include "features/medicine_stock/medicine_stock_state.h"

namespace tessaro {

QCoro::Task<void> MedicineStockState::loadExpiryDashboard()
{
    QPointer<MedicineStockState> self(this);
    const std::shared_ptr<ApiClient> client = _container.readShared(apiClientProvider);
    const GenerationCounter::Ticket ticket = _expiryDashboardLoads.next();
    if (!_fields.expiryDashboardLoading) {
        _fields.expiryDashboardLoading = true;
        emit changed();
    }

    std::optional<QJsonObject> dashboard;
    try {
        const ApiResponse response = co_await client->get(QStringLiteral("/medicines/expiry-dashboard"));
        dashboard = successfulExpiryDashboard(response.body);
    } catch (...) {
        debugLine(QStringLiteral("Error loading expiry dashboard: ")
                  + currentExceptionText(std::current_exception()));
    }
    // A reply after the shell closed changes nothing.
    if (!self)
        co_return;
    const MedicineStockFields before = _fields;
    // The figures of a load that a newer one already replaced stay out.
    if (dashboard && _expiryDashboardLoads.tryApply(ticket))
        _fields.expiryDashboard = std::move(dashboard);
    // The spinner stays while a later load still runs.
    if (_expiryDashboardLoads.isCurrent(ticket))
        _fields.expiryDashboardLoading = false;
    publishSince(before);
}

} // namespace tessaro
