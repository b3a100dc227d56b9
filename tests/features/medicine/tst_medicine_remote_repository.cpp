/*
 * Tests the remote medicine repository against a fake served backend. Each test sets a canned
 * reply for one method and path, calls fetchPage or updateMedicine, awaits the result or the typed
 * failure, and checks both what was sent and what came back. init builds a fresh fixture for every
 * test and signs in the sample session for tenant 7. It then clears the requests that sign-in
 * made, so each test counts only its own. Data-driven tests pair a _data method that adds QTest
 * rows with a body that fetches one row's columns.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "features/auth/auth_repository.h"
#include "features/medicine/medicine_remote_repository.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"
#include "support/write_answer_rows.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The list endpoint; an edit goes to this path followed by "/<id>".
const QString remoteMedicinesPath = QStringLiteral("/api/v1/medicines");

QJsonValue parse(const QByteArray &text)
{
    // Text that is not valid JSON, or whose top level is not an object, comes back as an empty
    // object.
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestMedicineRemoteRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void asksForTheFirstPage_data();
    void asksForTheFirstPage();
    void readsRowsAndPaging();
    void fillsMissingPaging_data();
    void fillsMissingPaging();
    void refusesMalformedPages_data();
    void refusesMalformedPages();
    void passesServerFailuresOn();
    void sendsEditsUnchanged();
    void anEditIsDoneOnlyByItsOwnAnswer_data();
    void anEditIsDoneOnlyByItsOwnAnswer();
    void pageOutlivesItsRepository();

private:
    // Held in an optional so that init can build it and cleanup can destroy it around every test
    // function.
    std::optional<Served<ServedFixture>> _fixture;
    MedicineRemoteRepository &repository()
    {
        // Read from the container on each call, so every test uses the instance that the fixture's
        // environment provides.
        return _fixture->env.container().read(medicineRemoteRepositoryProvider);
    }
};

void TestMedicineRemoteRepository::init()
{
    _fixture.emplace();
    // The tenant of this session is the 7 that the tenant header and the row defaults are later
    // compared with.
    _fixture->env.signIn(TestEnvironment::sampleSession(7));
    // Without this, the sign-in traffic would add to every requestsTo count below.
    _fixture->server.clearRequests();
}

void TestMedicineRemoteRepository::cleanup()
{
    _fixture.reset();
}

void TestMedicineRemoteRepository::asksForTheFirstPage_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("sendsSearch");
    QTest::newRow("four letters") << "para" << true;
    // An empty search must leave the search parameter out entirely, not send it blank.
    QTest::newRow("no text") << "" << false;
    // The decoded query must hold the text exactly, so the plus, ampersand, hash and blanks must
    // all be encoded on the way out.
    QTest::newRow("signs and blanks arrive as typed") << "B+12 & co#1" << true;
}

void TestMedicineRemoteRepository::asksForTheFirstPage()
{
    QFETCH(QString, search);
    QFETCH(bool, sendsSearch);
    _fixture->server.setReply("GET", remoteMedicinesPath, FakeReply::json(200, parse(R"({"data":[]})")));

    await(repository().fetchPage(search));

    const RecordedRequests requests = _fixture->server.requestsTo("GET", remoteMedicinesPath);
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    // QList comparison is ordered, so page and limit must come first and search last. The first
    // page is always page 1, with 30 rows per page.
    QList<QPair<QString, QString>> expected{{"page", "1"}, {"limit", "30"}};
    if (sendsSearch)
        expected.append({"search", search});
    QCOMPARE(request.query, expected);
    // Both headers come from the session signed in by init.
    QCOMPARE(request.header("authorization"), QByteArray("Bearer access-token-1"));
    QCOMPARE(request.header("x-tenant-id"), QByteArray("7"));
}

void TestMedicineRemoteRepository::readsRowsAndPaging()
{
    _fixture->server.setReply("GET", remoteMedicinesPath,
                              FakeReply::json(200, parse(R"({"data":[{"id":1,"medicineName":"Dolo"},
                                                            {"id":2,"medicineName":"Azee","tenantId":3}],
                                                    "meta":{"page":2,"totalPages":5.7,"total":123}})")));

    const MedicinePageResult page = await(repository().fetchPage("a"));

    QCOMPARE(page.data.size(), 2);
    QCOMPARE(page.data.at(0).medicineName, "Dolo");
    // A row without a tenant belongs to the signed-in tenant.
    QCOMPARE(page.data.at(0).tenantId, 7);
    QCOMPARE(page.data.at(1).tenantId, 3);
    QCOMPARE(page.page, 2);
    // The 5.7 in meta is read as 5, so a fractional page count is cut down, not rounded.
    QCOMPARE(page.totalPages, 5);
    QCOMPARE(page.total, 123);
}

void TestMedicineRemoteRepository::fillsMissingPaging_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows");
    // With meta missing, empty, or null, the page falls back to page 1 of 1, and the total falls
    // back to the number of rows received.
    QTest::newRow("no meta") << QByteArray(R"({"data":[{"id":1},{"id":2},{"id":3}]})") << 3;
    QTest::newRow("empty meta") << QByteArray(R"({"data":[{"id":1}],"meta":{}})") << 1;
    // A missing or null data key gives no rows rather than an error, unlike a data value of the
    // wrong type.
    QTest::newRow("no data") << QByteArray(R"({"meta":null})") << 0;
    QTest::newRow("null data") << QByteArray(R"({"data":null})") << 0;
}

void TestMedicineRemoteRepository::fillsMissingPaging()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, rows);
    _fixture->server.setReply("GET", remoteMedicinesPath, FakeReply::json(200, parse(reply)));

    const MedicinePageResult page = await(repository().fetchPage(""));

    QCOMPARE(page.data.size(), rows);
    QCOMPARE(page.page, 1);
    QCOMPARE(page.totalPages, 1);
    QCOMPARE(page.total, rows);
}

void TestMedicineRemoteRepository::refusesMalformedPages_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    // A bad row is named by its value written compactly: a bare number, unquoted text, or the list
    // as [1,2].
    QTest::newRow("a number among the rows")
        << QByteArray(R"({"data":[{"id":1},5,{"id":2}]})") << "Invalid medicine row: 5";
    QTest::newRow("a text among the rows") << QByteArray(R"({"data":["x"]})") << "Invalid medicine row: x";
    QTest::newRow("a list among the rows")
        << QByteArray(R"({"data":[[1,2]]})") << "Invalid medicine row: [1,2]";
    // For structural and field errors, only the quoted key has to appear somewhere in the message.
    QTest::newRow("data is no list") << QByteArray(R"({"data":{"id":1}})") << "\"data\"";
    QTest::newRow("meta is no object") << QByteArray(R"({"data":[],"meta":[]})") << "\"meta\"";
    QTest::newRow("total as text") << QByteArray(R"({"data":[],"meta":{"total":"12"}})") << "\"total\"";
    QTest::newRow("a mistyped text field")
        << QByteArray(R"({"data":[{"id":1,"barcode":890}]})") << "\"barcode\"";
}

void TestMedicineRemoteRepository::refusesMalformedPages()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    // The reply bytes go out exactly as written, rather than through parse and FakeReply::json.
    _fixture->server.setReply("GET", remoteMedicinesPath, FakeReply::text(200, reply));

    // has_value below is what fails the row when fetchPage does not end in a TypeError.
    const std::optional<TypeError> error = awaitFailure<TypeError>(repository().fetchPage(""));

    QVERIFY(error.has_value());
    // On failure, the actual message is printed beside the check.
    QVERIFY2(error->message().startsWith(message) || error->message().contains(message),
             qPrintable(error->message()));
}

void TestMedicineRemoteRepository::passesServerFailuresOn()
{
    _fixture->server.setReply("GET", remoteMedicinesPath,
                              FakeReply::json(500, parse(R"({"message":"db down"})")));

    // A 500 must surface as an ApiException carrying the status and the server's message field,
    // not as an empty page.
    const std::optional<ApiException> error = awaitFailure<ApiException>(repository().fetchPage("x"));

    QVERIFY(error.has_value());
    QCOMPARE(error->status(), std::optional<int>(500));
    QCOMPARE(error->serverMessage(), std::optional<QString>("db down"));
}

void TestMedicineRemoteRepository::sendsEditsUnchanged()
{
    const QString path = remoteMedicinesPath + "/42";
    _fixture->server.setReply("PUT", path,
                              FakeReply::json(200, parse(R"({"success":true,"data":{"id":42}})")));
    // The body includes a null member, so the comparison below also proves that nulls are sent and
    // not dropped.
    const QJsonObject body = parse(R"({"rackLocation":"R2-S1","reorderLevel":20,"extra":null})").toObject();

    await(repository().updateMedicine(42, body));

    const RecordedRequests requests = _fixture->server.requestsTo("PUT", path);
    QCOMPARE(requests.size(), 1);
    // The recorded body must equal the object given to updateMedicine, member for member.
    QCOMPARE(requests.first().json().toObject(), body);

    // The same edit against a 404 must fail with that status, not resolve.
    _fixture->server.setReply("PUT", path, FakeReply::json(404, parse(R"({"message":"no such medicine"})")));
    const std::optional<ApiException> refused =
        awaitFailure<ApiException>(repository().updateMedicine(42, body));
    QVERIFY(refused.has_value());
    QCOMPARE(refused->status(), std::optional<int>(404));
}

void TestMedicineRemoteRepository::pageOutlivesItsRepository()
{
    _fixture->server.setReply("GET", remoteMedicinesPath, FakeReply::json(200, parse(R"({"data":[]})")));
    // Built directly from the shared client and auth repository, rather than read from the
    // container, so that this test alone holds the instance and can release it.
    auto remote = std::make_shared<MedicineRemoteRepository>(
        _fixture->env.container().readShared(apiClientProvider),
        _fixture->env.container().readShared(authRepositoryProvider));
    // The fetch is started before the release, so it is still in flight when the last owner goes.
    auto loading = remote->fetchPage(QString());
    // Released while it reads the stored session, as a page left before its list came.
    remote.reset();
    // The pending page still resolves, with the empty reply's zero rows. Its request still reaches
    // the server exactly once.
    QCOMPARE(await(std::move(loading)).data.size(), 0);
    QCOMPARE(_fixture->server.requestsTo("GET", remoteMedicinesPath).size(), 1);
}

void TestMedicineRemoteRepository::anEditIsDoneOnlyByItsOwnAnswer_data()
{
    addWriteAnswerColumns();
    // The lambda lets the shared helper create its rows through QTest::newRow, passing each row
    // name as bytes.
    addWriteAnswerRows("medicine edit", QJsonObject{{"success", true}},
                       QJsonObject{{"success", true}, {"data", QJsonObject{{"id", 13}}}},
                       [](const QByteArray &name) -> QTestData & { return QTest::newRow(name.constData()); });
}

// A medicine's edit is done only by the server's own answer about it; any other 200
// leaves it unknown, told as not confirmed.
void TestMedicineRemoteRepository::anEditIsDoneOnlyByItsOwnAnswer()
{
    // The helper runs the lambda for each row to start the edit. The path must be the one
    // updateMedicine(12) sends, which is remoteMedicinesPath followed by "/12".
    checkWriteAnswer(_fixture->server, "PUT", "/api/v1/medicines/12", [&] {
        return repository().updateMedicine(12, QJsonObject{{"rackLocation", "A-2"}});
    });
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
TESSARO_TEST(TestMedicineRemoteRepository)
#include "tst_medicine_remote_repository.moc"
