/*
 * Reads the report replies. Objects, arrays and texts go through the JSON readers that check their
 * shape. Figures go through the lenient readers, which turn anything unusable into 0.
 */
#include "features/reports/report_json.h"

#include <QJsonArray>

#include "base/json_exact.h"
#include "base/json_read.h"

namespace tessaro::reportjson {

QJsonObject summary(const QJsonObject &data)
{
    return json::optionalObject(data, QStringLiteral("summary")).value_or(QJsonObject());
}

QList<Row> rows(const QJsonObject &data, const QString &key)
{
    const QJsonArray list = json::optionalArray(data, key).value_or(QJsonArray());
    QList<Row> result;
    result.reserve(list.size());
    for (const QJsonValue &element : list)
        result.append(json::requireObject(element, key + QStringLiteral(" row")));
    return result;
}

QString periodGrouping(const QJsonObject &data)
{
    const auto period = json::optionalObject(data, QStringLiteral("period"));
    if (!period)
        return QStringLiteral("day");
    // These two reads are made only for their shape checks, and their results are discarded.
    json::optionalString(*period, QStringLiteral("start"));
    json::optionalString(*period, QStringLiteral("end"));
    return json::optionalString(*period, QStringLiteral("groupBy")).value_or(QStringLiteral("day"));
}

ExactAmount number(const QJsonObject &object, const QString &key)
{
    return json::lenientExact(object.value(key), 0);
}

qint64 wholeNumber(const QJsonObject &object, const QString &key)
{
    return json::lenientInt(object.value(key));
}

} // namespace tessaro::reportjson
