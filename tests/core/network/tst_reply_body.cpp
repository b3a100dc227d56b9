/*
 * Checks decodeBody against a table of raw reply bodies, where each row pairs the bytes as
 * received with the QJsonValue the decoder must return.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/network/reply_body.h"
#include "support/test_registry.h"

using namespace tessaro;

// The decoding every reader (and every fuzz target) gets a reply body through.
class TestReplyBody : public QObject
{
    Q_OBJECT

private slots:
    void decodesEveryJsonValue_data();
    void decodesEveryJsonValue();
};

void TestReplyBody::decodesEveryJsonValue_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QJsonValue>("decoded");
    QTest::newRow("empty") << QByteArray() << QJsonValue(QJsonValue::Null);
    // A body of nothing but whitespace decodes the same as an empty one: to Null, not to an empty
    // string.
    QTest::newRow("blanks") << QByteArray(" \r\n") << QJsonValue(QJsonValue::Null);
    QTest::newRow("object") << QByteArray(R"({"success":true})")
                            << QJsonValue(QJsonObject{{"success", true}});
    QTest::newRow("list") << QByteArray("[1,\"a\"]") << QJsonValue(QJsonArray{1, "a"});
    QTest::newRow("a bare number stays a number") << QByteArray(" 42.5 ") << QJsonValue(42.5);
    QTest::newRow("a bare boolean stays one") << QByteArray("true") << QJsonValue(true);
    QTest::newRow("bare null") << QByteArray("null") << QJsonValue(QJsonValue::Null);
    QTest::newRow("JSON text loses its quotes") << QByteArray(R"("saved")") << QJsonValue("saved");
    // Bytes that are not exactly one complete JSON value come back whole, as a string. The bytes
    // are not dropped and no error is raised.
    QTest::newRow("plain text stays text") << QByteArray("Bad Gateway") << QJsonValue("Bad Gateway");
    QTest::newRow("two values are text") << QByteArray("1,2") << QJsonValue("1,2");
    QTest::newRow("a list closed early is text") << QByteArray("1],[2") << QJsonValue("1],[2");
}

void TestReplyBody::decodesEveryJsonValue()
{
    QFETCH(QByteArray, raw);
    // QTEST fetches the "decoded" column itself and compares it with what decodeBody returns.
    QTEST(decodeBody(raw), "decoded");
}

TESSARO_TEST(TestReplyBody)

#include "tst_reply_body.moc"
