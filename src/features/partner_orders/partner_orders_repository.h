#pragma once

#include <memory>
#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/bookings/booking_actions.h"
#include "core/state/provider_container.h"
#include "features/partner_orders/partner_order_rules.h"

namespace tessaro {

class ApiClient;
class RecordWriteKeys;

// The calls of the partner network and the order requests under
// "/purchases/b2b-orders". Failed calls, error statuses included, throw the client's
// ApiException.
class PartnerOrdersRepository
{
public:
    // The answer of a partner network call: its "success" and "message".
    struct PartnerReply
    {
        bool success = false;
        std::optional<QString> message;
    };

    PartnerOrdersRepository(std::shared_ptr<ApiClient> client, std::shared_ptr<BookingActions> bookings);

    // One list of the partner data under `path`: none when "success" is not true (the
    // list on hand stays), the "data" list otherwise (empty when absent). A "data" that
    // is not a list, or an element that is no object, throws TypeError.
    QCoro::Task<std::optional<QList<QJsonObject>>> fetchList(QString path);
    // The reading of fetchList's reply; `path` names the list in an error.
    static std::optional<QList<QJsonObject>> readList(const QJsonValue &reply, const QString &path);
    // Sends the request's JSON text as it is, under `key` in the header as in the body.
    // Like every partner reply its answer says "success": true; any other 2xx leaves the
    // request unknown, to be sent again under its key.
    QCoro::Task<void> createRequest(QByteArray bodyText, QByteArray key);

    // Each is done only by a reply saying "success": true; any other 2xx, "success": false
    // with the server's words among them, leaves it unknown and throws as a BadResponse.
    QCoro::Task<PartnerReply> connectPartner(QString code);
    QCoro::Task<PartnerReply> respondPartnerRequest(qint64 id, QString status);
    QCoro::Task<PartnerReply> blockPartner(qint64 connectionId);
    QCoro::Task<PartnerReply> removePartner(qint64 connectionId);

    // Moves a request on under `key`; only a reply saying "success": true counts as done.
    // A body of JSON text (an approval's quantities) goes as those bytes; an object as its
    // JSON.
    QCoro::Task<void> runAction(qint64 requestId, b2b::RequestAction action, QJsonValue body, QByteArray key);

    // The session's bookings, under which the request actions run: a details dialog
    // closed and opened again while its call runs finds it running and offers nothing.
    BookingActions &requestActions() { return *_requestActions; }
    const std::shared_ptr<BookingActions> &sharedRequestActions() const { return _requestActions; }
    // The name of the moves of the request `requestId` in requestActions(). The request
    // is the subject, not the move pressed: while one move waits for its answer, any
    // other asks about it first.
    static QString actionName(qint64 requestId);

    static const QString partnersPath;
    static const QString pendingPartnersPath;
    static const QString outgoingPath;
    static const QString incomingPath;

private:
    std::shared_ptr<ApiClient> _client;
    std::shared_ptr<BookingActions> _requestActions;
    std::shared_ptr<RecordWriteKeys> _connectKeys;
};

extern const Provider<PartnerOrdersRepository> partnerOrdersRepositoryProvider;

} // namespace tessaro
