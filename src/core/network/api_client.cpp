#include "core/network/api_client.h"

#include <memory>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorofuture.h>

#include "core/config/app_config.h"
#include "core/network/idempotency_key.h"
#include "core/network/kept_body.h"
#include "core/network/reply_body.h"
#include "core/network/same_origin_redirects.h"
#include "core/threading/worker_thread.h"

namespace tessaro {

namespace {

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

// Failures that come before a connection to the server stands: no byte of the attempt
// that met them can have reached it. Qt sends a write once more by itself when its
// first connection closes unanswered, and that second attempt may meet one of these
// after the first copy was written and read: the error alone says nothing of that.
bool neverLeft(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}

// Qt opens at most six connections to one host and holds further requests in a queue of
// its own, where no signal tells when they leave it. The client keeps its own queue
// instead, so the time-outs of a request start only when it can be sent at once.
constexpr int maxRequestsInFlight = 6;

ApiException cancelled(const ApiRequest &request)
{
    return ApiException(ApiException::Kind::Cancelled, request, std::nullopt, QJsonValue(QJsonValue::Null),
                        QStringLiteral("The client was closed"));
}

// From this size on a body is decoded on a worker thread: the reply of an imported
// invoice of thousands of lines is megabytes of JSON, which would hold the window still
// for a good part of a second.
constexpr qsizetype decodeOffUiThreadFrom = 256 * 1024;

qsizetype totalSize(const QList<QByteArray> &pieces)
{
    qsizetype size = 0;
    for (const QByteArray &piece : pieces)
        size += piece.size();
    return size;
}

// The pieces of a body as they arrived, made one.
QByteArray joined(QList<QByteArray> pieces)
{
    if (pieces.size() == 1)
        return std::move(pieces.first());
    QByteArray body;
    body.reserve(totalSize(pieces));
    for (const QByteArray &piece : std::as_const(pieces))
        body += piece;
    return body;
}

// A large body is joined and decoded on a thread of its own, which also frees its
// pieces: tens of megabytes copied or freed at once would hold the window still too.
// Not on Qt's shared thread pool: painting hands its larger fills to that pool and
// waits for them, so a decode that holds its only thread (one core) freezes every
// repaint until it ends.
QCoro::Task<QJsonValue> decodeBodyOffUiThread(QList<QByteArray> pieces)
{
    if (totalSize(pieces) < decodeOffUiThreadFrom)
        co_return decodeBody(joined(std::move(pieces)));
    co_return co_await runOffUiThread(
        [pieces = std::move(pieces)]() mutable { return decodeBody(joined(std::move(pieces))); });
}

// A reply's body, copied out of the reply as it arrives and at most a slice per turn of
// the event loop: when the network thread has handed over megabytes at once, one read of
// all of it is one long copy that holds the window still.
class BodyReader : public std::enable_shared_from_this<BodyReader>
{
public:
    explicit BodyReader(QNetworkReply *reply)
        : _reply(reply)
    {
        _done.start();
    }

    QFuture<void> done() { return _done.future(); }

    // Reads a slice of what has arrived, and the rest in later turns.
    void read()
    {
        if (_readLater || _complete)
            return;
        if (_reply->isReadable()) {
            if (QByteArray piece = _reply->read(sliceSize); !piece.isEmpty())
                pieces.append(std::move(piece));
            if (_reply->bytesAvailable() > 0) {
                _readLater = true;
                QTimer::singleShot(0, _reply, [self = shared_from_this()] {
                    self->_readLater = false;
                    self->read();
                });
                return;
            }
        }
        if (_finished)
            complete();
    }

    // The reply has finished: done once the rest is read. An aborted reply is closed and
    // has nothing to read: what came before the abort is no body either.
    void finish()
    {
        _finished = true;
        if (_reply->isReadable()) {
            read();
            return;
        }
        pieces.clear();
        complete();
    }

    // The reply was deleted (with the client) before all of its body was read: what was
    // read is no body, and the caller must not wait for the rest.
    void cut()
    {
        if (_complete)
            return;
        pieces.clear();
        _cut = true;
        complete();
    }

    bool wasCut() const { return _cut; }

    QList<QByteArray> pieces;

private:
    static constexpr qint64 sliceSize = 256 * 1024;

    QNetworkReply *_reply;
    QPromise<void> _done;
    bool _finished = false;
    bool _readLater = false;
    bool _complete = false;
    bool _cut = false;

    void complete()
    {
        if (_complete)
            return;
        _complete = true;
        _done.finish();
    }
};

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

ApiClient::~ApiClient()
{
    // Every request still under way resumes its caller with "cancelled" now, while the
    // network manager still lives; a request never answered would otherwise keep its
    // caller's suspended coroutines alive for good.
    _closing = true;
    for (const auto &turn : std::exchange(_waiting, {}))
        turn->finish();
    QList<QPointer<QNetworkReply>> pending;
    for (QNetworkReply *reply : _network.findChildren<QNetworkReply *>())
        pending.append(reply);
    // Each abort resumes a caller at once, and a caller may act on its failure first.
    for (const QPointer<QNetworkReply> &reply : pending)
        if (reply)
            reply->abort();
}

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

QCoro::Task<std::optional<ApiResponse>> ApiClient::getIfAnswered(QString path)
{
    QPointer<ApiClient> self(this);
    const ApiRequest request{"GET", std::move(path), QJsonValue(QJsonValue::Undefined), {}, {}};
    const RequestCredentials sentWith = currentCredentials();
    Outcome outcome = co_await attempt(withCredentials(request, sentWith));
    if (ApiResponse *reply = std::get_if<ApiResponse>(&outcome))
        co_return std::move(*reply);
    ApiException &failure = std::get<ApiException>(outcome);
    if (!self || failure.status() != 401)
        co_return std::nullopt;
    try {
        co_return co_await renewedAndSentAgain(request, sentWith, std::move(failure));
    } catch (const ApiException &) {
        co_return std::nullopt;
    }
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, QJsonValue body, AnswerCheck isAnswer,
                                         HeaderList headers)
{
    ApiRequest request{"POST", std::move(path), std::move(body), {}, std::move(headers)};
    request.isAnswer = std::move(isAnswer);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, QJsonValue body, AnswerCheck isAnswer)
{
    ApiRequest request{"PUT", std::move(path), std::move(body)};
    request.isAnswer = std::move(isAnswer);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::del(QString path, AnswerCheck isAnswer)
{
    ApiRequest request{"DELETE", std::move(path)};
    request.isAnswer = std::move(isAnswer);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::postReading(QString path, QJsonValue body, HeaderList headers,
                                                std::optional<std::chrono::milliseconds> receiveTimeout)
{
    ApiRequest request{"POST", std::move(path), std::move(body), {}, std::move(headers)};
    request.readsOnly = true;
    request.receiveTimeout = receiveTimeout;
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::write(QByteArray method, QString path, QJsonValue body, QByteArray key,
                                          AnswerCheck isAnswer)
{
    ApiRequest request{std::move(method), std::move(path), std::move(body), {}, idempotencyHeaders(key)};
    request.isAnswer = std::move(isAnswer);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::writeText(QByteArray method, QString path, QByteArray bodyText,
                                              QByteArray key, AnswerCheck isAnswer)
{
    ApiRequest request{
        std::move(method), std::move(path), QJsonValue(QJsonValue::Undefined), {}, idempotencyHeaders(key)};
    request.bodyText = std::move(bodyText);
    request.isAnswer = std::move(isAnswer);
    return send(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::writeKept(QByteArray method, QString path, QJsonValue kept,
                                              QByteArray key, AnswerCheck isAnswer)
{
    if (std::optional<QByteArray> text = keptBodyText(kept))
        return writeText(std::move(method), std::move(path), std::move(*text), std::move(key),
                         std::move(isAnswer));
    return write(std::move(method), std::move(path), std::move(kept), std::move(key), std::move(isAnswer));
}

RequestCredentials ApiClient::currentCredentials() const
{
    return _hooks.credentials ? _hooks.credentials() : RequestCredentials{};
}

ApiRequest ApiClient::withCredentials(ApiRequest request, const RequestCredentials &credentials)
{
    if (!credentials.accessToken.isEmpty())
        request.setHeader("Authorization", "Bearer " + credentials.accessToken.toUtf8());
    if (credentials.tenantId)
        request.setHeader("x-tenant-id", QByteArray::number(*credentials.tenantId));
    return request;
}

QCoro::Task<ApiResponse> ApiClient::send(ApiRequest request)
{
    QPointer<ApiClient> self(this);
    // A write taken as done by any 2xx would tell the clerk "saved" for a gateway's page
    // or an empty "{}": refused here, before a byte leaves, so the fault shows at once.
    if (sendsAgainUnasked(request.method) && !request.isAnswer && !request.readsOnly)
        throw AppError(QStringLiteral("%1 %2 has no check of its answer and was not sent")
                           .arg(QString::fromLatin1(request.method), request.path));
    // Qt's HTTP layer sends a write (POST, PUT, DELETE) once more on a new connection
    // when the first one closes after the request went out and before any answer;
    // neither it nor the refresh below can be told to leave it. So every such request
    // carries a key, the caller's own (made once per booking) or one made here, and
    // each copy of it carries the same key: the server books it once.
    if (sendsAgainUnasked(request.method) && request.header(idempotencyKeyHeader).isEmpty())
        request.setHeader(idempotencyKeyHeader, newIdempotencyKey());
    const RequestCredentials sentWith = currentCredentials();
    Outcome first = co_await attempt(withCredentials(request, sentWith));
    if (ApiResponse *reply = std::get_if<ApiResponse>(&first))
        co_return std::move(*reply);
    if (!self)
        throw std::get<ApiException>(std::move(first));
    co_return co_await renewedAndSentAgain(std::move(request), sentWith,
                                           std::get<ApiException>(std::move(first)));
}

QCoro::Task<ApiResponse> ApiClient::renewedAndSentAgain(ApiRequest request, RequestCredentials sentWith,
                                                        ApiException failure)
{
    QPointer<ApiClient> self(this);
    if (!_hooks.refreshAccessToken || failure.status() != 401
        || request.path.contains(QStringLiteral("/auth/")))
        throw failure;
    const RequestCredentials current = currentCredentials();
    // Signed out meanwhile, or another business signed in: the request belongs to the
    // business it was made for, and goes again only under that business's session.
    if (current.accessToken.isEmpty() || current.tenantId != sentWith.tenantId) {
        failure.setSessionChanged(true);
        throw failure;
    }
    // A token renewed by another request while this one was under way is simply used:
    // a second refresh with the same refresh token is refused by a server that rotates
    // them, and would sign the user out.
    if (current.accessToken == sentWith.accessToken) {
        const auto refreshAccessToken = _hooks.refreshAccessToken;
        bool refreshed = false;
        try {
            co_await refreshAccessToken();
            refreshed = true;
        } catch (...) {
        }
        // A failed refresh has signed the user out already; the caller learns of the 401,
        // which leaves the request to its business's next session.
        if (!refreshed || !self) {
            failure.setSessionChanged(true);
            throw failure;
        }
    }
    // Another business may have signed in while the token was renewed.
    if (const RequestCredentials now = currentCredentials();
        now.accessToken.isEmpty() || now.tenantId != sentWith.tenantId) {
        failure.setSessionChanged(true);
        throw failure;
    }

    // Sent once more with the new token. If that fails too, the caller gets this second
    // failure: a lost connection after the refresh is a lost connection, and a 500 must
    // not look like an expired session. The first copy went out and was read, so the
    // request was sent, whatever became of the second.
    try {
        co_return co_await transmit(withCredentials(request, currentCredentials()));
    } catch (ApiException &secondFailure) {
        secondFailure.setNeverSent(false);
        throw;
    }
}

QCoro::Task<void> ApiClient::waitForConnection()
{
    if (_inFlight < maxRequestsInFlight && _waiting.isEmpty()) {
        ++_inFlight;
        co_return;
    }
    auto turn = std::make_shared<QPromise<void>>();
    turn->start();
    _waiting.append(turn);
    // A finishing request hands its place on (the count stays), or the client closes.
    co_await turn->future();
}

void ApiClient::releaseConnection()
{
    if (!_waiting.isEmpty() && !_closing) {
        _waiting.takeFirst()->finish();
        return;
    }
    --_inFlight;
}

QCoro::Task<ApiResponse> ApiClient::transmit(ApiRequest request)
{
    Outcome outcome = co_await attempt(std::move(request));
    if (ApiException *failure = std::get_if<ApiException>(&outcome))
        throw std::move(*failure);
    co_return std::get<ApiResponse>(std::move(outcome));
}

QCoro::Task<ApiClient::Outcome> ApiClient::attempt(ApiRequest request)
{
    QPointer<ApiClient> self(this);
    if (_closing)
        co_return cancelled(request);
    co_await waitForConnection();
    if (!self || _closing)
        co_return cancelled(request);
    const auto connection = qScopeGuard([self] {
        if (self)
            self->releaseConnection();
    });

    QNetworkRequest networkRequest(requestUrl(_options.baseUrl, request.path, request.query));
    networkRequest.setRawHeader("Content-Type", "application/json");
    networkRequest.setRawHeader("Accept", "application/json");
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    // A write follows no redirect: a gateway's 303 would turn it into a GET of some page
    // whose 200 says nothing of the write, and a 307 would send it where nobody keeps its
    // key. Its 3xx comes back as the answer, which leaves it unknown.
    const bool isWrite = sendsAgainUnasked(request.method);
    if (isWrite)
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::ManualRedirectPolicy);
    else
        SameOriginRedirects::applyTo(networkRequest);

    const QByteArray payload = request.bodyText.isEmpty() ? encodeBody(request.body) : request.bodyText;
    QNetworkReply *reply = _network.sendCustomRequest(networkRequest, request.method, payload);
    const auto redirects = SameOriginRedirects::watch(reply);
    // Deleted with the network manager instead when the client goes first.
    const auto release = qScopeGuard([reply = QPointer<QNetworkReply>(reply)] {
        if (reply)
            reply->deleteLater();
    });

    // The connect time-out runs until the request is written; from then on the receive
    // time-out runs, restarted by every piece of the reply that arrives. Qt signals
    // requestSent only once a body has been written, so a request without a body counts
    // as written when it is handed over: the receive time-out covers its connection too
    // (a refused or unreachable host still fails on its own).
    struct Watch
    {
        bool requestWritten = false;
        // Qt told of bytes of the request written, by any of its attempts.
        bool anyCopyWritten = false;
        std::optional<ApiException::Kind> timedOut;
    };
    auto watch = std::make_shared<Watch>();
    watch->requestWritten = payload.isEmpty();
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    const auto receiveTimeout = request.receiveTimeout.value_or(_options.receiveTimeout);
    timer->start(watch->requestWritten ? receiveTimeout : _options.connectTimeout);
    const auto restartForReply = [timer, receiveTimeout] { timer->start(receiveTimeout); };
    const auto written = [watch, restartForReply] {
        watch->requestWritten = true;
        watch->anyCopyWritten = true;
        restartForReply();
    };
    connect(reply, &QNetworkReply::requestSent, timer, written);
    // A large body takes its time on the wire; its first bytes show the connection stands.
    connect(reply, &QNetworkReply::uploadProgress, timer, [written](qint64 sent, qint64) {
        if (sent > 0)
            written();
    });
    connect(reply, &QNetworkReply::metaDataChanged, timer, restartForReply);
    connect(reply, &QNetworkReply::downloadProgress, timer, restartForReply);
    connect(timer, &QTimer::timeout, reply, [watch, reply] {
        watch->timedOut = watch->requestWritten ? ApiException::Kind::ReceiveTimeout
                                                : ApiException::Kind::ConnectionTimeout;
        reply->abort();
    });

    // The reply is read the moment it finishes, and the caller resumes from the event
    // loop: a reply aborted because the client is being destroyed is gone by then.
    struct Outcome
    {
        bool finished = false;
        QVariant status;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorText;
        // Where a redirect not followed pointed.
        QUrl redirectTarget;
    };
    auto outcome = std::make_shared<Outcome>();
    auto body = std::make_shared<BodyReader>(reply);
    connect(reply, &QNetworkReply::readyRead, reply, [body] { body->read(); });
    connect(reply, &QObject::destroyed, [body] { body->cut(); });
    connect(reply, &QNetworkReply::finished, reply, [reply, timer, outcome, body] {
        timer->stop();
        *outcome = {true, reply->attribute(QNetworkRequest::HttpStatusCodeAttribute), reply->error(),
                    reply->errorString(),
                    reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl()};
        body->finish();
    });
    co_await body->done();

    if (redirects->refusedTarget()) {
        // Carried as the reply's message, so every screen that shows the server's word
        // on a failure shows this one.
        const QString text = redirects->refusalText();
        const std::optional<int> status =
            outcome->status.isValid() ? std::optional<int>(outcome->status.toInt()) : std::nullopt;
        co_return ApiException(ApiException::Kind::BadResponse, request, status,
                               QJsonObject{{QStringLiteral("message"), text}}, text);
    }
    if (watch->timedOut) {
        // Never "never sent": Qt tells of bytes written from its own thread, so the time-out
        // may fire after they left and before the word of it arrives.
        co_return ApiException(*watch->timedOut, request, std::nullopt, QJsonValue(QJsonValue::Null),
                               QStringLiteral("No answer within the time limit"));
    }
    if (!outcome->finished || body->wasCut())
        co_return cancelled(request);
    if (outcome->status.isValid()) {
        const int status = outcome->status.toInt();
        // The request counts as under way until its body is read, so a caller that waits
        // for the client to settle also waits for this.
        QJsonValue decoded = co_await decodeBodyOffUiThread(std::move(body->pieces));
        if (status >= 200 && status <= 299 && (!request.isAnswer || request.isAnswer(decoded)))
            co_return ApiResponse{status, std::move(decoded)};
        if (isWrite && status >= 300 && status <= 399) {
            // Told in the words of a redirect refused, so every screen that shows the
            // server's word on a failure shows this one.
            const QUrl target = networkRequest.url().resolved(outcome->redirectTarget);
            const QString text = SameOriginRedirects::writeRedirectText(target);
            co_return ApiException(ApiException::Kind::BadResponse, request, status,
                                   QJsonObject{{QStringLiteral("message"), text}}, text);
        }
        co_return ApiException(ApiException::Kind::BadResponse, request, status, std::move(decoded),
                               std::nullopt);
    }
    ApiException failed(kindOf(outcome->error), request, std::nullopt, QJsonValue(QJsonValue::Null),
                        outcome->errorText);
    // "Never sent" only when no attempt wrote a byte, whatever the last one met.
    failed.setNeverSent(neverLeft(outcome->error) && !watch->anyCopyWritten);
    co_return failed;
}

} // namespace tessaro
