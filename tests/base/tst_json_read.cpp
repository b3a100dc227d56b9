/*
 * Checks the json:: readers. The optional readers return a value when the key holds their type and
 * nothing when it is missing or null. When the key holds another type they throw a TypeError that
 * names the key, and requireObject throws even for a missing key. The lenient readers turn numbers
 * and numeric text into a double or an integer and fall back to the caller's default for anything
 * else, and scalarText writes a scalar as text.
 */
#include <QJsonDocument>
#include <QTest>

#include "base/json_read.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {
// Text that is not an object yields an empty QJsonObject, since fromJson returns a null document
// on bad input.
QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}
} // namespace

class TestJsonRead : public QObject
{
    Q_OBJECT

private slots:
    void strictReadersAcceptTheirTypeAndNone();
    void strictReadersRefuseOtherTypes_data();
    void strictReadersRefuseOtherTypes();
    void lenientNumbers_data();
    void lenientNumbers();
    void scalarText();
};

void TestJsonRead::strictReadersAcceptTheirTypeAndNone()
{
    const QJsonObject o = parse(R"({"s":"x","i":12,"d":1.5,"b":true,"n":null,"o":{},"a":[]})");
    QCOMPARE(json::optionalString(o, "s"), std::optional<QString>("x"));
    QCOMPARE(json::optionalInt(o, "i"), std::optional<qint64>(12));
    QCOMPARE(json::optionalDouble(o, "d"), std::optional<double>(1.5));
    // An integer value is accepted where a double is asked for.
    QCOMPARE(json::optionalDouble(o, "i"), std::optional<double>(12));
    QCOMPARE(json::optionalBool(o, "b"), std::optional<bool>(true));
    QVERIFY(!json::optionalString(o, "missing"));
    // Null reads the same as a missing key: no value and no throw.
    QVERIFY(!json::optionalString(o, "n"));
    QVERIFY(json::optionalObject(o, "o").has_value());
    QVERIFY(json::optionalArray(o, "a").has_value());
}

void TestJsonRead::strictReadersRefuseOtherTypes_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("key");
    QTest::newRow("number as text") << "string"
                                    << "i";
    QTest::newRow("text as int") << "int"
                                 << "s";
    QTest::newRow("fraction as int") << "int"
                                     << "d";
    // 1e300 has no fraction yet lies beyond qint64, so reading it as an integer must throw.
    QTest::newRow("beyond any integer") << "int"
                                        << "h";
    QTest::newRow("text as bool") << "bool"
                                  << "s";
    QTest::newRow("number as bool") << "bool"
                                    << "i";
    QTest::newRow("text as number") << "double"
                                    << "s";
    QTest::newRow("list as object") << "object"
                                    << "a";
    // Unlike the optional readers, requireObject treats a missing key as an error.
    QTest::newRow("missing required object") << "requireObject"
                                             << "missing";
}

void TestJsonRead::strictReadersRefuseOtherTypes()
{
    QFETCH(QString, reader);
    QFETCH(QString, key);
    const QJsonObject o = parse(R"({"s":"x","i":12,"d":1.5,"a":[],"h":1e300})");
    // Set only in the catch, so a call that returns normally fails the test; an exception of
    // another type is not caught here.
    bool threw = false;
    try {
        if (reader == "string")
            json::optionalString(o, key);
        else if (reader == "int")
            json::optionalInt(o, key);
        else if (reader == "bool")
            json::optionalBool(o, key);
        else if (reader == "double")
            json::optionalDouble(o, key);
        else if (reader == "object")
            json::optionalObject(o, key);
        else
            json::requireObject(o, key);
    } catch (const TypeError &error) {
        threw = true;
        QVERIFY(error.message().contains(key));
    }
    QVERIFY(threw);
}

void TestJsonRead::lenientNumbers_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<qint64>("asInt");
    // Integers are cut toward zero: 12.5 gives 12 and -3.9 gives -3.
    QTest::newRow("number") << QJsonValue(12.5) << 12.5 << qint64(12);
    QTest::newRow("text") << QJsonValue("12.5") << 12.5 << qint64(12);
    // Blanks around numeric text are ignored.
    QTest::newRow("padded text") << QJsonValue("  7 ") << 7.0 << qint64(7);
    QTest::newRow("negative text") << QJsonValue("-3.9") << -3.9 << qint64(-3);
    QTest::newRow("word") << QJsonValue("abc") << -1.0 << qint64(-1);
    // Text that parses to NaN or infinity is refused like any word and gives the default -1.
    QTest::newRow("nan text") << QJsonValue("nan") << -1.0 << qint64(-1);
    QTest::newRow("inf text") << QJsonValue("inf") << -1.0 << qint64(-1);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << -1.0 << qint64(-1);
    QTest::newRow("bool") << QJsonValue(true) << -1.0 << qint64(-1);
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << -1.0 << qint64(-1);
}

void TestJsonRead::lenientNumbers()
{
    QFETCH(QJsonValue, value);
    QFETCH(double, asDouble);
    QFETCH(qint64, asInt);
    QCOMPARE(json::lenientDouble(value, -1.0), asDouble);
    QCOMPARE(json::lenientInt(value, -1), asInt);
}

void TestJsonRead::scalarText()
{
    // A whole number is written without a fraction part, and null has no scalar text.
    QCOMPARE(json::scalarText(QJsonValue(12)), std::optional<QString>("12"));
    QCOMPARE(json::scalarText(QJsonValue(2.5)), std::optional<QString>("2.5"));
    QCOMPARE(json::scalarText(QJsonValue("x")), std::optional<QString>("x"));
    QCOMPARE(json::scalarText(QJsonValue(false)), std::optional<QString>("false"));
    QVERIFY(!json::scalarText(QJsonValue(QJsonValue::Null)));
}

TESSARO_TEST(TestJsonRead)
#include "tst_json_read.moc"
