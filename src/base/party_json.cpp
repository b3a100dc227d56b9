/*
 * Reads the fields of a party record from a QJsonObject, delegating to json:: helpers and turning
 * an absent value into a default. Numbers and ids default to 0, text and flags to a given
 * fallback, objects and lists to empty ones, and dates to the current time.
 */
#include "base/party_json.h"

#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/server_id.h"

namespace tessaro::party {

qint64 wholeNumber(const QJsonObject &object, const QString &key)
{
    return json::optionalWholeNumber(object, key).value_or(0);
}

qint64 id(const QJsonObject &object, const QString &key)
{
    return json::optionalId(object, key).value_or(0);
}

std::optional<QString> optionalText(const QJsonObject &object, const QString &key, const QString &fallbackKey)
{
    // With no fallback key only `key` is read; otherwise both keys go to json::firstPresent.
    if (fallbackKey.isEmpty())
        return json::optionalString(object, key);
    return json::firstPresent(object, key, fallbackKey, json::optionalString);
}

QString text(const QJsonObject &object, const QString &key, const QString &fallback)
{
    return json::optionalString(object, key).value_or(fallback);
}

bool flag(const QJsonObject &object, const QString &key, bool fallback)
{
    return json::optionalBool(object, key).value_or(fallback);
}

double amount(const QJsonObject &object, const QString &key)
{
    return json::lenientDouble(object.value(key));
}

ExactAmount exactAmount(const QJsonObject &object, const QString &key)
{
    return json::lenientExact(object.value(key), 0);
}

QDateTime dateTime(const QJsonObject &object, const QString &key)
{
    if (const auto value = json::optionalString(object, key)) {
        if (auto parsed = parseIsoDateTime(*value))
            return *parsed;
    }
    // A missing field and one parseIsoDateTime rejects both give the current time, so two reads of
    // the same object can differ.
    return QDateTime::currentDateTime();
}

QJsonObject nestedObject(const QJsonObject &object, const QString &key)
{
    return json::optionalObject(object, key).value_or(QJsonObject());
}

QList<QJsonObject> objectList(const QJsonObject &object, const QString &key)
{
    QList<QJsonObject> objects;
    // An absent array yields an empty list. Each element must be an object, checked by
    // requireObject under a label made from the key plus " element".
    for (const QJsonValue &element : json::optionalArray(object, key).value_or(QJsonArray()))
        objects.append(json::requireObject(element, key + QStringLiteral(" element")));
    return objects;
}

} // namespace tessaro::party
