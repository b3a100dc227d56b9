#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QTest>

#include "core/network/api_error.h"
#include "support/async.h"
#include "support/fake_http_server.h"

namespace tessaro::test {

// What one repository call should send.
struct ExpectedRequest
{
    QByteArray method;
    QString path;
    QList<QPair<QString, QString>> query;
    // Undefined: no body at all. Compared as JSON, never as text: QJsonObject orders its
    // keys and the server reads them by name.
    QJsonValue body = QJsonValue(QJsonValue::Undefined);
};

// A row of a table of repository calls: answers the call's route with `reply`, checks
// the result `call` describes and the one request the server received (with the
// signed-in session's tenant), then answers with a refusal and checks that the server's
// "message" reaches the caller in the ApiException. `call` makes a new task each time.
template <typename Call>
void checkRepositoryCall(FakeHttpServer &server, Call call, const ExpectedRequest &expected,
                         const QJsonValue &reply, const QString &result)
{
    server.setReply(expected.method, expected.path, FakeReply::json(200, reply));
    QCOMPARE(await(call()), result);
    const RecordedRequests requests = server.requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, expected.method);
    QCOMPARE(request.path, expected.path);
    QCOMPARE(request.query, expected.query);
    if (expected.body.isUndefined())
        QVERIFY(request.body.isEmpty());
    else
        QCOMPARE(request.json(), expected.body);
    QCOMPARE(request.header("x-tenant-id"), "7");

    const QString refusal = QStringLiteral("Refused: ") + expected.path;
    server.setReply(expected.method, expected.path, FakeReply::json(422, QJsonObject{{"message", refusal}}));
    const auto failure = awaitFailure<ApiException>(call());
    QVERIFY(failure);
    QCOMPARE(failure->status(), std::optional<int>(422));
    QCOMPARE(failure->serverMessage(), std::optional<QString>(refusal));
}

} // namespace tessaro::test
