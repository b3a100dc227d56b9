/*
 * Checks the purchase return repository against a fake server: the query it sends, how it reads
 * returns, summaries and missing or mistyped keys, and how ReturnsNotifier handles cancelling,
 * failed loads and replies that arrive out of order. Before each test, init builds a new served
 * fixture, signs in and empties the recorded requests, and cleanup drops the fixture again.
 * Notifier tests start from openNotifier. It queues the reply for the first load, has the fixture
 * hold a notifier built from the repository and booking actions, and waits for that load to end.
 * Each test then sets replies, handlers or gated replies on listPath and checks the notifier's
 * state and the recorded requests.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "features/purchase_returns/purchase_return_repository.h"
#include "features/purchase_returns/returns_notifier.h"
#include "return_fixtures.h"
#include "base/app_error.h"
#include "support/async.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "support/served_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::returns;

namespace {

// The list endpoint; the detail ("/7"), summary and cancel ("/2/cancel") paths are built by
// appending to it.
const QString listPath = QStringLiteral("/api/v1/purchase-returns");

} // namespace

class TestPurchaseReturnRepository : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void queryHasPageLimitDatesAndStatus_data();
    void queryHasPageLimitDatesAndStatus();
    void readsAFullReturn();
    void missingKeysTakeTheirDefaults();
    void strictNumbersFailTheList_data();
    void strictNumbersFailTheList();
    void readsTheSummary();
    void cancelReloadsWithTheSameFilters();
    void failedCancelSetsTheErrorAndDoesNotReload();
    void failedDetailSetsTheError();
    void filterChangesAnsweredInReverseKeepTheNewest();
    void replyOfALeftFilterIsNeverShown();
    void olderReplyOfTheSameFilterIsDropped();
    void failedLoadKeepsTheRows();

private:
    // The fixture holds the returned notifier, so the pointer stays valid until cleanup resets the
    // fixture.
    ReturnsNotifier *openNotifier(const QJsonObject &firstReply);

    // An optional, so that init can build a fresh fixture for every test and cleanup can destroy
    // it before the next one.
    std::optional<Served<ServedFixture>> _fixture;
};

void TestPurchaseReturnRepository::init()
{
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // Empties the request log, so a test's request counts start from zero.
    _fixture->server.clearRequests();
}

void TestPurchaseReturnRepository::cleanup()
{
    _fixture.reset();
}

ReturnsNotifier *TestPurchaseReturnRepository::openNotifier(const QJsonObject &firstReply)
{
    // The reply is queued before the notifier exists, because the notifier is never told to load
    // here and yet its loading flag is awaited, so building it starts the first load.
    _fixture->server.enqueue("GET", listPath, FakeReply::json(200, firstReply));
    auto &notifier =
        _fixture->hold<ReturnsNotifier>(_fixture->env.container().read(purchaseReturnRepositoryProvider),
                                        _fixture->env.container().read(bookingActionsProvider));
    // Callers get a notifier whose first rows and total are already in its state.
    waitUntil([&] { return !notifier.state().loading; });
    return &notifier;
}

void TestPurchaseReturnRepository::queryHasPageLimitDatesAndStatus_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("expected");
    // Both a null status and an empty one leave "status" out of the query. The dates are sent only
    // when a range is given, and they are written as yyyy-MM-dd.
    QTest::newRow("nothing") << QDate() << QString() << QStringList{"page=1", "limit=50"};
    QTest::newRow("empty status") << QDate() << "" << QStringList{"page=1", "limit=50"};
    QTest::newRow("everything") << QDate(2025, 3, 3) << "CANCELLED"
                                << QStringList{"page=1", "limit=50", "startDate=2025-03-03",
                                               "endDate=2025-03-17", "status=CANCELLED"};
}

void TestPurchaseReturnRepository::queryHasPageLimitDatesAndStatus()
{
    QFETCH(QDate, start);
    QFETCH(QString, status);
    QFETCH(QStringList, expected);
    _fixture->server.setReply("GET", listPath, FakeReply::json(200, listReply({}, 0)));
    auto &repository = _fixture->env.container().read(purchaseReturnRepositoryProvider);
    // The start and end are both given or both absent. The end is always 2025-03-17.
    const std::optional<QDate> from = start.isValid() ? std::optional<QDate>(start) : std::nullopt;
    const std::optional<QDate> to = start.isValid() ? std::optional<QDate>(QDate(2025, 3, 17)) : std::nullopt;
    // A null QString becomes nullopt, but "" is passed as a present empty status, which the
    // expected query shows is dropped.
    await(repository.listReturns(from, to, status.isNull() ? std::nullopt : std::optional<QString>(status)));
    QStringList sent;
    // Only the last request's query is read, in the order its keys were sent, so the test also
    // fixes the order: page, limit, startDate, endDate, status.
    for (const auto &[key, value] : _fixture->server.requestsTo("GET", listPath).last().query)
        sent.append(key + "=" + value);
    QCOMPARE(sent, expected);
}

void TestPurchaseReturnRepository::readsAFullReturn()
{
    // A quantity of 4 at the fixture price of 25.5 gives the returnValue of 102 checked below.
    QJsonObject record = returnJson(7, "PENDING", {itemJson(1, "Amoxil 500", "2026-03-31", 4)});
    record.insert("supplierPhone", "98450 12345");
    record.insert("supplierAddress", "12 Mill Road");
    record.insert("remarks", "Box damaged");
    record.insert("createdAt", "2025-03-05T10:30:00Z");
    // The detail reply carries the return inside "data".
    _fixture->server.setReply("GET", listPath + "/7", FakeReply::json(200, QJsonObject{{"data", record}}));
    const PurchaseReturn read =
        await(_fixture->env.container().read(purchaseReturnRepositoryProvider).getReturn(7));
    QCOMPARE(read.id, 7);
    QCOMPARE(read.returnNumber, QStringLiteral("PR-0007"));
    QCOMPARE(read.supplierName, QStringLiteral("Sunrise Pharma"));
    QCOMPARE(read.supplierPhone, QStringLiteral("98450 12345"));
    QCOMPARE(read.supplierAddress, QStringLiteral("12 Mill Road"));
    // The server writes the date without a zone, and it is compared against a QDateTime built from
    // the plain date and time.
    QCOMPARE(read.returnDate, QDateTime(QDate(2025, 3, 5), QTime(10, 30)));
    QCOMPARE(read.totalAmount, exact("1234.5"));
    QCOMPARE(read.reason, QStringLiteral("Expired"));
    QCOMPARE(read.remarks, QStringLiteral("Box damaged"));
    QCOMPARE(read.status, QStringLiteral("PENDING"));
    QVERIFY(!read.isCancelled());
    QCOMPARE(read.items.size(), 1);
    QCOMPARE(read.items.first().medicineName, QStringLiteral("Amoxil 500"));
    QCOMPARE(read.items.first().expiryDate, QStringLiteral("2026-03-31"));
    QCOMPARE(read.items.first().quantity, exact("4"));
    QCOMPARE(read.items.first().returnValue, exact("102"));
}

void TestPurchaseReturnRepository::missingKeysTakeTheirDefaults()
{
    // Holds only the id and totalAmount, which the strict cases below show cannot be missing.
    const QJsonObject bare{{"id", 3}, {"totalAmount", 10}};
    // A date in a format the parser does not read falls back to today, as an absent date does.
    const QJsonObject badDate{{"id", 4}, {"totalAmount", 10}, {"returnDate", "05/03/2025"}};
    // Holds only the numeric keys a line needs; the name, batch number and expiry are left out.
    const QJsonObject bareItem{{"id", 1},       {"medicineId", 2},    {"batchId", 3},
                               {"quantity", 1}, {"purchasePrice", 2}, {"returnValue", 2}};
    QJsonObject withItem = bare;
    // Replaces id 3 with 5, so the three records stay distinct.
    withItem.insert("id", 5);
    withItem.insert("items", QJsonArray{bareItem});
    // No "total": the count is 0, whatever the rows.
    _fixture->server.setReply(
        "GET", listPath, FakeReply::json(200, QJsonObject{{"records", QJsonArray{bare, badDate, withItem}}}));
    // Read before the load, because dates that are missing or unreadable are filled in with the
    // current date.
    const QDate today = QDate::currentDate();
    const PurchaseReturnListResult result =
        await(_fixture->env.container().read(purchaseReturnRepositoryProvider).listReturns());
    // Without a "total" key the total is 0, even with three records read.
    QCOMPARE(result.total, 0);
    QCOMPARE(result.records.size(), 3);
    const PurchaseReturn &first = result.records.first();
    QCOMPARE(first.status, QStringLiteral("COMPLETED"));
    QCOMPARE(first.returnNumber, QString());
    QVERIFY(!first.supplierName && !first.reason && !first.remarks);
    QVERIFY(first.items.isEmpty());
    QCOMPARE(first.returnDate.date(), today);
    QCOMPARE(result.records.at(1).returnDate.date(), today);
    // The line's name defaults to "Unknown", its batch number to an empty string, and its expiry
    // to absent.
    const PurchaseReturnItem &item = result.records.at(2).items.first();
    QCOMPARE(item.medicineName, QStringLiteral("Unknown"));
    QCOMPARE(item.batchNumber, QString());
    QVERIFY(!item.expiryDate);

    // The opposite case: a total with no "records" key gives an empty list that still keeps the
    // total.
    _fixture->server.setReply("GET", listPath, FakeReply::json(200, QJsonObject{{"total", 4}}));
    const PurchaseReturnListResult empty =
        await(_fixture->env.container().read(purchaseReturnRepositoryProvider).listReturns());
    QCOMPARE(empty.total, 4);
    QVERIFY(empty.records.isEmpty());
}

// These keys have no default. A wrong JSON type or an absent value fails the whole list with
// TypeError, unlike the keys that fall back to defaults above.
void TestPurchaseReturnRepository::strictNumbersFailTheList_data()
{
    QTest::addColumn<QJsonValue>("body");
    QJsonObject amountAsText = returnJson(1);
    amountAsText.insert("totalAmount", "1234.50");
    QJsonObject noAmount = returnJson(1);
    noAmount.remove("totalAmount");
    QJsonObject noQuantityItem = itemJson(1, "Crocin");
    noQuantityItem.remove("quantity");
    QJsonObject noBatchItem = itemJson(1, "Crocin");
    noBatchItem.remove("batchId");
    // The first record is valid, so one bad record fails the whole list rather than being skipped.
    QTest::newRow("amount as text") << QJsonValue(listReply({returnJson(2), amountAsText}, 2));
    QTest::newRow("no amount") << QJsonValue(listReply({noAmount}, 1));
    QTest::newRow("item without quantity")
        << QJsonValue(listReply({returnJson(1, "COMPLETED", {noQuantityItem})}, 1));
    QTest::newRow("item without batch")
        << QJsonValue(listReply({returnJson(1, "COMPLETED", {noBatchItem})}, 1));
    // The total is also strict: the string "3" fails, although an absent total gives 0.
    QTest::newRow("total as text") << QJsonValue(QJsonObject{{"records", QJsonArray{}}, {"total", "3"}});
    // The body itself has to be an object, not an array.
    QTest::newRow("not an object") << QJsonValue(QJsonArray{returnJson(1)});
}

void TestPurchaseReturnRepository::strictNumbersFailTheList()
{
    QFETCH(QJsonValue, body);
    _fixture->server.setReply("GET", listPath, FakeReply::json(200, body));
    QVERIFY(awaitFailure<TypeError>(
        _fixture->env.container().read(purchaseReturnRepositoryProvider).listReturns()));
}

void TestPurchaseReturnRepository::readsTheSummary()
{
    // The reply has no "month" entry, so the month count and value come out as 0.
    const QJsonObject data{
        {"today", QJsonObject{{"count", 2}, {"value", 450.5}}},
        {"topSuppliers",
         QJsonArray{QJsonObject{{"supplierName", "Sunrise"}, {"returnCount", 4}, {"totalValue", 1500}}}}};
    _fixture->server.setReply("GET", listPath + "/summary",
                              FakeReply::json(200, QJsonObject{{"data", data}}));
    const PurchaseReturnSummary summary =
        await(_fixture->env.container().read(purchaseReturnRepositoryProvider).getSummary());
    QCOMPARE(summary.todayCount, 2);
    QCOMPARE(summary.todayValue, exact("450.5"));
    QCOMPARE(summary.monthCount, 0);
    QCOMPARE(summary.monthValue, exact("0"));
    QCOMPARE(summary.topSuppliers.size(), 1);
    // The top suppliers are kept as raw JSON objects, read by key.
    QCOMPARE(summary.topSuppliers.first().value("supplierName").toString(), QStringLiteral("Sunrise"));
}

void TestPurchaseReturnRepository::cancelReloadsWithTheSameFilters()
{
    ReturnsNotifier *notifier = openNotifier(listReply(manyReturns(2), 2));
    // This reply answers both of the filter changes below.
    _fixture->server.setReply("GET", listPath, FakeReply::json(200, listReply(manyReturns(1), 1)));
    await(notifier->setStatus(QStringLiteral("COMPLETED")));
    await(notifier->setDateRange(DateRange{QDate(2025, 3, 3), QDate(2025, 3, 17)}));
    // Cleared after the filter loads, so only the cancel and its reload are counted.
    _fixture->server.clearRequests();
    _fixture->server.setReply("PUT", listPath + "/2/cancel",
                              FakeReply::json(200, QJsonObject{{"success", true}}));
    // The reload after the cancel gets a single return, which the final record count shows was
    // applied.
    _fixture->server.setReply("GET", listPath, FakeReply::json(200, listReply({returnJson(1)}, 1)));
    QVERIFY(await(notifier->cancel(2)).cancelled);
    const RecordedRequests requests = _fixture->server.requests();
    // Exactly two requests: the PUT for the cancel, then one GET that reloads the list.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).method, QByteArray("PUT"));
    QCOMPARE(requests.at(0).path, listPath + "/2/cancel");
    // The cancel request carries no body.
    QVERIFY(requests.at(0).body.isEmpty());
    // The reload sends the status and date range that were in force before the cancel.
    QCOMPARE(requests.at(1).queryValue("status"), QStringLiteral("COMPLETED"));
    QCOMPARE(requests.at(1).queryValue("startDate"), QStringLiteral("2025-03-03"));
    QCOMPARE(requests.at(1).queryValue("endDate"), QStringLiteral("2025-03-17"));
    QCOMPARE(notifier->state().records.size(), 1);
}

void TestPurchaseReturnRepository::failedCancelSetsTheErrorAndDoesNotReload()
{
    ReturnsNotifier *notifier = openNotifier(listReply(manyReturns(2), 2));
    _fixture->server.clearRequests();
    _fixture->server.setReply("PUT", listPath + "/2/cancel",
                              FakeReply::json(422, QJsonObject{{"message", "Return already settled"}}));
    const ReturnsNotifier::CancelOutcome outcome = await(notifier->cancel(2));
    QVERIFY(!outcome.cancelled);
    // The outcome's text is fixed and does not carry the server's words; the server's message goes
    // to state().error instead.
    QCOMPARE(outcome.failure, QStringLiteral("Failed to cancel return. Please try again."));
    // Only the PUT was sent: a failed cancel does not reload the list.
    QCOMPARE(_fixture->server.requests().size(), 1);
    QVERIFY(notifier->state().error);
    QVERIFY(notifier->state().error->contains("Return already settled"));
    // The two rows from the first load stay in place.
    QCOMPARE(notifier->state().records.size(), 2);
}

void TestPurchaseReturnRepository::failedDetailSetsTheError()
{
    ReturnsNotifier *notifier = openNotifier(listReply(manyReturns(1), 1));
    _fixture->server.setReply("GET", listPath + "/1",
                              FakeReply::json(500, QJsonObject{{"message", "Database down"}}));
    // The result of fetchDetail tests false when the detail request fails.
    QVERIFY(!await(notifier->fetchDetail(1)));
    QVERIFY(notifier->state().error);
    QVERIFY(notifier->state().error->contains("Database down"));
}

void TestPurchaseReturnRepository::filterChangesAnsweredInReverseKeepTheNewest()
{
    ReturnsNotifier *notifier = openNotifier(listReply(manyReturns(3), 3));
    _fixture->server.clearRequests();
    // "Completed" answers late (once the cancelled rows are shown), "Cancelled" at
    // once: the page ends with the cancelled rows, and the spinner stays until the
    // newest load (the cancelled one) is done.
    const auto completed = std::make_shared<FakeReplyGate>();
    // Chooses the reply by the "status" query value. The COMPLETED reply is held back until the
    // gate opens, and any other reply comes after 50 ms.
    _fixture->server.setHandler("GET", listPath, [completed](const RecordedRequest &request) {
        if (request.queryValue("status") == "COMPLETED")
            return FakeReply::json(200, listReply(manyReturns(5, 100), 5)).heldBy(completed);
        return FakeReply::json(200, listReply({returnJson(9, "CANCELLED")}, 1)).after(50);
    });
    notifier->setStatus(QStringLiteral("COMPLETED"));
    // Waits for the COMPLETED request to go out before choosing CANCELLED, so the two loads
    // overlap.
    QVERIFY(_fixture->server.waitForRequests(1));
    notifier->setStatus(QStringLiteral("CANCELLED"));
    // Still loading, because the CANCELLED load has only just started.
    QVERIFY(notifier->state().loading);
    QVERIFY(waitUntil([&] { return !notifier->state().loading; }));
    QCOMPARE(notifier->state().records.size(), 1);
    QCOMPARE(notifier->state().records.first().id, 9);
    // The late reply of the filter left behind changes nothing.
    completed->open();
    // Waits for every reply to be answered and handled, so the checks below run after the late
    // reply.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QCOMPARE(notifier->state().records.size(), 1);
    QCOMPARE(notifier->state().records.first().id, 9);
    QCOMPARE(notifier->state().total, 1);
    // The filter stays on the newer choice; the late reply does not bring back COMPLETED.
    QCOMPARE(notifier->state().statusFilter, QStringLiteral("CANCELLED"));
    QVERIFY(!notifier->state().loading);
}

void TestPurchaseReturnRepository::replyOfALeftFilterIsNeverShown()
{
    ReturnsNotifier *notifier = openNotifier(listReply(manyReturns(3), 3));
    // "Completed" answers while "Cancelled", chosen after it, is still on its way.
    const auto cancelled = std::make_shared<FakeReplyGate>();
    _fixture->server.setHandler("GET", listPath, [cancelled](const RecordedRequest &request) {
        if (request.queryValue("status") == "COMPLETED")
            return FakeReply::json(200, listReply(manyReturns(5, 100), 5)).after(20);
        return FakeReply::json(200, listReply({returnJson(9, "CANCELLED")}, 1)).heldBy(cancelled);
    });
    notifier->setStatus(QStringLiteral("COMPLETED"));
    // Chosen straight after COMPLETED, without waiting, so both requests are under way together.
    notifier->setStatus(QStringLiteral("CANCELLED"));
    QVERIFY(_fixture->server.waitForRequests(2));
    // Only the held reply is still out: the other one was handed over.
    QVERIFY(waitUntil([&] {
        return _fixture->server.delayedReplies() == 1
               && _fixture->env.container().read(apiClientProvider).requestsUnderWay() == 1;
    }));
    QVERIFY(notifier->state().loading);
    // The total is still 3 from the first load, so the COMPLETED reply, with its total of 5, was
    // not applied.
    QCOMPARE(notifier->state().total, 3);
    cancelled->open();
    QVERIFY(waitUntil([&] { return !notifier->state().loading; }));
    // Only the reply of the filter in force is shown.
    QCOMPARE(notifier->state().total, 1);
    QCOMPARE(notifier->state().records.first().id, 9);
}

void TestPurchaseReturnRepository::olderReplyOfTheSameFilterIsDropped()
{
    ReturnsNotifier *notifier = openNotifier(listReply(manyReturns(3), 3));
    // The older load is answered only once the newer one's rows are shown.
    const auto older = std::make_shared<FakeReplyGate>();
    // The queued replies are taken in order, so the first load gets the held reply, with a total
    // of 4.
    _fixture->server.enqueue("GET", listPath, FakeReply::json(200, listReply(manyReturns(4), 4)).heldBy(older));
    // The second load's reply, with a total of 2, comes after 20 ms.
    _fixture->server.enqueue("GET", listPath, FakeReply::json(200, listReply(manyReturns(2), 2)).after(20));
    // Neither load is awaited, so both are under way together.
    notifier->load();
    notifier->load();
    QVERIFY(waitUntil([&] { return !notifier->state().loading; }));
    // The newer load's total is shown once loading ends, while the older reply is still held.
    QCOMPARE(notifier->state().total, 2);
    older->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // The older reply, released last, leaves the newer total in place.
    QCOMPARE(notifier->state().total, 2);
}

void TestPurchaseReturnRepository::failedLoadKeepsTheRows()
{
    ReturnsNotifier *notifier = openNotifier(listReply(manyReturns(3), 3));
    // The one queued failure answers only the next load.
    _fixture->server.enqueue("GET", listPath, FakeReply::json(500, QJsonObject{{"message", "Server busy"}}));
    await(notifier->load());
    QVERIFY(notifier->state().error);
    QCOMPARE(notifier->state().records.size(), 3);
    // A failed load sets the error but keeps the rows and total it had.
    QCOMPARE(notifier->state().total, 3);
    // The next load clears the error as it starts.
    _fixture->server.enqueue("GET", listPath, FakeReply::json(200, listReply(manyReturns(1), 1)).after(100));
    notifier->load();
    QVERIFY(!notifier->state().error);
    // Waits for the delayed reply, so the test does not end with the load still under way.
    QVERIFY(waitUntil([&] { return !notifier->state().loading; }));
}

TESSARO_TEST(TestPurchaseReturnRepository)

#include "tst_purchase_return_repository.moc"
