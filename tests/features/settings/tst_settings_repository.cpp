/*
 * Checks SettingsRepository against a fake HTTP server held in a ServedFixture, which is rebuilt
 * for every test slot. Each test queues or fixes replies for a method and path, runs one or more
 * repository calls, then inspects the recorded requests, the decoded result or the thrown failure.
 * The data-driven slots name the call as a string, and runCall turns it into the matching
 * repository method, so one table can cover every endpoint. Sign-in happens in init, before each
 * slot, because the expected authorization and tenant headers depend on it.
 */
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/network/api_error.h"
#include "features/settings/settings_repository.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"
#include "support/write_answer_rows.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Wraps the text in brackets so that any JSON value, including a bare string, number or list,
// parses as the single element of an array and comes back with at(0). For example,
// parse(R"(["Tablet","Syrup"])") parses [["Tablet","Syrup"]] and returns the inner list. Malformed
// test JSON calls qFatal, which ends the whole run instead of failing one row.
QJsonValue parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", text.constData());
    return document.array().at(0);
}

// Builds the {"success":true,"data":...} wrapper used by well-formed replies. Tests that need a
// reply without this wrapper, or with only part of it, parse the raw body themselves instead.
QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Runs one repository call by name, dropping its result: for the checks that are the
// same whatever the call returns.
QCoro::Task<void> runCall(SettingsRepository &repository, const QString &call, const QJsonValue &argument)
{
    // Arguments are coerced to whatever each call needs. A non-object argument gives the update
    // calls an empty object through toObject(), and a non-string gives toggleUser and
    // resetPassword an empty id. Callers depend on this when they pass one shared argument, such
    // as an empty array or "u-1", to every row.
    if (call == "fetchCompany")
        co_await repository.fetchCompany();
    else if (call == "updateCompany")
        co_await repository.updateCompany(argument.toObject());
    else if (call == "fetchInvoiceSettings")
        co_await repository.fetchInvoiceSettings();
    else if (call == "updateInvoiceSettings")
        co_await repository.updateInvoiceSettings(argument.toObject());
    else if (call == "fetchCategories")
        co_await repository.fetchCategories();
    else if (call == "updateCategories") {
        // Each array element becomes one category. An element that is not a string turns into an
        // empty string rather than being dropped.
        QStringList categories;
        for (const QJsonValue &value : argument.toArray())
            categories.append(value.toString());
        co_await repository.updateCategories(categories);
    } else if (call == "fetchWarehouseLayout")
        co_await repository.fetchWarehouseLayout();
    else if (call == "updateWarehouseLayout")
        co_await repository.updateWarehouseLayout(argument.toObject());
    else if (call == "fetchUsers")
        co_await repository.fetchUsers();
    else if (call == "createUser")
        co_await repository.createUser(argument.toObject());
    else if (call == "toggleUser")
        co_await repository.toggleUser(argument.toString());
    else if (call == "resetPassword")
        co_await repository.resetPassword(argument.toString(), QStringLiteral("n3w-Secret"));
    else
        qFatal("unknown call");
}

} // namespace

// Keeps no state between slots except the fixture, which init creates and cleanup destroys. Every
// slot therefore starts with an empty request log and a fresh signed-in environment.
class TestSettingsRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sendsEachCall_data();
    void sendsEachCall();
    void readsTheRecords();
    void readsTheLists();
    void emptyListReplies_data();
    void emptyListReplies();
    void refusesMisshapenReplies_data();
    void refusesMisshapenReplies();
    void serverFailuresReachTheCaller_data();
    void serverFailuresReachTheCaller();
    void userIdStaysOnePathSegment();
    void everyFetchAsksTheServer();
    void aSaveIsDoneOnlyByItsOwnAnswer_data();
    void aSaveIsDoneOnlyByItsOwnAnswer();
    void anUnknownNewUserGoesAgainUnderItsKey();

private:
    // Reads the repository from the current fixture's container on each use, so it is bound to
    // that slot's server. It must only be called between init and cleanup, when _fixture holds a
    // value.
    SettingsRepository &repository() { return _fixture->env.container().read(settingsRepositoryProvider); }

    // Kept in an optional so that the server and environment are built per slot in init rather
    // than once when the test object is constructed.
    std::optional<Served<ServedFixture>> _fixture;
};

void TestSettingsRepository::init()
{
    _fixture.emplace();
    // The sample session supplies the bearer token and tenant id that sendsEachCall expects on
    // every request.
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // Clears the log after sign-in, so request counts in the slots start from zero and include
    // only requests the slot itself causes.
    _fixture->server.clearRequests();
}

void TestSettingsRepository::cleanup()
{
    // Destroys the server and environment, so nothing queued or recorded in one slot reaches the
    // next.
    _fixture.reset();
}

// One row per repository call. The argument is passed to runCall, method, path and body describe
// the request expected on the wire, and data is the payload wrapped in the success reply.
void TestSettingsRepository::sendsEachCall_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QJsonValue>("argument");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<QJsonValue>("data");

    // Undefined marks both a call that takes no argument and a request expected to carry no JSON
    // body.
    const QJsonValue none(QJsonValue::Undefined);
    const QJsonValue company = parse(R"({"name":"Sai Medicals","businessType":"both","bankName":"SBI"})");
    const QJsonValue invoice = parse(R"({"prefix":"SAI","showGst":false,"retailPrintFormat":"A4"})");
    const QJsonValue racks = parse(R"({"racks":[{"name":"Cold","shelves":2}]})");
    const QJsonValue newUser =
        parse(R"({"fullName":"Ravi","email":"ravi@example.com","password":"pw1","role":"staff"})");
    const QJsonValue categories = parse(R"(["Tablet","Syrup"])");

    QTest::newRow("fetchCompany") << "fetchCompany" << none << QByteArray("GET") << "/api/v1/settings/company"
                                  << none << company;
    QTest::newRow("updateCompany") << "updateCompany" << company << QByteArray("PUT")
                                   << "/api/v1/settings/company" << company << company;
    QTest::newRow("fetchInvoiceSettings") << "fetchInvoiceSettings" << none << QByteArray("GET")
                                          << "/api/v1/settings/invoice" << none << invoice;
    QTest::newRow("updateInvoiceSettings") << "updateInvoiceSettings" << invoice << QByteArray("PUT")
                                           << "/api/v1/settings/invoice" << invoice << invoice;
    QTest::newRow("fetchCategories") << "fetchCategories" << none << QByteArray("GET")
                                     << "/api/v1/settings/categories" << none << categories;
    // The category list is sent wrapped as {"categories":[...]}, while the reply carries the bare
    // list as its data.
    QTest::newRow("updateCategories")
        << "updateCategories" << categories << QByteArray("PUT") << "/api/v1/settings/categories"
        << QJsonValue(QJsonObject{{"categories", categories}}) << categories;
    QTest::newRow("fetchWarehouseLayout") << "fetchWarehouseLayout" << none << QByteArray("GET")
                                          << "/api/v1/settings/warehouse" << none << racks;
    QTest::newRow("updateWarehouseLayout") << "updateWarehouseLayout" << racks << QByteArray("PUT")
                                           << "/api/v1/settings/warehouse" << racks << racks;
    QTest::newRow("fetchUsers") << "fetchUsers" << none << QByteArray("GET") << "/api/v1/settings/users"
                                << none << parse(R"([{"id":1,"fullName":"Ravi"}])");
    QTest::newRow("createUser") << "createUser" << newUser << QByteArray("POST") << "/api/v1/settings/users"
                                << newUser << parse(R"({"id":2,"fullName":"Ravi"})");
    // The user id goes into the path and no body is expected.
    QTest::newRow("toggleUser") << "toggleUser" << QJsonValue("u-17") << QByteArray("PUT")
                                << "/api/v1/settings/users/u-17/toggle" << none << none;
    // The expected body carries "n3w-Secret" because runCall always passes that password to
    // resetPassword.
    QTest::newRow("resetPassword") << "resetPassword" << QJsonValue("u-17") << QByteArray("PUT")
                                   << "/api/v1/settings/users/u-17/password"
                                   << QJsonValue(QJsonObject{{"newPassword", "n3w-Secret"}}) << none;
}

void TestSettingsRepository::sendsEachCall()
{
    QFETCH(QString, call);
    QFETCH(QJsonValue, argument);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QJsonValue, body);
    QFETCH(QJsonValue, data);

    // Exactly one reply is queued for the expected method and path.
    _fixture->server.enqueue(method, path, FakeReply::json(200, envelope(data)));
    await(runCall(repository(), call, argument));

    // A count of one shows the call sent a single request, with no extra fetch or repeat.
    QCOMPARE(_fixture->server.requests().size(), 1);
    const RecordedRequest &request = _fixture->server.requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QVERIFY(request.query.isEmpty());
    QCOMPARE(request.json(), body);
    // The shared client's session headers.
    QCOMPARE(request.header("authorization"), QByteArray("Bearer access-token-1"));
    // 7 is the tenant id carried by the sample session set in init.
    QCOMPARE(request.header("x-tenant-id"), QByteArray("7"));
}

// Checks how single records are decoded from a reply's data.
void TestSettingsRepository::readsTheRecords()
{
    _fixture->server.enqueue(
        "GET", "/api/v1/settings/company",
        FakeReply::json(200, envelope(parse(R"({"id":3,"name":"Sai","bank_ifsc":"SBIN1"})"))));
    const CompanyProfile company = await(repository().fetchCompany());
    // The numeric id 3 in the reply is read as the string "3".
    QCOMPARE(company.id, "3");
    QCOMPARE(company.name, "Sai");
    // businessType is absent from the reply, so the default "pharmacy" applies, and bank_ifsc is
    // mapped onto bankIfsc.
    QCOMPARE(company.businessType, "pharmacy");
    QCOMPARE(company.bankIfsc, "SBIN1");

    _fixture->server.enqueue("PUT", "/api/v1/settings/invoice",
                             FakeReply::json(200, envelope(parse(R"({"prefix":"S"})"))));
    // The default settings are sent, and a reply carrying only a prefix decodes with
    // retailPrintFormat falling back to "80mm".
    const InvoiceSettings invoice = await(repository().updateInvoiceSettings(InvoiceSettings().toJson()));
    QCOMPARE(invoice.prefix, "S");
    QCOMPARE(invoice.retailPrintFormat, "80mm");

    _fixture->server.enqueue("GET", "/api/v1/settings/warehouse",
                             FakeReply::json(200, envelope(QJsonObject())));
    // An empty data object decodes to the default warehouse layout, not to a failure.
    QCOMPARE(await(repository().fetchWarehouseLayout()), WarehouseLayout::defaultLayout());

    _fixture->server.enqueue(
        "POST", "/api/v1/settings/users",
        FakeReply::json(201, envelope(parse(R"({"id":"u-2","fullName":"Ravi","role":"pharmacist"})"))));
    const StaffUser user = await(repository().createUser(QJsonObject{{"fullName", "Ravi"}}));
    QCOMPARE(user.id, "u-2");
    QCOMPARE(user.role, "pharmacist");
    QVERIFY(user.isActive);
}

// Checks list decoding, including field defaults inside each list row.
void TestSettingsRepository::readsTheLists()
{
    _fixture->server.enqueue("PUT", "/api/v1/settings/categories",
                             FakeReply::json(200, envelope(parse(R"(["Tablet","Syrup","Injection"])"))));
    QCOMPARE(await(repository().updateCategories({"Tablet", "Syrup", "Injection"})),
             QStringList({"Tablet", "Syrup", "Injection"}));

    _fixture->server.enqueue(
        "GET", "/api/v1/settings/users",
        FakeReply::json(200, envelope(parse(R"([{"id":1,"fullName":"Asha","role":"tenant_admin"},
                                                             {"id":2,"fullName":"Ravi","isActive":false}])"))));
    // Row one has the numeric id 1, which becomes "1". Row two has no role, so it gets "staff",
    // and its explicit isActive false is kept.
    const QList<StaffUser> users = await(repository().fetchUsers());
    QCOMPARE(users.size(), 2);
    QCOMPARE(users.at(0).id, "1");
    QCOMPARE(users.at(0).role, "tenant_admin");
    QCOMPARE(users.at(1).fullName, "Ravi");
    QCOMPARE(users.at(1).role, "staff");
    QVERIFY(!users.at(1).isActive);
}

// For list fetches, missing data, null data or an empty array all read as an empty list. Compare
// this with the single-record rows in refusesMisshapenReplies, where missing or null data is an
// error.
void TestSettingsRepository::emptyListReplies_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("categories without data")
        << "fetchCategories"
        << "/api/v1/settings/categories" << QByteArray(R"({"success":true})");
    QTest::newRow("categories data null") << "fetchCategories"
                                          << "/api/v1/settings/categories" << QByteArray(R"({"data":null})");
    QTest::newRow("users without data") << "fetchUsers"
                                        << "/api/v1/settings/users" << QByteArray("{}");
    QTest::newRow("users empty list") << "fetchUsers"
                                      << "/api/v1/settings/users" << QByteArray(R"({"data":[]})");
}

void TestSettingsRepository::emptyListReplies()
{
    QFETCH(QString, call);
    QFETCH(QString, path);
    QFETCH(QByteArray, reply);
    // The reply body is used exactly as written, without envelope(), so the data key can be absent
    // or null.
    _fixture->server.enqueue("GET", path, FakeReply::json(200, parse(reply)));
    if (call == "fetchCategories")
        QVERIFY(await(repository().fetchCategories()).isEmpty());
    else
        QVERIFY(await(repository().fetchUsers()).isEmpty());
}

// Each row is a 2xx reply whose body does not fit the call. Rows are split by method, because
// fetches and saves fail in different ways.
void TestSettingsRepository::refusesMisshapenReplies_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<FakeReply>("reply");

    QTest::newRow("company without data") << "fetchCompany" << QByteArray("GET") << "/api/v1/settings/company"
                                          << FakeReply::json(200, parse(R"({"success":true})"));
    QTest::newRow("company data null") << "updateCompany" << QByteArray("PUT") << "/api/v1/settings/company"
                                       << FakeReply::json(200, parse(R"({"data":null})"));
    // phone holds a number where text is expected, and that one key is enough to reject the
    // record.
    QTest::newRow("company with a mistyped key")
        << "fetchCompany" << QByteArray("GET") << "/api/v1/settings/company"
        << FakeReply::json(200, parse(R"({"data":{"phone":98450}})"));
    QTest::newRow("invoice data a list")
        << "fetchInvoiceSettings" << QByteArray("GET") << "/api/v1/settings/invoice"
        << FakeReply::json(200, parse(R"({"data":[]})"));
    QTest::newRow("warehouse data text")
        << "updateWarehouseLayout" << QByteArray("PUT") << "/api/v1/settings/warehouse"
        << FakeReply::json(200, parse(R"({"data":"racks"})"));
    // The whole body is a list, so there is no envelope to read at all.
    QTest::newRow("created user reply a list")
        << "createUser" << QByteArray("POST") << "/api/v1/settings/users"
        << FakeReply::json(201, parse(R"([{"id":1}])"));
    QTest::newRow("reply not JSON") << "fetchCompany" << QByteArray("GET") << "/api/v1/settings/company"
                                    << FakeReply::text(200, "<html>proxy</html>");
    // A single non-string entry rejects the whole list. It is not skipped.
    QTest::newRow("number among categories")
        << "fetchCategories" << QByteArray("GET") << "/api/v1/settings/categories"
        << FakeReply::json(200, parse(R"({"data":["Tablet",4,"Syrup"]})"));
    QTest::newRow("categories data an object")
        << "updateCategories" << QByteArray("PUT") << "/api/v1/settings/categories"
        << FakeReply::json(200, parse(R"({"data":{"0":"Tablet"}})"));
    // The string "Ravi" among the object rows fails the whole user list.
    QTest::newRow("user row not an object") << "fetchUsers" << QByteArray("GET") << "/api/v1/settings/users"
                                            << FakeReply::json(200, parse(R"({"data":[{"id":1},"Ravi"]})"));
    QTest::newRow("user row with a mistyped key")
        << "fetchUsers" << QByteArray("GET") << "/api/v1/settings/users"
        << FakeReply::json(200, parse(R"({"data":[{"isActive":1}]})"));
}

void TestSettingsRepository::refusesMisshapenReplies()
{
    QFETCH(QString, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(FakeReply, reply);
    _fixture->server.enqueue(method, path, reply);
    // GET rows expect a TypeError from decoding. The other rows, saves sent as PUT or POST, expect
    // an ApiException instead.
    if (method == "GET") {
        // The empty array argument is ignored by fetch calls.
        QVERIFY(awaitFailure<TypeError>(runCall(repository(), call, QJsonValue(QJsonArray()))).has_value());
        return;
    }
    // A save's misshapen 2xx is not its answer: the save is left unknown.
    const auto failure = awaitFailure<ApiException>(runCall(repository(), call, QJsonValue(QJsonArray())));
    QVERIFY(failure);
    QCOMPARE(failure->kind(), ApiException::Kind::BadResponse);
    // The failure keeps the status of the rejected reply. For the "created user reply a list" row,
    // that status must be 201.
    QCOMPARE(failure->status(), std::optional<int>(reply.status));
}

// Error replies of several statuses, plus a dropped connection, must come back to the caller as
// ApiException. A status of -1 marks the row with no reply at all.
void TestSettingsRepository::serverFailuresReachTheCaller_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("status");

    // This body supplies the server message that the test expects on the exception.
    const QJsonObject refusal{{"success", false}, {"message", "Not allowed"}};
    QTest::newRow("fetch refused") << "fetchCompany" << QByteArray("GET") << "/api/v1/settings/company"
                                   << FakeReply::json(403, refusal) << 403;
    QTest::newRow("update refused") << "updateInvoiceSettings" << QByteArray("PUT")
                                    << "/api/v1/settings/invoice" << FakeReply::json(422, refusal) << 422;
    QTest::newRow("toggle refused") << "toggleUser" << QByteArray("PUT")
                                    << "/api/v1/settings/users/u-1/toggle" << FakeReply::json(409, refusal)
                                    << 409;
    QTest::newRow("password reset refused")
        << "resetPassword" << QByteArray("PUT") << "/api/v1/settings/users/u-1/password"
        << FakeReply::json(500, refusal) << 500;
    QTest::newRow("connection dropped")
        << "fetchUsers" << QByteArray("GET") << "/api/v1/settings/users" << FakeReply::drop() << -1;
}

void TestSettingsRepository::serverFailuresReachTheCaller()
{
    QFETCH(QString, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(FakeReply, reply);
    QFETCH(int, status);
    // Standing, because the network layer itself sends a request again once when the
    // connection closes without an answer.
    _fixture->server.setReply(method, path, reply);

    // "u-1" matches the ids in the toggle and password paths. The other calls either ignore it or
    // get an empty object from it.
    const auto failure = awaitFailure<ApiException>(runCall(repository(), call, QJsonValue("u-1")));
    QVERIFY(failure.has_value());
    if (status < 0) {
        // A dropped connection has no reply, so there is no status or message to compare.
        QVERIFY(!failure->hasReply());
        return;
    }
    QCOMPARE(failure->kind(), ApiException::Kind::BadResponse);
    QCOMPARE(failure->status(), std::optional<int>(status));
    // The "message" field of the error body surfaces as serverMessage.
    QCOMPARE(failure->serverMessage(), std::optional<QString>("Not allowed"));
}

void TestSettingsRepository::userIdStaysOnePathSegment()
{
    // Whatever the server gave as an id, it is one segment of the path: it neither
    // starts a query nor cuts the path short.
    const QString id = QStringLiteral("a b?x=1#frag");
    // A standing reply is set for each action path, built with the id exactly as given.
    for (const char *action : {"/toggle", "/password"})
        _fixture->server.setReply("PUT", "/api/v1/settings/users/" + id + action,
                                  FakeReply::json(200, QJsonObject{{"success", true}}));

    await(repository().toggleUser(id));
    await(repository().resetPassword(id, QStringLiteral("pw")));

    QCOMPARE(_fixture->server.requests().size(), 2);
    for (const RecordedRequest &request : _fixture->server.requests())
        QVERIFY2(request.query.isEmpty(), qPrintable(request.path));
    QCOMPARE(_fixture->server.requests().at(0).path, "/api/v1/settings/users/" + id + "/toggle");
    QCOMPARE(_fixture->server.requests().at(1).path, "/api/v1/settings/users/" + id + "/password");
}

// Two replies with different prefixes are queued. Getting "B" on the second call shows that the
// first result was not reused.
void TestSettingsRepository::everyFetchAsksTheServer()
{
    _fixture->server.enqueue("GET", "/api/v1/settings/invoice",
                             FakeReply::json(200, envelope(parse(R"({"prefix":"A"})"))));
    _fixture->server.enqueue("GET", "/api/v1/settings/invoice",
                             FakeReply::json(200, envelope(parse(R"({"prefix":"B"})"))));
    QCOMPARE(await(repository().fetchInvoiceSettings()).prefix, "A");
    QCOMPARE(await(repository().fetchInvoiceSettings()).prefix, "B");
    // requestsTo confirms that both fetches reached the server.
    QCOMPARE(_fixture->server.requestsTo("GET", "/api/v1/settings/invoice").size(), 2);
}

// For every save, passes its own reply and another well-formed 2xx reply to addWriteAnswerRows.
// The helper adds the named rows, and the lambda fills in the four leading columns of each row.
void TestSettingsRepository::aSaveIsDoneOnlyByItsOwnAnswer_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QJsonValue>("argument");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    // Adds the columns that the write-answer helpers use after call, argument, method and path.
    addWriteAnswerColumns();
    const QJsonValue company = parse(R"({"name":"Sai Medicals","businessType":"both"})");
    const QJsonValue invoice = parse(R"({"prefix":"SAI","showGst":false})");
    const QJsonValue racks = parse(R"({"racks":[{"name":"Cold","shelves":2}]})");
    const QJsonValue newUser =
        parse(R"({"fullName":"Ravi","email":"ravi@example.com","password":"pw1","role":"staff"})");
    const QJsonValue categories = parse(R"(["Tablet","Syrup"])");
    // A success envelope whose data is a bare string, used as the other reply for the settings
    // sections, which are objects.
    const QJsonObject notASection = envelope(QJsonValue("saved"));
    const struct
    {
        const char *call;
        QJsonValue argument;
        QByteArray method;
        QString path;
        QJsonObject own;
        QJsonObject another;
    } saves[] = {
        {"updateCompany", company, "PUT", "/api/v1/settings/company", envelope(company), notASection},
        {"updateInvoiceSettings", invoice, "PUT", "/api/v1/settings/invoice", envelope(invoice), notASection},
        {"updateWarehouseLayout", racks, "PUT", "/api/v1/settings/warehouse", envelope(racks), notASection},
        {"updateCategories", categories, "PUT", "/api/v1/settings/categories", envelope(categories),
         envelope(parse(R"({"categories":["Tablet"]})"))},
        {"createUser", newUser, "POST", "/api/v1/settings/users",
         envelope(parse(R"({"id":"u-2","fullName":"Ravi","email":"ravi@example.com"})")),
         envelope(parse(R"({"id":"u-3","fullName":"Mala","email":"mala@example.com"})"))},
        {"toggleUser", QJsonValue("u-17"), "PUT", "/api/v1/settings/users/u-17/toggle",
         QJsonObject{{"success", true}}, envelope(parse(R"({"id":"u-18"})"))},
        {"resetPassword", QJsonValue("u-17"), "PUT", "/api/v1/settings/users/u-17/password",
         QJsonObject{{"success", true}}, envelope(parse(R"({"id":"u-18"})"))},
    };
    for (const auto &row : saves)
        addWriteAnswerRows(row.call, row.own, row.another, [&](const QByteArray &name) -> QTestData & {
            return QTest::newRow(name.constData())
                   << QString::fromLatin1(row.call) << row.argument << row.method << row.path;
        });
}

// A settings save, a new user or a change of one is done only by its own answer; any
// other 200 leaves it unknown, told as not confirmed.
void TestSettingsRepository::aSaveIsDoneOnlyByItsOwnAnswer()
{
    QFETCH(QString, call);
    QFETCH(QJsonValue, argument);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    // The replies and the expected outcome are left to checkWriteAnswer. This slot only supplies
    // the row's call, as a lambda that starts a new task each time it is invoked.
    checkWriteAnswer(_fixture->server, method, path, [&] { return runCall(repository(), call, argument); });
}

// The clerk adds the same user again after "not confirmed": under the first key, so a
// server that made the user makes it once. Once answered, the next add is new.
void TestSettingsRepository::anUnknownNewUserGoesAgainUnderItsKey()
{
    const QString path = QStringLiteral("/api/v1/settings/users");
    const QJsonObject user =
        parse(R"({"fullName":"Ravi","email":"ravi@example.com","password":"pw1"})").toObject();
    const QJsonObject made = envelope(parse(R"({"id":"u-2","fullName":"Ravi","email":"ravi@example.com"})"));
    // The first reply says success false, which is not an answer to the create. The two 201
    // replies that follow are identical.
    _fixture->server.enqueue("POST", path, FakeReply::json(200, QJsonObject{{"success", false}}));
    _fixture->server.enqueue("POST", path, FakeReply::json(201, made));
    _fixture->server.enqueue("POST", path, FakeReply::json(201, made));
    // The unanswered first add must fail with an ApiException.
    QVERIFY(awaitFailure<ApiException>(repository().createUser(user)));
    await(repository().createUser(user));
    await(repository().createUser(user));
    const RecordedRequests sent = _fixture->server.requestsTo("POST", path);
    QCOMPARE(sent.size(), 3);
    // The first request must carry a key, so that the comparisons below cannot pass on two empty
    // headers.
    QVERIFY(!sent.at(0).header("idempotency-key").isEmpty());
    // The repeat after the unanswered add reuses the first key.
    QCOMPARE(sent.at(1).header("idempotency-key"), sent.at(0).header("idempotency-key"));
    // After the second add was answered, the third add gets a fresh key.
    QVERIFY(sent.at(2).header("idempotency-key") != sent.at(0).header("idempotency-key"));
}

// The moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file,
// so its meta-object code has to be compiled here.
TESSARO_TEST(TestSettingsRepository)
#include "tst_settings_repository.moc"
