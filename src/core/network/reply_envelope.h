#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// The server's reply envelope: a JSON object whose payload stands under "data". The
// client never unwraps replies; repositories read them through these, which throw
// TypeError on a reply of another shape.
namespace tessaro::envelope {

// The body is the server's envelope answering a write: an object whose "success" is
// true, or that carries "data" and no "success" of another kind. A gateway's JSON,
// "{}", or "success": false answers no write; each write adds what its own answer must
// carry on top of this.
bool isSuccessEnvelope(const QJsonValue &reply);

// The body is an envelope whose "success" is JSON true: the stock and partner replies,
// which carry that flag with every answer and are used only when it is true.
bool isFlaggedSuccess(const QJsonValue &reply);

// The reply body itself; an empty body reads as an empty object.
QJsonObject body(const QJsonValue &reply);

// "data" as an object; missing, null or another kind throws.
QJsonObject requiredData(const QJsonValue &reply);

// "data" as an object; missing or null reads as an empty object.
QJsonObject optionalData(const QJsonValue &reply);

// "data" as a list; missing or null reads as an empty list.
QJsonArray dataList(const QJsonValue &reply);

// "data" as a list whose every element must be an object; missing or null reads as an
// empty list. `what` names an element in the error ("supplier").
QList<QJsonObject> dataObjects(const QJsonValue &reply, const QString &what);

} // namespace tessaro::envelope
