#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "base/app_error.h"

namespace tessaro::json {

// Two families of readers, one per rule the records follow.
//
// Strict: the value must have the JSON type the record expects. A missing key or a
// null reads as "none" (std::nullopt); any other type throws TypeError naming the key,
// and the whole reply is refused. Qt cannot tell 12 from 12.0 in a reply, so an
// integral double passes as an integer.
//
// Lenient: a number, or text that reads as a finite number; anything else gives the
// fallback. Used for server figures (amounts, stock) that some endpoints send as text.

std::optional<QString> optionalString(const QJsonObject &object, const QString &key);
std::optional<qint64> optionalInt(const QJsonObject &object, const QString &key);
// Any JSON number, a fraction cut off toward zero (7.9 gives 7); text and other types
// throw like the strict readers.
std::optional<qint64> optionalWholeNumber(const QJsonObject &object, const QString &key);
std::optional<double> optionalDouble(const QJsonObject &object, const QString &key);
std::optional<bool> optionalBool(const QJsonObject &object, const QString &key);
std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key);
std::optional<QJsonArray> optionalArray(const QJsonObject &object, const QString &key);

// Reads `key` with one of the strict readers above, and `otherKey` only when `key` is
// missing or null (camelCase before snake_case, "customer" before "Customer").
template <typename Reader>
auto firstPresent(const QJsonObject &object, const QString &key, const QString &otherKey, Reader reader)
{
    auto value = reader(object, key);
    return value ? value : reader(object, otherKey);
}

// The key must hold an object / a list; missing, null or another type throws.
QJsonObject requireObject(const QJsonObject &object, const QString &key);
QJsonArray requireArray(const QJsonObject &object, const QString &key);
// The value itself must be an object (e.g. a list element).
QJsonObject requireObject(const QJsonValue &value, const QString &what);

// Lenient numbers.
std::optional<double> lenientNumber(const QJsonValue &value);
double lenientDouble(const QJsonValue &value, double fallback = 0.0);
// Integers truncate toward zero ("12.9" and 12.9 give 12).
qint64 lenientInt(const QJsonValue &value, qint64 fallback = 0);
// A finite number from text, blanks around it ignored; "nan"/"inf" are not numbers.
std::optional<double> parseNumber(const QString &text);

// Text of any scalar as the server's clients show it: a text as is, a whole number
// without decimals ("12"), other numbers through numberText(), booleans "true"/"false"; null or missing gives
// std::nullopt.
std::optional<QString> scalarText(const QJsonValue &value);

} // namespace tessaro::json
