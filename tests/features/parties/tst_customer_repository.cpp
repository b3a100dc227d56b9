/*
 * Tests the customer repository's requests and replies against a fake server that records what it
 * receives. Before each test function or data row, `init()` builds a new fixture, signs in a
 * sample session and clears the request log. Each test then sets canned replies, queues or
 * handlers per method and path, awaits a repository coroutine, and checks both the decoded result
 * and the recorded requests (method, path, query, headers and JSON body). Table-driven tests carry
 * coroutine wrappers through QTest data columns. The payment and record-write tests follow the
 * idempotency key across retries, token refresh, dropped connections and a change of business, and
 * check that only the server's own record or answer marks a write as done.
 */
#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTest>
#include <QUuid>

#include "core/network/api_error.h"
#include "features/billing/billing_repository.h"
#include "features/parties/customer_repository.h"
#include "features/parties/party_error_text.h"
#include "support/async.h"
#include "support/own_answer_rows.h"
#include "support/repository_call_check.h"
#include "support/served_fixture.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"
#include "support/write_answer_rows.h"

using namespace tessaro;
using namespace tessaro::test;

using Query = QList<QPair<QString, QString>>;
// Makes one call and describes its result in a few words.
using Call = std::function<QCoro::Task<QString>(CustomerRepository &)>;
// Records one payment under the given key.
using PaymentCall = std::function<QCoro::Task<>(CustomerRepository &, QJsonObject, QUuid)>;

// Creates or edits one record through the repository that owns it; the name it got back.
using RecordWrite = std::function<QCoro::Task<QString>(ProviderContainer &)>;

// `QTest::addColumn` and `QFETCH` can only carry types known to the meta-type system, so each
// `std::function` alias used as a data column is declared here.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(PaymentCall)
Q_DECLARE_METATYPE(RecordWrite)

namespace {

// The text goes inside brackets so the parser always sees an array at the top, whatever the
// reply's own top-level value is, such as the bare string reply `"OK"` or a top-level object. The
// first element is that value; if the text does not parse, the array is empty and `at(0)` yields
// Undefined.
QJsonValue parse(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// Joins each record's `name` in list order with commas; an empty list gives an empty string, which
// is what the "none" rows of the calls table expect.
template <typename Record> QString names(const QList<Record> &records)
{
    QStringList found;
    for (const Record &record : records)
        found << record.name;
    return found.join(QLatin1Char(','));
}

// Reduces a report to its supplier name and transaction count; a report with two transactions
// becomes the name followed by " 2".
QString reportText(const SupplierItemsReport &report)
{
    return QStringLiteral("%1 %2").arg(report.summary.supplierName).arg(report.transactions.size());
}

// The customer form's body as the form writes it: an optional text left empty is null.
QJsonObject customerMap()
{
    // The empty optional fields are explicit nulls rather than left out, and the calls table
    // compares the sent body to this whole object, so the repository must pass the nulls through
    // unchanged.
    return QJsonObject{{"name", "Asha Traders"},
                       {"shopName", "Asha Medicals"},
                       {"phone", "9845012345"},
                       {"email", QJsonValue::Null},
                       {"gstNumber", "29ABCDE1234F1Z5"},
                       {"panNumber", QJsonValue::Null},
                       {"drugLicenseNumber", QJsonValue::Null},
                       {"fssaiNumber", QJsonValue::Null},
                       {"address", "MG Road"},
                       {"customerType", "wholesale"},
                       {"creditLimit", 50000},
                       {"openingBalance", 1250.5}};
}

// Same form convention as the customer map: unused optionals are null, and the balance is the
// number 0, not text.
QJsonObject supplierMap()
{
    return QJsonObject{{"name", "Medline"},
                       {"phone", "080-1"},
                       {"gstNumber", QJsonValue::Null},
                       {"email", QJsonValue::Null},
                       {"panNumber", QJsonValue::Null},
                       {"drugLicenseNumber", "KA-DL-9"},
                       {"fssaiNumber", QJsonValue::Null},
                       {"contactPerson", "Ravi"},
                       {"outstandingBalance", 0},
                       {"address", QJsonValue::Null}};
}

// Both payment maps serve as the body sent and as the body the server must receive, compared whole
// in the payment-key tests.
QJsonObject customerPaymentMap()
{
    return QJsonObject{{"invoiceId", 41},
                       {"amount", 1250.5},
                       {"paymentMode", "upi"},
                       {"referenceNo", "UTR-77"},
                       {"notes", QJsonValue::Null}};
}

// Unlike the customer payment, this one has no invoice or reference number; `amount` is an
// integer.
QJsonObject supplierPaymentMap()
{
    return QJsonObject{
        {"amount", 1500}, {"paymentMode", "cash"}, {"notes", "Manual dues settlement payment"}};
}

// The calls of the table below, each described by its result.
namespace calls {

QCoro::Task<QString> fetchCustomers(CustomerRepository &r)
{
    co_return names(co_await r.fetchCustomers());
}

// The repository takes the body as compact JSON bytes, not as a map, so the form's map is
// serialised here first.
QCoro::Task<QString> createCustomer(CustomerRepository &r)
{
    co_return (co_await r.createCustomer(QJsonDocument(customerMap()).toJson(QJsonDocument::Compact))).name;
}

QCoro::Task<QString> updateCustomer(CustomerRepository &r)
{
    co_return (co_await r.updateCustomer(31, QJsonDocument(customerMap()).toJson(QJsonDocument::Compact)))
        .name;
}

QCoro::Task<QString> deleteCustomer(CustomerRepository &r)
{
    // A delete yields no value, so the fixed word "done" stands in as the described result.
    co_await r.deleteCustomer(31);
    co_return QStringLiteral("done");
}

QCoro::Task<QString> updateCreditLimit(CustomerRepository &r)
{
    // The amount is built from decimal text, and its row expects it to reach the server as the
    // JSON number 2500.5, not as text.
    co_await r.updateCreditLimit(31, *ExactAmount::fromDecimalText("2500.5"), "limit-key");
    co_return QStringLiteral("done");
}

QCoro::Task<QString> recordPayment(CustomerRepository &r)
{
    // A fresh key per call is enough here: this table checks path and body only, and the key
    // itself is checked in the payment-key tests.
    co_await r.recordPayment(31, customerPaymentMap(), QUuid::createUuid());
    co_return QStringLiteral("done");
}

QCoro::Task<QString> createSupplier(CustomerRepository &r)
{
    co_return (co_await r.createSupplier(QJsonDocument(supplierMap()).toJson(QJsonDocument::Compact))).name;
}

QCoro::Task<QString> updateSupplier(CustomerRepository &r)
{
    co_return (co_await r.updateSupplier(3, QJsonDocument(supplierMap()).toJson(QJsonDocument::Compact)))
        .name;
}

QCoro::Task<QString> deleteSupplier(CustomerRepository &r)
{
    co_await r.deleteSupplier(3);
    co_return QStringLiteral("done");
}

QCoro::Task<QString> fetchSupplierPayments(CustomerRepository &r)
{
    QStringList found;
    // Each payment becomes "id amount mode", with the amount as exact decimal text; the row whose
    // second payment has no `paymentMode` expects "cash" in that place.
    for (const SupplierPaymentModel &payment : co_await r.fetchSupplierPayments(3))
        found << QStringLiteral("%1 %2 %3")
                     .arg(payment.id)
                     .arg(payment.amount.decimalText())
                     .arg(payment.paymentMode);
    co_return found.join(QLatin1Char(','));
}

QCoro::Task<QString> recordSupplierPayment(CustomerRepository &r)
{
    co_await r.recordSupplierPayment(3, supplierPaymentMap(), QUuid::createUuid());
    co_return QStringLiteral("done");
}

QCoro::Task<QString> itemsReportWithoutDates(CustomerRepository &r)
{
    // With both dates absent, the row expects a request with no query at all.
    co_return reportText(co_await r.fetchSupplierItemsReport(3, std::nullopt, std::nullopt));
}

QCoro::Task<QString> itemsReportFrom(CustomerRepository &r)
{
    // Only the start date is given, so the row expects a single `from` parameter.
    co_return reportText(co_await r.fetchSupplierItemsReport(3, QDate(2026, 4, 1), std::nullopt));
}

QCoro::Task<QString> itemsReportFromTo(CustomerRepository &r)
{
    co_return reportText(co_await r.fetchSupplierItemsReport(3, QDate(2026, 4, 1), QDate(2026, 12, 31)));
}

QCoro::Task<QString> itemsReportInvalidFrom(CustomerRepository &r)
{
    // A default `QDate` is invalid; the row expects it left out of the query, keeping only the
    // valid `to`.
    co_return reportText(co_await r.fetchSupplierItemsReport(3, QDate(), QDate(2026, 12, 31)));
}

} // namespace calls

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The body for the billing repository's doctor create and edit; `commissionRate` is a fractional
// number.
QJsonObject doctorMap()
{
    return QJsonObject{{"name", "Dr. Iyer"},
                       {"phone", "98450"},
                       {"hospitalName", "Fortis"},
                       {"licenseId", "KMC-1"},
                       {"commissionRate", 7.5}};
}

// A create or an edit of a party, and the record that answers it.
struct RecordWriteRow
{
    // Row name, used for the QTest rows built from this table.
    const char *name;
    // The lead text handed to `partyErrorText` when the write ends in an error.
    const char *prefix;
    // The write itself; it reads its repository from the container it is given at call time.
    RecordWrite write;
    // HTTP method and path at which the fake server expects this write.
    QByteArray method;
    QString path;
    // The record a server that books the write answers with; its `id` and `name` are what an
    // answer must match to count as this write's own.
    QJsonObject record;
};

// Four party writes go through the customer repository and two doctor writes through the billing
// repository. The helper lambdas look the repository up in the container given to each call, so a
// row works with whatever container the test passes in.
QList<RecordWriteRow> recordWrites()
{
    const auto customers = [](ProviderContainer &c) -> CustomerRepository & {
        return c.read(customerRepositoryProvider);
    };
    const auto doctors = [](ProviderContainer &c) -> BillingRepository & {
        return c.read(billingRepositoryProvider);
    };
    return {
        {"customer create", "Failed to create customer",
         [customers](ProviderContainer &c) -> QCoro::Task<QString> {
             co_return (co_await customers(c).createCustomer(compact(customerMap()))).name;
         },
         "POST", "/api/v1/customers", QJsonObject{{"id", 31}, {"name", "Asha Traders"}}},
        {"customer edit", "Failed to update customer",
         [customers](ProviderContainer &c) -> QCoro::Task<QString> {
             co_return (co_await customers(c).updateCustomer(31, compact(customerMap()))).name;
         },
         "PUT", "/api/v1/customers/31", QJsonObject{{"id", 31}, {"name", "Asha Traders"}}},
        {"supplier create", "Failed to create supplier",
         [customers](ProviderContainer &c) -> QCoro::Task<QString> {
             co_return (co_await customers(c).createSupplier(compact(supplierMap()))).name;
         },
         "POST", "/api/v1/suppliers", QJsonObject{{"id", 3}, {"name", "Medline"}}},
        {"supplier edit", "Failed to update supplier",
         [customers](ProviderContainer &c) -> QCoro::Task<QString> {
             co_return (co_await customers(c).updateSupplier(3, compact(supplierMap()))).name;
         },
         "PUT", "/api/v1/suppliers/3", QJsonObject{{"id", 3}, {"name", "Medline"}}},
        {"doctor create", "Failed to register doctor",
         [doctors](ProviderContainer &c) -> QCoro::Task<QString> {
             co_return (co_await doctors(c).saveDoctor(compact(doctorMap()))).name;
         },
         "POST", "/api/v1/doctors", QJsonObject{{"id", 12}, {"name", "Dr. Iyer"}}},
        {"doctor edit", "Failed",
         [doctors](ProviderContainer &c) -> QCoro::Task<QString> {
             co_return (co_await doctors(c).updateDoctor(12, compact(doctorMap()))).name;
         },
         "PUT", "/api/v1/doctors/12", QJsonObject{{"id", 12}, {"name", "Dr. Iyer"}}},
    };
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
    void calls_data();
    void calls();
    void creditLimitTravelsAsANumber();
    void paymentKeyReachesTheServer_data();
    void paymentKeyReachesTheServer();
    void paymentKeyIsKeptWhenResentAfterA401_data();
    void paymentKeyIsKeptWhenResentAfterA401();
    void paymentKeyIsKeptWhenQtResends_data();
    void paymentKeyIsKeptWhenQtResends();
    void paymentWithoutAKeyIsNotSent_data();
    void paymentWithoutAKeyIsNotSent();
    void recordWriteBooksOnlyItsOwnRecord_data();
    void recordWriteBooksOnlyItsOwnRecord();
    void unknownRecordWriteGoesAgainUnderItsKey_data();
    void unknownRecordWriteGoesAgainUnderItsKey();
    void aDeleteIsDoneOnlyByItsOwnAnswer_data();
    void aDeleteIsDoneOnlyByItsOwnAnswer();
    void anUnknownRecordWriteKeyStaysWithItsBusiness_data();
    void anUnknownRecordWriteKeyStaysWithItsBusiness();

private:
    void addPaymentRows();

    // Held in an optional so `init()` can build a new server and environment before every test and
    // `cleanup()` can destroy them, leaving no replies or requests behind between tests.
    std::optional<Served<ServedFixture>> _fixture;
    // Looked up on each use, so the repository always comes from the current fixture's container.
    CustomerRepository &repository() { return _fixture->env.container().read(customerRepositoryProvider); }
};

void TestCustomerRepository::init()
{
    // A new fixture per test means no reply set, queue or handler from an earlier test can answer
    // this one.
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // Clears the log after sign-in, so request counts and `first()` refer only to requests the
    // test itself causes.
    _fixture->server.clearRequests();
}

void TestCustomerRepository::cleanup()
{
    _fixture.reset();
}

void TestCustomerRepository::fetchesSuppliersInTheServersOrderWithoutPaging()
{
    // Two suppliers arrive in reverse id order, with a money value given as text and a snake-case
    // `gst_number` key; the checks below expect the order kept, the text read as an exact amount
    // and the snake-case key read into `gstNumber`.
    _fixture->server.setReply("GET", "/api/v1/suppliers", FakeReply::json(200, parse(R"({"data":[
        {"id": 2, "name": "Zydus Distributors", "outstandingBalance": "1200.5"},
        {"id": 1, "name": "Apex Medicals", "gst_number": "29X"}], "meta": {"page": 1}})")));
    const QList<SupplierModel> suppliers = await(repository().fetchSuppliers());
    QCOMPARE(suppliers.size(), 2);
    QCOMPARE(suppliers.at(0).name, "Zydus Distributors");
    QCOMPARE(suppliers.at(0).outstandingBalance, test::exact("1200.5"));
    QCOMPARE(suppliers.at(1).gstNumber, std::optional<QString>("29X"));

    // Exactly one request, with no query: the supplier list is fetched whole, and the reply's
    // `meta` paging block causes no further request.
    QCOMPARE(_fixture->server.requests().size(), 1);
    const RecordedRequest &request = _fixture->server.requests().first();
    QVERIFY(request.query.isEmpty());
    // The sample session's access token and tenant id must both travel as headers.
    QCOMPARE(request.header("authorization"), "Bearer access-token-1");
    QCOMPARE(request.header("x-tenant-id"), "7");
}

void TestCustomerRepository::supplierListReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    // Missing or null `data` is read as an empty list, while any element or id of the wrong JSON
    // type fails the whole call rather than being skipped.
    QTest::addColumn<int>("count"); // -1: the call fails
    QTest::newRow("data null") << QByteArray(R"({"data":null})") << 0;
    QTest::newRow("no data") << QByteArray(R"({"success":true})") << 0;
    QTest::newRow("empty list") << QByteArray(R"({"data":[]})") << 0;
    QTest::newRow("element not an object") << QByteArray(R"({"data":[{"id":1},"x"]})") << -1;
    QTest::newRow("data an object") << QByteArray(R"({"data":{"id":1}})") << -1;
    QTest::newRow("element with id as text") << QByteArray(R"({"data":[{"id":"1"}]})") << -1;
    QTest::newRow("element with a fractional id") << QByteArray(R"({"data":[{"id":1.5}]})") << -1;
}

void TestCustomerRepository::supplierListReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    _fixture->server.setReply("GET", "/api/v1/suppliers", FakeReply::json(200, parse(body)));
    // A negative count marks a reply whose decoding must throw `TypeError`.
    if (count < 0)
        QVERIFY(awaitFailure<TypeError>(repository().fetchSuppliers()));
    else
        QCOMPARE(await(repository().fetchSuppliers()).size(), count);
}

void TestCustomerRepository::fetchesOneCustomerWithItsSessionHeaders()
{
    // The credit limit arrives as an integer, and the check below compares it to an exact amount
    // of the same value.
    _fixture->server.setReply("GET", "/api/v1/customers/42", FakeReply::json(200, parse(R"({"data":{
        "id": 42, "name": "Sharma Medicals", "shopName": "Sharma", "customerType": "wholesale",
        "creditLimit": 25000, "panNumber": "ABCDE1234F"}})")));
    const CustomerModel customer = await(repository().fetchCustomerById(42));
    QCOMPARE(customer.id, 42);
    QCOMPARE(customer.shopName, std::optional<QString>("Sharma"));
    QCOMPARE(customer.customerType, "wholesale");
    QCOMPARE(customer.creditLimit, ExactAmount(25000));
    QCOMPARE(customer.panNumber, std::optional<QString>("ABCDE1234F"));
    QCOMPARE(_fixture->server.requests().first().header("x-tenant-id"), "7");
}

void TestCustomerRepository::fetchesACustomersLedger()
{
    // The outstanding balance comes as the text "4500" and the other amounts as numbers; all must
    // decode to equal exact amounts, and the absent `totalSales` must default to an empty
    // `ExactAmount`.
    _fixture->server.setReply("GET", "/api/v1/customers/42/ledger", FakeReply::json(200, parse(R"({"data":{
        "summary": {"outstandingBalance": "4500", "creditLimit": 25000, "availableCredit": 20500},
        "timeline": [{"id": 1, "type": "invoice", "amount": 4500, "number": "INV-1"}]}})")));
    const LedgerData ledger = await(repository().fetchCustomerLedger(42));
    QCOMPARE(ledger.summary.outstandingBalance, ExactAmount(4500));
    QCOMPARE(ledger.summary.creditLimit, ExactAmount(25000));
    QCOMPARE(ledger.summary.availableCredit, ExactAmount(20500));
    QCOMPARE(ledger.summary.totalSales, ExactAmount());
    QCOMPARE(ledger.timeline.size(), 1);
    QCOMPARE(ledger.timeline.first().number, std::optional<QString>("INV-1"));
}

void TestCustomerRepository::singleRecordReplies_data()
{
    // For a single record, only an object under `data` is accepted; null, a missing key, a list or
    // a bare string all fail. An empty object decodes to a default-built model.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fails");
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
    // The same body is served for both the record and its ledger, so one row checks both decoders
    // against the same rule.
    _fixture->server.setReply("GET", "/api/v1/customers/5", FakeReply::json(200, parse(body)));
    _fixture->server.setReply("GET", "/api/v1/customers/5/ledger", FakeReply::json(200, parse(body)));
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
    // A 404 whose body has a `message` must surface as an `ApiException` that carries both the
    // status and the server's own message.
    _fixture->server.setReply("GET", "/api/v1/customers/9/ledger",
                              FakeReply::json(404, QJsonObject{{"message", "Customer not found"}}));
    const auto failure = awaitFailure<ApiException>(repository().fetchCustomerLedger(9));
    QVERIFY(failure);
    QCOMPARE(failure->status(), std::optional<int>(404));
    QCOMPARE(failure->serverMessage(), std::optional<QString>("Customer not found"));
}

void TestCustomerRepository::calls_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Query>("query");
    QTest::addColumn<QJsonValue>("body"); // undefined: no body
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("result");

    // An Undefined expected body means the request must go out without one.
    const QJsonValue noBody(QJsonValue::Undefined);
    // A delete is done by the server's own word of it.
    const QByteArray deleted = R"({"success":true})";
    const QByteArray ignored = R"("OK")"; // calls without a result never read the reply
    // The customer list asks for the first page of 200 only. The first row's reply gives a total
    // of 950, more than one page, yet it expects just the two names on that page.
    const Query firstPage{{"page", "1"}, {"limit", "200"}};
    const QByteArray report =
        R"({"data":{"summary":{"supplierName":"Medline"},"transactions":[{"id":1},{"id":2}]}})";

    QTest::newRow("fetchCustomers: first page of 200")
        << Call(calls::fetchCustomers) << QByteArray("GET") << "/api/v1/customers" << firstPage << noBody
        << QByteArray(R"({"data":[{"id":2,"name":"Zeta"},{"id":1,"name":"Alpha"}],"total":950})")
        << "Zeta,Alpha";
    QTest::newRow("fetchCustomers: data null is none")
        << Call(calls::fetchCustomers) << QByteArray("GET") << "/api/v1/customers" << firstPage << noBody
        << QByteArray(R"({"data":null})") << "";
    QTest::newRow("createCustomer: the map with its nulls")
        << Call(calls::createCustomer) << QByteArray("POST") << "/api/v1/customers" << Query()
        << QJsonValue(customerMap()) << QByteArray(R"({"data":{"id":31,"name":"Asha Traders"}})")
        << "Asha Traders";
    QTest::newRow("updateCustomer") << Call(calls::updateCustomer) << QByteArray("PUT")
                                    << "/api/v1/customers/31" << Query() << QJsonValue(customerMap())
                                    << QByteArray(R"({"data":{"id":31,"name":"Asha Medicals"}})")
                                    << "Asha Medicals";
    QTest::newRow("deleteCustomer") << Call(calls::deleteCustomer) << QByteArray("DELETE")
                                    << "/api/v1/customers/31" << Query() << noBody << deleted << "done";
    QTest::newRow("updateCreditLimit")
        << Call(calls::updateCreditLimit) << QByteArray("PUT") << "/api/v1/customers/31/credit-limit"
        << Query() << QJsonValue(QJsonObject{{"creditLimit", 2500.5}}) << QByteArray(R"({"success":true})")
        << "done";
    QTest::newRow("recordPayment") << Call(calls::recordPayment) << QByteArray("POST")
                                   << "/api/v1/customers/31/payments" << Query()
                                   << QJsonValue(customerPaymentMap()) << QByteArray(R"({"success":true})")
                                   << "done";
    QTest::newRow("createSupplier: the map with its nulls")
        << Call(calls::createSupplier) << QByteArray("POST") << "/api/v1/suppliers" << Query()
        << QJsonValue(supplierMap()) << QByteArray(R"({"data":{"id":3,"name":"Medline"}})") << "Medline";
    QTest::newRow("updateSupplier") << Call(calls::updateSupplier) << QByteArray("PUT")
                                    << "/api/v1/suppliers/3" << Query() << QJsonValue(supplierMap())
                                    << QByteArray(R"({"data":{"id":3,"name":"Medline Pharma"}})")
                                    << "Medline Pharma";
    QTest::newRow("deleteSupplier") << Call(calls::deleteSupplier) << QByteArray("DELETE")
                                    << "/api/v1/suppliers/3" << Query() << noBody << deleted << "done";
    QTest::newRow("fetchSupplierPayments")
        << Call(calls::fetchSupplierPayments) << QByteArray("GET") << "/api/v1/suppliers/3/payments"
        << Query() << noBody
        << QByteArray(R"({"data":[{"id":9,"amount":"1500.5","paymentMode":"upi"},{"id":4,"amount":200}]})")
        << "9 1500.5 upi,4 200 cash";
    QTest::newRow("fetchSupplierPayments: none")
        << Call(calls::fetchSupplierPayments) << QByteArray("GET") << "/api/v1/suppliers/3/payments"
        << Query() << noBody << QByteArray(R"({"success":true})") << "";
    QTest::newRow("recordSupplierPayment")
        << Call(calls::recordSupplierPayment) << QByteArray("POST") << "/api/v1/suppliers/3/payments"
        << Query() << QJsonValue(supplierPaymentMap()) << QByteArray(R"({"success":true})") << "done";
    QTest::newRow("fetchSupplierItemsReport: no dates, no query")
        << Call(calls::itemsReportWithoutDates) << QByteArray("GET") << "/api/v1/suppliers/3/items-report"
        << Query() << noBody << report << "Medline 2";
    QTest::newRow("fetchSupplierItemsReport: a start only")
        << Call(calls::itemsReportFrom) << QByteArray("GET") << "/api/v1/suppliers/3/items-report"
        << Query{{"from", "2026-04-01"}} << noBody << report << "Medline 2";
    QTest::newRow("fetchSupplierItemsReport: both dates")
        << Call(calls::itemsReportFromTo) << QByteArray("GET") << "/api/v1/suppliers/3/items-report"
        << Query{{"from", "2026-04-01"}, {"to", "2026-12-31"}} << noBody << report << "Medline 2";
    QTest::newRow("fetchSupplierItemsReport: an invalid date is not sent")
        << Call(calls::itemsReportInvalidFrom) << QByteArray("GET") << "/api/v1/suppliers/3/items-report"
        << Query{{"to", "2026-12-31"}} << noBody << report << "Medline 2";
}

void TestCustomerRepository::calls()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(Query, query);
    QFETCH(QJsonValue, body);
    QFETCH(QByteArray, reply);
    QFETCH(QString, result);
    // The shared helper is given the server, a lambda that makes the row's call, the request it
    // must see, the parsed reply to serve, and the described result it must yield.
    checkRepositoryCall(
        _fixture->server, [&] { return call(repository()); }, {method, path, query, body}, parse(reply),
        result);
}

void TestCustomerRepository::creditLimitTravelsAsANumber()
{
    _fixture->server.setReply("PUT", "/api/v1/customers/8/credit-limit",
                              FakeReply::json(200, QJsonObject{{"success", true}}));
    // The limit is passed as the integer 25000 and must reach the server as a JSON number. It is
    // checked both by type and by the raw body not holding the quoted text.
    await(repository().updateCreditLimit(8, 25000, "limit-key"));
    const QJsonValue sent = _fixture->server.requests().first().json().toObject().value("creditLimit");
    QVERIFY(sent.isDouble());
    QCOMPARE(sent.toDouble(), 25000.0);
    QVERIFY(!_fixture->server.requests().first().body.contains("\"25000\""));
}

// Shared by the four payment-key tests. The two rows differ in repository method, path and body,
// and each lambda takes the payment by value and moves it into the call.
void TestCustomerRepository::addPaymentRows()
{
    QTest::addColumn<PaymentCall>("record");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("payment");
    QTest::newRow("customer payment")
        << PaymentCall([](CustomerRepository &r, QJsonObject payment, QUuid key) {
               return r.recordPayment(31, std::move(payment), key);
           })
        << "/api/v1/customers/31/payments" << customerPaymentMap();
    QTest::newRow("supplier payment")
        << PaymentCall([](CustomerRepository &r, QJsonObject payment, QUuid key) {
               return r.recordSupplierPayment(3, std::move(payment), key);
           })
        << "/api/v1/suppliers/3/payments" << supplierPaymentMap();
}

void TestCustomerRepository::paymentKeyReachesTheServer_data()
{
    addPaymentRows();
}

void TestCustomerRepository::paymentKeyReachesTheServer()
{
    QFETCH(PaymentCall, record);
    QFETCH(QString, path);
    QFETCH(QJsonObject, payment);
    _fixture->server.setReply("POST", path, FakeReply::json(201, QJsonObject{{"success", true}}));
    const QUuid key = QUuid::createUuid();
    // Sends the same payment twice under one key, as a retrying dialog would; both requests must
    // carry the same key and the same body.
    await(record(repository(), payment, key));
    // The dialog retries with the key it made for this payment: the server sees it again.
    await(record(repository(), payment, key));
    const auto requests = _fixture->server.requestsTo("POST", path);
    QCOMPARE(requests.size(), 2);
    for (const RecordedRequest &request : requests) {
        // The header holds the UUID text without braces.
        QCOMPARE(request.header("idempotency-key"), key.toString(QUuid::WithoutBraces).toUtf8());
        QCOMPARE(request.json(), QJsonValue(payment));
    }
}

void TestCustomerRepository::paymentKeyIsKeptWhenResentAfterA401_data()
{
    addPaymentRows();
}

void TestCustomerRepository::paymentKeyIsKeptWhenResentAfterA401()
{
    QFETCH(PaymentCall, record);
    QFETCH(QString, path);
    QFETCH(QJsonObject, payment);
    // The queue answers in order: first a 401 for the expired token, then a 201. The refresh
    // endpoint hands out a second token, so one call from the caller's side must produce two
    // POSTs.
    _fixture->server.enqueue("POST", path, FakeReply::json(401, QJsonObject{{"message", "jwt expired"}}));
    _fixture->server.enqueue("POST", path, FakeReply::json(201, QJsonObject{{"success", true}}));
    _fixture->server.setReply(
        "POST", "/api/v1/auth/refresh",
        FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"accessToken", "access-token-2"}}}}));
    const QUuid key = QUuid::createUuid();
    await(record(repository(), payment, key));

    const auto requests = _fixture->server.requestsTo("POST", path);
    QCOMPARE(requests.size(), 2);
    // The retry must carry the refreshed token and, below, the same key and body as the first
    // attempt.
    QCOMPARE(requests.at(0).header("authorization"), "Bearer access-token-1");
    QCOMPARE(requests.at(1).header("authorization"), "Bearer access-token-2");
    for (const RecordedRequest &request : requests) {
        QCOMPARE(request.header("idempotency-key"), key.toString(QUuid::WithoutBraces).toUtf8());
        QCOMPARE(request.json(), QJsonValue(payment));
    }
}

void TestCustomerRepository::paymentKeyIsKeptWhenQtResends_data()
{
    addPaymentRows();
}

void TestCustomerRepository::paymentKeyIsKeptWhenQtResends()
{
    QFETCH(PaymentCall, record);
    QFETCH(QString, path);
    QFETCH(QJsonObject, payment);
    // The connection closes before any reply: the payment may or may not be booked, and
    // Qt may send it once more by itself.
    _fixture->server.setReply("POST", path, FakeReply::drop());
    const QUuid key = QUuid::createUuid();
    // Every copy that reached the server, one or more, must carry the caller's key; none may get a
    // new one.
    QVERIFY(awaitFailure<ApiException>(record(repository(), payment, key)));
    const auto requests = _fixture->server.requestsTo("POST", path);
    QVERIFY(!requests.isEmpty());
    for (const RecordedRequest &request : requests)
        QCOMPARE(request.header("idempotency-key"), key.toString(QUuid::WithoutBraces).toUtf8());
}

void TestCustomerRepository::paymentWithoutAKeyIsNotSent_data()
{
    addPaymentRows();
}

void TestCustomerRepository::paymentWithoutAKeyIsNotSent()
{
    QFETCH(PaymentCall, record);
    QFETCH(QString, path);
    QFETCH(QJsonObject, payment);
    _fixture->server.setReply("POST", path, FakeReply::json(201, QJsonObject{{"success", true}}));
    // Every payment under the nil key would count as the first one on the server.
    QVERIFY(awaitFailure<AppError>(record(repository(), payment, QUuid())));
    QVERIFY(_fixture->server.requests().isEmpty());
}

void TestCustomerRepository::recordWriteBooksOnlyItsOwnRecord_data()
{
    QTest::addColumn<RecordWrite>("write");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("prefix");
    // The support helper adds the answer columns this test fetches: `answer`, `own`, `words`,
    // `books` and `secondCopy`.
    addAnswerColumns();
    for (const RecordWriteRow &row : recordWrites()) {
        QJsonObject other = row.record;
        // The "other" answer names a neighbouring record, for example id 32 with a different name
        // for the customer row's id 31, so a 2xx that carries someone else's record must not count
        // as this write.
        other.insert("id", row.record.value("id").toInt() + 1);
        other.insert("name", "Someone Else");
        addAnswerRows(row.name, QJsonObject{{"success", true}, {"data", row.record}},
                      QJsonObject{{"success", true}, {"data", other}},
                      [&](const QByteArray &name) -> QTestData & {
                          return QTest::newRow(name.constData())
                                 << row.write << row.method << row.path << QString::fromLatin1(row.prefix);
                      });
    }
}

// A create or an edit is done only by its own record in the answer: any other 2xx leaves
// it unknown, and the clerk reads that it may have been done, in the server's words,
// never that it failed nor that it was saved.
void TestCustomerRepository::recordWriteBooksOnlyItsOwnRecord()
{
    QFETCH(RecordWrite, write);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, prefix);
    QFETCH(QJsonObject, answer);
    QFETCH(QJsonObject, own);
    QFETCH(QString, words);
    QFETCH(bool, books);
    QFETCH(bool, secondCopy);
    // `copies` counts requests reaching the handler; `booked` counts the answers that carried this
    // write's own record.
    int copies = 0;
    int booked = 0;
    _fixture->server.setHandler(method, path, [&](const RecordedRequest &) {
        // With `secondCopy`, the first request is cut without a reply, so either Qt resends it or
        // the write ends with no answer at all.
        if (secondCopy && ++copies == 1)
            return FakeReply::drop();
        if (!books)
            return FakeReply::json(200, answer);
        ++booked;
        return FakeReply::json(200, own);
    });
    ProviderContainer &container = _fixture->env.container();
    if (books) {
        // A booking answer must yield the name from the own record, and exactly one request may
        // have been booked, even when the first copy was cut.
        QCOMPARE(await(write(container)), own.value("data").toObject().value("name").toString());
        QCOMPARE(booked, 1);
        return;
    }
    // The exception is kept as an `exception_ptr` because `partyErrorText` reads the failure in
    // that form.
    std::exception_ptr failure;
    try {
        await(write(container));
    } catch (...) {
        failure = std::current_exception();
    }
    QVERIFY(failure);
    const QString said = partyErrorText(prefix, failure);
    // Qt may report the cut instead of sending a copy: then nothing answered at all.
    const QString heard = secondCopy && _fixture->server.requestsTo(method, path).size() == 1
                              ? QStringLiteral("Not confirmed (no answer)")
                              : QStringLiteral("Not confirmed (HTTP 200");
    // The expected lead stops at "HTTP 200" with no closing text, so whatever detail follows the
    // status may vary.
    QVERIFY2(said.startsWith(heard), qPrintable(said));
    QVERIFY2(said.endsWith("the server may have done it. Check before trying again."), qPrintable(said));
    // The server's words are checked only when a 200 was heard; an empty `words` means the row
    // expects none.
    if (heard.contains("200"))
        QVERIFY2(words.isEmpty() || said.contains(words), qPrintable(said));
    // Whatever the case, the clerk's text must never use the word "fail" in any letter case.
    QVERIFY2(!said.contains(QStringLiteral("fail"), Qt::CaseInsensitive), qPrintable(said));
    QCOMPARE(booked, 0);
}

void TestCustomerRepository::unknownRecordWriteGoesAgainUnderItsKey_data()
{
    QTest::addColumn<RecordWrite>("write");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("record");
    for (const RecordWriteRow &row : recordWrites())
        QTest::newRow(row.name) << row.write << row.method << row.path << row.record;
}

// The clerk saves the same form again after "not confirmed": it goes under the first
// key, so a server that took the first copy books it once. Once an answer books or
// refuses it, the next Save is a write of its own.
void TestCustomerRepository::unknownRecordWriteGoesAgainUnderItsKey()
{
    QFETCH(RecordWrite, write);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonObject, record);
    // The answers are served in queue order, one per save. A 200 with no record and a 502 leave
    // the write unknown, the 422 refuses it, and the two 201s each book their own write.
    const QList<FakeReply> answers{
        FakeReply::json(200, QJsonObject{}),
        FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}),
        FakeReply::json(422, QJsonObject{{"success", false}, {"message", "Name already used"}}),
        FakeReply::json(201, QJsonObject{{"success", true}, {"data", record}}),
        FakeReply::json(201, QJsonObject{{"success", true}, {"data", record}}),
    };
    for (const FakeReply &answer : answers)
        _fixture->server.enqueue(method, path, answer);
    ProviderContainer &container = _fixture->env.container();
    for (qsizetype i = 0; i < answers.size(); ++i) {
        // `AppError`s are caught so every save in the sequence runs, whatever the previous answer
        // was.
        try {
            await(write(container));
        } catch (const AppError &) {
        }
    }
    QList<QByteArray> keys;
    for (const RecordedRequest &request : _fixture->server.requestsTo(method, path))
        keys << request.header("idempotency-key");
    // One request per save, and the first one carries a key at all.
    QCOMPARE(keys.size(), answers.size());
    QVERIFY(!keys.first().isEmpty());
    // Unknown, unknown, then refused: one write under one key.
    QCOMPARE(keys.at(1), keys.at(0));
    QCOMPARE(keys.at(2), keys.at(0));
    // Refused: the next Save is new. Booked: so is the one after.
    QVERIFY(keys.at(3) != keys.at(0));
    QVERIFY(keys.at(4) != keys.at(3));
}

// A write left unknown under one business, then the same form saved under another
// business signed in on this computer: another write, under a key of its own, and the
// first one's key still goes again under its own business.
void TestCustomerRepository::anUnknownRecordWriteKeyStaysWithItsBusiness_data()
{
    unknownRecordWriteGoesAgainUnderItsKey_data();
}

void TestCustomerRepository::anUnknownRecordWriteKeyStaysWithItsBusiness()
{
    QFETCH(RecordWrite, write);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    // Three 502s leave every save unknown, so no answer ever ends a pending write.
    for (int i = 0; i < 3; ++i)
        _fixture->server.enqueue(method, path, FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}));
    ProviderContainer &container = _fixture->env.container();
    const auto save = [&] {
        try {
            await(write(container));
        } catch (const AppError &) {
        }
    };
    save();
    // Sign-in under another business: the save that follows must go under that tenant with a new
    // key, not the key left unknown under the first.
    _fixture->env.signIn(TestEnvironment::sampleSession(9));
    save();
    // Back under the first business, whose sample tenant is 7, the pending write goes again under
    // its original key.
    _fixture->env.signIn(TestEnvironment::sampleSession(7));
    save();
    const RecordedRequests sent = _fixture->server.requestsTo(method, path);
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.at(0).header("x-tenant-id"), QByteArray("7"));
    QCOMPARE(sent.at(1).header("x-tenant-id"), QByteArray("9"));
    QVERIFY(sent.at(1).header("idempotency-key") != sent.at(0).header("idempotency-key"));
    QCOMPARE(sent.at(2).header("idempotency-key"), sent.at(0).header("idempotency-key"));
}

void TestCustomerRepository::aDeleteIsDoneOnlyByItsOwnAnswer_data()
{
    QTest::addColumn<RecordWrite>("remove");
    QTest::addColumn<QString>("path");
    // The support helper adds the answer columns `checkWriteAnswer` uses; the rows here add only
    // the delete and its path.
    addWriteAnswerColumns();
    const struct
    {
        const char *name;
        RecordWrite remove;
        QString path;
    } deletes[] = {
        {"customer delete",
         [](ProviderContainer &c) -> QCoro::Task<QString> {
             // A delete yields no value, so the wrapper returns an empty name.
             co_await c.read(customerRepositoryProvider).deleteCustomer(31);
             co_return QString();
         },
         "/api/v1/customers/31"},
        {"supplier delete",
         [](ProviderContainer &c) -> QCoro::Task<QString> {
             co_await c.read(customerRepositoryProvider).deleteSupplier(31);
             co_return QString();
         },
         "/api/v1/suppliers/31"},
        {"doctor delete",
         [](ProviderContainer &c) -> QCoro::Task<QString> {
             co_await c.read(billingRepositoryProvider).deleteDoctor(31);
             co_return QString();
         },
         "/api/v1/doctors/31"},
    };
    for (const auto &row : deletes)
        addWriteAnswerRows(row.name, QJsonObject{{"success", true}},
                           QJsonObject{{"success", true}, {"data", QJsonObject{{"id", 32}}}},
                           [&](const QByteArray &name) -> QTestData & {
                               return QTest::newRow(name.constData()) << row.remove << row.path;
                           });
}

// A record is deleted only when the answer says so of it; any other 200 leaves it
// unknown, told as not confirmed.
void TestCustomerRepository::aDeleteIsDoneOnlyByItsOwnAnswer()
{
    QFETCH(RecordWrite, remove);
    QFETCH(QString, path);
    // The shared helper serves each row's answer at DELETE on the path and checks the outcome the
    // helper expects for it.
    checkWriteAnswer(_fixture->server, "DELETE", path, [&] { return remove(_fixture->env.container()); });
}

TESSARO_TEST(TestCustomerRepository)
#include "tst_customer_repository.moc"
