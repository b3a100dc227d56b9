/*
 * Wraps the client calls under the B2B orders path: list reads, request creation, the four partner
 * network calls and the request moves. Each coroutine copies the shared client pointer into its
 * own frame before awaiting, so the client outlives the call. Partner network replies go through
 * partnerReply, and list replies through readList, which keeps a refused reply (nullopt) apart
 * from an empty list. Connect calls go through RecordWriteKeys with a key store held by the
 * repository, while creation and request moves carry the key their caller hands in.
 */
#include "features/partner_orders/partner_orders_repository.h"

#include <QJsonArray>

#include <QJsonDocument>

#include "core/network/api_client.h"
#include "core/network/idempotency_key.h"
#include "core/network/record_write_keys.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

namespace {

// The four path constants below are built from this value during this file's static
// initialisation, which runs in the order of definition.
const QString base = QStringLiteral("/purchases/b2b-orders");

// A partner call whose reply has no body failed as surely as one without an answer.
PartnerOrdersRepository::PartnerReply partnerReply(const ApiResponse &response)
{
    // Only an object body is read: an array, a null or a missing body throws TypeError before
    // "success" is looked at.
    if (!response.body.isObject())
        throw TypeError(QStringLiteral("The server sent no reply body"));
    const QJsonObject body = response.body.toObject();
    PartnerOrdersRepository::PartnerReply reply;
    // A missing or non-boolean "success" reads as false.
    reply.success = body.value(QStringLiteral("success")).toBool(false);
    const QJsonValue message = body.value(QStringLiteral("message"));
    // A "message" of any other JSON type, such as a number or null, leaves message unset rather
    // than being converted.
    if (message.isString())
        reply.message = message.toString();
    return reply;
}

} // namespace

const QString PartnerOrdersRepository::partnersPath = base + QStringLiteral("/partners");
const QString PartnerOrdersRepository::pendingPartnersPath = base + QStringLiteral("/partners/pending");
const QString PartnerOrdersRepository::outgoingPath = base + QStringLiteral("/outgoing");
const QString PartnerOrdersRepository::incomingPath = base + QStringLiteral("/incoming");

// Each repository is built from the container's shared ApiClient and BookingActions, so request
// moves run under those shared bookings.
const Provider<PartnerOrdersRepository>
    partnerOrdersRepositoryProvider("partnerOrdersRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<PartnerOrdersRepository>(c.readShared(apiClientProvider),
                                                         c.readShared(bookingActionsProvider));
    });

PartnerOrdersRepository::PartnerOrdersRepository(std::shared_ptr<ApiClient> client,
                                                 std::shared_ptr<BookingActions> bookings)
    : _client(std::move(client))
    , _requestActions(std::move(bookings))
    , _connectKeys(std::make_shared<RecordWriteKeys>())
{}

QCoro::Task<std::optional<QList<QJsonObject>>> PartnerOrdersRepository::fetchList(QString path)
{
    // The client stays alive for as long as the request is under way.
    const std::shared_ptr<ApiClient> client = _client;
    // Any exception from get leaves the task before the body is read.
    const ApiResponse response = co_await client->get(path);
    co_return readList(response.body, path);
}

std::optional<QList<QJsonObject>> PartnerOrdersRepository::readList(const QJsonValue &reply,
                                                                    const QString &path)
{
    const QJsonObject body = reply.toObject();
    // Examples: {"success": false} gives nullopt, and so does a reply that is no object, since it
    // reads as an empty object; {"success": true, "data": null} gives an empty list; {"success":
    // true, "data": {}} throws.
    if (!body.value(QStringLiteral("success")).toBool(false))
        return std::nullopt;
    const QJsonValue data = body.value(QStringLiteral("data"));
    QList<QJsonObject> rows;
    // Absent or null data is an empty list, unlike the nullopt of a refused reply.
    if (data.isUndefined() || data.isNull())
        return rows;
    if (!data.isArray())
        throw TypeError(QStringLiteral("\"data\" of %1 is not a list").arg(path));
    // The first element that is not an object throws, and the rows gathered so far are dropped.
    for (const QJsonValue &row : data.toArray()) {
        if (!row.isObject())
            throw TypeError(QStringLiteral("An entry of %1 is not an object").arg(path));
        rows.append(row.toObject());
    }
    return rows;
}

QCoro::Task<void> PartnerOrdersRepository::createRequest(QByteArray bodyText, QByteArray key)
{
    // The body text is sent without being parsed, and envelope::isFlaggedSuccess decides which
    // replies count as an answer.
    const std::shared_ptr<ApiClient> client = _client;
    // The dialog's key goes in the header too, where the client's other bookings carry
    // theirs, so that every retry of this dialog names one request.
    co_await client->writeText("POST", base, std::move(bodyText), std::move(key), envelope::isFlaggedSuccess);
}

QCoro::Task<PartnerOrdersRepository::PartnerReply> PartnerOrdersRepository::connectPartner(QString code)
{
    // The body is compact JSON of the form {"code": code}.
    ApiRequest request{"POST", base + QStringLiteral("/partners/connect")};
    request.bodyText =
        QJsonDocument(QJsonObject{{QStringLiteral("code"), code}}).toJson(QJsonDocument::Compact);
    request.isAnswer = envelope::isFlaggedSuccess;
    // The clerk's next Connect with the same code after an unknown answer goes under the
    // first key, so the server sends the partner one request.
    co_return partnerReply(co_await RecordWriteKeys::send(_connectKeys, _client, std::move(request)));
}

QCoro::Task<PartnerOrdersRepository::PartnerReply>
PartnerOrdersRepository::respondPartnerRequest(qint64 id, QString status)
{
    const std::shared_ptr<ApiClient> client = _client;
    // The status string goes as given, and the id is written into the path, e.g. 7 gives
    // ".../partners/7/respond".
    co_return partnerReply(co_await client->put(base + QStringLiteral("/partners/%1/respond").arg(id),
                                                QJsonObject{{QStringLiteral("status"), status}},
                                                envelope::isFlaggedSuccess));
}

QCoro::Task<PartnerOrdersRepository::PartnerReply> PartnerOrdersRepository::blockPartner(qint64 connectionId)
{
    const std::shared_ptr<ApiClient> client = _client;
    // The body argument is an Undefined JSON value in place of an object.
    co_return partnerReply(
        co_await client->post(base + QStringLiteral("/partners/%1/block").arg(connectionId),
                              QJsonValue(QJsonValue::Undefined), envelope::isFlaggedSuccess));
}

QCoro::Task<PartnerOrdersRepository::PartnerReply> PartnerOrdersRepository::removePartner(qint64 connectionId)
{
    const std::shared_ptr<ApiClient> client = _client;
    co_return partnerReply(co_await client->del(base + QStringLiteral("/partners/%1").arg(connectionId),
                                                envelope::isFlaggedSuccess));
}

QCoro::Task<void> PartnerOrdersRepository::runAction(qint64 requestId, b2b::RequestAction action,
                                                     QJsonValue body, QByteArray key)
{
    const std::shared_ptr<ApiClient> client = _client;
    ApiRequest request;
    request.method = b2b::actionMethod(action);
    request.path = b2b::actionPath(requestId, action);
    // A string goes as its UTF-8 bytes, which is how an approval's JSON text is sent. A non-empty
    // object goes as JSON. An empty object, and any value that is neither string nor object (it
    // reads as an empty object), is attached only for Invoice. For example, Dispatch with {} sets
    // neither bodyText nor body.
    if (body.isString())
        request.bodyText = body.toString().toUtf8();
    else if (!body.toObject().isEmpty() || action == b2b::RequestAction::Invoice)
        request.body = body.toObject();
    // The caller's key goes into the idempotency headers, so a retry under the same key names the
    // same move.
    request.headers = idempotencyHeaders(key);
    request.isAnswer = envelope::isFlaggedSuccess;
    co_await client->send(request);
}

QString PartnerOrdersRepository::actionName(qint64 requestId)
{
    // For example, request 42 gives "partner-order/42". Every move on one request shares this
    // name.
    return QStringLiteral("partner-order/") + QString::number(requestId);
}

} // namespace tessaro
