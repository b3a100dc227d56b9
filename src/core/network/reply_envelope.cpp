/*
 * Reads the server's reply envelope from a decoded body: two tests say whether it answers a write,
 * and the readers reach "data" through body(), which gives an empty object for null or undefined
 * and throws on any other non-object.
 */
#include "core/network/reply_envelope.h"

#include "base/app_error.h"
#include "base/json_read.h"

namespace tessaro::envelope {

namespace {
const QString dataKey = QStringLiteral("data");
}

bool isSuccessEnvelope(const QJsonValue &reply)
{
    if (!reply.isObject())
        return false;
    const QJsonObject object = reply.toObject();
    const QJsonValue success = object.value(QStringLiteral("success"));
    // Without a "success" key the reply counts only if it carries "data": {"data": null} passes,
    // {} fails.
    if (success.isUndefined())
        return object.contains(dataKey);
    return success.isBool() && success.toBool();
}

bool isFlaggedSuccess(const QJsonValue &reply)
{
    // A non-object reads as an empty object here, so it is never flagged.
    return reply.toObject().value(QStringLiteral("success")) == QJsonValue(true);
}

QJsonObject body(const QJsonValue &reply)
{
    if (reply.isNull() || reply.isUndefined())
        return {};
    if (!reply.isObject())
        throw TypeError(QStringLiteral("The reply is not a JSON object."));
    return reply.toObject();
}

QJsonObject requiredData(const QJsonValue &reply)
{
    return json::requireObject(body(reply), dataKey);
}

QJsonObject optionalData(const QJsonValue &reply)
{
    return json::optionalObject(body(reply), dataKey).value_or(QJsonObject());
}

QJsonArray dataList(const QJsonValue &reply)
{
    return json::optionalArray(body(reply), dataKey).value_or(QJsonArray());
}

QList<QJsonObject> dataObjects(const QJsonValue &reply, const QString &what)
{
    const QJsonArray list = dataList(reply);
    QList<QJsonObject> objects;
    objects.reserve(list.size());
    // A single element that is not an object throws for the whole list.
    for (const QJsonValue &element : list)
        objects.append(json::requireObject(element, what));
    return objects;
}

} // namespace tessaro::envelope
