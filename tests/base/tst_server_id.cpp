/*
 * Checks how reply values become server record ids. serverId reads a loose JSON value, a number or
 * text of digits, into an optional qint64, and json::optionalId reads one key of a record
 * strictly, taking only numbers. Both accept only integers a double holds exactly, from -(2^53 −
 * 1) to 2^53 − 1, so an id cannot point at a neighbouring record after rounding. The strict reader
 * treats an absent or null key as no id, and refuses a value of the wrong kind with a TypeError.
 */
#include <QJsonDocument>
#include <QTest>

#include "base/app_error.h"
#include "base/server_id.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestServerId : public QObject
{
    Q_OBJECT

private slots:
    void readsOnlyExactIntegers_data();
    void readsOnlyExactIntegers();
    void strictRecordsTakeOnlyNumbers_data();
    void strictRecordsTakeOnlyNumbers();
};

void TestServerId::readsOnlyExactIntegers_data()
{
    // The value as the reply spelled it, so a literal past 2^53 arrives as the rounded
    // double Qt makes of it.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<std::optional<qint64>>("id");
    // An empty optional is the expected answer for every spelling that must not become an id.
    const std::optional<qint64> none;
    QTest::newRow("number") << QByteArray("42") << std::optional<qint64>(42);
    QTest::newRow("number written with a point") << QByteArray("42.0") << std::optional<qint64>(42);
    QTest::newRow("negative") << QByteArray("-3") << std::optional<qint64>(-3);
    // Blanks around text are trimmed before its digits are read, but the text must still be an
    // exact integer, as the fraction and path rows show.
    QTest::newRow("text of digits") << QByteArray(R"(" 42 ")") << std::optional<qint64>(42);
    QTest::newRow("fraction") << QByteArray("4.5") << none;
    QTest::newRow("fraction as text") << QByteArray(R"("4.5")") << none;
    QTest::newRow("path text") << QByteArray(R"("42/../../users")") << none;
    QTest::newRow("empty text") << QByteArray(R"("")") << none;
    QTest::newRow("null") << QByteArray("null") << none;
    QTest::newRow("true") << QByteArray("true") << none;
    QTest::newRow("object") << QByteArray(R"({"id":1})") << none;
    // 1e300 is whole in value, yet far beyond the exact range.
    QTest::newRow("huge") << QByteArray("1e300") << none;
    QTest::newRow("largest exact number")
        << QByteArray("9007199254740991") << std::optional<qint64>(9007199254740991);
    QTest::newRow("lowest exact number")
        << QByteArray("-9007199254740991") << std::optional<qint64>(-9007199254740991);
    // 2^53 + 1 rounds to 2^53 on the way in: taking it would act on another record.
    QTest::newRow("number rounded to 2^53") << QByteArray("9007199254740993") << none;
    // -2^53 is refused just like +2^53: the range is symmetric, so the lowest accepted value is
    // -(2^53 − 1).
    QTest::newRow("negative number at 2^53") << QByteArray("-9007199254740992") << none;
    QTest::newRow("number past the limit") << QByteArray("9007199254740994") << none;
    QTest::newRow("largest exact text")
        << QByteArray(R"("9007199254740991")") << std::optional<qint64>(9007199254740991);
    // Written back as a number it would read as the ambiguous 2^53.
    QTest::newRow("text at 2^53") << QByteArray(R"("9007199254740992")") << none;
    QTest::newRow("text past the exact limit") << QByteArray(R"("9007199254740993")") << none;
    QTest::newRow("negative text past the limit") << QByteArray(R"("-9007199254740993")") << none;
    QTest::newRow("lowest 64-bit text") << QByteArray(R"("-9223372036854775808")") << none;
    QTest::newRow("past 64 bits as text") << QByteArray(R"("99999999999999999999")") << none;
}

void TestServerId::readsOnlyExactIntegers()
{
    QFETCH(QByteArray, reply);
    QFETCH(std::optional<qint64>, id);
    // Wrapping the spelling in brackets lets a bare scalar such as null or 42 parse as the array's
    // one element, so it reaches serverId as the QJsonValue a reply field would be.
    const QJsonValue value = QJsonDocument::fromJson("[" + reply + "]").array().at(0);
    QCOMPARE(serverId(value), id);
}

void TestServerId::strictRecordsTakeOnlyNumbers_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<std::optional<qint64>>("id");
    QTest::addColumn<bool>("refused");
    const std::optional<qint64> none;
    QTest::newRow("an id") << QByteArray(R"({"id":7})") << std::optional<qint64>(7) << false;
    // A missing key and null both give no id and no refusal; only a value that is present but of
    // another kind is refused.
    QTest::newRow("missing") << QByteArray("{}") << none << false;
    QTest::newRow("null") << QByteArray(R"({"id":null})") << none << false;
    QTest::newRow("text") << QByteArray(R"({"id":"7"})") << none << true;
    QTest::newRow("fraction") << QByteArray(R"({"id":7.9})") << none << true;
    // 9007199254740993 arrives as the double 2^53, which is outside the exact range, so it is
    // refused instead of being read as another id.
    QTest::newRow("number rounded to 2^53") << QByteArray(R"({"id":9007199254740993})") << none << true;
    QTest::newRow("a list") << QByteArray(R"({"id":[7]})") << none << true;
}

void TestServerId::strictRecordsTakeOnlyNumbers()
{
    QFETCH(QByteArray, record);
    QFETCH(std::optional<qint64>, id);
    QFETCH(bool, refused);
    const QJsonObject object = QJsonDocument::fromJson(record).object();
    // A refusal comes out as a thrown TypeError. If a row expects a refusal and the call returns
    // normally, the QVERIFY after the comparison fails.
    try {
        QCOMPARE(json::optionalId(object, "id"), id);
        QVERIFY(!refused);
    } catch (const TypeError &error) {
        QVERIFY2(refused, qPrintable(error.message()));
        // The refusal names the key, so the reply's fault can be found.
        QVERIFY2(error.message().contains("\"id\""), qPrintable(error.message()));
    }
}

TESSARO_TEST(TestServerId)
#include "tst_server_id.moc"
