#include "base/json_exact.h"

#include <cmath>

#include <QString>

#include "base/json_read.h"

namespace tessaro::json {

std::optional<ExactAmount> lenientExact(const QJsonValue &value)
{
    if (value.isDouble()) {
        if (!std::isfinite(value.toDouble()))
            return std::nullopt;
        return ExactAmount::fromNumber(value.toDouble());
    }
    if (!value.isString())
        return std::nullopt;
    QString text = value.toString().trimmed();
    // A leading plus says no more than its absence.
    if (text.startsWith(QLatin1Char('+')) && !text.startsWith(QLatin1String("+-")))
        text.remove(0, 1);
    return ExactAmount::fromDecimalText(text.toStdString());
}

ExactAmount lenientExact(const QJsonValue &value, const ExactAmount &fallback)
{
    return lenientExact(value).value_or(fallback);
}

std::optional<ExactAmount> optionalExact(const QJsonObject &object, const QString &key)
{
    // optionalDouble() judges presence and type; the number is then read back as the
    // decimal the server wrote.
    const auto number = optionalDouble(object, key);
    if (!number)
        return std::nullopt;
    return ExactAmount::fromNumber(*number);
}

} // namespace tessaro::json
