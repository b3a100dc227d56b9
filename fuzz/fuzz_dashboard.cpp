// The dashboard's summary and its sales trend of the last seven days.

#include <QDate>

#include "core/network/reply_envelope.h"
#include "features/dashboard/dashboard_sales_trend.h"
#include "features/dashboard/dashboard_summary.h"
#include "fuzz_support.h"

using namespace tessaro;

// Each fuzz::read runs one reader against the same parsed body. The summary reads only the
// envelope's optional data part.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] { DashboardSummary::fromJson(envelope::optionalData(body)); });
    fuzz::read([&] {
        // The trend is read against a fixed date, so a run repeats exactly. Whatever the body, the
        // list length must equal dayCount.
        const QList<DashboardSalesDay> days = DashboardSalesTrend::daysFromReply(body, QDate(2026, 3, 14));
        fuzz::require(days.size() == DashboardSalesTrend::dayCount, "the trend always has seven days");
    });
    return 0;
}
