/*
 * Checks JsonMembers::read, which splits the text of one JSON object into its members and returns
 * each value as the bytes written. Also checks jsonStringValue, which decodes one JSON string
 * value. Accepted rows are first confirmed to be objects by Qt's own reader, then each requested
 * member is compared byte for byte. Refused rows must fail with a non-empty error, and the string
 * rows pair raw text with its decoded value, or with nothing when it is not a string.
 */
#include <QJsonDocument>
#include <QTest>

#include "base/json_members.h"
#include "support/test_registry.h"

using namespace tessaro;

// Members cut from JSON text as written: the text of each value, and a refusal of any
// text that is not one JSON object.
class TestJsonMembers : public QObject
{
    Q_OBJECT

private slots:
    void cutsEachValueAsWritten_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        // The notes string holds escaped quotes, an escaped backslash and an unmatched brace and
        // bracket, so finding the end of the invoice object depends on skipping string contents
        // correctly.
        const QByteArray bill = "{\"clientRef\":\"ref-1\",\"invoice\":{\"items\":[{\"q\":15,\"p\":2.05}],"
                                "\"notes\":\"Dolo \\\"650\\\" — ₹ 30.50 \\\\ {[\"},\"tenantId\":7}";
        // A string value keeps its quotes.
        QTest::newRow("the reference") << bill << QByteArray("clientRef") << QByteArray("\"ref-1\"");
        QTest::newRow("the invoice, braces and quotes in its text")
            << bill << QByteArray("invoice")
            << QByteArray(
                   "{\"items\":[{\"q\":15,\"p\":2.05}],\"notes\":\"Dolo \\\"650\\\" — ₹ 30.50 \\\\ {[\"}");
        QTest::newRow("the last member") << bill << QByteArray("tenantId") << QByteArray("7");
        // Whitespace around the value is dropped, but the spaces inside the array stay.
        QTest::newRow("blanks around, kept inside")
            << QByteArray(" {\n \"a\" : [ 1 , -2.5e+3 ] ,\"b\":null}\n") << QByteArray("a")
            << QByteArray("[ 1 , -2.5e+3 ]");
        QTest::newRow("literals") << QByteArray("{\"a\":true,\"b\":false}") << QByteArray("b")
                                  << QByteArray("false");
        // The escape is kept as written, not decoded.
        QTest::newRow("an escaped unicode character")
            << QByteArray("{\"a\":\"\\u20b9 5\"}") << QByteArray("a") << QByteArray("\"\\u20b9 5\"");
    }

    void cutsEachValueAsWritten()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        // Only what Qt reads as an object is taken.
        QVERIFY(QJsonDocument::fromJson(text).isObject());
        const auto members = JsonMembers::read(text);
        QVERIFY(members);
        // A missing value would become an empty view, which fails the comparison against any
        // expected bytes.
        QCOMPARE(members->value(key).value_or(QByteArrayView()).toByteArray(), value);
        QVERIFY(!members->value("missing"));
    }

    void refusesWhatIsNotOneObject_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("cut short") << QByteArray("{\"clientRef\": \"ref-garbled\", \"invoice\": {");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("an array") << QByteArray("[1,2]");
        QTest::newRow("a string") << QByteArray("\"text\"");
        QTest::newRow("text after it") << QByteArray("{\"a\":1} {\"b\":2}");
        QTest::newRow("a comma too many") << QByteArray("{\"a\":1,}");
        QTest::newRow("a key without quotes") << QByteArray("{a:1}");
        QTest::newRow("a bad escape") << QByteArray("{\"a\":\"\\x41\"}");
        QTest::newRow("a bad number") << QByteArray("{\"a\":01}");
        QTest::newRow("a number without digits") << QByteArray("{\"a\":-}");
        // Both exponents lie outside what a double can hold, one too large and one too small, so
        // these are refused though their syntax is valid.
        QTest::newRow("a number too large for a double") << QByteArray("{\"a\":[-3.5e+999999]}");
        QTest::newRow("a number too small for a double") << QByteArray("{\"a\":1e-400}");
        QTest::newRow("a control character") << QByteArray("{\"a\":\"line\nbreak\"}");
        QTest::newRow("a word that is not JSON") << QByteArray("{\"a\":nul}");
        // 100 000 opening brackets, never closed, must still end in a refusal with a message.
        QTest::newRow("nested beyond reason") << QByteArray("{\"a\":" + QByteArray(100'000, '[') + "}");
    }

    void refusesWhatIsNotOneObject()
    {
        QFETCH(QByteArray, text);
        // Stricter than Qt's reader, which takes an unknown escape and a bare control
        // character: text passed on as it is must be JSON for every reader.
        QString error;
        QVERIFY(!JsonMembers::read(text, &error));
        QVERIFY(!error.isEmpty());
    }

    void readsStringValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isString");
        QTest::newRow("plain") << QByteArray("\"ref-1\"") << QStringLiteral("ref-1") << true;
        QTest::newRow("escaped") << QByteArray("\"a\\\"b\\u20b9\"") << QStringLiteral("a\"b₹") << true;
        QTest::newRow("a number") << QByteArray("12") << QString() << false;
        QTest::newRow("null") << QByteArray("null") << QString() << false;
    }

    void readsStringValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, value);
        QFETCH(bool, isString);
        // Escapes are decoded in the result, as the ₹ row shows; numbers and null give no value.
        QCOMPARE(jsonStringValue(text), isString ? std::optional<QString>(value) : std::nullopt);
    }
};

TESSARO_TEST(TestJsonMembers)
#include "tst_json_members.moc"
