#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include "base/app_error.h"

namespace tessaro {

using QueryParams = QList<QPair<QString, QString>>;
using HeaderList = QList<QPair<QByteArray, QByteArray>>;
// Whether the body of a 2xx is the server's answer to one write (a sale's invoice with its
// number, a payment): only then does the 2xx say the write was booked.
using AnswerCheck = std::function<bool(const QJsonValue &body)>;

// One request as the client sends it. `body` undefined means no body.
struct ApiRequest
{
    QByteArray method;
    QString path;
    QJsonValue body = QJsonValue(QJsonValue::Undefined);
    QueryParams query;
    HeaderList headers;
    // A longer wait for the reply than the client's usual one, for a request the server
    // takes long to answer (reading a scanned bill).
    std::optional<std::chrono::milliseconds> receiveTimeout;
    // The body as JSON text written before, sent as it is in place of `body` when not
    // empty: a sale sends the very bytes it queues, and writes them once.
    QByteArray bodyText;
    // For a write: a 2xx whose body fails it fails as a BadResponse with its status,
    // which leaves the write unknown (see verdictOf). A write without one is a fault
    // of its caller and is never sent, unless it is marked `readsOnly`.
    AnswerCheck isAnswer;
    // A POST that books nothing (signing in, reading a file the clerk chose): any 2xx
    // is its answer. Set only through ApiClient::postReading, so that each such call
    // is named where it is made.
    bool readsOnly = false;

    QByteArray header(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);
};

// A reply with an accepted status (200 to 299). The body is the decoded JSON, the raw
// text as a JSON string when it is not JSON, or null when empty.
struct ApiResponse
{
    int status = 0;
    QJsonValue body;
};

// A request that did not end in an accepted reply. Callers tell the kinds apart: a bill
// is queued offline when there is no reply at all, and the server's "message" is shown
// when there is one. The text (what()) names method, path, status and the server's
// message only; the request's headers and body are never part of it.
class ApiException : public AppError
{
public:
    enum class Kind {
        ConnectionError,
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadResponse,
        Cancelled,
        Other,
    };

    ApiException(Kind kind, ApiRequest request, std::optional<int> status, QJsonValue responseBody,
                 std::optional<QString> description);

    Kind kind() const { return _kind; }
    const ApiRequest &request() const { return _request; }
    std::optional<int> status() const { return _status; }
    const QJsonValue &responseBody() const { return _responseBody; }
    // The client's own account of what failed ("Connection refused"), when it has one.
    const std::optional<QString> &description() const { return _description; }
    // The reply's "message" text, when the reply is an object carrying one.
    std::optional<QString> serverMessage() const;
    bool hasReply() const { return _status.has_value(); }
    // The request cannot have reached the server: no byte of any attempt left this
    // computer (Qt's own resends count as attempts), whatever the last one met. A
    // refused connection on a resend after the first copy was written is not this.
    // Anything else that fails may follow a request the server took in full.
    bool neverSent() const { return _neverSent; }
    void setNeverSent(bool neverSent) { _neverSent = neverSent; }
    // The session the request went under ended (a sign-out, another business signed in)
    // before the request could be sent again after this answer: it was not sent under
    // any other session, and waits for its own business.
    bool sessionChanged() const { return _sessionChanged; }
    void setSessionChanged(bool changed) { _sessionChanged = changed; }

    static QString kindName(Kind kind);

private:
    static QString composeText(Kind kind, const ApiRequest &request, std::optional<int> status,
                               const QJsonValue &body, const std::optional<QString> &description);

    Kind _kind;
    ApiRequest _request;
    std::optional<int> _status;
    QJsonValue _responseBody;
    std::optional<QString> _description;
    bool _neverSent = false;
    bool _sessionChanged = false;
};

} // namespace tessaro
