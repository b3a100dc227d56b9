/*
 * Checks how CustomerRepository turns fake server replies into suppliers, customers and ledgers,
 * and what the calls send. Each test gets a fresh FakeHttpServer and a signed-in TestEnvironment,
 * whose startup requests are cleared before the test runs. Data-driven rows set reply bodies of
 * the wrong shape and expect a TypeError, or give an empty or default result where a body is
 * allowed to be empty. A non-2xx reply is expected to reach the caller as an ApiException carrying
 * the status and the server's message.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/network/api_error.h"
#include "features/customer/customer_repository.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Wrapping the text in brackets lets a bare value such as a quoted string pass through
// QJsonDocument, which accepts only an array or object at its top level. Text that is not JSON
// gives an undefined value.
QJsonValue parse(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

} // namespace

class TestCustomerRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fetchesSuppliersInTheServersOrderWithoutPaging();
    void supplierListReplies_data();
    void supplierListReplies();
    void fetchesOneCustomerWithItsSessionHeaders();
    void fetchesACustomersLedger();
    void singleRecordReplies_data();
    void singleRecordReplies();
    void serverRefusalReachesTheCaller();

private:
    std::unique_ptr<FakeHttpServer> _server;
    std::unique_ptr<TestEnvironment> _env;
    // Read from the current environment's container, so it is only valid between init and cleanup.
    CustomerRepository &repository() { return _env->container().read(customerRepositoryProvider); }
};

void TestCustomerRepository::init()
{
    _server = std::make_unique<FakeHttpServer>();
    // The environment is given the server by raw pointer, which is why cleanup drops the
    // environment before the server.
    _env = std::make_unique<TestEnvironment>(_server.get());
    _env->signIn(TestEnvironment::sampleSession());
    // The sign-in's own requests are cleared, so request counts and indexes below see only the
    // test's calls.
    _server->clearRequests();
}

void TestCustomerRepository::cleanup()
{
    _env.reset();
    _server.reset();
}

void TestCustomerRepository::fetchesSuppliersInTheServersOrderWithoutPaging()
{
    // The reply lists id 2 before id 1 and carries a page in meta. The result keeps that order,
    // and no paging query is sent.
    _server->setReply("GET", "/api/v1/suppliers", FakeReply::json(200, parse(R"({"data":[
        {"id": 2, "name": "Zydus Distributors", "outstandingBalance": "1200.5"},
        {"id": 1, "name": "Apex Medicals", "gst_number": "29X"}], "meta": {"page": 1}})")));
    const QList<SupplierModel> suppliers = await(repository().fetchSuppliers());
    QCOMPARE(suppliers.size(), 2);
    QCOMPARE(suppliers.at(0).name, "Zydus Distributors");
    // A balance sent as the text "1200.5" is read as the number 1200.5.
    QCOMPARE(suppliers.at(0).outstandingBalance, 1200.5);
    // The snake_case gst_number key fills gstNumber.
    QCOMPARE(suppliers.at(1).gstNumber, std::optional<QString>("29X"));

    QCOMPARE(_server->requests().size(), 1);
    const RecordedRequest &request = _server->requests().first();
    QVERIFY(request.query.isEmpty());
    // Both headers come from the sample session that init signed in with.
    QCOMPARE(request.header("authorization"), "Bearer access-token-1");
    QCOMPARE(request.header("x-tenant-id"), "7");
}

void TestCustomerRepository::supplierListReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count"); // -1: the call fails
    // A null, missing or empty data list yields an empty result. A non-object element, an object
    // in place of a list, or an id sent as text fails the whole call with a TypeError.
    QTest::newRow("data null") << QByteArray(R"({"data":null})") << 0;
    QTest::newRow("no data") << QByteArray(R"({"success":true})") << 0;
    QTest::newRow("empty list") << QByteArray(R"({"data":[]})") << 0;
    QTest::newRow("element not an object") << QByteArray(R"({"data":[{"id":1},"x"]})") << -1;
    QTest::newRow("data an object") << QByteArray(R"({"data":{"id":1}})") << -1;
    QTest::newRow("element with id as text") << QByteArray(R"({"data":[{"id":"1"}]})") << -1;
}

void TestCustomerRepository::supplierListReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    _server->setReply("GET", "/api/v1/suppliers", FakeReply::json(200, parse(body)));
    if (count < 0)
        QVERIFY(awaitFailure<TypeError>(repository().fetchSuppliers()));
    else
        QCOMPARE(await(repository().fetchSuppliers()).size(), count);
}

void TestCustomerRepository::fetchesOneCustomerWithItsSessionHeaders()
{
    _server->setReply("GET", "/api/v1/customers/42", FakeReply::json(200, parse(R"({"data":{
        "id": 42, "name": "Sharma Medicals", "shopName": "Sharma", "customerType": "wholesale",
        "creditLimit": 25000, "panNumber": "ABCDE1234F"}})")));
    const CustomerModel customer = await(repository().fetchCustomerById(42));
    QCOMPARE(customer.id, 42);
    QCOMPARE(customer.shopName, std::optional<QString>("Sharma"));
    QCOMPARE(customer.customerType, "wholesale");
    QCOMPARE(customer.creditLimit, 25000.0);
    QCOMPARE(customer.panNumber, std::optional<QString>("ABCDE1234F"));
    QCOMPARE(_server->requests().first().header("x-tenant-id"), "7");
}

void TestCustomerRepository::fetchesACustomersLedger()
{
    // The summary has no totalSales, so it is expected to come back as 0.0. The outstanding
    // balance is again sent as text, "4500".
    _server->setReply("GET", "/api/v1/customers/42/ledger", FakeReply::json(200, parse(R"({"data":{
        "summary": {"outstandingBalance": "4500", "creditLimit": 25000, "availableCredit": 20500},
        "timeline": [{"id": 1, "type": "invoice", "amount": 4500, "number": "INV-1"}]}})")));
    const LedgerData ledger = await(repository().fetchCustomerLedger(42));
    QCOMPARE(ledger.summary.outstandingBalance, 4500.0);
    QCOMPARE(ledger.summary.creditLimit, 25000.0);
    QCOMPARE(ledger.summary.availableCredit, 20500.0);
    QCOMPARE(ledger.summary.totalSales, 0.0);
    QCOMPARE(ledger.timeline.size(), 1);
    QCOMPARE(ledger.timeline.first().number, std::optional<QString>("INV-1"));
}

void TestCustomerRepository::singleRecordReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fails");
    // A single record needs data to be an object. Null, missing, a list or a bare string fail,
    // while an empty object gives default-built models.
    QTest::newRow("data null") << QByteArray(R"({"data":null})") << true;
    QTest::newRow("no data") << QByteArray(R"({"success":true})") << true;
    QTest::newRow("data a list") << QByteArray(R"({"data":[]})") << true;
    QTest::newRow("plain text reply") << QByteArray(R"("OK")") << true;
    QTest::newRow("empty data object") << QByteArray(R"({"data":{}})") << false;
}

void TestCustomerRepository::singleRecordReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, fails);
    _server->setReply("GET", "/api/v1/customers/5", FakeReply::json(200, parse(body)));
    // Both endpoints get the same body, so each row checks the customer and ledger parsers against
    // one shape.
    _server->setReply("GET", "/api/v1/customers/5/ledger", FakeReply::json(200, parse(body)));
    if (fails) {
        QVERIFY(awaitFailure<TypeError>(repository().fetchCustomerById(5)));
        QVERIFY(awaitFailure<TypeError>(repository().fetchCustomerLedger(5)));
    } else {
        QCOMPARE(await(repository().fetchCustomerById(5)), CustomerModel());
        QCOMPARE(await(repository().fetchCustomerLedger(5)), LedgerData());
    }
}

void TestCustomerRepository::serverRefusalReachesTheCaller()
{
    _server->setReply("GET", "/api/v1/customers/9/ledger",
                      FakeReply::json(404, QJsonObject{{"message", "Customer not found"}}));
    // The 404 reply's message field reaches the caller as the exception's serverMessage, beside
    // its status.
    const auto failure = awaitFailure<ApiException>(repository().fetchCustomerLedger(9));
    QVERIFY(failure);
    QCOMPARE(failure->status(), std::optional<int>(404));
    QCOMPARE(failure->serverMessage(), std::optional<QString>("Customer not found"));
}

TESSARO_TEST(TestCustomerRepository)
#include "tst_customer_repository.moc"
