#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTest>

#include "support/fake_http_server.h"

namespace tessaro::test {

// Where a gateway's 303 sends a write it did not forward: a page of the same server.
inline const QString gatewayPagePath = QStringLiteral("/api/v1/status-page");

// One answer a copy of a write may meet once an earlier copy was booked.
struct CopyAnswer
{
    const char *name;
    FakeReply reply;
    // The status the client hears: a redirect is not followed.
    int status;
};

// The answers a copy of a write may meet once the server booked an earlier one, none of
// which says what became of it: a server still working on the first copy, a lock, a
// session expired, an auth layer, a gateway's pages, a redirect to a page (whose GET,
// were it followed, is answered 200 by gatewayPage()), and a 2xx that is not the write's
// answer.
inline QList<CopyAnswer> copyAnswers()
{
    const auto page = [](int status, const QByteArray &html) {
        FakeReply reply = FakeReply::text(status, html);
        reply.contentType = "text/html";
        return reply;
    };
    return {
        {"409, the first copy still being processed",
         FakeReply::json(409, QJsonObject{{"message", "A request with this idempotency key is already being "
                                                      "processed"}}),
         409},
        {"423", FakeReply::json(423, QJsonObject{{"message", "Locked"}}), 423},
        {"425", FakeReply::json(425, QJsonObject{{"message", "Too early"}}), 425},
        {"401 of an auth layer", FakeReply::json(401, QJsonObject{{"message", "Unauthorized"}}), 401},
        {"403 of an auth layer", FakeReply::json(403, QJsonObject{{"message", "Forbidden"}}), 403},
        {"a gateway's 400 page", page(400, "<html><body><h1>400 Bad Request</h1></body></html>"), 400},
        {"a gateway's 404 page", page(404, "<html><body><h1>404 Not Found</h1></body></html>"), 404},
        {"303 to a page of the same server", FakeReply::redirect(303, gatewayPagePath), 303},
        {"200 with a page", page(200, "<html><body>Thank you</body></html>"), 200},
        {"200 with an empty body", FakeReply::text(200, QByteArray()), 200},
    };
}

// The page a gateway's 303 points to, answered 200 to any method.
inline void serveGatewayPage(FakeHttpServer &server)
{
    for (const QByteArray method : {"GET", "POST", "PUT", "DELETE"}) {
        FakeReply page = FakeReply::text(200, "<html><body>Done</body></html>");
        page.contentType = "text/html";
        server.setReply(method, gatewayPagePath, page);
    }
}

// The answers of copyAnswers() and the server's own refusal after its keys were lost (a
// fresh database). Adds the columns "answer" and "refusal" (the server's word, empty
// when the answer is not its own refusal).
inline void addSecondCopyAnswers(const QString &refusal)
{
    QTest::addColumn<FakeReply>("answer");
    QTest::addColumn<QString>("refusal");
    for (const CopyAnswer &answer : copyAnswers())
        QTest::newRow(answer.name) << answer.reply << QString();
    QTest::newRow("the server's 422 after a fresh database")
        << FakeReply::json(422, QJsonObject{{"message", refusal}}) << refusal;
}

} // namespace tessaro::test
