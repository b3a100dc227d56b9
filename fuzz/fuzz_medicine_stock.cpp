// The expiry dashboard's reply: what is kept and the four counts read from it.

#include "features/medicine_stock/expiry_dashboard.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        const std::optional<QJsonObject> dashboard = successfulExpiryDashboard(body);
        if (!dashboard)
            return;
        fuzz::require(dashboard->value(QStringLiteral("success")) == QJsonValue(true),
                      "only a reply reporting success is kept");
        const ExpiryMetrics metrics = ExpiryMetrics::fromDashboard(*dashboard);
        if (!dashboard->value(QStringLiteral("metrics")).isObject())
            fuzz::require(metrics == ExpiryMetrics{}, "no metrics object reads as four zeros");
    });
    return 0;
}
