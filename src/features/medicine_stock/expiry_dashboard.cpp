/*
 * Turns the expiry dashboard reply into a kept body, and that body into the four card counts.
 */
#include "features/medicine_stock/expiry_dashboard.h"

#include "base/json_read.h"

namespace tessaro {

ExpiryMetrics ExpiryMetrics::fromDashboard(const QJsonObject &dashboard)
{
    const QJsonValue metricsValue = dashboard.value(QStringLiteral("metrics"));
    // A missing or non-object "metrics" gives all four counts as 0.
    if (!metricsValue.isObject())
        return {};
    const QJsonObject metrics = metricsValue.toObject();
    // Each count goes through json::lenientInt on its key inside "metrics".
    const auto count = [&](const char *key) { return json::lenientInt(metrics.value(QLatin1String(key))); };
    return {count("expiredCount"), count("expiring30Count"), count("expiring60Count"),
            count("expiring90Count")};
}

std::optional<QJsonObject> successfulExpiryDashboard(const QJsonValue &body)
{
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject object = body.toObject();
    // Only a true boolean counts; "true" as text or 1 does not.
    if (object.value(QStringLiteral("success")) != QJsonValue(true))
        return std::nullopt;
    // The whole body is kept, not only its metrics.
    return object;
}

} // namespace tessaro
