#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <variant>

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPromise>

#include <qcoro/qcorotask.h>

#include "core/network/api_error.h"
#include "core/state/provider_container.h"

namespace tessaro {

struct ApiClientOptions
{
    QString baseUrl;
    // Counted from the moment the request is handed to the network, never while it
    // waits for a free connection.
    std::chrono::milliseconds connectTimeout{10'000};
    // The longest wait for the reply once the request has been sent.
    std::chrono::milliseconds receiveTimeout{20'000};

    // The base address from the configuration, with the standard time-outs.
    static ApiClientOptions fromConfig();
};

// What the client needs of the signed-in session, read afresh for every request.
struct RequestCredentials
{
    QString accessToken;
    std::optional<qint64> tenantId;
};

// Hooks that tie a client to the session. A client without them (the sign-in client)
// sends no "Authorization" or "x-tenant-id" and never refreshes a token.
struct SessionHooks
{
    std::function<RequestCredentials()> credentials;
    // Gets a new access token through "/auth/refresh"; throws when that fails (the
    // session is signed out by then).
    std::function<QCoro::Task<void>()> refreshAccessToken;
};

// The JSON client of the REST server. Every repository talks through the one shared
// client of apiClientProvider: it adds the bearer token and the tenant of the current
// session, and when a request is answered 401 it refreshes the token once and sends the
// request again. Destroying the client ends every request still under way with the
// failure "cancelled", so no caller waits forever.
class ApiClient : public QObject
{
    Q_OBJECT

public:
    explicit ApiClient(ApiClientOptions options, SessionHooks hooks = {}, QObject *parent = nullptr);
    ~ApiClient() override;

    const ApiClientOptions &options() const { return _options; }
    // The business a request sent now goes under; none when signed out, or under a
    // session of no business.
    std::optional<qint64> currentTenant() const { return currentCredentials().tenantId; }

    QCoro::Task<ApiResponse> get(QString path, QueryParams query = {}, HeaderList headers = {});
    // A read for which no answer is an answer too (the update check, which a counter
    // without the internet makes at every start): its reply, or none for any failure
    // (a 401 first renews the token as get() does). A failure that meets no server
    // throws nothing: unwinding the request's coroutines reads the program's unwind
    // tables, some 600 KB of it brought into memory at each such start.
    QCoro::Task<std::optional<ApiResponse>> getIfAnswered(QString path);
    // A write is done only by its own answer: each of these takes the check that tells
    // it (an AnswerExpectation, envelope::isSuccessEnvelope at the least). An undefined
    // `body` sends none.
    QCoro::Task<ApiResponse> post(QString path, QJsonValue body, AnswerCheck isAnswer,
                                  HeaderList headers = {});
    QCoro::Task<ApiResponse> put(QString path, QJsonValue body, AnswerCheck isAnswer);
    QCoro::Task<ApiResponse> del(QString path, AnswerCheck isAnswer);
    // A POST that writes nothing to the business's books (signing in, reading a file):
    // any 2xx is its answer.
    QCoro::Task<ApiResponse> postReading(QString path, QJsonValue body, HeaderList headers = {},
                                         std::optional<std::chrono::milliseconds> receiveTimeout = {});

    // Throws, and sends nothing, for a write (POST, PUT, DELETE) with no answer check
    // that is not marked as reading only: its 2xx would say nothing of what it did.
    QCoro::Task<ApiResponse> send(ApiRequest request);
    // A booking's write (POST, PUT, DELETE) under `key`, booked by a 2xx only when
    // `isAnswer` holds of its body; no body when `body` is undefined.
    QCoro::Task<ApiResponse> write(QByteArray method, QString path, QJsonValue body, QByteArray key,
                                   AnswerCheck isAnswer);
    // The same with a body of JSON text written before, sent byte for byte: a figure in it
    // stays the decimal it was written as, which a QJsonValue would hold as a double.
    QCoro::Task<ApiResponse> writeText(QByteArray method, QString path, QByteArray bodyText, QByteArray key,
                                       AnswerCheck isAnswer);
    // The same with the body a booking keeps (keptBody()): its text sent byte for byte,
    // or, for one an older client kept as an object, that object written as it went then.
    QCoro::Task<ApiResponse> writeKept(QByteArray method, QString path, QJsonValue kept, QByteArray key,
                                       AnswerCheck isAnswer);

    // Requests handed to the network and not yet answered, with those waiting for a
    // connection. A caller resumes with its reply in the same turn of the event loop
    // that takes the request off this count, so zero means every reply was handed over.
    int requestsUnderWay() const { return _inFlight + int(_waiting.size()); }

    // The full address of a request: base address and path joined as text (a URL
    // resolver would drop the base's "/api/v1"), each query value percent-encoded so
    // that "+", "&", "#" and blanks arrive as typed.
    static QUrl requestUrl(const QString &baseUrl, const QString &path, const QueryParams &query);

private:
    RequestCredentials currentCredentials() const;
    static ApiRequest withCredentials(ApiRequest request, const RequestCredentials &credentials);
    // One request on the wire: its accepted reply, or the failure it met.
    using Outcome = std::variant<ApiResponse, ApiException>;
    QCoro::Task<Outcome> attempt(ApiRequest request);
    // The same, throwing the failure.
    QCoro::Task<ApiResponse> transmit(ApiRequest request);
    // What follows a first attempt sent with `sentWith` that met `failure`: a 401 renews
    // the token once and sends the request again; any other failure is thrown.
    QCoro::Task<ApiResponse> renewedAndSentAgain(ApiRequest request, RequestCredentials sentWith,
                                                 ApiException failure);
    QCoro::Task<void> waitForConnection();
    void releaseConnection();

    ApiClientOptions _options;
    SessionHooks _hooks;
    QNetworkAccessManager _network;
    // Requests on the wire; the rest wait in `_waiting`, first come first served.
    int _inFlight = 0;
    QList<std::shared_ptr<QPromise<void>>> _waiting;
    bool _closing = false;
};

extern const Provider<ApiClient> apiClientProvider;

} // namespace tessaro
