#pragma once

#include <QJsonObject>
#include <QString>
#include <QTest>

namespace tessaro::test {

// The server's words in a 200 of a gateway that did not forward the write.
inline const QString busyWords = QStringLiteral("Service temporarily unavailable, try again");

// The columns of a table of 2xx answers to one write: "answer" (what answers it), "own"
// (its own answer, given once the gateway heals), "words" (the server's words the clerk
// reads; empty when it said none), "books" (the answer is its own) and "secondCopy" (the
// first copy is cut after the gateway read it, and Qt's own second copy meets the answer).
inline void addAnswerColumns()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QJsonObject>("own");
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("books");
    QTest::addColumn<bool>("secondCopy");
}

// The rows of write `name`, the only copy or Qt's second copy answered 200 with
// "success": false and the server's words, "{}", `another` (the answer to another write
// of its kind), and `own`. `start(row)` adds a row and the write's own columns before those
// of addAnswerColumns().
template <typename Start>
void addAnswerRows(const char *name, const QJsonObject &own, const QJsonObject &another, Start start)
{
    for (const bool second : {false, true}) {
        const char *copy = second ? "Qt's second copy" : "the only copy";
        const auto add = [&](const char *what, const QJsonObject &answer, const QString &words, bool books) {
            start(QByteArray(name) + ", " + copy + " answered " + what)
                << answer << own << words << books << second;
        };
        add("success false", QJsonObject{{"success", false}, {"message", busyWords}}, busyWords, false);
        add("{}", QJsonObject{}, QString(), false);
        add("another record's", another, QString(), false);
        add("its own", own, QString(), true);
    }
}

} // namespace tessaro::test
