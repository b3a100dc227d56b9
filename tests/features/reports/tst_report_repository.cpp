/*
 * Tests ReportRepository's four fetch calls against a fake HTTP server, and calls the report
 * types' fromJson readers directly. Each fixture signs in a sample session for tenant 4 and clears
 * the recorded requests, so the counts and headers checked later come from the test alone. The
 * tests fix which query each report sends and how loosely typed numbers are coerced. They also
 * check that an empty data object yields default reports, that a wrongly shaped reply fails with
 * TypeError, and that an HTTP error fails with ApiException.
 */
#include <QJsonDocument>
#include <QTest>

#include "base/app_error.h"
#include "core/network/api_error.h"
#include "features/reports/report_repository.h"
#include "support/async.h"
#include "support/exact_figures.h"
#include "support/fake_http_server.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

using Query = QList<QPair<QString, QString>>;

// Parses test JSON strictly. Any syntax error or a top level that is not an object aborts the
// whole run through qFatal, so a broken literal shows up at once instead of as a confusing test
// failure.
QJsonObject parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad test JSON: %s", text.constData());
    return document.object();
}

struct RepositoryParts : ServedFixture
{
    RepositoryParts()
    {
        // The argument becomes the x-tenant-id header checked in sendsEachReportsQuery. Clearing
        // afterwards leaves only this test's requests on record.
        env.signIn(TestEnvironment::sampleSession(4));
        server.clearRequests();
    }

    ReportRepository &repository() { return env.container().read(reportRepositoryProvider); }
};
using RepositoryFixture = Served<RepositoryParts>;

} // namespace

class TestReportRepository : public QObject
{
    Q_OBJECT

private slots:
    void sendsEachReportsQuery_data();
    void sendsEachReportsQuery();
    void readsSalesFigures_data();
    void readsSalesFigures();
    void emptyDataGivesZeros();
    void readsStockAndGstSummaries();
    void refusesMisshapenReplies_data();
    void refusesMisshapenReplies();
    void rowsKeepEveryKey();
    void serverErrorsReachTheCaller();
};

// Sales sends start, end and grouping in that order, and GST and top medicines send only the
// range. Stock sends no dates and adds lowStockOnly=true only when the switch is on, never a false
// value. The queries are compared as ordered lists.
void TestReportRepository::sendsEachReportsQuery_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("lowStockOnly");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Query>("query");
    const Query range{{"startDate", "2025-03-05"}, {"endDate", "2025-03-12"}};
    QTest::newRow("sales sends all three")
        << "sales" << false << "/api/v1/reports/sales"
        << Query{{"startDate", "2025-03-05"}, {"endDate", "2025-03-12"}, {"groupBy", "week"}};
    QTest::newRow("gst") << "gst" << false << "/api/v1/reports/gst" << range;
    QTest::newRow("top medicines") << "top" << false << "/api/v1/reports/top-medicines" << range;
    QTest::newRow("stock, switch off: no query") << "stock" << false << "/api/v1/reports/stock" << Query{};
    QTest::newRow("stock, switch on")
        << "stock" << true << "/api/v1/reports/stock" << Query{{"lowStockOnly", "true"}};
}

void TestReportRepository::sendsEachReportsQuery()
{
    QFETCH(QString, report);
    QFETCH(bool, lowStockOnly);
    QFETCH(QString, path);
    QFETCH(Query, query);
    RepositoryFixture f;
    // Any successful body will do, since only the outgoing request is examined.
    f.server.setReply("GET", path, FakeReply::json(200, parse(R"({"data":{}})")));
    if (report == "sales")
        await(f.repository().fetchSalesReport("2025-03-05", "2025-03-12", "week"));
    else if (report == "gst")
        await(f.repository().fetchGstReport("2025-03-05", "2025-03-12"));
    else if (report == "top")
        await(f.repository().fetchTopMedicinesReport("2025-03-05", "2025-03-12"));
    else
        await(f.repository().fetchStockReport(lowStockOnly));
    // Exactly one request per fetch, carrying the bearer token and tenant id from the signed-in
    // session.
    const auto requests = f.server.requestsTo("GET", path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().query, query);
    QCOMPARE(requests.first().header("authorization"), QByteArray("Bearer access-token-1"));
    QCOMPARE(requests.first().header("x-tenant-id"), QByteArray("4"));
}

// The rows show the coercion rules. Numeric text parses, and a count written as "12.0" still gives
// 12. A JSON real count is cut toward zero, so 7.9 gives 7. Text that is no number, and null, give
// zero, and a field missing from the summary reads as zero.
void TestReportRepository::readsSalesFigures_data()
{
    QTest::addColumn<QByteArray>("summary");
    QTest::addColumn<double>("revenue");
    QTest::addColumn<qint64>("retailCount");
    QTest::newRow("numeric text") << QByteArray(R"({"total_revenue":"1234.50","retail_count":"12"})")
                                  << 1234.5 << qint64(12);
    QTest::newRow("whole text with a point is cut, not 0")
        << QByteArray(R"({"retail_count":"12.0"})") << 0.0 << qint64(12);
    QTest::newRow("a real is cut toward zero") << QByteArray(R"({"retail_count":7.9})") << 0.0 << qint64(7);
    QTest::newRow("text that is no number")
        << QByteArray(R"({"total_revenue":"abc","retail_count":"abc"})") << 0.0 << qint64(0);
    QTest::newRow("null") << QByteArray(R"({"total_revenue":null,"retail_count":null})") << 0.0 << qint64(0);
}

void TestReportRepository::readsSalesFigures()
{
    QFETCH(QByteArray, summary);
    QFETCH(double, revenue);
    QFETCH(qint64, retailCount);
    RepositoryFixture f;
    f.server.setReply("GET", "/api/v1/reports/sales",
                      FakeReply::json(200, parse(R"({"data":{"summary":)" + summary + "}}")));
    const SalesReport report = await(f.repository().fetchSalesReport("2025-03-05", "2025-03-05", "day"));
    QCOMPARE(report.summary.totalRevenue, ExactAmount::fromNumber(revenue));
    QCOMPARE(report.summary.retailCount, retailCount);
}

// An empty data object on every endpoint gives default-constructed reports. The sales grouping
// reads "day" even though "month" was requested, so the grouping comes from the reply's period,
// not from the request.
void TestReportRepository::emptyDataGivesZeros()
{
    RepositoryFixture f;
    for (const char *path : {"/api/v1/reports/sales", "/api/v1/reports/gst", "/api/v1/reports/stock",
                             "/api/v1/reports/top-medicines"})
        f.server.setReply("GET", path, FakeReply::json(200, parse(R"({"data":{}})")));
    const SalesReport sales = await(f.repository().fetchSalesReport("2025-03-05", "2025-03-05", "month"));
    QCOMPARE(sales, SalesReport());
    QCOMPARE(sales.groupBy, "day");
    QCOMPARE(await(f.repository().fetchGstReport("2025-03-05", "2025-03-05")), GstReport());
    QCOMPARE(await(f.repository().fetchStockReport(false)), StockReport());
    QCOMPARE(await(f.repository().fetchTopMedicinesReport("2025-03-05", "2025-03-05")), TopMedicinesReport());
}

// Calls fromJson directly, without the server. In the stock summary, the text "40" parses, while
// the unparsable "n/a" and null become 0, and the category row is kept. The GST amounts mix text
// and numbers. For sales, groupBy is read from the period object, and a grouped point's count and
// amounts accept text.
void TestReportRepository::readsStockAndGstSummaries()
{
    const StockReport stock = StockReport::fromJson(parse(
        R"({"summary":{"totalProducts":"40","totalStockValueCost":1500.25,"totalStockValueMrp":"n/a","lowStockCount":null,)"
        R"("expiringIn30Days":3},"categoryBreakdown":[{"category":"Tablets","value":"900"}]})"));
    QCOMPARE(stock.summary, (StockSummary{40, exact("1500.25"), 0, 0, 3}));
    QCOMPARE(stock.categoryBreakdown.size(), 1);
    const GstReport gst = GstReport::fromJson(parse(
        R"({"summary":{"invoice_count":5,"taxable_value":"1000","cgst_total":25,"sgst_total":25,"igst_total":0,)"
        R"("total_gst":50,"gross_total":1050},"period":{"start":"2025-03-01","end":"2025-03-31"}})"));
    QCOMPARE(gst.summary, (GstSummary{5, 1000, 25, 25, 0, 50, 1050}));
    const SalesReport sales = SalesReport::fromJson(parse(
        R"({"period":{"start":"2025-03-01","groupBy":"month"},"grouped":[{"period":"2025-03","invoice_count":"3",)"
        R"("revenue":"120.5","tax_amount":6}]})"));
    QCOMPARE(sales.groupBy, "month");
    QCOMPARE(sales.grouped, (QList<SalesDataPoint>{{"2025-03", 3, exact("120.5"), 6}}));
}

// Every row parses as JSON but has the wrong shape where the sales reader looks. The faults are
// data missing or not an object, a summary or period of the wrong type, a list key holding an
// object, list items that are not objects, and a period or groupBy of the wrong type.
void TestReportRepository::refusesMisshapenReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no data") << QByteArray(R"({"success":true})");
    QTest::newRow("data a list") << QByteArray(R"({"data":[]})");
    QTest::newRow("grouped holds a number") << QByteArray(R"({"data":{"grouped":[1]}})");
    QTest::newRow("summary not an object") << QByteArray(R"({"data":{"summary":[]}})");
    QTest::newRow("a list key not a list") << QByteArray(R"({"data":{"invoices":{}}})");
    QTest::newRow("a row not an object") << QByteArray(R"({"data":{"paymentModes":["cash"]}})");
    QTest::newRow("a point's period a number") << QByteArray(R"({"data":{"grouped":[{"period":202503}]}})");
    QTest::newRow("period not an object") << QByteArray(R"({"data":{"period":"week"}})");
    QTest::newRow("groupBy not text") << QByteArray(R"({"data":{"period":{"groupBy":7}}})");
}

// Shape errors surface as a TypeError failure of the fetch, not as a default report. Absent keys,
// by contrast, are accepted in emptyDataGivesZeros.
void TestReportRepository::refusesMisshapenReplies()
{
    QFETCH(QByteArray, reply);
    RepositoryFixture f;
    f.server.setReply("GET", "/api/v1/reports/sales", FakeReply::json(200, parse(reply)));
    QVERIFY(awaitFailure<TypeError>(f.repository().fetchSalesReport("2025-03-05", "2025-03-05", "day")));
}

// Table rows keep the raw JSON objects, so a key the report does not name, such as batch,
// survives, and text values stay text.
void TestReportRepository::rowsKeepEveryKey()
{
    const TopMedicinesReport report = TopMedicinesReport::fromJson(parse(
        R"({"topSelling":[{"medicine_name":"Dolo 650","revenue":"10","batch":"B1"}],"doctorSales":[]})"));
    QCOMPARE(report.topSelling.first().value("batch").toString(), "B1");
    QCOMPARE(report.topSelling.first().value("revenue").toString(), "10");
}

// A 500 reply reaches the caller as an ApiException rather than as an empty report.
void TestReportRepository::serverErrorsReachTheCaller()
{
    RepositoryFixture f;
    f.server.setReply("GET", "/api/v1/reports/gst",
                      FakeReply::json(500, parse(R"({"message":"Report failed"})")));
    QVERIFY(awaitFailure<ApiException>(f.repository().fetchGstReport("2025-03-05", "2025-03-05")));
}

TESSARO_TEST(TestReportRepository)
#include "tst_report_repository.moc"
