/*
 * Tests how the billing sync round sends queued offline bills to the server's batch push endpoint
 * and marks each queue row by the reply. Each test builds its own served fixture in init, signs in
 * with the sample session and clears the recorded requests, then drops the fixture in cleanup. A
 * test queues bills through the queue service or writes raw rows, scripts the fake server for the
 * push path, runs syncPending and checks three things: the published BillingState, the queue row
 * statuses and the recorded requests. The anonymous-namespace helpers build invoices, per-bill
 * results and the reply envelope, and read the client references back out of a recorded push.
 */
#include <QJsonDocument>
#include <QTest>

#include "core/sync/offline_sync_queue_service.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_repository.h"
#include "features/billing/billing_state_notifier.h"
#include "core/sync/queued_bill.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/offline_queue_fixtures.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The endpoint the round posts its batch to; replies are scripted against it and recorded pushes
// are picked out by it.
const QString pushPath = QStringLiteral("/api/v1/sync/push/offline-invoices");

// Gives each bill a distinct invoice keyed by n, so a sent body can be matched to what was queued;
// n = 2 gives customerId 2 and notes "bill 2".
QJsonObject invoiceNumbered(int n)
{
    return QJsonObject{{"customerId", n}, {"notes", QStringLiteral("bill %1").arg(n)}};
}

// Builds one entry of the reply's results array; the error key is left out entirely when error is
// undefined, so accepted bills carry no error field.
QJsonObject result(const QString &ref, const QJsonValue &ok, const QJsonValue &error = QJsonValue::Undefined)
{
    QJsonObject object{{"clientRef", ref}, {"ok", ok}};
    if (!error.isUndefined())
        object.insert("error", error);
    return object;
}

// Puts counts into data next to results; an empty counts object gives a reply with no
// processed/success/failed figures, which the round must then work out from the results alone.
QJsonObject pushReply(const QJsonArray &results, const QJsonObject &counts = {})
{
    QJsonObject data = counts;
    data.insert("results", results);
    return QJsonObject{{"success", true}, {"data", data}};
}

// Lists the clientRef of each bill in a recorded push body, in the order the bills were sent.
QStringList sentRefs(const RecordedRequest &request)
{
    QStringList refs;
    for (const QJsonValue &bill : request.json()["bills"].toArray())
        refs << bill["clientRef"].toString();
    return refs;
}

// Accepts every bill it receives.
FakeReply acceptAll(const RecordedRequest &request)
{
    // Answers in the same order the refs arrived. It reads each request afresh, so one handler
    // serves any number of rounds.
    QJsonArray results;
    for (const QString &ref : sentRefs(request))
        results.append(result(ref, true));
    return FakeReply::json(200, pushReply(results));
}

} // namespace

// Every slot runs against the fixture that init creates, so state never carries from one test to
// the next.
class TestBillingSync : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyQueueSendsNothing();
    void marksEachRowByItsResult_data();
    void marksEachRowByItsResult();
    void sendsTheOldest200ThenTheRest();
    void malformedReplyChangesNothing_data();
    void malformedReplyChangesNothing();
    void replyWithoutResultsLeavesRowsPending();
    void failedPushLeavesRowsPending_data();
    void failedPushLeavesRowsPending();
    void pushesOnlyTheSignedInTenantsBills();
    void sendsOnlyTheSessionsBusinesssBills_data();
    void sendsOnlyTheSessionsBusinesssBills();
    void billThatCannotBeSentAsItIsWaits_data();
    void billThatCannotBeSentAsItIsWaits();
    void billReportedBothWaysCountsAsSent();
    void sendsTheStoredTextAsItIs();
    void marksTheWholeBatchOrNoRow();
    void closedDatabaseIsReported();

private:
    // Both accessors read from the environment's container on each call, so they always reach the
    // services of the current fixture.
    OfflineSyncQueueService &queue() { return env().container().read(offlineSyncQueueServiceProvider); }
    BillingStateNotifier &billing() { return env().container().read(billingStateProvider); }
    // The default tenant 7 matches the sample session, whose pushes carry x-tenant-id 7; passing
    // nullopt stores no tenantId, as an older client would.
    void queueBill(const QString &ref, const QJsonObject &invoice, std::optional<qint64> tenant = 7);
    void queueText(const QString &key, const QString &stored);

    FakeHttpServer &server() { return _fixture->server; }
    TestEnvironment &env() { return _fixture->env; }

    // Kept optional so init can construct the server and environment anew and cleanup can destroy
    // them.
    std::optional<Served<ServedFixture>> _fixture;
};

void TestBillingSync::init()
{
    _fixture.emplace();
    // Signing in comes first because the round only sends bills that belong to the signed-in
    // tenant.
    env().signIn(TestEnvironment::sampleSession());
    // Clears what signing in recorded, so checks such as requests().isEmpty() see only sync
    // traffic.
    server().clearRequests();
}

void TestBillingSync::cleanup()
{
    _fixture.reset();
}

void TestBillingSync::queueBill(const QString &ref, const QJsonObject &invoice, std::optional<qint64> tenant)
{
    // The row is kept under ref, so the stored clientRef and the row key agree, which the round
    // checks.
    QJsonObject stored{{"clientRef", ref}, {"invoice", invoice}};
    if (tenant)
        stored.insert("tenantId", double(*tenant));
    await(queue().enqueue(stored, ref));
}

// A row written as it is, whatever its text.
void TestBillingSync::queueText(const QString &key, const QString &stored)
{
    // Skips enqueue and writes the row directly as a pending invoice-create, so malformed or
    // hand-built payload text lands in the database exactly as given.
    await(env().db().run([key, stored](QSqlDatabase &db) {
        sql::insert(db, QStringLiteral("offline_sync_queue"),
                    {{"sync_type", OfflineSyncQueueService::invoiceCreate},
                     {"request_key", key},
                     {"payload_json", stored},
                     {"status", OfflineSyncQueueService::pendingStatus},
                     {"created_at", "2026-01-01T00:00:00.000Z"}});
    }));
}

void TestBillingSync::emptyQueueSendsNothing()
{
    QList<BillingState> published;
    // Records every state the notifier publishes, in order, so the test can count the
    // publications.
    connect(&billing(), &StateHolderBase::changed, this, [&] { published << billing().state(); });
    await(billing().syncPending());
    // Even with nothing queued the round publishes exactly twice: the syncing state, then a done
    // message with all counts zero.
    QCOMPARE(published.size(), 2);
    QCOMPARE(published.first(), BillingState{true});
    BillingState done;
    done.message = "Sync done. processed=0, success=0, failed=0";
    QCOMPARE(published.last(), done);
    QVERIFY(server().requests().isEmpty());
}

void TestBillingSync::marksEachRowByItsResult_data()
{
    QTest::addColumn<QJsonObject>("counts");
    QTest::addColumn<QString>("message");
    // When the reply gives figures, the message repeats them verbatim, even though they do not
    // agree with the results list.
    QTest::newRow("the server's figures") << QJsonObject{{"processed", 3}, {"success", 1}, {"failed", 1}}
                                          << "Sync done. processed=3, success=1, failed=1";
    // Without the server's figures, the round counts only what its results settle.
    QTest::newRow("no figures") << QJsonObject() << "Sync done. processed=2, success=1, failed=1";
}

// Three bills go out and the reply mentions two of them, so each of the three ways a row can end
// is checked in one round.
void TestBillingSync::marksEachRowByItsResult()
{
    QFETCH(QJsonObject, counts);
    QFETCH(QString, message);
    queueBill("ref-ok", invoiceNumbered(1));
    queueBill("ref-refused", invoiceNumbered(2));
    queueBill("ref-unmentioned", invoiceNumbered(3));
    server().enqueue(
        "POST", pushPath,
        FakeReply::json(200, pushReply(QJsonArray{result("ref-ok", true),
                                                  result("ref-refused", false, "Batch B12 has expired")},
                                       counts)));

    LogCapture log;
    await(billing().syncPending());
    // Rows are listed oldest first: accepted becomes synced, refused becomes failed, and the
    // unmentioned one stays pending.
    QCOMPARE(queueStatuses(env().db()), (QStringList{"synced", "failed", "pending"}));
    BillingState expected;
    expected.message = message;
    expected.refusedCount = 1;
    expected.firstRefusal = "Batch B12 has expired";
    // Each bill by its reference, told where it stands; the refused one's reason is kept.
    expected.outcomes = {BillOutcome{"ref-ok"},
                         BillOutcome{"ref-refused", BillOutcome::Kind::refused, std::nullopt, std::nullopt,
                                     "Batch B12 has expired"}};
    QCOMPARE(billing().state(), expected);
    // The refusal reason is written to the failed row's failure_reason column and also goes into
    // the log line.
    QCOMPARE(queueRows(env().db()).at(1).value("failure_reason").toString(), "Batch B12 has expired");
    QVERIFY(log.joined().contains("ref-refused refused by server: Batch B12 has expired"));

    // Exactly the client reference and the invoice go out, oldest first; the tenant the
    // bill was queued under stays on this machine.
    const RecordedRequest &push = server().requests().first();
    const QJsonArray expectedBills{
        QJsonObject{{"clientRef", "ref-ok"}, {"invoice", invoiceNumbered(1)}},
        QJsonObject{{"clientRef", "ref-refused"}, {"invoice", invoiceNumbered(2)}},
        QJsonObject{{"clientRef", "ref-unmentioned"}, {"invoice", invoiceNumbered(3)}},
    };
    // The body holds nothing but bills; the tenant travels only in the header.
    QCOMPARE(push.json(), QJsonValue(QJsonObject{{"bills", expectedBills}}));
    QCOMPARE(push.header("x-tenant-id"), "7");

    // The unmentioned bill goes again; the refused one never does.
    server().setHandler("POST", pushPath, acceptAll);
    await(billing().syncPending());
    // With every bill accepted, the second round sends only the still-pending row; the failed one
    // is never retried.
    QCOMPARE(sentRefs(server().requests().last()), QStringList{"ref-unmentioned"});
    QCOMPARE(queueStatuses(env().db()), (QStringList{"synced", "failed", "synced"}));
    await(billing().syncPending());
    // The third round finds nothing pending and sends no request at all, and refusedCount goes
    // back to 0 because that round refused nothing.
    QCOMPARE(server().requests().size(), 2);
    QCOMPARE(billing().state().refusedCount, 0);
}

void TestBillingSync::sendsTheOldest200ThenTheRest()
{
    // Refs are zero-padded to three digits so that ref-000 to ref-249 name the bills in the order
    // they were queued.
    for (int n = 0; n < 250; ++n)
        queueBill(QStringLiteral("ref-%1").arg(n, 3, 10, QLatin1Char('0')), invoiceNumbered(n));
    server().setHandler("POST", pushPath, acceptAll);

    await(billing().syncPending());
    QCOMPARE(server().requests().size(), 1);
    const QStringList first = sentRefs(server().requests().at(0));
    // One round sends at most 200 bills, the oldest ones, and its message counts only that batch.
    QCOMPARE(first.size(), 200);
    QCOMPARE(first.first(), "ref-000");
    QCOMPARE(first.last(), "ref-199");
    QCOMPARE(billing().state().message,
             std::optional<QString>("Sync done. processed=200, success=200, failed=0"));

    await(billing().syncPending());
    const QStringList second = sentRefs(server().requests().at(1));
    // The next round picks up the remaining 50 in order; a third round has nothing left and sends
    // nothing.
    QCOMPARE(second.size(), 50);
    QCOMPARE(second.first(), "ref-200");
    QCOMPARE(second.last(), "ref-249");

    await(billing().syncPending());
    QCOMPARE(server().requests().size(), 2);
    QCOMPARE(queueStatuses(env().db()).count("synced"), 250);
}

void TestBillingSync::malformedReplyChangesNothing_data()
{
    QTest::addColumn<QByteArray>("data");
    // Each row breaks one shape rule: the wrong container type, a result that is not an object, a
    // missing or non-string clientRef, a non-text error, or a count given as text.
    QTest::newRow("results not a list") << QByteArray("{\"results\":{\"clientRef\":\"ref-a\",\"ok\":true}}");
    QTest::newRow("a result that is not an object")
        << QByteArray("{\"results\":[{\"clientRef\":\"ref-a\",\"ok\":true},1]}");
    QTest::newRow("accepted without a clientRef") << QByteArray("{\"results\":[{\"ok\":true}]}");
    QTest::newRow("accepted with a numeric clientRef")
        << QByteArray("{\"results\":[{\"clientRef\":5,\"ok\":true}]}");
    QTest::newRow("refusal whose error is no text")
        << QByteArray("{\"results\":[{\"clientRef\":\"ref-a\",\"ok\":true},{\"clientRef\":\"ref-b\",\"ok\":"
                      "false,\"error\":7}]}");
    QTest::newRow("processed as text")
        << QByteArray("{\"results\":[{\"clientRef\":\"ref-a\",\"ok\":true}],\"processed\":\"2\"}");
}

void TestBillingSync::malformedReplyChangesNothing()
{
    QFETCH(QByteArray, data);
    queueBill("ref-a", invoiceNumbered(1));
    queueBill("ref-b", invoiceNumbered(2));
    // The reply is just {"data": ...} with the payload parsed from the row's bytes.
    server().setReply("POST", pushPath, FakeReply::json(200, QJsonObject{{"data", parseJson(data)}}));
    await(billing().syncPending());
    // A reply that cannot be read fails the whole round. Even the well-formed acceptance of ref-a
    // in the same reply is not applied, and no done message is published.
    QVERIFY2(billing().state().error.value_or("").startsWith("Sync failed: "),
             qPrintable(billing().state().error.value_or("(none)")));
    QVERIFY(!billing().state().message);
    QCOMPARE(queueStatuses(env().db()), (QStringList{"pending", "pending"}));
}

void TestBillingSync::replyWithoutResultsLeavesRowsPending()
{
    queueBill("ref-a", invoiceNumbered(1));
    queueBill("ref-b", invoiceNumbered(2));
    // When data is an array rather than an object, the round still ends as done with zero counts,
    // and both rows stay pending.
    server().setReply("POST", pushPath, FakeReply::json(200, parseJson("{\"success\":true,\"data\":[]}")));
    await(billing().syncPending());
    QCOMPARE(billing().state().message,
             std::optional<QString>("Sync done. processed=0, success=0, failed=0"));
    QCOMPARE(queueStatuses(env().db()), (QStringList{"pending", "pending"}));

    // An answer about other bills settles none of these, and says so.
    server().setReply("POST", pushPath,
                      FakeReply::json(200, pushReply(QJsonArray{result("ref-other", true),
                                                                result("ref-another", false, "Expired")},
                                                     QJsonObject())));
    // Results that name only unknown refs settle none of the queued rows and count as zero,
    // including the refusal.
    await(billing().syncPending());
    QCOMPARE(billing().state().message,
             std::optional<QString>("Sync done. processed=0, success=0, failed=0"));
    QCOMPARE(billing().state().refusedCount, 0);
    QCOMPARE(queueStatuses(env().db()), (QStringList{"pending", "pending"}));
}

void TestBillingSync::failedPushLeavesRowsPending_data()
{
    QTest::addColumn<bool>("serverDown");
    QTest::addColumn<QString>("errorContains");
    QTest::newRow("server down") << true << "connection error";
    QTest::newRow("error status") << false << "Sync service unavailable";
}

void TestBillingSync::failedPushLeavesRowsPending()
{
    QFETCH(bool, serverDown);
    QFETCH(QString, errorContains);
    queueBill("ref-a", invoiceNumbered(1));
    // Covers two kinds of failure: a closed server gives a connection error, and a 503 whose body
    // carries a message surfaces that message in the error text.
    if (serverDown)
        server().close();
    else
        server().setReply("POST", pushPath,
                          FakeReply::json(503, QJsonObject{{"message", "Sync service unavailable"}}));
    await(billing().syncPending());
    const QString error = billing().state().error.value_or(QString());
    QVERIFY2(error.startsWith("Sync failed: ") && error.contains(errorContains), qPrintable(error));
    // The syncing flag must be cleared even on failure, so a later round can start.
    QVERIFY(!billing().state().isSyncing);
    QCOMPARE(queueStatuses(env().db()), QStringList{"pending"});
}

void TestBillingSync::pushesOnlyTheSignedInTenantsBills()
{
    // One bill for the signed-in tenant 7, one for tenant 9, and one with no tenantId as an older
    // client stored it.
    queueBill("ref-t7", invoiceNumbered(1), 7);
    queueBill("ref-t9", invoiceNumbered(2), 9);
    queueBill("ref-legacy", invoiceNumbered(3), std::nullopt);
    server().setHandler("POST", pushPath, acceptAll);

    await(billing().syncPending());
    // Tenant 7's bill and the unnamed one go together in queue order, while tenant 9's row stays
    // pending.
    QCOMPARE(sentRefs(server().requests().last()), (QStringList{"ref-t7", "ref-legacy"}));
    QCOMPARE(queueStatuses(env().db()), (QStringList{"synced", "pending", "synced"}));

    // The other tenant's bill waits until that tenant signs in on this machine.
    env().signIn(TestEnvironment::sampleSession(9));
    await(billing().syncPending());
    // Takes the last push itself rather than the last request of any kind.
    const RecordedRequest push = server().requestsTo("POST", pushPath).last();
    QCOMPARE(sentRefs(push), QStringList{"ref-t9"});
    QCOMPARE(push.header("x-tenant-id"), "9");
    QCOMPARE(queueStatuses(env().db()), (QStringList{"synced", "synced", "synced"}));
}

void TestBillingSync::sendsOnlyTheSessionsBusinesssBills_data()
{
    QTest::addColumn<qint64>("business");
    QTest::addColumn<QStringList>("sent");
    // The expected lists are already sorted, because the test sorts what was sent before
    // comparing.
    QTest::newRow("business 7") << qint64(
        7) << QStringList{"pending-7", "pending-older", "unconfirmed-7", "unconfirmed-older"};
    QTest::newRow("business 9") << qint64(
        9) << QStringList{"pending-9", "pending-older", "unconfirmed-9", "unconfirmed-older"};
}

// Bills of business 7, of business 9, of a session of no business and of an older client
// that named none, waiting by either road: a round sends the session's own and the
// older client's, by push and by resend, and no other.
void TestBillingSync::sendsOnlyTheSessionsBusinesssBills()
{
    QFETCH(qint64, business);
    QFETCH(QStringList, sent);
    // Builds eight rows, two statuses times four labels, each keyed by status and label, for
    // example "unconfirmed-9".
    for (const QString &status :
         {OfflineSyncQueueService::pendingStatus, OfflineSyncQueueService::unconfirmedStatus}) {
        for (const QString &label : {"7", "9", "none", "older"}) {
            const QString ref = status + QLatin1Char('-') + label;
            // "older" adds no tenantId key, "none" adds an explicit null, and a digit label adds
            // that tenant id.
            const QString named = label == QStringLiteral("older") ? QString()
                                  : label == QStringLiteral("none")
                                      ? QStringLiteral(",\"tenantId\":null")
                                      : QStringLiteral(",\"tenantId\":") + label;
            queueText(ref, QStringLiteral("{\"clientRef\":\"") + ref + QStringLiteral("\",\"invoice\":{}")
                               + named + QLatin1Char('}'));
            // queueText always writes pending, so each row's status is overwritten afterwards to
            // put half of them on the unconfirmed road.
            await(env().db().run([ref, status](QSqlDatabase &db) {
                sql::update(db, QStringLiteral("offline_sync_queue"), {{"status", status}},
                            QStringLiteral("request_key = ?"), {ref});
            }));
        }
    }
    // Signs in as the business under test only after queueing, then clears the requests that
    // signing in recorded.
    env().signIn(TestEnvironment::sampleSession(business));
    server().clearRequests();
    server().setHandler("POST", pushPath, acceptAll);
    // Unconfirmed rows are resent one at a time to the invoices endpoint; this handler accepts
    // each with an invoice number.
    server().setHandler("POST", "/api/v1/invoices", [](const RecordedRequest &) {
        return FakeReply::json(201, QJsonObject{{"data", QJsonObject{{"invoiceNumber", "INV-1"}}}});
    });

    await(billing().syncPending());
    QStringList went;
    // Push requests contribute their refs and resends contribute their idempotency key, which is
    // the row key. Every request of either kind must carry the session's business as x-tenant-id.
    for (const RecordedRequest &request : server().requests()) {
        if (request.path == pushPath)
            went << sentRefs(request);
        else
            went << QString::fromUtf8(request.header("idempotency-key"));
        QCOMPARE(request.header("x-tenant-id"), QByteArray::number(business));
    }
    // Sorted because the order between pushes and resends is not what this test checks.
    went.sort();
    QCOMPARE(went, sent);
}

void TestBillingSync::billThatCannotBeSentAsItIsWaits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("reason");
    // Of these rows, only the first names a tenant (7); the rest name none, so they count as
    // tenant 7's too. Each reason is the start of the problem text that QueuedBill::read reports.
    QTest::newRow("no reference") << "{\"invoice\":{\"customerId\":4},\"tenantId\":7}"
                                  << "a queued bill has no client reference";
    QTest::newRow("a number for a reference") << "{\"clientRef\":41,\"invoice\":{\"customerId\":4}}"
                                              << "a queued bill has no client reference";
    QTest::newRow("an empty reference") << "{\"clientRef\":\"\",\"invoice\":{\"customerId\":4}}"
                                        << "a queued bill has no client reference";
    QTest::newRow("another row's reference")
        << "{\"clientRef\":\"ref-other\",\"invoice\":{\"customerId\":4}}"
        << "a queued bill's client reference is not the one its row is kept under";
    QTest::newRow("not JSON") << "{\"clientRef\": \"ref-garbled\", \"invoice\": {"
                              << "a queued bill could not be read";
    QTest::newRow("not an object") << "[\"ref-array\"]"
                                   << "a queued bill could not be read";
}

// A row that cannot go out by push as it is, between two good ones: the good ones go;
// nobody refused it, so it is neither marked nor counted as refused. It waits on its row,
// listed among the bills that could not be read, with its reason, and never holds a
// push back.
void TestBillingSync::billThatCannotBeSentAsItIsWaits()
{
    QFETCH(QString, stored);
    QFETCH(QString, reason);
    // The odd row sits between two good ones, so the test can show it neither blocks nor is sent
    // with its neighbours.
    queueBill("ref-before", invoiceNumbered(1));
    queueText("odd-row", stored);
    queueBill("ref-after", invoiceNumbered(3));
    server().setHandler("POST", pushPath, acceptAll);

    await(billing().syncPending());
    QCOMPARE(sentRefs(server().requests().last()), (QStringList{"ref-before", "ref-after"}));
    QCOMPARE(queueStatuses(env().db()), (QStringList{"synced", "pending", "synced"}));
    QCOMPARE(billing().state().refusedCount, 0);
    QVERIFY(!billing().state().firstRefusal);
    // The unsendable row is listed among tenant 7's unread bills and is counted as waiting; it is
    // not treated as refused.
    const sql::Rows unread = await(queue().unreadBills(7));
    QCOMPARE(unread.size(), 1);
    QCOMPARE(unread.first().value("request_key").toString(), "odd-row");
    const QString problem = QueuedBill::read(unread.first()).problem;
    QVERIFY2(problem.startsWith(reason), qPrintable(problem));
    QCOMPARE(await(queue().waitingCount(7)), 1);

    // A later round sends only the new bill, so the odd row is skipped again without holding the
    // push back.
    queueBill("ref-later", invoiceNumbered(4));
    await(billing().syncPending());
    QCOMPARE(server().requestsTo("POST", pushPath).size(), 2);
    QCOMPARE(sentRefs(server().requests().last()), QStringList{"ref-later"});
    QCOMPARE(queueStatuses(env().db()), (QStringList{"synced", "pending", "synced", "synced"}));
    QCOMPARE(billing().state().refusedCount, 0);
}

// A reply that lists one bill as both saved and refused: the bill was saved, and a row
// marked "failed" would invite somebody to bill it again.
void TestBillingSync::billReportedBothWaysCountsAsSent()
{
    queueBill("ref-both", invoiceNumbered(1));
    queueBill("ref-refused", invoiceNumbered(2));
    // ref-both is first refused, then accepted in the same reply; the acceptance settles it as
    // synced.
    server().enqueue("POST", pushPath,
                     FakeReply::json(200, pushReply(QJsonArray{result("ref-both", false, "Duplicate bill"),
                                                               result("ref-refused", false, "Expired batch"),
                                                               result("ref-both", true)})));
    await(billing().syncPending());
    QCOMPARE(queueStatuses(env().db()), (QStringList{"synced", "failed"}));
    // Only the genuinely refused bill counts, so firstRefusal is its reason and not ref-both's
    // "Duplicate bill".
    QCOMPARE(billing().state().refusedCount, 1);
    QCOMPARE(billing().state().firstRefusal, std::optional<QString>("Expired batch"));
}

// Each bill goes out as the text it was stored with: for the rows the client stores,
// the same bytes as Qt writes of the reference and the invoice.
void TestBillingSync::sendsTheStoredTextAsItIs()
{
    const QJsonObject first = samplePayload();
    // Holds values whose text is easy to change in a round trip: non-Latin script, escaped quote
    // and backslash, a very small number, and 0.1 + 0.2.
    const QJsonObject second{{"customerId", 9},
                             {"notes", "நன்றி \"உடனே\" \\ {["},
                             {"total", 1e-7},
                             {"items", QJsonArray{QJsonObject{{"unitPrice", 0.1 + 0.2}, {"quantity", 3}}}}};
    queueBill("ref-qt", first);
    const QByteArray invoiceText = QJsonDocument(second).toJson(QJsonDocument::Compact);
    // This row is stored from ready-made invoice bytes through queuedBillText rather than from a
    // QJsonObject.
    await(
        queue().enqueueText(BillingRepository::queuedBillText("ref-written", invoiceText, 7), "ref-written"));
    server().setHandler("POST", pushPath, acceptAll);

    await(billing().syncPending());
    const QJsonObject sent{
        {"bills", QJsonArray{QJsonObject{{"clientRef", "ref-qt"}, {"invoice", first}},
                             QJsonObject{{"clientRef", "ref-written"}, {"invoice", second}}}}};
    // The body is compared byte for byte with Qt's compact rendering of the expected object, so
    // any re-encoding of the stored text would fail the test.
    QCOMPARE(server().requests().last().body, QJsonDocument(sent).toJson(QJsonDocument::Compact));
    QCOMPARE(server().requests().last().header("content-type"), "application/json");
    QCOMPARE(queueStatuses(env().db()), (QStringList{"synced", "synced"}));
}

// The statuses of one push are written together: when writing them fails, every row
// stays pending and goes again under its own reference.
void TestBillingSync::marksTheWholeBatchOrNoRow()
{
    for (int n = 1; n <= 3; ++n)
        queueBill(QStringLiteral("ref-%1").arg(n), invoiceNumbered(n));
    await(env().db().run([](QSqlDatabase &db) {
        // The trigger aborts any update to ref-3's row, which makes the status write fail after
        // the server has already accepted all three.
        sql::exec(db, "CREATE TRIGGER refuse_third BEFORE UPDATE ON offline_sync_queue "
                      "WHEN NEW.request_key = 'ref-3' BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    }));
    server().setHandler("POST", pushPath, acceptAll);
    await(billing().syncPending());
    QVERIFY(billing().state().error.value_or(QString()).contains("disk trouble"));
    // The write error surfaces in the state, and no row is marked; ref-1 and ref-2 are not left
    // synced while ref-3 stays pending.
    QCOMPARE(queueStatuses(env().db()), (QStringList{"pending", "pending", "pending"}));

    await(env().db().run([](QSqlDatabase &db) { sql::exec(db, "DROP TRIGGER refuse_third"); }));
    // Once the trigger is gone, all three go again under their own refs, and this time they are
    // all marked synced.
    await(billing().syncPending());
    QCOMPARE(sentRefs(server().requests().last()), (QStringList{"ref-1", "ref-2", "ref-3"}));
    QCOMPARE(queueStatuses(env().db()), (QStringList{"synced", "synced", "synced"}));
}

void TestBillingSync::closedDatabaseIsReported()
{
    // With the database closed, the round reports this exact error before contacting the server.
    env().db().close();
    await(billing().syncPending());
    QCOMPARE(billing().state().error, std::optional<QString>("Sync failed: Database is not initialized."));
    QVERIFY(server().requests().isEmpty());
}

TESSARO_TEST(TestBillingSync)
#include "tst_billing_sync.moc"
