#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

#include "support/fake_http_server.h"

namespace tessaro::test {

// The answers a second copy of a write may meet once its first copy was booked: a
// server still working on the first copy, a lock, a session expired, an auth layer or a
// gateway in front of the server, and the server's own refusal after its keys were lost
// (a fresh database). Adds the columns "status", "body", "contentType" and "refusal"
// (the server's word, empty when the answer is not its own refusal).
inline void addSecondCopyAnswers(const QString &refusal)
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("refusal");
    const QByteArray json = "application/json";
    const QByteArray html = "text/html";
    QTest::newRow("409, the first copy still being processed")
        << 409
        << QByteArray(R"({"message":"A request with this idempotency key is already being processed"})")
        << json << QString();
    QTest::newRow("423") << 423 << QByteArray(R"({"message":"Locked"})") << json << QString();
    QTest::newRow("425") << 425 << QByteArray(R"({"message":"Too early"})") << json << QString();
    QTest::newRow("401 of an auth layer")
        << 401 << QByteArray(R"({"message":"Unauthorized"})") << json << QString();
    QTest::newRow("403 of an auth layer")
        << 403 << QByteArray(R"({"message":"Forbidden"})") << json << QString();
    QTest::newRow("a gateway's 404 page")
        << 404 << QByteArray("<html><body><h1>404 Not Found</h1></body></html>") << html << QString();
    QTest::newRow("a gateway's 400 page")
        << 400 << QByteArray("<html><body><h1>400 Bad Request</h1></body></html>") << html << QString();
    QTest::newRow("the server's 422 after a fresh database")
        << 422 << (R"({"message":")" + refusal.toUtf8() + R"("})") << json << refusal;
}

// The answer of one row of addSecondCopyAnswers().
inline FakeReply secondCopyAnswer(int status, const QByteArray &body, const QByteArray &contentType)
{
    FakeReply answer = FakeReply::text(status, body);
    answer.contentType = contentType;
    return answer;
}

} // namespace tessaro::test
