/*
 * Finds and replaces a request's headers by name regardless of case, and builds the exception that
 * reports a failed request. The exception's text is composed from the request before the request
 * is stored. Its kept copy of the request then has every "authorization" header removed, in any
 * letter case.
 */
#include "core/network/api_error.h"

#include <QJsonObject>

namespace tessaro {

// Returns the first header whose name matches in any case. When none matches it returns an empty
// array, which looks the same as a header sent with an empty value.
QByteArray ApiRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void ApiRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Drops every header of that name, in any case, before appending, so the list ends with
    // exactly one, at its end; setting "authorization" replaces an earlier "Authorization".
    headers.removeIf([&](const auto &pair) { return pair.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

ApiException::ApiException(Kind kind, ApiRequest request, std::optional<int> status, QJsonValue responseBody,
                           std::optional<QString> description)
    : AppError(composeText(kind, request, status, responseBody, description))
    , _kind(kind)
    , _request(std::move(request))
    , _status(status)
    , _responseBody(std::move(responseBody))
    , _description(std::move(description))
{
    // Whoever keeps this error around must not keep the session's secrets with it.
    _request.headers.removeIf(
        [](const auto &pair) { return pair.first.compare("authorization", Qt::CaseInsensitive) == 0; });
}

std::optional<QString> ApiException::serverMessage() const
{
    const QJsonValue message = _responseBody.toObject().value(QStringLiteral("message"));
    if (message.isString())
        return message.toString();
    return std::nullopt;
}

QString ApiException::kindName(Kind kind)
{
    // Other falls through to the same generic text as any value no case names.
    switch (kind) {
    case Kind::ConnectionError:
        return QStringLiteral("connection error");
    case Kind::ConnectionTimeout:
        return QStringLiteral("connection timeout");
    case Kind::SendTimeout:
        return QStringLiteral("send timeout");
    case Kind::ReceiveTimeout:
        return QStringLiteral("receive timeout");
    case Kind::BadResponse:
        return QStringLiteral("bad response");
    case Kind::Cancelled:
        return QStringLiteral("cancelled");
    case Kind::Other:
        break;
    }
    return QStringLiteral("request failed");
}

QString ApiException::composeText(Kind kind, const ApiRequest &request, std::optional<int> status,
                                  const QJsonValue &body, const std::optional<QString> &description)
{
    QString text =
        QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(request.method), request.path, kindName(kind));
    if (status)
        text += QStringLiteral(" (status %1)").arg(*status);
    // A server "message" is preferred over the client's description, which is used only when there
    // was no reply at all, e.g. "GET /items: connection error: Connection refused".
    const QJsonValue message = body.toObject().value(QStringLiteral("message"));
    if (message.isString())
        text += QStringLiteral(": ") + message.toString();
    else if (!status && description)
        text += QStringLiteral(": ") + *description;
    return text;
}

} // namespace tessaro
