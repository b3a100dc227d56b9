#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "support/fake_http_server.h"

namespace tessaro::test {

// A 200 that answers a write: a gateway's own "success": false with its words, the same
// wrapped around the figures of the write's own answer, an empty object, another
// record's JSON, or the write's own answer. Only the last books it.
enum class TwoHundred { successFalse, successFalseAroundItsOwn, emptyObject, anotherRecord, itsOwn };

// What the gateway says with its "success": false.
inline const QString gatewayWords = QStringLiteral("Service temporarily unavailable, try again");

struct TwoHundredCase
{
    TwoHundred kind;
    const char *name;
};

inline QList<TwoHundredCase> twoHundredCases()
{
    return {
        {TwoHundred::successFalse, "200 success false"},
        {TwoHundred::successFalseAroundItsOwn, "200 success false around its own figures"},
        {TwoHundred::emptyObject, "200 {}"},
        {TwoHundred::anotherRecord, "200 another record"},
        {TwoHundred::itsOwn, "its own answer"},
    };
}

// Another record's JSON: a supplier, as a cache in front of the server may hand it out.
inline FakeReply supplierRecordReply()
{
    return FakeReply::json(
        200,
        QJsonObject{{"data", QJsonObject{{"id", 99}, {"name", "Apex Traders"}, {"phone", "9876500000"}}}});
}

// The reply of `kind`, given the write's own answer and another record's.
inline FakeReply twoHundredReply(TwoHundred kind, const FakeReply &itsOwn,
                                 const FakeReply &anotherRecord = supplierRecordReply())
{
    switch (kind) {
    case TwoHundred::successFalse:
        return FakeReply::json(200, QJsonObject{{"success", false}, {"message", gatewayWords}});
    case TwoHundred::successFalseAroundItsOwn: {
        QJsonObject body = QJsonDocument::fromJson(itsOwn.body).object();
        body.insert("success", false);
        body.insert("message", gatewayWords);
        return FakeReply::json(200, body);
    }
    case TwoHundred::emptyObject:
        return FakeReply::json(200, QJsonObject{});
    case TwoHundred::anotherRecord:
        return anotherRecord;
    case TwoHundred::itsOwn:
        break;
    }
    return itsOwn;
}

// The answer carries the gateway's words.
inline bool saysGatewayWords(TwoHundred kind)
{
    return kind == TwoHundred::successFalse || kind == TwoHundred::successFalseAroundItsOwn;
}

} // namespace tessaro::test

Q_DECLARE_METATYPE(tessaro::test::TwoHundred)
