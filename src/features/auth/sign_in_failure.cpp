/*
 * Turns a failed request's exception into the server's message by rethrowing it and reading the
 * JSON reply of an ApiException; every other outcome gives none.
 */
#include "features/auth/sign_in_failure.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "base/json_read.h"
#include "core/network/api_error.h"

namespace tessaro {

std::optional<QString> serverReplyMessage(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        // Rethrowing is the only way to reach the stored exception's type; an exception of any
        // other type lands in the catch-all.
        std::rethrow_exception(error);
    } catch (const ApiException &failure) {
        const QJsonValue body = failure.responseBody();
        if (!body.isObject())
            return std::nullopt;
        const QJsonValue message = body.toObject().value(QStringLiteral("message"));
        if (message.isNull() || message.isUndefined())
            return std::nullopt;
        // An object or array message comes back as compact JSON text, for example ["a","b"].
        if (message.isObject())
            return QString::fromUtf8(QJsonDocument(message.toObject()).toJson(QJsonDocument::Compact));
        if (message.isArray())
            return QString::fromUtf8(QJsonDocument(message.toArray()).toJson(QJsonDocument::Compact));
        return json::scalarText(message);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace tessaro
