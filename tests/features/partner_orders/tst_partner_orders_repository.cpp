/*
 * Tests the partner-orders repository's write calls against a served fake server, with a fresh
 * signed-in fixture built for each test function. A data-driven case sends each of four partner
 * calls (connect, respond, block, remove) through the shared write-answer rows, pairing the call
 * with the HTTP method and path it must use, and checkWriteAnswer judges how the call ends for
 * each canned reply. A second case queues three connect replies in order and checks the
 * idempotency-key header: it is kept after a connect that failed and is new after one that
 * succeeded.
 */
#include <functional>

#include <QJsonObject>
#include <QTest>

#include "core/network/api_error.h"
#include "features/partner_orders/partner_orders_repository.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"
#include "support/write_answer_rows.h"

using namespace tessaro;
using namespace tessaro::test;

using PartnerCall =
    std::function<QCoro::Task<PartnerOrdersRepository::PartnerReply>(PartnerOrdersRepository &)>;
// Registers PartnerCall with Qt's meta-type system, which is what lets addColumn<PartnerCall> and
// QFETCH carry a std::function through the test data.
Q_DECLARE_METATYPE(PartnerCall)

namespace {

// Prefix shared by every partner call in the table; each row appends "/connect", "/41/respond",
// "/500/block" or "/500".
const QString partners = QStringLiteral("/api/v1/purchases/b2b-orders/partners");

// Shared by the table row and the retry test, so both send the code "RAO-7731", which the retry
// test reads back from the first request's body.
QCoro::Task<PartnerOrdersRepository::PartnerReply> connectRao(PartnerOrdersRepository &repository)
{
    return repository.connectPartner(QStringLiteral("RAO-7731"));
}

} // namespace

class TestPartnerOrdersRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aPartnerCallIsDoneOnlyByItsOwnAnswer_data();
    void aPartnerCallIsDoneOnlyByItsOwnAnswer();
    void anUnknownConnectGoesAgainUnderItsKey();

private:
    // Held in an optional so init can build a new fixture and cleanup can destroy it, leaving no
    // queued reply, recorded request or kept key to the next test function.
    std::optional<Served<ServedFixture>> _fixture;
    PartnerOrdersRepository &repository()
    {
        // Looked up in the current fixture's container on each call, so the repository always
        // belongs to the fixture init built.
        return _fixture->env.container().read(partnerOrdersRepositoryProvider);
    }
};

void TestPartnerOrdersRepository::init()
{
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // Cleared after signing in, so the counts and headers checked later come only from the calls
    // the test makes.
    _fixture->server.clearRequests();
}

void TestPartnerOrdersRepository::cleanup()
{
    _fixture.reset();
}

void TestPartnerOrdersRepository::aPartnerCallIsDoneOnlyByItsOwnAnswer_data()
{
    QTest::addColumn<PartnerCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    // The shared answer columns come after call, method and path, matching the lambda below, which
    // streams those three values first into each new row.
    addWriteAnswerColumns();
    const struct
    {
        const char *name;
        PartnerCall call;
        QByteArray method;
        QString path;
    } calls[] = {
        {"connect", connectRao, "POST", partners + "/connect"},
        {"accept",
         [](PartnerOrdersRepository &r) { return r.respondPartnerRequest(41, QStringLiteral("APPROVED")); },
         "PUT", partners + "/41/respond"},
        {"block", [](PartnerOrdersRepository &r) { return r.blockPartner(500); }, "POST",
         partners + "/500/block"},
        {"disconnect", [](PartnerOrdersRepository &r) { return r.removePartner(500); }, "DELETE",
         partners + "/500"},
    };
    // Every partner answer says "success": true; one without it is no partner's answer.
    for (const auto &row : calls)
        addWriteAnswerRows(row.name, QJsonObject{{"success", true}, {"message", "Done"}},
                           QJsonObject{{"data", QJsonObject{{"id", 42}}}},
                           [&](const QByteArray &name) -> QTestData & {
                               // Called by addWriteAnswerRows once per answer it covers; it opens
                               // the row under the helper's name, fills this call's three values
                               // and hands the row back for the helper to add its own.
                               return QTest::newRow(name.constData()) << row.call << row.method << row.path;
                           });
}

// A partner is connected, answered, blocked or removed only by a reply saying so; any
// other 200, the server's "success": false among them, leaves it unknown, told as not
// confirmed in the server's words.
void TestPartnerOrdersRepository::aPartnerCallIsDoneOnlyByItsOwnAnswer()
{
    QFETCH(PartnerCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    // The repository is looked up inside the coroutine, so the call runs against the fixture as it
    // is when checkWriteAnswer starts the call.
    checkWriteAnswer(_fixture->server, method, path,
                     [&]() -> QCoro::Task<void> { co_await call(repository()); });
}

// The clerk connects with the same code again after "not confirmed": under the first
// key, so the partner gets one request. Once answered, the next connect is new.
void TestPartnerOrdersRepository::anUnknownConnectGoesAgainUnderItsKey()
{
    const QString path = partners + "/connect";
    const QJsonObject sent{{"success", true}, {"message", "Request sent"}};
    // A 200 with an empty body has no "success": true, so the first connect ends in ApiException;
    // the two 201 replies after it say it was sent.
    _fixture->server.enqueue("POST", path, FakeReply::json(200, QJsonObject{}));
    _fixture->server.enqueue("POST", path, FakeReply::json(201, sent));
    _fixture->server.enqueue("POST", path, FakeReply::json(201, sent));
    QVERIFY(awaitFailure<ApiException>(connectRao(repository())));
    await(connectRao(repository()));
    await(connectRao(repository()));
    const RecordedRequests requests = _fixture->server.requestsTo("POST", path);
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(0).json().toObject().value("code").toString(), "RAO-7731");
    // A key must be present for the two comparisons below to mean anything; two empty headers
    // would compare equal.
    QVERIFY(!requests.at(0).header("idempotency-key").isEmpty());
    QCOMPARE(requests.at(1).header("idempotency-key"), requests.at(0).header("idempotency-key"));
    // The second connect was answered, so its key is not carried on; the third connect starts with
    // a new one.
    QVERIFY(requests.at(2).header("idempotency-key") != requests.at(0).header("idempotency-key"));
}

TESSARO_TEST(TestPartnerOrdersRepository)
#include "tst_partner_orders_repository.moc"
