#pragma once

#include <exception>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/own_answer_rows.h"

namespace tessaro::test {

// The columns of a table of 200 answers to one change of a record: "answer" (the body),
// "html" (the body is a gateway's page, not JSON), "words" (the server's words the clerk
// reads; empty when it said none) and "books" (the answer is the change's own).
inline void addWriteAnswerColumns()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("books");
}

// The rows of change `name`: "success": false with the server's words, the same around
// the change's own "data", "{}", a gateway's HTML page, `another` (the answer to another
// record's change) and `own`. `start(row)` adds a row and the change's own columns.
template <typename Start>
void addWriteAnswerRows(const char *name, const QJsonObject &own, const QJsonObject &another, Start start)
{
    const auto add = [&](const char *what, const QJsonObject &answer, bool html, const QString &words,
                         bool books) {
        const QByteArray body = html ? QByteArrayLiteral("<html><body><h1>200 OK</h1></body></html>")
                                     : QJsonDocument(answer).toJson(QJsonDocument::Compact);
        start(QByteArray(name) + ", answered " + what) << body << html << words << books;
    };
    QJsonObject refusedAround{{"success", false}, {"message", busyWords}};
    if (own.contains("data"))
        refusedAround.insert("data", own.value("data"));
    add("success false", QJsonObject{{"success", false}, {"message", busyWords}}, false, busyWords, false);
    add("success false around its data", refusedAround, false, busyWords, false);
    add("{}", QJsonObject{}, false, QString(), false);
    add("a gateway's HTML", QJsonObject{}, true, QString(), false);
    add("another record's", another, false, QString(), false);
    add("its own", own, false, QString(), true);
}

// Sends one change, answered 200 with the row's body, through `call`; checks that the
// server received it once, and that a change whose answer is not its own fails as not
// confirmed, in the server's words when it gave some, never as failed.
template <typename Call>
void checkWriteAnswer(FakeHttpServer &server, const QByteArray &method, const QString &path, Call call)
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, html);
    QFETCH(QString, words);
    QFETCH(bool, books);
    server.setReply(method, path,
                    html ? FakeReply::text(200, answer)
                         : FakeReply::json(200, QJsonDocument::fromJson(answer).object()));
    std::exception_ptr failure;
    try {
        await(call());
    } catch (...) {
        failure = std::current_exception();
    }
    QCOMPARE(server.requestsTo(method, path).size(), 1);
    if (books) {
        QVERIFY(!failure);
        return;
    }
    QVERIFY(failure);
    const QString told = BookingActions::unconfirmedText(failure).value_or(QString());
    QVERIFY2(told.startsWith(QStringLiteral("Not confirmed (HTTP 200")), qPrintable(told));
    QVERIFY2(words.isEmpty() || told.contains(words), qPrintable(told));
    QVERIFY2(!told.contains(QStringLiteral("fail"), Qt::CaseInsensitive), qPrintable(told));
}

} // namespace tessaro::test
