#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>

namespace tessaro {

// The server's counts of expired stock and of stock expiring within 30, 60 and 90 days,
// read from the "metrics" object of the expiry dashboard reply. A missing "metrics" or
// count reads as 0; counts are read leniently like every server figure.
struct ExpiryMetrics
{
    qint64 expired = 0;
    qint64 expiring30 = 0;
    qint64 expiring60 = 0;
    qint64 expiring90 = 0;

    static ExpiryMetrics fromDashboard(const QJsonObject &dashboard);

    bool operator==(const ExpiryMetrics &) const = default;
};

// The reply body to keep: the whole body when it is an object whose "success" is true,
// none for any other reply.
std::optional<QJsonObject> successfulExpiryDashboard(const QJsonValue &body);

} // namespace tessaro
