/*
 * Qt test cases that drive BillingRepository against a fake HTTP server and check both sides of
 * each call: the method, path, query and body it sends, and how it turns replies into results or
 * failures. init builds a fresh served fixture, signs in and clears the recorded requests before
 * each test, and cleanup destroys it, so no test sees another's replies or requests. Most tests
 * set a canned reply with setReply, await the repository call, then compare the result and the
 * first recorded request. The doctor-table calls are wrapped as DoctorCall functions that describe
 * their result as text, so one data-driven test body can check them all through
 * checkRepositoryCall.
 */
#include <functional>

#include <QJsonDocument>
#include <QTest>

#include "core/network/api_error.h"
#include "features/billing/billing_repository.h"
#include "base/app_error.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/repository_call_check.h"
#include "support/offline_queue_fixtures.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

using Query = QList<QPair<QString, QString>>;

// Makes one doctor call and describes its result in a few words.
using DoctorCall = std::function<QCoro::Task<QString>(BillingRepository &)>;
// QTest::addColumn needs DoctorCall to be a registered metatype before it can be a column type.
Q_DECLARE_METATYPE(DoctorCall)

namespace {

// Formats a commission result the way the rows expect it, e.g. totalSales "12500.5" and two
// records give "12500.5 sales, 2 records".
QString commissionsText(const DoctorCommissionsResult &result)
{
    return result.summary.totalSales.decimalText() + QStringLiteral(" sales, ")
           + QString::number(result.records.size()) + QStringLiteral(" records");
}

// The doctor form's map: an optional text left empty is null.
QJsonObject doctorMap()
{
    // The updateDoctor row expects exactly this map as the PUT body, so the two nulls must be sent
    // as JSON nulls and not dropped.
    return QJsonObject{{"name", "Dr. Iyer"},
                       {"phone", QJsonValue::Null},
                       {"hospitalName", "Fortis"},
                       {"licenseId", QJsonValue::Null},
                       {"commissionRate", 7.5}};
}

// The calls of the doctor table, each described by its result.
namespace doctorCalls {

// The row expects the label "Dr. Iyer" from a reply that holds only id and name.
QCoro::Task<QString> updateDoctor(BillingRepository &r)
{
    co_return (co_await r.updateDoctor(12, QJsonDocument(doctorMap()).toJson(QJsonDocument::Compact))).label;
}

QCoro::Task<QString> deleteDoctor(BillingRepository &r)
{
    co_await r.deleteDoctor(12);
    // deleteDoctor yields nothing to describe, so "done" only records that the call finished
    // without throwing.
    co_return QStringLiteral("done");
}

QCoro::Task<QString> commissionsOfOne(BillingRepository &r)
{
    // Passing doctor 12 must add doctorId=12 after the two dates in the query.
    co_return commissionsText(co_await r.fetchDoctorCommissions(12, "2026-04-01", "2026-04-30"));
}

QCoro::Task<QString> commissionsOfAll(BillingRepository &r)
{
    // std::nullopt must leave doctorId out of the query entirely.
    co_return commissionsText(co_await r.fetchDoctorCommissions(std::nullopt, "2026-04-01", "2026-04-30"));
}

QCoro::Task<QString> settle(BillingRepository &r)
{
    // The settle row expects a body holding only startDate and endDate.
    co_await r.settleDoctorCommissions(12, "2026-04-01", "2026-04-30", "settle-key");
    co_return QStringLiteral("done");
}

} // namespace doctorCalls

} // namespace

class TestBillingReads : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void invoiceListQuery_data();
    void invoiceListQuery();
    void invoiceListReadsRecordsAndTotal();
    void invoiceListRefusesBadlyTypedReplies_data();
    void invoiceListRefusesBadlyTypedReplies();
    void invoiceSummaryAndDetails();
    void invoiceDetailsNeedAnObject();
    void medicineSearchNeverFails_data();
    void medicineSearchNeverFails();
    void customerLookupsNeverFail_data();
    void customerLookupsNeverFail();
    void doctorsAndBranches();
    void doctorsAndBranchesFailuresReachTheCaller();
    void savesADoctor();
    void savedDoctorReplyMustHoldAnObject();
    void doctorCalls_data();
    void doctorCalls();
    void commissionReplies_data();
    void commissionReplies();

private:
    // Read from the current fixture's container on every use, so each test gets the repository
    // wired to its own fake server.
    BillingRepository &repository() { return env().container().read(billingRepositoryProvider); }

    FakeHttpServer &server() { return _fixture->server; }
    TestEnvironment &env() { return _fixture->env; }

    // Held in an optional so init can build a new fixture and cleanup can destroy it between
    // tests.
    std::optional<Served<ServedFixture>> _fixture;
};

void TestBillingReads::init()
{
    _fixture.emplace();
    // Calls need a signed-in session; clearing afterwards keeps requests recorded during setup out
    // of requests().first().
    env().signIn(TestEnvironment::sampleSession());
    server().clearRequests();
}

void TestBillingReads::cleanup()
{
    _fixture.reset();
}

void TestBillingReads::invoiceListQuery_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<std::optional<QString>>("startDate");
    QTest::addColumn<std::optional<QString>>("status");
    QTest::addColumn<Query>("expected");
    const std::optional<QString> none;
    // page and limit are always sent; an empty search adds nothing.
    QTest::newRow("page only") << "" << none << none << Query{{"page", "2"}, {"limit", "20"}};
    QTest::newRow("search as typed") << "B+ & co" << none << none
                                     << Query{{"page", "2"}, {"limit", "20"}, {"search", "B+ & co"}};
    // An empty but present startDate is still sent as an empty value, while an empty status is
    // left out.
    QTest::newRow("empty date still sent, empty status not")
        << "" << std::optional<QString>("") << std::optional<QString>("")
        << Query{{"page", "2"}, {"limit", "20"}, {"startDate", ""}};
    QTest::newRow("date and status")
        << "" << std::optional<QString>("2024-05-01") << std::optional<QString>("paid")
        << Query{{"page", "2"}, {"limit", "20"}, {"startDate", "2024-05-01"}, {"status", "paid"}};
}

void TestBillingReads::invoiceListQuery()
{
    QFETCH(QString, search);
    QFETCH(std::optional<QString>, startDate);
    QFETCH(std::optional<QString>, status);
    QFETCH(Query, expected);
    server().setReply("GET", "/api/v1/invoices", FakeReply::json(200, parseJson(R"({"data":[]})")));
    // The call passes page 2, limit 20, the search, startDate, a std::nullopt argument and the
    // status.
    await(repository().fetchInvoices(2, 20, search, startDate, std::nullopt, status));
    // Query is a list, so the order of the pairs matters as well as their values.
    QCOMPARE(server().requests().first().query, expected);
}

void TestBillingReads::invoiceListReadsRecordsAndTotal()
{
    // The second record carries only an id, to test the defaults for missing fields.
    server().setReply("GET", "/api/v1/invoices", FakeReply::json(200, parseJson(R"({"data":[
        {"id": 2, "invoiceNumber": "INV-2", "totalAmount": "1250.5"}, {"id": 1}], "total": 57, "page": 1, "limit": 20})")));
    const InvoiceListResult result = await(repository().fetchInvoices(1, 20, ""));
    QCOMPARE(result.total, 57);
    QCOMPARE(result.data.size(), 2);
    // The text amount "1250.5" is shown with the rupee sign and two decimals.
    QCOMPARE(result.data.at(0).amountLabel(), "₹1250.50");
    // A missing invoiceNumber reads as "-".
    QCOMPARE(result.data.at(1).invoiceNumber, "-");
}

void TestBillingReads::invoiceListRefusesBadlyTypedReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    // A mistyped field, such as an id sent as text, is not converted; the whole list call fails.
    QTest::newRow("id as text") << QByteArray(R"({"data":[{"id":"1"}]})");
    QTest::newRow("total as text") << QByteArray(R"({"data":[],"total":"5"})");
    QTest::newRow("page as text") << QByteArray(R"({"data":[],"page":"1"})");
    QTest::newRow("element not an object") << QByteArray(R"({"data":[1]})");
}

void TestBillingReads::invoiceListRefusesBadlyTypedReplies()
{
    QFETCH(QByteArray, body);
    server().setReply("GET", "/api/v1/invoices", FakeReply::json(200, parseJson(body)));
    // The call must fail with TypeError rather than returning a partial list.
    QVERIFY(awaitFailure<TypeError>(repository().fetchInvoices(1, 20, "")));
}

void TestBillingReads::invoiceSummaryAndDetails()
{
    server().setReply("GET", "/api/v1/invoices/summary",
                      FakeReply::json(200, parseJson(R"({"data":{"totalSales":1500,"invoiceCount":3}})")));
    // A reply without the third summary field leaves it std::nullopt.
    QCOMPARE(await(repository().fetchInvoiceSummary()), (InvoiceSummary{1500, 3, std::nullopt}));

    const QJsonObject details = parseJson(R"({"invoiceNumber":"INV-9","items":[{"quantity":2}]})").toObject();
    server().setReply("GET", "/api/v1/invoices/9", FakeReply::json(200, QJsonObject{{"data", details}}));
    // The details come back as the reply's data object, unchanged.
    QCOMPARE(await(repository().fetchInvoiceDetails(9)), details);
}

void TestBillingReads::invoiceDetailsNeedAnObject()
{
    // A 200 with data null is a shape failure (TypeError), while the 404 below is an HTTP failure
    // (ApiException).
    server().setReply("GET", "/api/v1/invoices/9", FakeReply::json(200, parseJson(R"({"data":null})")));
    QVERIFY(awaitFailure<TypeError>(repository().fetchInvoiceDetails(9)));
    server().setReply("GET", "/api/v1/invoices/10",
                      FakeReply::json(404, parseJson(R"({"message":"Not found"})")));
    QVERIFY(awaitFailure<ApiException>(repository().fetchInvoiceDetails(10)));
}

void TestBillingReads::medicineSearchNeverFails_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QStringList>("names");
    // The rows show fetchMedicines never failing: items without an id above 0 are skipped, and a
    // mistyped element, a server error or a dropped connection all give an empty list.
    QTest::newRow("items without an id above 0 dropped") << FakeReply::json(
        200, parseJson(R"({"data":[{"id":3,"medicineName":"Dolo 650"},{"id":0},{"medicineName":"x"}]})"))
                                                         << QStringList{"Dolo 650"};
    QTest::newRow("one mistyped element empties the result")
        << FakeReply::json(200, parseJson(R"({"data":[{"id":3},{"id":4,"stockQty":"5"}]})")) << QStringList();
    QTest::newRow("server error") << FakeReply::json(500, parseJson(R"({"message":"x"})")) << QStringList();
    QTest::newRow("no connection") << FakeReply::drop() << QStringList();
}

void TestBillingReads::medicineSearchNeverFails()
{
    QFETCH(FakeReply, reply);
    QFETCH(QStringList, names);
    server().setReply("GET", "/api/v1/medicines", reply);
    QStringList found;
    for (const MedicineSearchItem &item : await(repository().fetchMedicines(30, "dolo")))
        found << item.medicineName;
    QCOMPARE(found, names);
    // The first argument, 30, is sent as the limit, and the page is always 1.
    QCOMPARE(server().requests().first().query, (Query{{"page", "1"}, {"limit", "30"}, {"search", "dolo"}}));
}

void TestBillingReads::customerLookupsNeverFail_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QStringList>("labels");
    // The item's name carries the phone in brackets; an id of 0 keeps the customer out of the
    // list.
    QTest::newRow("id 0 not listed") << FakeReply::json(
        200, parseJson(R"({"data":[{"id":7,"name":"Ravi","phone":"98450"},{"id":0,"name":"Ghost"}]})"))
                                     << QStringList{"Ravi (98450)"};
    QTest::newRow("id as text empties")
        << FakeReply::json(200, parseJson(R"({"data":[{"id":"7"}]})")) << QStringList();
    // A plain-text 502 also gives an empty list instead of an error.
    QTest::newRow("server error") << FakeReply::text(502, "Bad Gateway") << QStringList();
}

void TestBillingReads::customerLookupsNeverFail()
{
    QFETCH(FakeReply, reply);
    QFETCH(QStringList, labels);
    server().setReply("GET", "/api/v1/customers", reply);
    QStringList found;
    for (const LookupItem &item : await(repository().fetchCustomers()))
        found << item.name;
    QCOMPARE(found, labels);
    // Customers are always asked for as page 1 with a limit of 200.
    QCOMPARE(server().requests().first().query, (Query{{"page", "1"}, {"limit", "200"}}));
}

void TestBillingReads::doctorsAndBranches()
{
    // A doctor without an id is kept with id 0, and the text rate "10" reads as the exact amount
    // 10.
    server().setReply("GET", "/api/v1/doctors", FakeReply::json(200, parseJson(R"({"data":[
        {"id":5,"name":"Dr. Mehta","commissionRate":"10"},{"name":"No id"}]})")));
    server().setReply(
        "GET", "/api/v1/branches",
        FakeReply::json(200, parseJson(R"({"data":[{"id":1,"name":"Main"},{"id":0,"name":"Draft"}]})")));
    const QList<DoctorModel> doctors = await(repository().fetchDoctors());
    QCOMPARE(doctors.size(), 2);
    QCOMPARE(doctors.first().label, "Dr. Mehta");
    QCOMPARE(doctors.first().commissionRate, ExactAmount(10));
    QCOMPARE(doctors.last().id, 0);
    const QList<LookupItem> branches = await(repository().fetchBranches());
    // Unlike doctors, a branch with id 0 is dropped.
    QCOMPARE(branches, (QList<LookupItem>{{1, "Main", std::nullopt}}));
    // Both fetches send the same fixed page 1, limit 200 query.
    for (const RecordedRequest &request : server().requests())
        QCOMPARE(request.query, (Query{{"page", "1"}, {"limit", "200"}}));
}

void TestBillingReads::doctorsAndBranchesFailuresReachTheCaller()
{
    // Unlike the medicine and customer lookups, these two reads pass their failures to the caller.
    server().setReply("GET", "/api/v1/doctors", FakeReply::json(200, parseJson(R"({"data":[{"id":"5"}]})")));
    server().setReply("GET", "/api/v1/branches", FakeReply::json(500, parseJson(R"({"message":"down"})")));
    QVERIFY(awaitFailure<TypeError>(repository().fetchDoctors()));
    QVERIFY(awaitFailure<ApiException>(repository().fetchBranches()));
}

void TestBillingReads::savesADoctor()
{
    // The j delimiter is needed because the label's ")" followed by a quote would otherwise end
    // the raw string.
    server().setReply("POST", "/api/v1/doctors", FakeReply::json(201, parseJson(R"j({"data":{
        "id":12,"name":"Dr. Iyer","label":"Dr. Iyer (Fortis)","hospitalName":"Fortis","commissionRate":7.5}})j")));
    const QJsonObject doctor{{"name", "Dr. Iyer"},
                             {"phone", "98450"},
                             {"hospitalName", "Fortis"},
                             {"licenseId", "KMC-1"},
                             {"commissionRate", 7.5}};
    // saveDoctor takes the doctor as compact JSON bytes; the recorded body must parse back to the
    // same object.
    const DoctorModel saved = await(repository().saveDoctor(QJsonDocument(doctor).toJson(QJsonDocument::Compact)));
    QCOMPARE(saved.id, 12);
    QCOMPARE(saved.label, "Dr. Iyer (Fortis)");
    QCOMPARE(saved.hospitalName, std::optional<QString>("Fortis"));
    // exact compares the decimal exactly, so 7.5 from the JSON number must not drift.
    QCOMPARE(saved.commissionRate, exact("7.5"));
    QCOMPARE(server().requests().first().json(), QJsonValue(doctor));
}

void TestBillingReads::savedDoctorReplyMustHoldAnObject()
{
    // A 2xx that is not the doctor's record leaves the registration unknown, not failed.
    server().setReply("POST", "/api/v1/doctors", FakeReply::json(201, parseJson(R"({"data":[]})")));
    const auto unknown = awaitFailure<ApiException>(repository().saveDoctor(R"({"name":"Dr. X"})"));
    QVERIFY(unknown);
    // The unknown outcome still reports the 2xx status it got.
    QCOMPARE(unknown->status(), std::optional<int>(201));
    server().setReply("POST", "/api/v1/doctors",
                      FakeReply::json(409, parseJson(R"({"message":"Duplicate"})")));
    const auto failure = awaitFailure<ApiException>(repository().saveDoctor(R"({"name":"Dr. X"})"));
    QVERIFY(failure);
    // A 409 rejection exposes the server's message text.
    QCOMPARE(failure->serverMessage(), std::optional<QString>("Duplicate"));
}

void TestBillingReads::doctorCalls_data()
{
    QTest::addColumn<DoctorCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Query>("query");
    QTest::addColumn<QJsonValue>("body"); // undefined: no body
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("result");

    // Undefined marks a row whose request must carry no body, which is distinct from a JSON null
    // body.
    const QJsonValue noBody(QJsonValue::Undefined);
    const Query april{{"startDate", "2026-04-01"}, {"endDate", "2026-04-30"}};
    const QByteArray commissions = R"({"data":{"summary":{"totalSales":"12500.5","recordCount":2},
        "records":[{"invoiceNumber":"INV-1"},{"invoiceNumber":"INV-2"}]}})";

    QTest::newRow("updateDoctor: the map with its nulls")
        << DoctorCall(doctorCalls::updateDoctor) << QByteArray("PUT") << "/api/v1/doctors/12" << Query()
        << QJsonValue(doctorMap()) << QByteArray(R"({"data":{"id":12,"name":"Dr. Iyer"}})") << "Dr. Iyer";
    QTest::newRow("deleteDoctor") << DoctorCall(doctorCalls::deleteDoctor) << QByteArray("DELETE")
                                  << "/api/v1/doctors/12" << Query() << noBody
                                  << QByteArray(R"({"success":true,"message":"Doctor deleted"})")
                                  << "done";
    QTest::newRow("fetchDoctorCommissions: one doctor")
        << DoctorCall(doctorCalls::commissionsOfOne) << QByteArray("GET") << "/api/v1/doctors/commissions"
        << Query(april) + Query{{"doctorId", "12"}} << noBody << commissions << "12500.5 sales, 2 records";
    QTest::newRow("fetchDoctorCommissions: every doctor, no doctorId")
        << DoctorCall(doctorCalls::commissionsOfAll) << QByteArray("GET") << "/api/v1/doctors/commissions"
        << april << noBody << commissions << "12500.5 sales, 2 records";
    // Unlike invoice details, a null data here reads as an empty result of zeros.
    QTest::newRow("fetchDoctorCommissions: data null is zeros")
        << DoctorCall(doctorCalls::commissionsOfAll) << QByteArray("GET") << "/api/v1/doctors/commissions"
        << april << noBody << QByteArray(R"({"data":null})") << "0 sales, 0 records";
    QTest::newRow("settleDoctorCommissions")
        << DoctorCall(doctorCalls::settle) << QByteArray("POST") << "/api/v1/doctors/12/settle" << Query()
        << QJsonValue(QJsonObject{{"startDate", "2026-04-01"}, {"endDate", "2026-04-30"}})
        << QByteArray(R"({"data":{"settled":3}})") << "done";
}

void TestBillingReads::doctorCalls()
{
    QFETCH(DoctorCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(Query, query);
    QFETCH(QJsonValue, body);
    QFETCH(QByteArray, reply);
    QFETCH(QString, result);
    // The lambda lets checkRepositoryCall start the call itself, with the expected request, the
    // parsed reply and the expected description.
    checkRepositoryCall(
        server(), [&] { return call(repository()); }, {method, path, query, body}, parseJson(reply), result);
}

void TestBillingReads::commissionReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("result"); // empty: the call fails
    // A missing or empty data object reads as zeros, while data as a list, records as an object or
    // a text commissionSettled makes the call fail.
    QTest::newRow("no data") << QByteArray(R"({"success":true})") << "0 sales, 0 records";
    QTest::newRow("empty data") << QByteArray(R"({"data":{}})") << "0 sales, 0 records";
    QTest::newRow("data a list") << QByteArray(R"({"data":[]})") << "";
    QTest::newRow("records an object") << QByteArray(R"({"data":{"records":{}}})") << "";
    QTest::newRow("settled as text") << QByteArray(R"({"data":{"records":[{"commissionSettled":"true"}]}})")
                                     << "";
}

void TestBillingReads::commissionReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, result);
    server().setReply("GET", "/api/v1/doctors/commissions", FakeReply::json(200, parseJson(reply)));
    // An empty expected result marks a row where the call must fail with TypeError.
    if (result.isEmpty())
        QVERIFY(awaitFailure<TypeError>(doctorCalls::commissionsOfAll(repository())));
    else
        QCOMPARE(await(doctorCalls::commissionsOfAll(repository())), result);
}

TESSARO_TEST(TestBillingReads)
#include "tst_billing_reads.moc"
