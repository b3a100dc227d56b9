#include "base/server_id.h"

#include <cmath>

#include "base/app_error.h"

namespace tessaro {

namespace {

// 2^53 itself is out: 2^53 + 1 written as a number reads back as 2^53, so a double of
// 2^53 does not say which record the server meant.
constexpr qint64 largestId = (qint64(1) << 53) - 1;

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace

std::optional<qint64> serverId(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Also refuses NaN, which compares unequal to its own floor.
        if (number != std::floor(number) || std::abs(number) > double(largestId))
            return std::nullopt;
        return qint64(number);
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().trimmed().toLongLong(&ok);
        if (ok && id >= -largestId && id <= largestId)
            return id;
    }
    return std::nullopt;
}

namespace json {

std::optional<qint64> optionalId(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (value.isDouble()) {
        if (const std::optional<qint64> id = serverId(value))
            return id;
    }
    throw TypeError(QStringLiteral("\"%1\" should be a record id").arg(key));
}

} // namespace json

} // namespace tessaro
