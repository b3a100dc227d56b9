/*
 * Reads typed values out of parsed JSON. The strict readers share one pattern: fetch the value,
 * read undefined or null as none, check the type, then convert. A wrong type goes to wrongType,
 * which throws a TypeError naming the key, the type expected and, through typeName, the type
 * found. The lenient readers all pass through lenientNumber and parseNumber, which give none
 * instead of throwing.
 */
#include "base/json_read.h"

#include <cmath>

#include "base/number_text.h"

namespace tessaro::json {

namespace {

// QJsonObject::value() returns Undefined for an absent key, so that case is reported as "missing".
QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("text");
    case QJsonValue::Array:
        return QStringLiteral("list");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("missing");
}

[[noreturn]] void wrongType(const QString &key, const QString &expected, const QJsonValue &value)
{
    // For example: "qty" should be an integer but is text.
    throw TypeError(QStringLiteral("\"%1\" should be %2 but is %3").arg(key, expected, typeName(value)));
}

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

} // namespace

std::optional<QString> optionalString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isString())
        wrongType(key, QStringLiteral("text"), value);
    return value.toString();
}

std::optional<qint64> optionalInt(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    const double number = value.toDouble();
    // Beyond ±2^63 the conversion below would be undefined; such a number is no id.
    if (!value.isDouble() || !std::isfinite(number) || std::trunc(number) != number
        || std::abs(number) >= 9.2e18)
        wrongType(key, QStringLiteral("an integer"), value);
    return qint64(number);
}

std::optional<qint64> optionalWholeNumber(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    const double number = value.toDouble();
    // There is no integrality test here: 7.9 gives 7 and −7.9 gives −7, truncated toward zero.
    if (!value.isDouble() || !std::isfinite(number) || std::abs(number) > 9.0e18)
        wrongType(key, QStringLiteral("a number"), value);
    return qint64(std::trunc(number));
}

std::optional<double> optionalDouble(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isDouble())
        wrongType(key, QStringLiteral("a number"), value);
    return value.toDouble();
}

std::optional<bool> optionalBool(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isBool())
        wrongType(key, QStringLiteral("true or false"), value);
    return value.toBool();
}

std::optional<QJsonObject> optionalObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isObject())
        wrongType(key, QStringLiteral("an object"), value);
    return value.toObject();
}

std::optional<QJsonArray> optionalArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return std::nullopt;
    if (!value.isArray())
        wrongType(key, QStringLiteral("a list"), value);
    return value.toArray();
}

QJsonObject requireObject(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // There is no isAbsent() test, so a missing key throws with "but is missing" and a null with
    // "but is null".
    if (!value.isObject())
        wrongType(key, QStringLiteral("an object"), value);
    return value.toObject();
}

QJsonArray requireArray(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        wrongType(key, QStringLiteral("a list"), value);
    return value.toArray();
}

QJsonObject requireObject(const QJsonValue &value, const QString &what)
{
    if (!value.isObject())
        wrongType(what, QStringLiteral("an object"), value);
    return value.toObject();
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> lenientNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value.isString())
        return parseNumber(value.toString());
    return std::nullopt;
}

double lenientDouble(const QJsonValue &value, double fallback)
{
    return lenientNumber(value).value_or(fallback);
}

qint64 lenientInt(const QJsonValue &value, qint64 fallback)
{
    const auto number = lenientNumber(value);
    // Out of range gives the fallback instead of throwing; "−3.7" gives −3.
    if (!number || std::abs(*number) > 9.0e18)
        return fallback;
    return qint64(std::trunc(*number));
}

std::optional<QString> scalarText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        // Replies write whole numbers as 12, and Qt no longer knows whether it was 12.0.
        const double number = value.toDouble();
        // Below 1e15, a whole double prints as plain digits (12.0 gives "12"); 1e20 and fractions
        // go to numberText().
        if (std::trunc(number) == number && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return numberText(number);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, undefined, lists and objects have no scalar text.
    default:
        return std::nullopt;
    }
}

} // namespace tessaro::json
