#include "core/network/api_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include "core/config/app_config.h"

namespace tessaro {

namespace {

// Any JSON value, also a bare number or text: wrapped in a list, so Qt's object-or-list
// parser takes it too.
std::optional<QJsonValue> parseJson(const QByteArray &raw)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + raw + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

QJsonValue decodeBody(const QByteArray &raw)
{
    if (raw.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    if (auto json = parseJson(raw))
        return *json;
    return QJsonValue(QString::fromUtf8(raw));
}

QByteArray encodeBody(const QJsonValue &body)
{
    if (body.isUndefined())
        return {};
    if (body.isObject())
        return QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    if (body.isArray())
        return QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    QByteArray wrapped = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

ApiException::Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return ApiException::Kind::ConnectionError;
    case QNetworkReply::OperationCanceledError:
        return ApiException::Kind::Cancelled;
    default:
        return ApiException::Kind::Other;
    }
}

} // namespace

ApiClientOptions ApiClientOptions::fromConfig()
{
    ApiClientOptions options;
    options.baseUrl = AppConfig::apiBaseUrl();
    return options;
}

ApiClient::ApiClient(ApiClientOptions options, SessionHooks hooks, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _hooks(std::move(hooks))
{}

QUrl ApiClient::requestUrl(const QString &baseUrl, const QString &path, const QueryParams &query)
{
    QByteArray encoded = QUrl(baseUrl + path).toEncoded();
    if (!query.isEmpty()) {
        QByteArray queryText;
        for (const auto &[key, value] : query) {
            if (!queryText.isEmpty())
                queryText += '&';
            queryText += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        encoded += '?' + queryText;
    }
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QCoro::Task<ApiResponse> ApiClient::get(QString path, QueryParams query, HeaderList headers)
{
    return send(
        {"GET", std::move(path), QJsonValue(QJsonValue::Undefined), std::move(query), std::move(headers)});
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, QJsonValue body, QueryParams query, HeaderList headers)
{
    return send({"POST", std::move(path), std::move(body), std::move(query), std::move(headers)});
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, QJsonValue body, QueryParams query, HeaderList headers)
{
    return send({"PUT", std::move(path), std::move(body), std::move(query), std::move(headers)});
}

QCoro::Task<ApiResponse> ApiClient::del(QString path, QJsonValue body, QueryParams query, HeaderList headers)
{
    return send({"DELETE", std::move(path), std::move(body), std::move(query), std::move(headers)});
}

ApiRequest ApiClient::withSessionHeaders(ApiRequest request) const
{
    if (!_hooks.credentials)
        return request;
    const RequestCredentials credentials = _hooks.credentials();
    if (!credentials.accessToken.isEmpty())
        request.setHeader("Authorization", "Bearer " + credentials.accessToken.toUtf8());
    if (credentials.tenantId)
        request.setHeader("x-tenant-id", QByteArray::number(*credentials.tenantId));
    return request;
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request)
{
    std::optional<ApiException> firstFailure;
    try {
        co_return co_await transmit(withSessionHeaders(request));
    } catch (const ApiException &failure) {
        firstFailure = failure;
    }

    const bool refreshable = _hooks.refreshAccessToken && firstFailure->status() == 401
                             && !request.path.contains(QStringLiteral("/auth/"));
    if (!refreshable)
        throw *firstFailure;

    QPointer<ApiClient> self(this);
    bool refreshed = false;
    try {
        co_await _hooks.refreshAccessToken();
        refreshed = true;
    } catch (...) {
    }
    // A failed refresh has signed the user out already; the caller learns of the 401.
    if (!refreshed || !self)
        throw *firstFailure;

    // Sent once more with the new token. If that fails too, the caller gets this second
    // failure: a lost connection after the refresh is a lost connection, and a 500 must
    // not look like an expired session.
    co_return co_await transmit(withSessionHeaders(request));
}

QCoro::Task<ApiResponse> ApiClient::transmit(ApiRequest request)
{
    QNetworkRequest networkRequest(requestUrl(_options.baseUrl, request.path, request.query));
    networkRequest.setRawHeader("Content-Type", "application/json");
    networkRequest.setRawHeader("Accept", "application/json");
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);

    const QByteArray payload = encodeBody(request.body);
    QNetworkReply *reply = _network.sendCustomRequest(networkRequest, request.method, payload);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> guard(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    // The connect time-out runs until the request is written; from then on the receive
    // time-out runs, restarted by every piece of the reply that arrives.
    struct Watch
    {
        bool requestWritten = false;
        std::optional<ApiException::Kind> timedOut;
    };
    auto watch = std::make_shared<Watch>();
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->start(_options.connectTimeout);
    const auto receiveTimeout = _options.receiveTimeout;
    const auto restartForReply = [timer, receiveTimeout] { timer->start(receiveTimeout); };
    connect(reply, &QNetworkReply::requestSent, timer, [watch, restartForReply] {
        watch->requestWritten = true;
        restartForReply();
    });
    connect(reply, &QNetworkReply::metaDataChanged, timer, restartForReply);
    connect(reply, &QNetworkReply::downloadProgress, timer, restartForReply);
    connect(timer, &QTimer::timeout, reply, [watch, reply] {
        watch->timedOut = watch->requestWritten ? ApiException::Kind::ReceiveTimeout
                                                : ApiException::Kind::ConnectionTimeout;
        reply->abort();
    });

    co_await qCoro(reply).waitForFinished();
    timer->stop();
    const auto timedOut = watch->timedOut;

    if (timedOut)
        throw ApiException(*timedOut, request, std::nullopt, QJsonValue(QJsonValue::Null),
                           QStringLiteral("No answer within the time limit"));
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray raw = reply->readAll();
    if (statusAttribute.isValid()) {
        const int status = statusAttribute.toInt();
        if (status >= 200 && status <= 299)
            co_return ApiResponse{status, decodeBody(raw)};
        throw ApiException(ApiException::Kind::BadResponse, request, status, decodeBody(raw), std::nullopt);
    }
    throw ApiException(kindOf(reply->error()), request, std::nullopt, QJsonValue(QJsonValue::Null),
                       reply->errorString());
}

} // namespace tessaro
