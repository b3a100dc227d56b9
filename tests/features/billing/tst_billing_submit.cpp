#include <limits>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include "core/network/api_client.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_repository.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/offline_queue_fixtures.h"
#include "support/served_fixture.h"
#include "support/small_disk.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

const QString offlineMessage = QStringLiteral("Offline — bill queued. Will sync when server is back.");
QString unconfirmedMessage(const QString &what)
{
    return QStringLiteral("The server did not confirm the bill (%1). It is kept on this computer and will be "
                          "sent again by itself; it is booked only once.")
        .arg(what);
}

enum class Server {
    Answers,
    Closed,
    Drops,
    Silent,
};

} // namespace

Q_DECLARE_METATYPE(Server)
Q_DECLARE_METATYPE(tessaro::BillingSubmitMode)

class TestBillingSubmit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void classifiesTheOutcome_data();
    void classifiesTheOutcome();
    void queuedBillKeepsItsKeyAsClientReference();
    void everySubmitHasItsOwnKey();
    void givenKeyIsSent();
    void onlyARefusalSettlesAFailure_data();
    void onlyARefusalSettlesAFailure();
    void queuedBillKeepsThePayloadsOwnNumber();
    void textBodyIsSentAndQueuedByteForByte();
    void numberJsonCannotCarryIsRefusedBeforeSending();
    void billIsKeptWhenItsClientIsDestroyed();
    void diskFillingDuringASaleLosesNoBill();
    void closedDatabase_data();
    void closedDatabase();

private:
    BillingRepository &repository() { return env().container().read(billingRepositoryProvider); }
    void useShortTimeouts();

    FakeHttpServer &server() { return _fixture->server; }
    TestEnvironment &env() { return _fixture->env; }

    std::optional<Served<ServedFixture>> _fixture;
};

void TestBillingSubmit::init()
{
    _fixture.emplace();
    env().signIn(TestEnvironment::sampleSession());
    server().clearRequests();
}

void TestBillingSubmit::cleanup()
{
    _fixture.reset();
}

// The shared client waits 20 seconds for a reply; a client with a short receive
// time-out takes its place for the case of a server that never answers.
void TestBillingSubmit::useShortTimeouts()
{
    QVERIFY(!env().container().contains(apiClientProvider));
    const QString base = server().baseUrl();
    env().container().overrideWith(apiClientProvider, [base](ProviderContainer &) {
        ApiClientOptions options{base};
        options.connectTimeout = 2s;
        options.receiveTimeout = 300ms;
        return std::make_shared<ApiClient>(options);
    });
}

void TestBillingSubmit::classifiesTheOutcome_data()
{
    QTest::addColumn<Server>("server");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<BillingSubmitMode>("mode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<std::optional<qint64>>("invoiceId");
    QTest::addColumn<std::optional<QString>>("invoiceNumber");
    QTest::addColumn<bool>("logsUnreadableReply");

    const auto none = std::optional<qint64>();
    const auto noNumber = std::optional<QString>();
    QTest::newRow("201 with number and id")
        << Server::Answers
        << FakeReply::json(201, parseJson(R"({"data":{"invoiceId":42,"invoiceNumber":"INV-0042"}})"))
        << BillingSubmitMode::online << "Sale saved · INV-0042" << std::optional<qint64>(42)
        << std::optional<QString>("INV-0042") << false;
    // A 2xx without the invoice and its number says nothing of the sale: kept, sent
    // again under its key.
    QTest::newRow("2xx without data")
        << Server::Answers << FakeReply::json(200, parseJson(R"({"success":true})"))
        << BillingSubmitMode::unconfirmed << unconfirmedMessage("HTTP 200") << none << noNumber << false;
    QTest::newRow("204 without a body")
        << Server::Answers << FakeReply::text(204, "") << BillingSubmitMode::unconfirmed
        << unconfirmedMessage("HTTP 204") << none << noNumber << false;
    QTest::newRow("2xx with a mistyped id")
        << Server::Answers
        << FakeReply::json(201, parseJson(R"({"data":{"invoiceId":"42","invoiceNumber":"INV-0043"}})"))
        << BillingSubmitMode::online << "Sale saved · INV-0043" << none << std::optional<QString>("INV-0043")
        << true;
    QTest::newRow("2xx with a mistyped number")
        << Server::Answers
        << FakeReply::json(201, parseJson(R"({"data":{"invoiceId":44,"invoiceNumber":44}})"))
        << BillingSubmitMode::unconfirmed << unconfirmedMessage("HTTP 201") << none << noNumber << false;
    QTest::newRow("2xx whose data is no object")
        << Server::Answers << FakeReply::json(201, parseJson(R"({"data":"saved"})"))
        << BillingSubmitMode::unconfirmed << unconfirmedMessage("HTTP 201") << none << noNumber << false;
    QTest::newRow("2xx with a plain-text body")
        << Server::Answers << FakeReply::text(200, "saved") << BillingSubmitMode::unconfirmed
        << unconfirmedMessage("HTTP 200") << none << noNumber << false;
    QTest::newRow("422 with a message")
        << Server::Answers
        << FakeReply::json(422, parseJson(R"j({"message":"Insufficient stock for Dolo 650 (batch B12)"})j"))
        << BillingSubmitMode::failed << "Insufficient stock for Dolo 650 (batch B12)" << none << noNumber
        << false;
    // A key the server is still working on says nothing of the sale.
    QTest::newRow("409 with a numeric message")
        << Server::Answers << FakeReply::json(409, parseJson(R"({"message":42})"))
        << BillingSubmitMode::unconfirmed << unconfirmedMessage("HTTP 409: 42") << none << noNumber << false;
    QTest::newRow("400 with a numeric message")
        << Server::Answers << FakeReply::json(400, parseJson(R"({"message":42})"))
        << BillingSubmitMode::failed << "42" << none << noNumber << false;
    QTest::newRow("400 with a null message")
        << Server::Answers << FakeReply::json(400, parseJson(R"({"message":null})"))
        << BillingSubmitMode::failed << "Invoice rejected by server." << none << noNumber << false;
    QTest::newRow("500 with a plain-text body")
        << Server::Answers << FakeReply::text(500, "Internal Server Error") << BillingSubmitMode::unconfirmed
        << unconfirmedMessage("HTTP 500") << none << noNumber << false;
    QTest::newRow("502 with a message of its own")
        << Server::Answers << FakeReply::json(502, parseJson(R"({"message":"Try later"})"))
        << BillingSubmitMode::unconfirmed << unconfirmedMessage("HTTP 502: Try later") << none << noNumber
        << false;
    QTest::newRow("refused connection") << Server::Closed << FakeReply() << BillingSubmitMode::offlineQueued
                                        << offlineMessage << none << noNumber << false;
    QTest::newRow("connection dropped without a reply")
        << Server::Drops << FakeReply::drop() << BillingSubmitMode::unconfirmed
        << unconfirmedMessage("no answer") << none << noNumber << false;
    QTest::newRow("receive time-out")
        << Server::Silent << FakeReply::silence() << BillingSubmitMode::unconfirmed
        << unconfirmedMessage("no answer") << none << noNumber << false;
}

void TestBillingSubmit::classifiesTheOutcome()
{
    QFETCH(Server, server);
    QFETCH(FakeReply, reply);
    QFETCH(BillingSubmitMode, mode);
    QFETCH(QString, message);
    QFETCH(std::optional<qint64>, invoiceId);
    QFETCH(std::optional<QString>, invoiceNumber);
    QFETCH(bool, logsUnreadableReply);

    if (server == Server::Silent)
        useShortTimeouts();
    if (server == Server::Closed)
        this->server().close();
    else
        this->server().setReply("POST", "/api/v1/invoices", reply);

    LogCapture log;
    const BillingSubmitResult result = await(repository().submitInvoice(samplePayload()));
    QCOMPARE(result.mode, mode);
    QCOMPARE(result.message, message);
    QCOMPARE(result.invoiceId, invoiceId);
    QCOMPARE(result.invoiceNumber, invoiceNumber);
    QCOMPARE(log.hasLineStartingWith("DEBUG: Sale saved, but its reply could not be read: "),
             logsUnreadableReply);

    // Only the bills the server cannot have received go by the push; those it may have
    // taken stay to go again under their key.
    QStringList kept;
    if (mode == BillingSubmitMode::offlineQueued)
        kept << "pending";
    if (mode == BillingSubmitMode::unconfirmed)
        kept << "unconfirmed";
    QCOMPARE(queueStatuses(env().db()), kept);
    // Qt sends a request once more by itself when the connection closes before any
    // reply; it is the same request, under the same key.
    const auto requests = this->server().requests();
    QCOMPARE(requests.size() == 1 || (server == Server::Drops && requests.size() == 2),
             server != Server::Closed);
    for (const RecordedRequest &request : requests) {
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/api/v1/invoices");
        QCOMPARE(request.json(), QJsonValue(samplePayload()));
        QCOMPARE(request.header("idempotency-key"), requests.first().header("idempotency-key"));
    }
}

void TestBillingSubmit::billIsKeptWhenItsClientIsDestroyed()
{
    server().setReply("POST", "/api/v1/invoices", FakeReply::silence());
    auto client = std::make_shared<ApiClient>(ApiClientOptions{server().baseUrl()});
    auto billing = std::make_shared<BillingRepository>(
        client, env().container().readShared(offlineSyncQueueServiceProvider), nullptr);
    auto submitting = billing->submitInvoice(samplePayload());
    QVERIFY(server().waitForRequests(1));
    // The repository and its client go while the server has not answered (a page
    // released on leaving the screen): the bill is not lost but kept, to go again under
    // its key.
    billing.reset();
    client.reset();
    const BillingSubmitResult result = await(std::move(submitting));
    QCOMPARE(result.mode, BillingSubmitMode::unconfirmed);
    QCOMPARE(queueStatuses(env().db()), QStringList{"unconfirmed"});
}

// The disk fills while the server is away: the bill can be neither sent nor queued, so
// the call fails with what is wrong (the counter keeps the bill on screen) and nothing
// half-written stays in the queue. With room again, the same bill queues once.
void TestBillingSubmit::diskFillingDuringASaleLosesNoBill()
{
    SmallDisk disk(2 * 1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable("a small disk cannot be mounted here: " + disk.error()));
    LocalDb &db = env().db();
    db.close();
    await(db.openAt(QDir(disk.path()).filePath("tessaro.db")));
    server().setReply("POST", "/api/v1/invoices", FakeReply::drop());
    QVERIFY(disk.fill());
    const QJsonObject sale = samplePayload(QString(4000, QLatin1Char('x')));

    const auto failure = awaitFailure<DbError>(repository().submitInvoice(sale));
    QVERIFY(failure);
    QVERIFY2(failure->message().contains("full"), qPrintable(failure->message()));
    // A bill that cannot be written down first is not sent at all.
    QVERIFY(server().requests().isEmpty());

    disk.free();
    QVERIFY(queueRows(db).isEmpty());
    QCOMPARE(await(repository().submitInvoice(sale)).mode, BillingSubmitMode::unconfirmed);
    QCOMPARE(queueRows(db).size(), 1);
    db.close();
}

void TestBillingSubmit::queuedBillKeepsItsKeyAsClientReference()
{
    server().setReply("POST", "/api/v1/invoices", FakeReply::drop());
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    const BillingSubmitResult result = await(repository().submitInvoice(samplePayload()));
    QCOMPARE(result.mode, BillingSubmitMode::unconfirmed);

    const QByteArray sentKey = server().requests().first().header("idempotency-key");
    QCOMPARE(QUuid::fromString(QLatin1String(sentKey)).version(), QUuid::Random);
    QCOMPARE(sentKey.size(), 36);

    const sql::Rows rows = queueRows(env().db());
    QCOMPARE(rows.size(), 1);
    const sql::Row &row = rows.first();
    QCOMPARE(row.value("sync_type").toString(), "invoice_create");
    QCOMPARE(row.value("status").toString(), "unconfirmed");
    // The same key names the bill on the server and in the queue: a bill whose reply was
    // lost after the server saved it goes again under it.
    QCOMPARE(row.value("request_key").toByteArray(), sentKey);
    const QJsonObject stored = OfflineSyncQueueService::decodePayload(row);
    const QJsonObject expected{
        {"clientRef", QString::fromLatin1(sentKey)},
        {"invoice", samplePayload()},
        {"tenantId", 7},
    };
    QCOMPARE(stored, expected);
    // Byte for byte the text Qt writes of that object, as rows always held.
    QCOMPARE(row.value("payload_json").toString().toUtf8(),
             QJsonDocument(expected).toJson(QJsonDocument::Compact));

    const QString createdAt = row.value("created_at").toString();
    QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)").match(createdAt).hasMatch(),
             qPrintable(createdAt));
    const QDateTime queuedAt = QDateTime::fromString(createdAt, Qt::ISODateWithMs);
    QVERIFY(queuedAt >= before && queuedAt <= QDateTime::currentDateTimeUtc());
}

void TestBillingSubmit::everySubmitHasItsOwnKey()
{
    server().setReply("POST", "/api/v1/invoices", FakeReply::json(201, parseJson(R"({"data":{}})")));
    await(repository().submitInvoice(samplePayload()));
    await(repository().submitInvoice(samplePayload()));
    const auto requests = server().requestsTo("POST", "/api/v1/invoices");
    QCOMPARE(requests.size(), 2);
    QVERIFY(!requests.at(0).header("idempotency-key").isEmpty());
    QVERIFY(requests.at(0).header("idempotency-key") != requests.at(1).header("idempotency-key"));
    QCOMPARE(requests.at(0).header("authorization"), "Bearer access-token-1");
    QCOMPARE(requests.at(0).header("x-tenant-id"), "7");
}

// A try again of a sale whose outcome is open goes under the key of the first.
void TestBillingSubmit::givenKeyIsSent()
{
    server().setReply("POST", "/api/v1/invoices", FakeReply::json(201, parseJson(R"({"data":{}})")));
    const QString key = QStringLiteral("3f1c2a9e-0d4b-4c5e-9a7f-1b2c3d4e5f60");
    await(repository().submitInvoice(samplePayload(), key));
    await(repository().submitInvoiceText(QByteArrayLiteral(R"({"items":[]})"), key));
    const auto requests = server().requestsTo("POST", "/api/v1/invoices");
    QCOMPARE(requests.size(), 2);
    for (const RecordedRequest &request : requests)
        QCOMPARE(request.header("idempotency-key"), key.toLatin1());
}

void TestBillingSubmit::onlyARefusalSettlesAFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("unknown");
    QTest::newRow("400") << 400 << false;
    // A key the server is still working on says nothing of the sale.
    QTest::newRow("409") << 409 << true;
    QTest::newRow("422") << 422 << false;
    QTest::newRow("408") << 408 << true;
    QTest::newRow("429") << 429 << true;
    QTest::newRow("500") << 500 << true;
    QTest::newRow("502") << 502 << true;
}

// A server error, a time-out or "too many requests" may follow a bill the server saved:
// the bill is kept, to go again under its key; a refusal leaves nothing behind.
void TestBillingSubmit::onlyARefusalSettlesAFailure()
{
    QFETCH(int, status);
    QFETCH(bool, unknown);
    server().setReply("POST", "/api/v1/invoices", FakeReply::json(status, parseJson(R"({"message":"No"})")));
    const BillingSubmitResult result = await(repository().submitInvoice(samplePayload()));
    QCOMPARE(result.mode, unknown ? BillingSubmitMode::unconfirmed : BillingSubmitMode::failed);
    QCOMPARE(queueStatuses(env().db()), unknown ? QStringList{"unconfirmed"} : QStringList());
}

void TestBillingSubmit::queuedBillKeepsThePayloadsOwnNumber()
{
    server().close();
    QJsonObject payload = samplePayload();
    payload.insert("invoiceNumber", "LOCAL-7");
    const BillingSubmitResult result = await(repository().submitInvoice(payload));
    QCOMPARE(result.mode, BillingSubmitMode::offlineQueued);
    QCOMPARE(result.invoiceNumber, std::optional<QString>("LOCAL-7"));
}

void TestBillingSubmit::textBodyIsSentAndQueuedByteForByte()
{
    server().setReply("POST", "/api/v1/invoices", FakeReply::drop());
    const QByteArray invoice = QJsonDocument(samplePayload()).toJson(QJsonDocument::Compact);
    const BillingSubmitResult result = await(repository().submitInvoiceText(invoice));
    QCOMPARE(result.mode, BillingSubmitMode::unconfirmed);
    QCOMPARE(result.invoiceNumber, std::nullopt);

    const auto requests = server().requests();
    QVERIFY(!requests.isEmpty());
    const QByteArray key = requests.first().header("idempotency-key");
    for (const RecordedRequest &request : requests) {
        QCOMPARE(request.body, invoice);
        QCOMPARE(request.header("content-type"), "application/json");
        QCOMPARE(request.header("idempotency-key"), key);
    }
    const sql::Rows rows = queueRows(env().db());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("request_key").toByteArray(), key);
    const QJsonObject expected{
        {"clientRef", QString::fromLatin1(key)}, {"invoice", samplePayload()}, {"tenantId", 7}};
    QCOMPARE(rows.first().value("payload_json").toString().toUtf8(),
             QJsonDocument(expected).toJson(QJsonDocument::Compact));
    // The sale goes again as it was posted, under its key.
    server().clearRequests();
    server().setReply("POST", "/api/v1/invoices",
                      FakeReply::json(201, parseJson(R"({"data":{"invoiceNumber":"INV-0001"}})")));
    QCOMPARE(await(repository().syncPendingInvoices()).success, 1);
    QCOMPARE(queueStatuses(env().db()), QStringList{"synced"});
    const auto again = server().requests();
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().path, "/api/v1/invoices");
    QCOMPARE(again.first().body, invoice);
    QCOMPARE(again.first().header("idempotency-key"), key);
}

void TestBillingSubmit::numberJsonCannotCarryIsRefusedBeforeSending()
{
    // Qt would have sent null in place of the amount, and the server would have billed
    // a line without its price.
    server().setReply("POST", "/api/v1/invoices", FakeReply::json(201, parseJson(R"({"data":{}})")));
    QJsonObject payload = samplePayload();
    payload.insert("roundOff", std::numeric_limits<double>::infinity());
    const auto failure = awaitFailure<AppError>(repository().submitInvoice(payload));
    QVERIFY(failure);
    QCOMPARE(failure->message(), "The bill holds a number that JSON cannot carry.");
    QCOMPARE(server().requests().size(), 0);
    QCOMPARE(queueRows(env().db()).size(), 0);
}

void TestBillingSubmit::closedDatabase_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::newRow("server up") << true;
    QTest::newRow("server down") << false;
}

void TestBillingSubmit::closedDatabase()
{
    QFETCH(bool, serverUp);
    env().db().close();
    // The bill cannot be written down before it is sent, so it is not sent: the call
    // fails and the counter keeps the bill.
    if (serverUp) {
        server().setReply(
            "POST", "/api/v1/invoices",
            FakeReply::json(201, parseJson(R"({"data":{"invoiceId":5,"invoiceNumber":"INV-5"}})")));
    } else {
        server().close();
    }
    const auto failure = awaitFailure<DbError>(repository().submitInvoice(samplePayload()));
    QVERIFY(failure);
    QCOMPARE(failure->message(), "Database is not initialized.");
    QVERIFY(server().requests().isEmpty());
}

TESSARO_TEST(TestBillingSubmit)
#include "tst_billing_submit.moc"
