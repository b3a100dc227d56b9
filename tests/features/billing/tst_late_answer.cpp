#include <vector>

#include <QFile>
#include <QSemaphore>
#include <QTest>

#include "core/network/api_client.h"
#include "core/storage/local_db.h"
#include "features/auth/auth_state_notifier.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_repository.h"
#include "support/async.h"
#include "support/invoice_books.h"
#include "support/offline_queue_fixtures.h"
#include "support/second_copy_answers.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

// An answer that comes after a fresh start of the database (a new file whose ids begin
// again at 1, holding the waiting bills the old one carried) changes only the bill it
// was about, found by its reference; and a round of resends reads each bill again, and
// asks who is signed in, before it sends it.

using namespace tessaro;
using namespace tessaro::test;

namespace {

enum class LateRoad { sale, resend, push };
enum class Answer { booked, refused, neverSent, unknown };

} // namespace

Q_DECLARE_METATYPE(LateRoad)
Q_DECLARE_METATYPE(Answer)

namespace {

constexpr qint64 thisBusiness = 7;
constexpr qint64 otherBusiness = 9;
const QString lateInvoicesPath = QStringLiteral("/api/v1/invoices");
const QString latePushPath = QStringLiteral("/api/v1/sync/push/offline-invoices");
// The bill whose request is under way when the file starts afresh.
const QString lateBill = QStringLiteral("bill-late");

QByteArray lateInvoiceOf(const QString &ref)
{
    return "{\"customerId\":12,\"notes\":\"" + ref.toUtf8()
           + "\",\"items\":[{\"batchId\":301,\"quantity\":1}]}";
}

QHash<QString, QString> statusesByRef(LocalDb &db)
{
    QHash<QString, QString> statuses;
    for (const sql::Row &row : queueRows(db))
        statuses.insert(row.value("request_key").toString(), row.value("status").toString());
    return statuses;
}

// One terminal: its database file, the queue and the repository on it, and a server
// that keeps POST keys and pushed references apart. The repository asks the server
// through a client of its own, without the session's headers, and is told who is
// signed in by the test.
struct LateShopParts : ServedFixture
{
    InvoiceBooks books{server, 1000};
    QString path = env.dbPath();
    std::shared_ptr<LocalDb> db = env.container().readShared(localDbProvider);
    std::shared_ptr<OfflineSyncQueueService> queue = std::make_shared<OfflineSyncQueueService>(db);
    std::shared_ptr<ApiClient> client = std::make_shared<ApiClient>(ApiClientOptions{server.baseUrl()});
    std::optional<qint64> signedIn = thisBusiness;
    BillingRepository repository{client, queue, [this] { return signedIn; }};

    ~LateShopParts()
    {
        // Served stopped the server and drained first, but the drain watches the
        // environment's client, not the shop's own: its replies are waited for here, so
        // that none reaches the repository, nor a handler the books, as they go.
        waitUntil([this] { return client->requestsUnderWay() == 0; });
        db->close();
    }

    void queueBill(const QString &ref, const QString &status, qint64 tenant = thisBusiness)
    {
        await(queue->enqueueText(BillingRepository::queuedBillText(ref, lateInvoiceOf(ref), tenant), ref,
                                 status));
    }

    // The damage question answered "start fresh": the file moves aside and a new one
    // takes its place, into which the waiting bills are carried in the order given.
    void startFresh(const QList<std::pair<QString, qint64>> &carried, const QString &lateStatus,
                    bool carriesLate)
    {
        db->close();
        QVERIFY(QFile::rename(path, path + ".aside"));
        await(db->openAt(path));
        await(db->run([&](QSqlDatabase &connection) {
            sql::inTransaction(connection, [&] {
                const auto insert = [&](const QString &ref, qint64 tenant, const QString &status) {
                    sql::insert(connection, QStringLiteral("offline_sync_queue"),
                                {{"sync_type", OfflineSyncQueueService::invoiceCreate},
                                 {"request_key", ref},
                                 {"payload_json", QString::fromUtf8(BillingRepository::queuedBillText(
                                                      ref, lateInvoiceOf(ref), tenant))},
                                 {"status", status},
                                 {"created_at", "2026-01-01T00:00:00.000Z"}});
                };
                for (qsizetype i = 0; i < carried.size(); ++i) {
                    // A few of them the server may have seen already.
                    insert(carried.at(i).first, carried.at(i).second,
                           i < 4 ? OfflineSyncQueueService::unconfirmedStatus
                                 : OfflineSyncQueueService::pendingStatus);
                }
                if (carriesLate)
                    insert(lateBill, thisBusiness, lateStatus);
            });
        }));
    }

    // A round of the background push, from the moment its first request reached the
    // server; that request's answer waits for `gate`.
    QCoro::Task<SyncPendingResult> roundAtItsFirstRequest(const std::shared_ptr<FakeReplyGate> &gate)
    {
        books.holdAnswersBy(gate);
        QCoro::Task<SyncPendingResult> round = repository.syncPendingInvoices();
        server.waitForRequests(1);
        return round;
    }

    // Rounds of the background push until nothing of this business waits.
    void sendWhatWaits()
    {
        for (int round = 0; round < 5 && await(queue->waitingCount(thisBusiness)) > 0; ++round)
            await(repository.syncPendingInvoices());
    }
};
using LateShop = Served<LateShopParts>;

// The status the late bill's row stands in right after the answer; none when gone.
std::optional<QString> statusAfter(LateRoad road, Answer answer)
{
    const QString unconfirmed = OfflineSyncQueueService::unconfirmedStatus;
    const QString pending = OfflineSyncQueueService::pendingStatus;
    switch (answer) {
    case Answer::booked:
        return road == LateRoad::sale ? std::nullopt : std::optional(OfflineSyncQueueService::syncedStatus);
    case Answer::refused:
        return road == LateRoad::sale ? std::nullopt : std::optional(OfflineSyncQueueService::failedStatus);
    case Answer::neverSent:
        return road == LateRoad::resend ? unconfirmed : pending;
    case Answer::unknown:
        return road == LateRoad::push ? pending : unconfirmed;
    }
    return std::nullopt;
}

} // namespace

class TestLateAnswer : public QObject
{
    Q_OBJECT

private slots:
    void lateAnswerChangesOnlyItsOwnBill_data();
    void lateAnswerChangesOnlyItsOwnBill();
    void resendSignedOutLeavesTheBillWaiting();
    void resendSendsOnlyTheSignedInBusinessesBills();
    void resendStopsWhenAnotherBusinessSignsIn();
    void resendSkipsABillSettledMeanwhile_data();
    void resendSkipsABillSettledMeanwhile();
    void secondCopyAfterACommit_data();
    void secondCopyAfterACommit();
    void rowThatCannotBeSettledKeepsTheBill_data();
    void rowThatCannotBeSettledKeepsTheBill();
    void billWaitsForItsOwnBusiness_data();
    void billWaitsForItsOwnBusiness();
    void heldStepAcrossABusinessChange_data();
    void heldStepAcrossABusinessChange();
};

void TestLateAnswer::lateAnswerChangesOnlyItsOwnBill_data()
{
    QTest::addColumn<LateRoad>("road");
    QTest::addColumn<Answer>("answer");
    // Bills of each business carried into the new file.
    QTest::addColumn<int>("carried");
    // The new file holds the bill the answer is about.
    QTest::addColumn<bool>("holdsIt");

    const std::pair<LateRoad, const char *> roads[] = {
        {LateRoad::sale, "sale's own POST"}, {LateRoad::resend, "resend"}, {LateRoad::push, "push"}};
    const std::pair<Answer, const char *> answers[] = {{Answer::booked, "2xx"},
                                                       {Answer::refused, "refusing 4xx"},
                                                       {Answer::neverSent, "never sent"},
                                                       {Answer::unknown, "unknown"}};
    for (const auto &[road, roadName] : roads) {
        for (const auto &[answer, answerName] : answers) {
            for (const int carried : {0, 1, 200, 203}) {
                QTest::addRow("%s answers the %s, %d bills of each business carried", answerName, roadName,
                              carried)
                    << road << answer << carried << true;
            }
            for (const int carried : {1, 203}) {
                QTest::addRow("%s answers the %s, %d carried, not the bill itself", answerName, roadName,
                              carried)
                    << road << answer << carried << false;
            }
        }
    }
}

void TestLateAnswer::lateAnswerChangesOnlyItsOwnBill()
{
    QFETCH(LateRoad, road);
    QFETCH(Answer, answer);
    QFETCH(int, carried);
    QFETCH(bool, holdsIt);

    LateShop shop;
    const QString lateStatus = road == LateRoad::push ? OfflineSyncQueueService::pendingStatus
                                                      : OfflineSyncQueueService::unconfirmedStatus;
    const QString &roadPath = road == LateRoad::push ? latePushPath : lateInvoicesPath;

    // The answer is held until the file has started afresh. A request that never
    // leaves waits for a connection behind six the server holds (and never answers),
    // and then meets a server that is gone.
    auto answerGate = std::make_shared<FakeReplyGate>();
    std::vector<QCoro::Task<ApiResponse>> holders;
    if (answer == Answer::neverSent) {
        // Silent rather than held by a gate that never opens: a held reply counts as
        // work in flight, and the fixture's drain would wait it out to its deadline.
        shop.server.setReply("GET", QStringLiteral("/api/v1/hold"), FakeReply::silence());
        for (int i = 0; i < 6; ++i)
            holders.push_back(shop.client->get(QStringLiteral("/hold")));
        QVERIFY(shop.server.waitForRequests(6));
    } else {
        shop.books.holdAnswersBy(answerGate);
        const InvoiceBooks::Fault fault = answer == Answer::refused   ? InvoiceBooks::Fault::refuse
                                          : answer == Answer::unknown ? InvoiceBooks::Fault::errorAfterBooking
                                                                      : InvoiceBooks::Fault::none;
        if (road == LateRoad::push)
            shop.books.setPushFault(fault);
        else
            shop.books.setFault(fault);
    }

    std::optional<QCoro::Task<BillingSubmitResult>> sale;
    std::optional<QCoro::Task<SyncPendingResult>> round;
    if (road == LateRoad::sale) {
        sale = shop.repository.submitInvoiceText(lateInvoiceOf(lateBill), lateBill);
    } else {
        shop.queueBill(lateBill, lateStatus);
        round = shop.repository.syncPendingInvoices();
    }
    if (answer == Answer::neverSent)
        QVERIFY(waitUntil([&] { return shop.client->requestsUnderWay() == 7; }));
    else
        QVERIFY(waitUntil([&] { return !shop.server.requestsTo("POST", roadPath).isEmpty(); }));
    QCOMPARE(queueRows(*shop.db).first().value("id").toLongLong(), 1);

    QList<std::pair<QString, qint64>> bills;
    for (int i = 0; i < carried; ++i) {
        bills.append({QStringLiteral("mine-%1").arg(i), thisBusiness});
        bills.append({QStringLiteral("theirs-%1").arg(i), otherBusiness});
    }
    shop.startFresh(bills, lateStatus, holdsIt);
    const QHash<QString, QString> before = statusesByRef(*shop.db);
    // What a push sent after the answer books is held, so that the rows stand as the
    // answer left them.
    auto laterGate = std::make_shared<FakeReplyGate>();
    const qsizetype requestsBefore = shop.server.requests().size();
    if (answer == Answer::neverSent) {
        shop.server.close();
        for (QCoro::Task<ApiResponse> &holder : holders)
            QVERIFY(awaitFailure<ApiException>(std::move(holder)));
    } else {
        shop.books.holdAnswersBy(laterGate);
        answerGate->open();
    }
    // The sale ends with its answer; a round that read the bill pushes what waits in
    // the new file next.
    const auto answered = [&] {
        if (sale)
            return sale->isReady();
        return round->isReady()
               || (road == LateRoad::resend && shop.server.requests().size() > requestsBefore);
    };
    QVERIFY(waitUntil(answered));

    QHash<QString, QString> after = statusesByRef(*shop.db);
    const std::optional<QString> late =
        after.contains(lateBill) ? std::optional(after.take(lateBill)) : std::nullopt;
    QHash<QString, QString> others = before;
    others.remove(lateBill);
    QCOMPARE(after, others);
    QCOMPARE(late, holdsIt ? statusAfter(road, answer) : std::nullopt);

    laterGate->open();
    if (sale) {
        const BillingSubmitResult result = await(std::move(*sale));
        const BillingSubmitMode mode = answer == Answer::booked      ? BillingSubmitMode::online
                                       : answer == Answer::refused   ? BillingSubmitMode::failed
                                       : answer == Answer::neverSent ? BillingSubmitMode::offlineQueued
                                                                     : BillingSubmitMode::unconfirmed;
        QCOMPARE(result.mode, mode);
    } else {
        try {
            await(std::move(*round));
        } catch (const ApiException &) {
            // A push that met the gone server or the 502: the bills wait.
        }
    }
    shop.books.heal();
    QVERIFY(shop.server.reopen());
    shop.sendWhatWaits();

    // Every bill of this business booked once; none of the other business sent.
    const QHash<QString, QString> final = statusesByRef(*shop.db);
    for (int i = 0; i < carried; ++i) {
        const QString mine = QStringLiteral("mine-%1").arg(i);
        QCOMPARE(shop.books.timesBooked(mine), 1);
        QCOMPARE(final.value(mine), OfflineSyncQueueService::syncedStatus);
        const QString theirs = QStringLiteral("theirs-%1").arg(i);
        QCOMPARE(final.value(theirs), before.value(theirs));
    }
    for (const RecordedRequest &request : shop.server.requests()) {
        QVERIFY(!request.body.contains("theirs-"));
        QVERIFY(!request.header("idempotency-key").startsWith("theirs-"));
    }
    const bool lost = answer == Answer::neverSent && !holdsIt;
    QCOMPARE(shop.books.timesBooked(lateBill), answer == Answer::refused || lost ? 0 : 1);
}

// The session, not the bill, was refused: the bill waits for a session that may send
// it, and the round sends nothing more.
void TestLateAnswer::resendSignedOutLeavesTheBillWaiting()
{
    LateShop shop;
    shop.queueBill("bill-a", OfflineSyncQueueService::unconfirmedStatus);
    shop.queueBill("bill-b", OfflineSyncQueueService::unconfirmedStatus);
    shop.server.enqueue("POST", lateInvoicesPath,
                        FakeReply::json(401, QJsonObject{{"message", "Unauthorized"}}));
    const SyncPendingResult result = await(shop.repository.syncPendingInvoices());
    QCOMPARE(result.refusedRows, 0);
    QCOMPARE(queueStatuses(*shop.db), (QStringList{"unconfirmed", "unconfirmed"}));
    QCOMPARE(await(shop.queue->waitingCount(thisBusiness)), 2);
    QCOMPARE(shop.server.requestsTo("POST", lateInvoicesPath).size(), 1);
}

// Bills the server may have seen go again only under the session of their business.
void TestLateAnswer::resendSendsOnlyTheSignedInBusinessesBills()
{
    LateShop shop;
    shop.queueBill("theirs-a", OfflineSyncQueueService::unconfirmedStatus, otherBusiness);
    shop.queueBill("mine-a", OfflineSyncQueueService::unconfirmedStatus);
    shop.queueBill("theirs-b", OfflineSyncQueueService::unconfirmedStatus, otherBusiness);
    await(shop.repository.syncPendingInvoices());
    const RecordedRequests posts = shop.server.requestsTo("POST", lateInvoicesPath);
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().header("idempotency-key"), QByteArray("mine-a"));
    QCOMPARE(statusesByRef(*shop.db).value("theirs-a"), "unconfirmed");
    QCOMPARE(statusesByRef(*shop.db).value("theirs-b"), "unconfirmed");
    QCOMPARE(shop.books.timesBooked("mine-a"), 1);
}

// A round that began under one business sends nothing more once another signs in.
void TestLateAnswer::resendStopsWhenAnotherBusinessSignsIn()
{
    LateShop shop;
    shop.queueBill("mine-a", OfflineSyncQueueService::unconfirmedStatus);
    shop.queueBill("mine-b", OfflineSyncQueueService::unconfirmedStatus);
    shop.queueBill("mine-c", OfflineSyncQueueService::pendingStatus);
    auto gate = std::make_shared<FakeReplyGate>();
    auto round = shop.roundAtItsFirstRequest(gate);
    QCOMPARE(shop.server.requests().size(), 1);
    shop.signedIn = otherBusiness;
    gate->open();
    await(std::move(round));
    QCOMPARE(shop.server.requests().size(), 1);
    QCOMPARE(
        statusesByRef(*shop.db),
        (QHash<QString, QString>{{"mine-a", "synced"}, {"mine-b", "unconfirmed"}, {"mine-c", "pending"}}));
}

void TestLateAnswer::resendSkipsABillSettledMeanwhile_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("booked by another road")
        << "UPDATE offline_sync_queue SET status = 'synced' WHERE request_key = ?";
    QTest::newRow("refused") << "UPDATE offline_sync_queue SET status = 'failed' WHERE request_key = ?";
    QTest::newRow("gone") << "DELETE FROM offline_sync_queue WHERE request_key = ?";
}

// Each bill is read again just before it goes: one settled since the round read it
// stays as it is and is not sent.
void TestLateAnswer::resendSkipsABillSettledMeanwhile()
{
    QFETCH(QString, change);
    LateShop shop;
    shop.queueBill("mine-a", OfflineSyncQueueService::unconfirmedStatus);
    shop.queueBill("mine-b", OfflineSyncQueueService::unconfirmedStatus);
    auto gate = std::make_shared<FakeReplyGate>();
    auto round = shop.roundAtItsFirstRequest(gate);
    QCOMPARE(shop.server.requests().size(), 1);
    const QHash<QString, QString> before = statusesByRef(*shop.db);
    await(shop.db->run([change](QSqlDatabase &db) { sql::exec(db, change, {QStringLiteral("mine-b")}); }));
    const QHash<QString, QString> changed = statusesByRef(*shop.db);
    QVERIFY(changed != before);
    gate->open();
    await(std::move(round));
    QCOMPARE(shop.server.requests().size(), 1);
    QCOMPARE(shop.server.requests().first().header("idempotency-key"), QByteArray("mine-a"));
    QHash<QString, QString> expected = changed;
    expected.insert("mine-a", "synced");
    QCOMPARE(statusesByRef(*shop.db), expected);
}

void TestLateAnswer::secondCopyAfterACommit_data()
{
    addSecondCopyAnswers(QStringLiteral("Customer 12 not found"));
}

// A sale booked by the server whose answer was a 502: its copy sent again meets an
// answer that is not about the key. Only the server's own refusal settles it; anything
// else leaves it waiting under its key, and it is booked once.
void TestLateAnswer::secondCopyAfterACommit()
{
    QFETCH(FakeReply, answer);
    QFETCH(QString, refusal);
    LateShop shop;
    serveGatewayPage(shop.server);
    shop.books.setFault(InvoiceBooks::Fault::errorAfterBooking);
    const BillingSubmitResult sale = await(shop.repository.submitInvoiceText(lateInvoiceOf("sale"), "sale"));
    QCOMPARE(sale.mode, BillingSubmitMode::unconfirmed);
    shop.books.heal();

    shop.books.answerBookedKeysWith(answer);
    const SyncPendingResult round = await(shop.repository.syncPendingInvoices());
    QCOMPARE(shop.server.requestsTo("POST", lateInvoicesPath).size(), 2);
    QCOMPARE(round.refusedRows, refusal.isEmpty() ? 0 : 1);
    QCOMPARE(round.firstRefusal, refusal.isEmpty() ? std::nullopt : std::optional<QString>(refusal));
    QCOMPARE(statusesByRef(*shop.db).value("sale"), refusal.isEmpty() ? "unconfirmed" : "failed");

    shop.books.heal();
    shop.sendWhatWaits();
    QCOMPARE(shop.books.entries().size(), 1);
    QCOMPARE(shop.books.timesBooked("sale"), 1);
    QCOMPARE(statusesByRef(*shop.db).value("sale"), refusal.isEmpty() ? "synced" : "failed");
    for (const RecordedRequest &post : shop.server.requestsTo("POST", lateInvoicesPath))
        QCOMPARE(post.header("idempotency-key"), QByteArray("sale"));
    QVERIFY(shop.server.requestsTo("POST", latePushPath).isEmpty());
}

void TestLateAnswer::rowThatCannotBeSettledKeepsTheBill_data()
{
    QTest::addColumn<bool>("refused");
    // Besides the removal, what the disk refuses.
    QTest::addColumn<QString>("alsoFails");
    QTest::newRow("booked, its row not taken out") << false << QString();
    QTest::newRow("refused, its row not taken out") << true << QString();
    QTest::newRow("refused, its row neither taken out nor marked") << true << QStringLiteral("UPDATE");
}

// The answer settles the sale, and its row cannot follow (the disk is full): the bill
// stays in one place, kept on this computer and listed, and is never booked twice.
void TestLateAnswer::rowThatCannotBeSettledKeepsTheBill()
{
    QFETCH(bool, refused);
    QFETCH(QString, alsoFails);
    LateShop shop;
    const auto fail = [&](const QString &statement) {
        await(shop.db->run([statement](QSqlDatabase &db) {
            sql::exec(db, QStringLiteral("CREATE TRIGGER full_on_%1 BEFORE %1 ON offline_sync_queue BEGIN "
                                         "SELECT RAISE(ABORT, 'database or disk is full'); END")
                              .arg(statement));
        }));
    };
    fail(QStringLiteral("DELETE"));
    if (!alsoFails.isEmpty())
        fail(alsoFails);
    if (refused)
        shop.books.refuseWith("Insufficient stock");
    const BillingSubmitResult sale = await(shop.repository.submitInvoiceText(lateInvoiceOf("sale"), "sale"));
    // Never back on the counter to be billed again while its row stays.
    QVERIFY(sale.mode != BillingSubmitMode::failed);
    if (refused) {
        QCOMPARE(sale.mode, BillingSubmitMode::refusedKept);
        QVERIFY2(sale.message.startsWith("Refused by the server: Insufficient stock "),
                 qPrintable(sale.message));
        QVERIFY2(sale.message.contains("database or disk is full"), qPrintable(sale.message));
    }
    QCOMPARE(statusesByRef(*shop.db).value("sale"),
             refused && alsoFails.isEmpty() ? "failed" : "unconfirmed");

    shop.books.heal();
    await(shop.repository.syncPendingInvoices());
    if (!alsoFails.isEmpty()) {
        // Not sent as if unanswered; marked once the disk takes it.
        QCOMPARE(shop.server.requestsTo("POST", lateInvoicesPath).size(), 1);
        await(shop.db->run([](QSqlDatabase &db) { sql::exec(db, "DROP TRIGGER full_on_UPDATE"); }));
        await(shop.repository.syncPendingInvoices());
    }
    shop.sendWhatWaits();
    QCOMPARE(shop.books.entries().size(), refused ? 0 : 1);
    QCOMPARE(statusesByRef(*shop.db).value("sale"), refused ? "failed" : "synced");
    if (refused) {
        QCOMPARE(shop.server.requestsTo("POST", lateInvoicesPath).size(), 1);
        const sql::Rows listed = await(shop.queue->refusedBills(thisBusiness));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().value("failure_reason").toString(), "Insufficient stock");
    }
    QVERIFY(shop.server.requestsTo("POST", latePushPath).isEmpty());
}

void TestLateAnswer::billWaitsForItsOwnBusiness_data()
{
    QTest::addColumn<LateRoad>("road");
    QTest::newRow("the sale's POST") << LateRoad::sale;
    QTest::newRow("the resend") << LateRoad::resend;
    QTest::newRow("the push") << LateRoad::push;
}

// A bill of business 7 is on its way when 7's token expires; by the time the 401 comes
// the clerk has signed out and business 8 has signed in. Nothing of business 7 goes
// under business 8's session: the bill waits, and 7's next sign-in books it once.
void TestLateAnswer::billWaitsForItsOwnBusiness()
{
    QFETCH(LateRoad, road);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    auto &books = fixture.hold<InvoiceBooks>(server, 1000);
    server.setReply("POST", "/api/v1/auth/logout", FakeReply::json(200, QJsonObject{}));
    server.setReply("POST", "/api/v1/auth/refresh",
                    FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"accessToken", "refreshed"}}}}));
    TestEnvironment &env = fixture.env;
    const auto signInAs = [&](qint64 tenant) {
        AuthSession session = TestEnvironment::sampleSession(tenant);
        session.accessToken = QStringLiteral("token-of-%1").arg(tenant);
        env.signIn(session);
    };
    signInAs(thisBusiness);
    auto &queue = env.container().read(offlineSyncQueueServiceProvider);
    auto &billing = env.container().read(billingRepositoryProvider);
    const QString path = road == LateRoad::push ? latePushPath : lateInvoicesPath;
    if (road != LateRoad::sale)
        await(queue.enqueueText(
            BillingRepository::queuedBillText("bill", lateInvoiceOf("bill"), thisBusiness), "bill",
            road == LateRoad::resend ? OfflineSyncQueueService::unconfirmedStatus
                                     : OfflineSyncQueueService::pendingStatus));
    auto expired = std::make_shared<FakeReplyGate>();
    server.enqueue("POST", path,
                   FakeReply::json(401, QJsonObject{{"message", "jwt expired"}}).heldBy(expired));
    const qsizetype before = server.requests().size();

    std::optional<QCoro::Task<BillingSubmitResult>> sale;
    std::optional<QCoro::Task<SyncPendingResult>> round;
    if (road == LateRoad::sale)
        sale.emplace(billing.submitInvoiceText(lateInvoiceOf("bill"), "bill"));
    else
        round.emplace(billing.syncPendingInvoices());
    QVERIFY(server.waitForRequests(int(before) + 1));
    await(env.container().read(authStateProvider).logout());
    signInAs(otherBusiness);
    expired->open();
    if (sale) {
        await(std::move(*sale));
    } else {
        // A push that met the 401 fails; a round of resends stops at it.
        try {
            await(std::move(*round));
        } catch (const ApiException &failure) {
            QCOMPARE(failure.status(), std::optional<int>(401));
        }
    }
    // Business 8's own round finds nothing of business 7.
    await(billing.syncPendingInvoices());
    QVERIFY(books.entries().isEmpty());
    QCOMPARE(await(queue.waitingCount(thisBusiness)), 1);
    QVERIFY(server.requestsTo("POST", "/api/v1/auth/refresh").isEmpty());

    await(env.container().read(authStateProvider).logout());
    signInAs(thisBusiness);
    await(billing.syncPendingInvoices());
    await(billing.syncPendingInvoices());
    QCOMPARE(books.entries().size(), 1);
    QCOMPARE(books.timesBooked("bill"), 1);
    QCOMPARE(await(queue.waitingCount(thisBusiness)), 0);
    for (const RecordedRequest &request : server.requests()) {
        if (request.path == lateInvoicesPath || request.path == latePushPath)
            QCOMPARE(request.header("x-tenant-id"), QByteArray::number(thisBusiness));
    }
}

void TestLateAnswer::heldStepAcrossABusinessChange_data()
{
    QTest::addColumn<LateRoad>("road");
    // The time the road asks who is signed in at which the disk is held, so that the read
    // or write it posts next waits; 0: held before the road starts.
    QTest::addColumn<int>("heldAtAsking");
    // The sale's write of its row.
    QTest::newRow("the sale's queue write") << LateRoad::sale << 0;
    // The resend's read of the bill again, after it asked at the top of its round.
    QTest::newRow("the resend's re-read") << LateRoad::resend << 2;
    // The push's read of the waiting rows, after the resends.
    QTest::newRow("the push's read of pending rows") << LateRoad::push << 2;
}

// One step of a bill's road waits on the disk; meanwhile business 7 signs out and business
// 9 signs in; then the step goes on. Nothing of business 7 goes while business 9 is signed
// in: the bill waits on its row, and business 7's next sign-in books it once.
void TestLateAnswer::heldStepAcrossABusinessChange()
{
    QFETCH(LateRoad, road);
    QFETCH(int, heldAtAsking);
    LateShop shop;
    if (road == LateRoad::resend)
        shop.queueBill("bill", OfflineSyncQueueService::unconfirmedStatus);
    if (road == LateRoad::push)
        shop.queueBill("bill", OfflineSyncQueueService::pendingStatus);
    auto disk = std::make_shared<QSemaphore>();
    std::optional<QCoro::Task<void>> held;
    const auto hold = [&] { held.emplace(shop.db->run([disk](QSqlDatabase &) { disk->acquire(); })); };
    int asked = 0;
    BillingRepository repository{shop.client, shop.queue, [&]() -> std::optional<qint64> {
                                     if (++asked == heldAtAsking)
                                         hold();
                                     return shop.signedIn;
                                 }};
    if (heldAtAsking == 0)
        hold();
    std::optional<QCoro::Task<BillingSubmitResult>> sale;
    std::optional<QCoro::Task<SyncPendingResult>> round;
    if (road == LateRoad::sale)
        sale.emplace(repository.submitInvoiceText(lateInvoiceOf("bill"), "bill"));
    else
        round.emplace(repository.syncPendingInvoices());
    QVERIFY(waitUntil([&] { return held.has_value(); }));

    // Sign-out, then the other business's sign-in.
    shop.signedIn.reset();
    shop.signedIn = otherBusiness;
    disk->release();
    await(std::move(*held));
    if (sale)
        QCOMPARE(await(std::move(*sale)).mode, BillingSubmitMode::offlineQueued);
    else
        await(std::move(*round));
    QVERIFY(shop.books.entries().isEmpty());
    QVERIFY(shop.server.requestsTo("POST", lateInvoicesPath).isEmpty());
    QVERIFY(shop.server.requestsTo("POST", latePushPath).isEmpty());
    QCOMPARE(await(shop.queue->waitingCount(thisBusiness)), 1);
    QCOMPARE(await(shop.queue->waitingCount(otherBusiness)), 0);

    // Business 7 signs in again: its bill goes, once.
    shop.signedIn = thisBusiness;
    shop.sendWhatWaits();
    QCOMPARE(shop.books.timesBooked("bill"), 1);
    QCOMPARE(shop.books.entries().size(), 1);
    QCOMPARE(await(shop.queue->waitingCount(thisBusiness)), 0);
}

TESSARO_TEST(TestLateAnswer)
#include "tst_late_answer.moc"
