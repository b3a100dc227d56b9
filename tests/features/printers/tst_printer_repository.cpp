/*
 * Checks how PrinterDevice reads and writes JSON, and how the printer repository's list, create,
 * update, setDefault and remove calls talk to a fake served API. init builds a fresh signed-in
 * fixture and clears its request log, and cleanup drops it, so no state carries between tests.
 * Each test sets the server's reply for a method and path, awaits the repository call, then
 * inspects the returned value or the recorded requests. Data-driven rows cover malformed replies,
 * replies that belong to a different change, and reuse of the idempotency key when an add is
 * retried.
 */
#include <functional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/network/api_error.h"
#include "features/printers/printer_repository.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"
#include "support/write_answer_rows.h"

using namespace tessaro;
using namespace tessaro::test;

using PrinterChange = std::function<QCoro::Task<void>(PrinterRepository &)>;
// QTest can only use a type as a data column once it is a declared metatype;
// aChangeIsDoneOnlyByItsOwnAnswer fetches this function type per row.
Q_DECLARE_METATYPE(PrinterChange)

namespace {

// Wraps the text as the only element of a JSON array, so the text can be any single JSON value. If
// the text does not parse, the array is empty and at(0) gives an undefined value.
QJsonValue parse(const QByteArray &text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// A complete device with id 5 that every test copies. Its address is left as constructed, which
// writesTheBodyKeysInOrderWithoutId shows is written as JSON null.
PrinterDevice counterPrinter()
{
    PrinterDevice device;
    device.id = 5;
    device.name = QStringLiteral("Counter Thermal");
    device.role = QStringLiteral("pos");
    device.paperSize = QStringLiteral("80mm");
    device.connectionType = QStringLiteral("USB");
    return device;
}

// The exact keys, in order, that a written body must hold. id is absent: create and update never
// send it in the body.
const QStringList bodyKeys = {"name",    "role",      "paperSize", "connectionType",
                              "address", "isDefault", "isActive"};

} // namespace

class TestPrinterRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsAFullRecord();
    void missingKeysTakeTheirDefaults();
    void wrongTypesFailTheRead_data();
    void wrongTypesFailTheRead();
    void writesTheBodyKeysInOrderWithoutId();
    void copyClearsOnlyTheDefaultMark();
    void listsInTheServersOrder();
    void listReplies_data();
    void listReplies();
    void createsWithANullAddress();
    void updatesByPathWithoutIdInTheBody();
    void setsTheDefaultWithoutABody();
    void deletesWithoutABody();
    void singleRecordReplies_data();
    void singleRecordReplies();
    void serverRefusalReachesTheCaller();
    void aChangeIsDoneOnlyByItsOwnAnswer_data();
    void aChangeIsDoneOnlyByItsOwnAnswer();
    void anUnknownAddGoesAgainUnderItsKey();

private:
    // An optional, so that init can construct a new fixture for each test and cleanup can destroy
    // it.
    std::optional<Served<ServedFixture>> _fixture;
    // Looked up from the current fixture's container on every call, so it is only usable between
    // init and cleanup.
    PrinterRepository &repository() { return _fixture->env.container().read(printerRepositoryProvider); }
};

void TestPrinterRepository::init()
{
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // Sign-in may itself record requests; clearing the log makes requests().first() the call under
    // test.
    _fixture->server.clearRequests();
}

void TestPrinterRepository::cleanup()
{
    _fixture.reset();
}

void TestPrinterRepository::readsAFullRecord()
{
    // id is written as the float 7.0 and must still read as the integer 7.
    const PrinterDevice device = PrinterDevice::fromJson(parse(R"({"id": 7.0, "name": "Billing A4",
        "role": "invoice", "paperSize": "A4", "connectionType": "Network", "address": "192.168.1.50:9100",
        "isDefault": true, "isActive": false})")
                                                             .toObject());
    QCOMPARE(device.id, std::optional<qint64>(7));
    QCOMPARE(device.name, "Billing A4");
    QCOMPARE(device.role, "invoice");
    QCOMPARE(device.paperSize, "A4");
    QCOMPARE(device.connectionType, "Network");
    QCOMPARE(device.address, std::optional<QString>("192.168.1.50:9100"));
    QVERIFY(device.isDefault);
    QVERIFY(!device.isActive);
}

void TestPrinterRepository::missingKeysTakeTheirDefaults()
{
    // The float 3.9 reads as 3, so the fraction is dropped. A null key reads as if it were
    // missing: name becomes empty, address becomes nullopt and isDefault becomes false. Keys that
    // are absent take pos, 80mm, USB and active.
    const PrinterDevice device = PrinterDevice::fromJson(
        parse(R"({"id": 3.9, "name": null, "address": null, "isDefault": null})").toObject());
    QCOMPARE(device.id, std::optional<qint64>(3));
    QCOMPARE(device.name, QString());
    QCOMPARE(device.role, "pos");
    QCOMPARE(device.paperSize, "80mm");
    QCOMPARE(device.connectionType, "USB");
    QCOMPARE(device.address, std::nullopt);
    QVERIFY(!device.isDefault);
    QVERIFY(device.isActive);
    // An object with no id gives no id at all, rather than 0.
    QCOMPARE(PrinterDevice::fromJson(QJsonObject()).id, std::nullopt);
}

void TestPrinterRepository::wrongTypesFailTheRead_data()
{
    // Each row puts a single key of the wrong JSON type into an otherwise empty object.
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("id as text") << QByteArray(R"({"id": "7"})");
    QTest::newRow("id as boolean") << QByteArray(R"({"id": true})");
    QTest::newRow("name as number") << QByteArray(R"({"name": 12})");
    QTest::newRow("role as list") << QByteArray(R"({"role": ["pos"]})");
    QTest::newRow("paper as number") << QByteArray(R"({"paperSize": 80})");
    QTest::newRow("connection as object") << QByteArray(R"({"connectionType": {}})");
    QTest::newRow("address as number") << QByteArray(R"({"address": 9100})");
    QTest::newRow("default as text") << QByteArray(R"({"isDefault": "true"})");
    QTest::newRow("active as number") << QByteArray(R"({"isActive": 1})");
}

void TestPrinterRepository::wrongTypesFailTheRead()
{
    QFETCH(QByteArray, json);
    // A wrong type must throw, unlike null, which falls back to the default shown in
    // missingKeysTakeTheirDefaults.
    QVERIFY_THROWS_EXCEPTION(TypeError, PrinterDevice::fromJson(parse(json).toObject()));
}

void TestPrinterRepository::writesTheBodyKeysInOrderWithoutId()
{
    PrinterDevice device = counterPrinter();
    QStringList keys;
    // toJsonFields yields key/value pairs. Only the keys are compared here, including their order.
    for (const auto &field : device.toJsonFields())
        keys.append(field.first);
    QCOMPARE(keys, bodyKeys);
    const QJsonObject json = device.toJson();
    // toJson holds the same seven keys and nothing more. The address is written as null rather
    // than left out.
    QCOMPARE(json.size(), bodyKeys.size());
    QVERIFY(!json.contains("id"));
    QVERIFY(json.value("address").isNull());
    device.address = QStringLiteral("/dev/usb/lp0");
    QCOMPARE(device.toJson().value("address").toString(), "/dev/usb/lp0");
}

void TestPrinterRepository::copyClearsOnlyTheDefaultMark()
{
    PrinterDevice device = counterPrinter();
    device.isDefault = true;
    device.isActive = false;
    device.address = QStringLiteral("COM3");
    PrinterDevice expected = device;
    expected.isDefault = false;
    // copyWith with no arguments must equal the source in every field except isDefault, which it
    // sets to false.
    QCOMPARE(device.copyWith(), expected);
}

void TestPrinterRepository::listsInTheServersOrder()
{
    // The reply lists id 9 before id 2. The result keeps that order and is not sorted by id.
    _fixture->server.setReply("GET", "/api/v1/print/printers", FakeReply::json(200, parse(R"({"data":[
        {"id": 9, "name": "Zebra Labels", "role": "label"},
        {"id": 2, "name": "Billing A4", "role": "invoice", "paperSize": "A4", "isDefault": true}]})")));
    const QList<PrinterDevice> printers = await(repository().list());
    QCOMPARE(printers.size(), 2);
    QCOMPARE(printers.at(0).name, "Zebra Labels");
    QCOMPARE(printers.at(1).id, std::optional<qint64>(2));
    QVERIFY(printers.at(1).isDefault);
    const RecordedRequest &request = _fixture->server.requests().first();
    QCOMPARE(request.method, "GET");
    // The bearer token and tenant header come from TestEnvironment::sampleSession, which init
    // signed in with.
    QCOMPARE(request.header("authorization"), "Bearer access-token-1");
    QCOMPARE(request.header("x-tenant-id"), "7");
}

void TestPrinterRepository::listReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count"); // -1: the call fails
    // A null or missing data key gives an empty list. Data that is not an array, or any single bad
    // element, fails the whole call instead of skipping the element.
    QTest::newRow("data null") << QByteArray(R"({"data":null})") << 0;
    QTest::newRow("no data") << QByteArray(R"({"success":true})") << 0;
    QTest::newRow("data an object") << QByteArray(R"({"data":{"id":1}})") << -1;
    QTest::newRow("element not an object") << QByteArray(R"({"data":[{"id":1},"x"]})") << -1;
    QTest::newRow("one bad element fails all") << QByteArray(R"({"data":[{"id":1},{"id":"2"}]})") << -1;
}

void TestPrinterRepository::listReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    _fixture->server.setReply("GET", "/api/v1/print/printers", FakeReply::json(200, parse(body)));
    if (count < 0)
        QVERIFY(awaitFailure<TypeError>(repository().list()));
    else
        QCOMPARE(await(repository().list()).size(), count);
}

void TestPrinterRepository::createsWithANullAddress()
{
    // The reply is a 201 holding only id and name. The rest of the created device comes from
    // reading those two fields with their defaults.
    _fixture->server.setReply(
        "POST", "/api/v1/print/printers",
        FakeReply::json(201, parse(R"({"data":{"id": 11, "name": "Counter Thermal"}})")));
    PrinterDevice device = counterPrinter();
    // The id is cleared to show that create sends a new device; the body carries no id either way.
    device.id.reset();
    const PrinterDevice created = await(repository().create(device));
    QCOMPARE(created.id, std::optional<qint64>(11));

    const RecordedRequest &request = _fixture->server.requests().first();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, "/api/v1/print/printers");
    const QJsonObject body = request.json().toObject();
    // Checking the count together with each expected key rules out extra keys, such as id.
    QCOMPARE(QStringList(body.keys()).size(), bodyKeys.size());
    for (const QString &key : bodyKeys)
        QVERIFY2(body.contains(key), qPrintable(key));
    QVERIFY(body.value("address").isNull());
    QCOMPARE(body.value("name").toString(), "Counter Thermal");
    // isActive is true because counterPrinter leaves that field at its default.
    QCOMPARE(body.value("isActive"), QJsonValue(true));
}

void TestPrinterRepository::updatesByPathWithoutIdInTheBody()
{
    // The id travels only in the path, /printers/5.
    _fixture->server.setReply("PUT", "/api/v1/print/printers/5",
                              FakeReply::json(200, parse(R"({"data":{"id": 5, "name": "Counter 2"}})")));
    PrinterDevice device = counterPrinter();
    device.name = QStringLiteral("Counter 2");
    QCOMPARE(await(repository().update(5, device)).name, "Counter 2");
    const QJsonObject body = _fixture->server.requests().first().json().toObject();
    QVERIFY(!body.contains("id"));
    QCOMPARE(body.value("name").toString(), "Counter 2");
}

void TestPrinterRepository::setsTheDefaultWithoutABody()
{
    _fixture->server.setReply(
        "POST", "/api/v1/print/printers/12/default",
        FakeReply::json(200, parse(R"({"data":{"id": 12, "name": "Zebra", "isDefault": true}})")));
    const PrinterDevice chosen = await(repository().setDefault(12));
    QVERIFY(chosen.isDefault);
    // Setting the default is a POST to /printers/12/default with an empty body.
    QVERIFY(_fixture->server.requests().first().body.isEmpty());
}

void TestPrinterRepository::deletesWithoutABody()
{
    _fixture->server.setReply("DELETE", "/api/v1/print/printers/12",
                              FakeReply::json(200, parse(R"({"success":true})")));
    await(repository().remove(12));
    // Exactly one request is sent: removing a printer triggers no retry and no follow-up list
    // request.
    QCOMPARE(_fixture->server.requests().size(), 1);
    QCOMPARE(_fixture->server.requests().first().method, "DELETE");
    QVERIFY(_fixture->server.requests().first().body.isEmpty());
}

void TestPrinterRepository::singleRecordReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    // Every body here arrives with status 200 but is not a single valid printer record.
    QTest::newRow("data null") << QByteArray(R"({"data":null})");
    QTest::newRow("no data") << QByteArray(R"({"success":true})");
    QTest::newRow("data a list") << QByteArray(R"({"data":[]})");
    QTest::newRow("field of the wrong type") << QByteArray(R"({"data":{"id":5,"isDefault":"yes"}})");
}

void TestPrinterRepository::singleRecordReplies()
{
    QFETCH(QByteArray, body);
    for (const QByteArray &method : {QByteArray("POST"), QByteArray("PUT")})
        _fixture->server.setReply(method, "/api/v1/print/printers/5", FakeReply::json(200, parse(body)));
    // Each of the three write paths that the loop below calls gets the same bad body.
    _fixture->server.setReply("POST", "/api/v1/print/printers", FakeReply::json(200, parse(body)));
    _fixture->server.setReply("POST", "/api/v1/print/printers/5/default", FakeReply::json(200, parse(body)));
    // None of them is the printer saved: each leaves the change unknown.
    for (const auto &failure : {awaitFailure<ApiException>(repository().create(counterPrinter())),
                                awaitFailure<ApiException>(repository().update(5, counterPrinter())),
                                awaitFailure<ApiException>(repository().setDefault(5))}) {
        // Each call fails as BadResponse and keeps the 200 status, telling the caller that the
        // server answered but its reply was not the saved printer.
        QVERIFY(failure);
        QCOMPARE(failure->kind(), ApiException::Kind::BadResponse);
        QCOMPARE(failure->status(), std::optional<int>(200));
    }
}

void TestPrinterRepository::serverRefusalReachesTheCaller()
{
    _fixture->server.setReply("DELETE", "/api/v1/print/printers/5",
                              FakeReply::json(409, parse(R"({"message":"Printer is in use"})")));
    const std::optional<ApiException> failure = awaitFailure<ApiException>(repository().remove(5));
    QVERIFY(failure);
    QCOMPARE(failure->status(), std::optional<int>(409));
    QCOMPARE(failure->serverMessage(), std::optional<QString>("Printer is in use"));
}

void TestPrinterRepository::aChangeIsDoneOnlyByItsOwnAnswer_data()
{
    QTest::addColumn<PrinterChange>("change");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    // Further columns are added by the shared write-answer support.
    addWriteAnswerColumns();
    // Builds a success reply whose data is a printer with the given id and name.
    const auto printer = [](int id, const char *name) {
        return QJsonObject{{"success", true}, {"data", QJsonObject{{"id", id}, {"name", name}}}};
    };
    // own is the reply that matches a change. another is a 200 reply that matches something else:
    // for an edit or a set-default, the same printer name under id 6; for a delete, a reply that
    // carries data.
    const struct
    {
        const char *name;
        PrinterChange change;
        QByteArray method;
        QString path;
        QJsonObject own;
        QJsonObject another;
    } changes[] = {
        {"add", [](PrinterRepository &r) -> QCoro::Task<void> { co_await r.create(counterPrinter()); },
         "POST", "/api/v1/print/printers", printer(9, "Counter Thermal"), printer(10, "Billing A4")},
        {"edit", [](PrinterRepository &r) -> QCoro::Task<void> { co_await r.update(5, counterPrinter()); },
         "PUT", "/api/v1/print/printers/5", printer(5, "Counter Thermal"), printer(6, "Counter Thermal")},
        {"set default", [](PrinterRepository &r) -> QCoro::Task<void> { co_await r.setDefault(5); }, "POST",
         "/api/v1/print/printers/5/default", printer(5, "Counter Thermal"), printer(6, "Billing A4")},
        {"delete", [](PrinterRepository &r) -> QCoro::Task<void> { co_await r.remove(5); }, "DELETE",
         "/api/v1/print/printers/5", QJsonObject{{"success", true}},
         QJsonObject{{"success", true}, {"data", QJsonObject{{"id", 6}}}}},
    };
    // The callback creates each named row and fills the first three columns. It returns the row so
    // the helper can append its own values.
    for (const auto &row : changes)
        addWriteAnswerRows(row.name, row.own, row.another, [&](const QByteArray &name) -> QTestData & {
            return QTest::newRow(name.constData()) << row.change << row.method << row.path;
        });
}

// A printer is added, edited, made the default or removed only when the answer is that
// change's own; any other 200 leaves it unknown, told as not confirmed.
void TestPrinterRepository::aChangeIsDoneOnlyByItsOwnAnswer()
{
    QFETCH(PrinterChange, change);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    // The lambda calls the row's change on the current fixture's repository each time the check
    // runs it.
    checkWriteAnswer(_fixture->server, method, path, [&] { return change(repository()); });
}

// The clerk saves the same new printer again after "not confirmed": it goes under the
// first key, so a server that took the first copy adds it once. Once answered, the next
// add is new.
void TestPrinterRepository::anUnknownAddGoesAgainUnderItsKey()
{
    const QString path = QStringLiteral("/api/v1/print/printers");
    const QJsonObject added{{"success", true}, {"data", QJsonObject{{"id", 9}, {"name", "Counter Thermal"}}}};
    // Four queued answers, served in order: an empty 200 and a 502 (both leave the add unknown),
    // then two 201 replies that confirm it.
    _fixture->server.enqueue("POST", path, FakeReply::json(200, QJsonObject{}));
    _fixture->server.enqueue("POST", path, FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}));
    _fixture->server.enqueue("POST", path, FakeReply::json(201, added));
    _fixture->server.enqueue("POST", path, FakeReply::json(201, added));
    QVERIFY(awaitFailure<ApiException>(repository().create(counterPrinter())));
    // The second attempt follows an unknown outcome, so it is sent again under the first key.
    QVERIFY(awaitFailure<ApiException>(repository().create(counterPrinter())));
    // The third attempt is confirmed, still under the first key.
    await(repository().create(counterPrinter()));
    // The fourth attempt comes after a confirmed add, so it is a new add with a new key.
    await(repository().create(counterPrinter()));
    const RecordedRequests sent = _fixture->server.requestsTo("POST", path);
    QCOMPARE(sent.size(), 4);
    // The key must be present on the first request, otherwise the equality checks that follow
    // would pass trivially.
    QVERIFY(!sent.at(0).header("idempotency-key").isEmpty());
    QCOMPARE(sent.at(1).header("idempotency-key"), sent.at(0).header("idempotency-key"));
    QCOMPARE(sent.at(2).header("idempotency-key"), sent.at(0).header("idempotency-key"));
    QVERIFY(sent.at(3).header("idempotency-key") != sent.at(0).header("idempotency-key"));
}

TESSARO_TEST(TestPrinterRepository)

#include "tst_printer_repository.moc"
