/*
 * Checks how the dashboard's sales trend turns a sales report reply into a seven-day week ending
 * on a given day, and how the trend object loads that report over HTTP. The table rows pass raw
 * JSON and a fixed day through the static daysFromReply, so each expected list has one entry per
 * day, from six days before that day up to it. The loading tests run against a fake server and the
 * real current date. They check the request sent and the change signals, that a failed reload
 * keeps the shown week, and that a late reply to an older load is ignored.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "features/dashboard/dashboard_sales_trend.h"
#include "base/app_error.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Route the trend asks the fake server for; replies are registered and requests are read back
// under it.
const QString trendSalesPath = QStringLiteral("/api/v1/reports/sales");
// Fixed reference day for the parsing rows: the week it ends runs from 2025-03-06 at index 0 to
// 2025-03-12 at index 6.
const QDate today(2025, 3, 12);

QJsonValue parse(const QByteArray &text)
{
    QJsonParseError error;
    // Wrapping the text in brackets lets any JSON value, even a bare number or string, parse as an
    // array document; element 0 is then the value itself.
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", text.constData());
    return document.array().at(0);
}

QList<double> revenues(const QList<DashboardSalesDay> &days)
{
    QList<double> list;
    for (const DashboardSalesDay &day : days)
        list << day.revenue.toDouble();
    return list;
}

} // namespace

class TestDashboardSalesTrend : public QObject
{
    Q_OBJECT

private slots:
    void readsTheWeek_data();
    void readsTheWeek();
    void refusesMisshapenReplies_data();
    void refusesMisshapenReplies();
    void asksForTheWeekGroupedByDay();
    void aFailedReloadKeepsTheWeek();
    void theLatestLoadWins();
};

void TestDashboardSalesTrend::readsTheWeek_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<double>>("revenue");
    // A reply with data but no grouped list is not refused: it gives the full week at zero.
    QTest::newRow("no sales listed") << QByteArray(R"({"data":{}})") << QList<double>{0, 0, 0, 0, 0, 0, 0};
    // Each date maps to its offset from the 6th: the 6th lands at index 0, the 9th at 3 and the
    // 12th at 6, and every day not listed stays 0.
    QTest::newRow("days in order") << QByteArray(
        R"({"data":{"grouped":[{"period":"2025-03-06","revenue":100},)"
        R"({"period":"2025-03-09","revenue":250.5},{"period":"2025-03-12","revenue":75}]}})")
                                   << QList<double>{100, 0, 0, 250.5, 0, 0, 75};
    // Numeric text counts, so "1200.50" on the 10th gives 1200.5 at index 4, while "n/a", null and
    // a missing revenue all leave their day at 0.
    QTest::newRow("figures read leniently")
        << QByteArray(R"({"data":{"grouped":[{"period":"2025-03-10","revenue":"1200.50"},)"
                      R"({"period":"2025-03-11","revenue":"n/a"},{"period":"2025-03-12","revenue":null},)"
                      R"({"period":"2025-03-07"}]}})")
        << QList<double>{0, 0, 0, 0, 1200.5, 0, 0};
    // The 5th and 13th fall just outside the week, "2025-03" is no full date, and a row without a
    // period names no day; only the 8th's 40 lands, at index 2.
    QTest::newRow("days outside the week and other keys are no days of it")
        << QByteArray(R"({"data":{"grouped":[{"period":"2025-03-05","revenue":900},)"
                      R"({"period":"2025-03-13","revenue":900},{"period":"2025-03","revenue":900},)"
                      R"({"revenue":900},{"period":"2025-03-08","revenue":40}]}})")
        << QList<double>{0, 0, 40, 0, 0, 0, 0};
    // The date part of the local date-time picks the day: the 11th, index 5.
    QTest::newRow("a date-time names its local day")
        << QByteArray(R"({"data":{"grouped":[{"period":"2025-03-11T12:00:00","revenue":60}]}})")
        << QList<double>{0, 0, 0, 0, 0, 60, 0};
    // Two rows for the 12th are summed: 10 + 5.5 = 15.5.
    QTest::newRow("rows of one day add up")
        << QByteArray(R"({"data":{"grouped":[{"period":"2025-03-12","revenue":10},)"
                      R"({"period":"2025-03-12","revenue":5.5}]}})")
        << QList<double>{0, 0, 0, 0, 0, 0, 15.5};
    QTest::newRow("the report's other parts are not needed")
        << QByteArray(R"({"data":{"summary":{"total_revenue":"9"},"paymentModes":[],)"
                      R"("period":{"start":"2025-03-06","end":"2025-03-12","groupBy":"day"},)"
                      R"("grouped":[{"period":"2025-03-12","revenue":1}]}})")
        << QList<double>{0, 0, 0, 0, 0, 0, 1};
}

void TestDashboardSalesTrend::readsTheWeek()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<double>, revenue);
    const QList<DashboardSalesDay> days = DashboardSalesTrend::daysFromReply(parse(reply), today);
    // Whatever the reply holds, the week has seven days, the first six days before today and the
    // last today.
    QCOMPARE(days.size(), 7);
    QCOMPARE(days.first().date, QDate(2025, 3, 6));
    QCOMPARE(days.last().date, today);
    QCOMPARE(revenues(days), revenue);
}

void TestDashboardSalesTrend::refusesMisshapenReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    // A missing grouped list is accepted, but a missing data object is refused.
    QTest::newRow("no data") << QByteArray(R"({"success":true})");
    QTest::newRow("data a list") << QByteArray(R"({"data":[]})");
    QTest::newRow("grouped an object") << QByteArray(R"({"data":{"grouped":{}}})");
    QTest::newRow("a point not an object") << QByteArray(R"({"data":{"grouped":[12]}})");
    QTest::newRow("a point's period a number") << QByteArray(R"({"data":{"grouped":[{"period":20250312}]}})");
    QTest::newRow("period not an object") << QByteArray(R"({"data":{"period":"week"}})");
    QTest::newRow("grouping not text") << QByteArray(R"({"data":{"period":{"groupBy":1}}})");
}

void TestDashboardSalesTrend::refusesMisshapenReplies()
{
    QFETCH(QByteArray, reply);
    QVERIFY_THROWS_EXCEPTION(TypeError, DashboardSalesTrend::daysFromReply(parse(reply), today));
}

void TestDashboardSalesTrend::asksForTheWeekGroupedByDay()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession(9));
    // The trend picks its own dates, so the expected query and last day are built from the real
    // current date instead of the fixed one.
    const QDate now = QDate::currentDate();
    server.setReply(
        "GET", trendSalesPath,
        FakeReply::json(
            200,
            QJsonObject{
                {"data", QJsonObject{{"grouped", QJsonArray{QJsonObject{{"period", now.toString(Qt::ISODate)},
                                                                        {"revenue", 310.25}}}}}}}));
    auto &trend = fixture.hold<DashboardSalesTrend>(env.container());
    QSignalSpy changes(&trend, &DashboardSalesTrend::changed);
    trend.reload();
    QVERIFY(trend.state().loading);
    QVERIFY(waitUntil([&] { return !trend.state().loading; }));

    QVERIFY(!trend.state().hasError());
    QCOMPARE(trend.state().value->size(), 7);
    // The reply's 310.25 must arrive as the exact fraction 31025/100 on today's entry, the
    // seventh.
    QCOMPARE(trend.state().value->last(), (DashboardSalesDay{now, ExactAmount::fraction(31025, 100)}));
    // Two changes: one when the load starts and one when it ends.
    QCOMPARE(changes.size(), 2);
    const auto requests = server.requestsTo("GET", trendSalesPath);
    QCOMPARE(requests.size(), 1);
    // The query pairs are compared in order: the week's first day, today, then daily grouping.
    const QList<QPair<QString, QString>> query{{"startDate", now.addDays(-6).toString(Qt::ISODate)},
                                               {"endDate", now.toString(Qt::ISODate)},
                                               {"groupBy", "day"}};
    QCOMPARE(requests.first().query, query);
    QCOMPARE(requests.first().header("authorization"), QByteArray("Bearer access-token-1"));
    QCOMPARE(requests.first().header("x-tenant-id"), QByteArray("9"));
}

void TestDashboardSalesTrend::aFailedReloadKeepsTheWeek()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    // The two queued replies answer the two reloads in turn: first an empty grouped list, then a
    // grouped value that is not a list.
    server.enqueue("GET", trendSalesPath, FakeReply::json(200, parse(R"({"data":{"grouped":[]}})")));
    server.enqueue("GET", trendSalesPath, FakeReply::json(200, parse(R"({"data":{"grouped":"none"}})")));
    auto &trend = fixture.hold<DashboardSalesTrend>(env.container());
    trend.reload();
    QVERIFY(waitUntil([&] { return !trend.state().loading; }));
    QVERIFY(trend.state().hasValue());

    trend.reload();
    QVERIFY(waitUntil([&] { return !trend.state().loading; }));
    // The misshapen second reply sets an error, and the week from the first load stays as the
    // value.
    QVERIFY(trend.state().hasError());
    QCOMPARE(trend.state().value->size(), 7);

    // clear drops both the kept week and the error.
    trend.clear();
    QVERIFY(!trend.state().hasValue());
    QVERIFY(!trend.state().hasError());
}

void TestDashboardSalesTrend::theLatestLoadWins()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    env.signIn(TestEnvironment::sampleSession());
    const QString day = QDate::currentDate().toString(Qt::ISODate);
    // The first load is answered only once the second one's figures are shown.
    const auto firstLoad = std::make_shared<FakeReplyGate>();
    server.enqueue(
        "GET", trendSalesPath,
        FakeReply::json(
            200,
            QJsonObject{
                {"data", QJsonObject{{"grouped", QJsonArray{QJsonObject{{"period", day}, {"revenue", 1}}}}}}})
            .heldBy(firstLoad));
    server.enqueue(
        "GET", trendSalesPath,
        FakeReply::json(
            200, QJsonObject{{"data", QJsonObject{{"grouped", QJsonArray{QJsonObject{{"period", day},
                                                                                     {"revenue", 2}}}}}}}));
    auto &trend = fixture.hold<DashboardSalesTrend>(env.container());
    trend.reload();
    // Waits until the first request has reached the server, so the second reload's request takes
    // the second queued reply.
    QVERIFY(server.waitForRequests(int(server.requests().size()) + 1));
    trend.reload();
    // Only the second load has been answered, so loading ends with revenue 2 while the first
    // request is still held.
    QVERIFY(waitUntil([&] { return !trend.state().loading; }));
    QCOMPARE(trend.state().value->last().revenue, ExactAmount(2));
    firstLoad->open();
    // Once the held reply is released and handled, the older load's revenue of 1 must not replace
    // the newer 2.
    QVERIFY(waitUntilRepliesSettled(server, env.container()));
    QCOMPARE(trend.state().value->last().revenue, ExactAmount(2));
}

TESSARO_TEST(TestDashboardSalesTrend)
#include "tst_dashboard_page_sales_trend.moc"
