#include <QTest>

#include "base/json_members.h"
#include "core/sync/queue_business.h"
#include "support/test_registry.h"

using namespace tessaro;

// Whose a queued row is, read from its stored text exactly: every road that reads a
// row's business reads it here.
class TestQueueBusiness : public QObject
{
    Q_OBJECT

private slots:
    void readsTheBusinessFromTheDigitsWritten_data();
    void readsTheBusinessFromTheDigitsWritten();
};

void TestQueueBusiness::readsTheBusinessFromTheDigitsWritten_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<std::optional<qint64>>("business");
    QTest::addColumn<bool>("readable");
    QTest::newRow("a whole number") << QByteArray(R"({"clientRef":"a","tenantId":7})")
                                    << std::optional<qint64>(7) << true;
    // The client writes a business as an integer; the lists' SQL takes only an integer
    // for one (a real is read there through a double), so this reader does too.
    QTest::newRow("written with a fraction of nothing")
        << QByteArray(R"({"tenantId":7.0})") << std::optional<qint64>() << false;
    QTest::newRow("written with an exponent")
        << QByteArray(R"({"tenantId":7e2})") << std::optional<qint64>() << false;
    QTest::newRow("the largest a JSON reader keeps exactly")
        << QByteArray(R"({"tenantId":9007199254740991})") << std::optional<qint64>(9007199254740991) << true;
    // A double holds 2^53 + 1 as 2^53: another business's number.
    QTest::newRow("past what a double keeps")
        << QByteArray(R"({"tenantId":9007199254740993})") << std::optional<qint64>() << false;
    QTest::newRow("a fraction") << QByteArray(R"({"tenantId":7.5})") << std::optional<qint64>() << false;
    QTest::newRow("text") << QByteArray(R"({"tenantId":"7"})") << std::optional<qint64>() << false;
    QTest::newRow("none named") << QByteArray(R"({"tenantId":null})") << std::optional<qint64>() << true;
    QTest::newRow("from before rows named theirs")
        << QByteArray(R"({"clientRef":"a"})") << std::optional<qint64>() << true;
}

void TestQueueBusiness::readsTheBusinessFromTheDigitsWritten()
{
    QFETCH(QByteArray, stored);
    QFETCH(std::optional<qint64>, business);
    QFETCH(bool, readable);
    const std::optional<JsonMembers> members = JsonMembers::read(stored);
    QVERIFY(members);
    bool read = !readable;
    QCOMPARE(queue_business::businessOf(*members, &read), business);
    QCOMPARE(read, readable);
}

TESSARO_TEST(TestQueueBusiness)
#include "tst_queue_business.moc"
