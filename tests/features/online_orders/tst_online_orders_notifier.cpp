/*
 * Tests the online orders repository and notifier against the fake server. It covers the query and
 * auth header of a list request, how a list reply is read or refused as a whole, and the body of a
 * status change and the check that a reply answers it. It also covers the states the notifier
 * publishes while loading and changing. Loads for several statuses are merged in the server's
 * order and fail as a whole. A change is sent once and then the same tab is reloaded. Replies that
 * reach an older load, or a notifier already destroyed, must not overwrite newer state.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "core/network/api_error.h"
#include "features/online_orders/online_orders_notifier.h"
#include "features/online_orders/online_orders_repository.h"
#include "support/async.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"
#include "tst_online_orders_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::orders;

namespace {

// Keeps the orders' sequence, so a comparison checks both which orders came and in what order.
QList<qint64> idsOf(const QList<OnlineOrder> &orders)
{
    QList<qint64> ids;
    for (const OnlineOrder &order : orders)
        ids.append(order.id);
    return ids;
}

// Every state the notifier publishes, in order.
struct StateLog
{
    // Each changed signal appends a copy of state() as it is at that moment, so intermediate
    // states such as loading are kept, not only the last.
    QList<OnlineOrdersState> states;
    explicit StateLog(OnlineOrdersNotifier &notifier)
    {
        // The notifier is the context object, so the connection ends when the notifier is
        // destroyed.
        QObject::connect(&notifier, &OnlineOrdersNotifier::changed, &notifier,
                         [this, &notifier] { states.append(notifier.state()); });
    }
};

} // namespace

class TestOnlineOrdersNotifier : public QObject
{
    Q_OBJECT

private slots:
    void asksForOnePageOfAStatus_data();
    void asksForOnePageOfAStatus();
    void readsTheReply_data();
    void readsTheReply();
    void sendsTheStatusChange();
    void loadSequence();
    void failedLoadKeepsTheOrders_data();
    void failedLoadKeepsTheOrders();
    void mergesStatusesInTheServersOrder();
    void statusChangeSequence();
    void statusChangeFailures_data();
    void statusChangeFailures();
    void onlyTheOrderMovedAnswersTheChange_data();
    void onlyTheOrderMovedAnswersTheChange();
    void replyWithoutTheOrderIsUnknown();
    void olderLoadNeverReplacesANewerList();
    void newerFailureKeepsAnOlderSuccess();
    void notifierGoneBeforeTheReply();
};

void TestOnlineOrdersNotifier::asksForOnePageOfAStatus_data()
{
    // A real status is sent as a query parameter; a null or an empty string sends no status
    // parameter at all.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("sendsStatus");
    QTest::newRow("a status") << "OUT_FOR_DELIVERY" << true;
    QTest::newRow("none") << QString() << false;
    QTest::newRow("empty") << "" << false;
}

void TestOnlineOrdersNotifier::asksForOnePageOfAStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, sendsStatus);
    OrdersFixture fixture;
    // The reply is an empty list; only the outgoing request is inspected.
    fixture.server.setReply("GET", ordersPath, listReply({}));
    await(fixture.repository()->fetchOrders(status));
    const RecordedRequest request = fixture.listRequests().last();
    // The query is compared as an ordered list of pairs, so page=1 and limit=50 must come first,
    // in that order, with status appended last when sent.
    QList<QPair<QString, QString>> expected{{"page", "1"}, {"limit", "50"}};
    if (sendsStatus)
        expected.append({"status", status});
    QCOMPARE(request.query, expected);
    // The header must carry the sample session's access token after "Bearer ".
    QCOMPARE(request.header("authorization"),
             "Bearer " + TestEnvironment::sampleSession().accessToken->toUtf8());
}

void TestOnlineOrdersNotifier::readsTheReply_data()
{
    // An id may come as a number or a numeric string ("1"). Missing data, null data or an empty
    // body read as no orders. Data that is an object, an element that is not an object, or one
    // order without an id refuses the whole reply with a TypeError.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<bool>("refused");
    QTest::newRow("orders in order") << QByteArray(
        R"({"data":[{"id":3,"tenantId":7},{"id":"1","tenantId":7}]})")
                                     << QList<qint64>{3, 1} << false;
    QTest::newRow("no data") << QByteArray(R"({"success":true})") << QList<qint64>{} << false;
    QTest::newRow("null data") << QByteArray(R"({"data":null})") << QList<qint64>{} << false;
    QTest::newRow("empty body") << QByteArray() << QList<qint64>{} << false;
    QTest::newRow("data an object") << QByteArray(R"({"data":{"id":3}})") << QList<qint64>{} << true;
    QTest::newRow("element not an object")
        << QByteArray(R"({"data":[{"id":3,"tenantId":7},5]})") << QList<qint64>{} << true;
    QTest::newRow("one bad order refuses all")
        << QByteArray(R"({"data":[{"id":3,"tenantId":7},{"tenantId":7}]})") << QList<qint64>{} << true;
}

void TestOnlineOrdersNotifier::readsTheReply()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<qint64>, ids);
    QFETCH(bool, refused);
    OrdersFixture fixture;
    fixture.server.setReply("GET", ordersPath, FakeReply::text(200, body));
    // A refused reply must fail outright, never resolve to a shorter or empty list.
    if (refused) {
        QVERIFY(awaitFailure<TypeError>(fixture.repository()->fetchOrders("PLACED")));
        return;
    }
    QCOMPARE(idsOf(await(fixture.repository()->fetchOrders("PLACED"))), ids);
}

void TestOnlineOrdersNotifier::sendsTheStatusChange()
{
    OrdersFixture fixture;
    fixture.server.setReply("PUT", statusPath(17), orderReply(order(17, "ACCEPTED")));
    const OnlineOrder changed = await(fixture.repository()->updateOrderStatus(17, "ACCEPTED", "key-17"));
    QCOMPARE(changed.orderStatus, "ACCEPTED");
    const RecordedRequest request = fixture.server.requestsTo("PUT", statusPath(17)).last();
    // The body is checked both as JSON and byte for byte, and holds only the status. The key
    // passed, "key-17", appears neither in the body nor in the query.
    QCOMPARE(request.json(), QJsonValue(QJsonObject{{"status", "ACCEPTED"}}));
    QCOMPARE(request.body, QByteArray(R"({"status":"ACCEPTED"})"));
    QVERIFY(request.query.isEmpty());

    // A reply without the order is no answer to the change: it fails as a 2xx that is
    // not the write's answer, which leaves the change unknown.
    fixture.server.setReply("PUT", statusPath(18), FakeReply::json(200, QJsonObject{{"success", true}}));
    QVERIFY(awaitFailure<ApiException>(fixture.repository()->updateOrderStatus(18, "ACCEPTED", "key-18")));
}

void TestOnlineOrdersNotifier::onlyTheOrderMovedAnswersTheChange_data()
{
    // A reply answers the change only when its data reads as an order with the same id and the
    // status asked for, and success is not false. A missing success flag is accepted.
    QTest::addColumn<QJsonValue>("reply");
    QTest::addColumn<bool>("answer");
    QTest::newRow("the order, moved")
        << QJsonValue(QJsonObject{{"success", true}, {"data", order(17, "ACCEPTED")}}) << true;
    QTest::newRow("the order, moved, no success flag")
        << QJsonValue(QJsonObject{{"data", order(17, "ACCEPTED")}}) << true;
    QTest::newRow("another order") << QJsonValue(
        QJsonObject{{"success", true}, {"data", order(18, "ACCEPTED")}})
                                   << false;
    QTest::newRow("the order, in another status")
        << QJsonValue(QJsonObject{{"success", true}, {"data", order(17, "PLACED")}}) << false;
    QTest::newRow("success false with the order") << QJsonValue(
        QJsonObject{{"success", false}, {"message", "Try again"}, {"data", order(17, "ACCEPTED")}})
                                                  << false;
    QTest::newRow("success without the order") << QJsonValue(QJsonObject{{"success", true}}) << false;
    QTest::newRow("{}") << QJsonValue(QJsonObject{}) << false;
    // The same order with an item that lacks its ids, so the data no longer reads as an order.
    QJsonObject misshapen = order(17, "ACCEPTED");
    misshapen.insert("items", QJsonArray{QJsonObject{{"medicineName", "Paracetamol 500"}}});
    QTest::newRow("the order, unreadable")
        << QJsonValue(QJsonObject{{"success", true}, {"data", misshapen}}) << false;
}

void TestOnlineOrdersNotifier::onlyTheOrderMovedAnswersTheChange()
{
    QFETCH(QJsonValue, reply);
    QFETCH(bool, answer);
    // isStatusAnswer is static and called directly, with order 17 moved to ACCEPTED as the change
    // asked for.
    QCOMPARE(OnlineOrdersRepository::isStatusAnswer(reply, 17, QStringLiteral("ACCEPTED")), answer);
}

void TestOnlineOrdersNotifier::loadSequence()
{
    OrdersFixture fixture;
    fixture.serve({{"ACCEPTED", QJsonArray{order(4, "ACCEPTED"), order(2, "ACCEPTED")}}});
    OnlineOrdersNotifier notifier(fixture.repository(), fixture.bookings());
    // A new notifier starts from the default state, before any load.
    QCOMPARE(notifier.state(), OnlineOrdersState());
    StateLog log(notifier);
    await(notifier.loadOrders({"ACCEPTED"}));
    // A load publishes exactly two states: first loading with no orders yet, then the result with
    // loading cleared and neither an error nor a message.
    QCOMPARE(log.states.size(), 2);
    QVERIFY(log.states.at(0).loading);
    QVERIFY(log.states.at(0).orders.isEmpty());
    QVERIFY(!log.states.at(1).loading);
    QCOMPARE(idsOf(log.states.at(1).orders), (QList<qint64>{4, 2}));
    QVERIFY(!log.states.at(1).error && !log.states.at(1).message);
    QCOMPARE(fixture.askedStatuses(), QStringList{"ACCEPTED"});
}

void TestOnlineOrdersNotifier::failedLoadKeepsTheOrders_data()
{
    QTest::addColumn<FakeReply>("reply");
    // errorPart is a piece the error text must contain: the server's message, the path for a
    // dropped connection, or the quoted name of the field that is missing.
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("server error") << FakeReply::json(500, QJsonObject{{"message", "Queue offline"}})
                                  << "Queue offline";
    QTest::newRow("no connection") << FakeReply::drop() << "/online-orders";
    QTest::newRow("misshapen order") << listReply(QJsonArray{QJsonObject{{"tenantId", 7}}}) << "\"id\"";
}

void TestOnlineOrdersNotifier::failedLoadKeepsTheOrders()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, errorPart);
    OrdersFixture fixture;
    fixture.serve({{"ACCEPTED", QJsonArray{order(4, "ACCEPTED")}}});
    OnlineOrdersNotifier notifier(fixture.repository(), fixture.bookings());
    // The first load succeeds and puts order 4 on show, so the failing load below has a list to
    // keep.
    await(notifier.loadOrders({"ACCEPTED"}));
    // Qt sends an idempotent request once more when the connection drops under it.
    fixture.server.enqueue("GET", ordersPath, reply);
    // For a drop, the same reply is queued twice so the resend meets a drop as well.
    if (reply.action == FakeReply::Action::Drop)
        fixture.server.enqueue("GET", ordersPath, reply);
    await(notifier.loadOrders({"ACCEPTED"}));
    QVERIFY(!notifier.state().loading);
    // The orders from the earlier successful load stay on show beside the error.
    QCOMPARE(idsOf(notifier.state().orders), QList<qint64>{4});
    QVERIFY(notifier.state().error);
    QVERIFY2(notifier.state().error->contains(errorPart), qPrintable(*notifier.state().error));
    // clearFeedback clears the error without a new load.
    notifier.clearFeedback();
    QVERIFY(!notifier.state().error);
    // The next load starts without the old error.
    await(notifier.loadOrders({"ACCEPTED"}));
    QVERIFY(!notifier.state().error);
}

void TestOnlineOrdersNotifier::mergesStatusesInTheServersOrder()
{
    OrdersFixture fixture;
    // A server whose "PLACED" already includes a paid order must not list it twice.
    fixture.serve({{"PLACED", QJsonArray{order(5, "PLACED"), order(9, "PAID"), order(1, "PLACED")}},
                   {"PAID", QJsonArray{order(9, "PAID"), order(3, "PAID")}}});
    OnlineOrdersNotifier notifier(fixture.repository(), fixture.bookings());
    await(notifier.loadOrders({"PLACED", "PAID"}));
    QCOMPARE(fixture.askedStatuses(), (QStringList{"PLACED", "PAID"}));
    // Order 9 appears in both lists but is shown once, at its first place in the PLACED list. PAID
    // then adds only order 3, giving 5, 9, 1, 3.
    QCOMPARE(idsOf(notifier.state().orders), (QList<qint64>{5, 9, 1, 3}));

    // One failing status fails the whole load: no half list.
    fixture.server.enqueue("GET", ordersPath, listReply({order(6, "PLACED")}));
    fixture.server.enqueue("GET", ordersPath, FakeReply::json(503, QJsonObject{{"message", "Busy"}}));
    await(notifier.loadOrders({"PLACED", "PAID"}));
    QCOMPARE(idsOf(notifier.state().orders), (QList<qint64>{5, 9, 1, 3}));
    QVERIFY(notifier.state().error);
}

void TestOnlineOrdersNotifier::statusChangeSequence()
{
    OrdersFixture fixture;
    fixture.serve({{"PLACED", QJsonArray{order(17, "PLACED")}}});
    fixture.server.setReply("PUT", statusPath(17), orderReply(order(17, "ACCEPTED")));
    OnlineOrdersNotifier notifier(fixture.repository(), fixture.bookings());
    await(notifier.loadOrders({"PLACED", "PAID"}));
    // After the first load the server lists nothing, so the reload that follows the change empties
    // the tab.
    fixture.serve({});
    fixture.server.clearRequests();
    StateLog log(notifier);

    // updateStatus resolves true on success. The first state keeps order 17 on show while loading.
    QVERIFY(await(notifier.updateStatus(17, "ACCEPTED", {"PLACED", "PAID"})));
    QCOMPARE(log.states.size(), 2);
    QVERIFY(log.states.at(0).loading);
    QCOMPARE(idsOf(log.states.at(0).orders), QList<qint64>{17});
    const OnlineOrdersState &done = log.states.at(1);
    QVERIFY(!done.loading);
    QVERIFY(done.orders.isEmpty());
    QCOMPARE(done.message, "Order status updated to ACCEPTED successfully");
    QVERIFY(!done.error);
    // The change first, then the list of the same tab.
    const RecordedRequests requests = fixture.server.requests();
    // One PUT, then one GET for each status of the tab passed to updateStatus, in that order.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(0).method, "PUT");
    QCOMPARE(requests.at(1).queryValue("status"), "PLACED");
    QCOMPARE(requests.at(2).queryValue("status"), "PAID");
}

void TestOnlineOrdersNotifier::statusChangeFailures_data()
{
    QTest::addColumn<FakeReply>("change");
    QTest::addColumn<FakeReply>("reload");
    // reloads tells whether a list reload must follow. None follows when the change was refused or
    // dropped, and one follows when it was saved.
    QTest::addColumn<int>("reloads");
    QTest::addColumn<QString>("errorPart");
    const FakeReply saved = orderReply(order(17, "ACCEPTED"));
    const FakeReply fine = listReply({});
    QTest::newRow("refused") << FakeReply::json(422, QJsonObject{{"message", "Order already cancelled"}})
                             << fine << 0 << "Order already cancelled";
    // Dropped, the change may have been made: it is told as not confirmed.
    QTest::newRow("no connection") << FakeReply::drop() << fine << 0 << "is not confirmed (no answer)";
    QTest::newRow("saved but the reload failed")
        << saved << FakeReply::json(500, QJsonObject{{"message", "List unavailable"}}) << 1
        << "List unavailable";
}

void TestOnlineOrdersNotifier::statusChangeFailures()
{
    QFETCH(FakeReply, change);
    QFETCH(FakeReply, reload);
    QFETCH(int, reloads);
    QFETCH(QString, errorPart);
    OrdersFixture fixture;
    fixture.serve({{"PLACED", QJsonArray{order(17, "PLACED")}}});
    OnlineOrdersNotifier notifier(fixture.repository(), fixture.bookings());
    await(notifier.loadOrders({"PLACED"}));
    fixture.server.clearRequests();
    // Each reply is queued twice, so a resend after a dropped connection meets the same reply.
    fixture.server.enqueue("PUT", statusPath(17), change);
    fixture.server.enqueue("PUT", statusPath(17), change);
    fixture.server.enqueue("GET", ordersPath, reload);
    fixture.server.enqueue("GET", ordersPath, reload);

    // Every failure here resolves false, leaves loading off and sets an error but no success
    // message.
    QVERIFY(!await(notifier.updateStatus(17, "ACCEPTED", {"PLACED"})));
    QVERIFY(!notifier.state().loading);
    QVERIFY(!notifier.state().message);
    QVERIFY(notifier.state().error);
    QVERIFY2(notifier.state().error->contains(errorPart), qPrintable(*notifier.state().error));
    // The list on show stays as it was, the order with its old status.
    QCOMPARE(notifier.state().orders.size(), 1);
    QCOMPARE(notifier.state().orders.first().orderStatus, "PLACED");
    // A list request follows only in the row where the change was saved.
    QCOMPARE(fixture.listRequests().size() > 0, reloads > 0);
    // Qt's own resend of a dropped request aside, the change is never sent again.
    QVERIFY(fixture.server.requestsTo("PUT", statusPath(17)).size()
            <= (change.action == FakeReply::Action::Drop ? 2 : 1));
}

// A reply that does not carry the order moved says nothing of the change: it is kept
// to go again under its key, told as not confirmed, never as updated nor as failed.
void TestOnlineOrdersNotifier::replyWithoutTheOrderIsUnknown()
{
    OrdersFixture fixture;
    fixture.serve({{"PLACED", QJsonArray{order(17, "PLACED")}}});
    OnlineOrdersNotifier notifier(fixture.repository(), fixture.bookings());
    await(notifier.loadOrders({"PLACED"}));
    fixture.server.clearRequests();
    fixture.server.enqueue("PUT", statusPath(17), FakeReply::json(200, QJsonObject{{"success", true}}));

    QVERIFY(!await(notifier.updateStatus(17, "ACCEPTED", {"PLACED"})));
    QVERIFY(!notifier.state().message);
    QVERIFY(notifier.state().error);
    QVERIFY2(
        notifier.state().error->startsWith("The change of order 17 to ACCEPTED is not confirmed (HTTP 200)"),
        qPrintable(*notifier.state().error));
    // The unconfirmed change is sent once and not retried on its own.
    QCOMPARE(fixture.server.requestsTo("PUT", statusPath(17)).size(), 1);
    // The booking actions hold it as their one pending entry.
    QCOMPARE(fixture.bookings()->pendingBookings().size(), 1);
}

void TestOnlineOrdersNotifier::olderLoadNeverReplacesANewerList()
{
    OrdersFixture fixture;
    // The gate holds the first GET's reply until open(), so the later load finishes first.
    auto olderReply = std::make_shared<FakeReplyGate>();
    fixture.server.enqueue("GET", ordersPath, listReply({order(1, "PLACED")}).heldBy(olderReply));
    fixture.server.enqueue("GET", ordersPath, listReply({order(2, "ACCEPTED")}));
    OnlineOrdersNotifier notifier(fixture.repository(), fixture.bookings());
    StateLog log(notifier);
    auto first = notifier.loadOrders({"PLACED"});
    // Waiting for the first request to reach the server keeps the two GETs meeting the queued
    // replies in order.
    QVERIFY(fixture.server.waitForRequests(1));
    await(notifier.loadOrders({"ACCEPTED"}));
    QCOMPARE(idsOf(notifier.state().orders), QList<qint64>{2});
    QVERIFY(!notifier.state().loading);
    olderReply->open();
    // The older reply then arrives and is dropped: the list stays at order 2, and no published
    // state ever held order 1.
    await(std::move(first));
    QCOMPARE(idsOf(notifier.state().orders), QList<qint64>{2});
    for (const OnlineOrdersState &state : log.states)
        QVERIFY(!idsOf(state.orders).contains(1));
}

void TestOnlineOrdersNotifier::newerFailureKeepsAnOlderSuccess()
{
    OrdersFixture fixture;
    auto newerReply = std::make_shared<FakeReplyGate>();
    fixture.server.enqueue("GET", ordersPath, listReply({order(1, "PLACED")}));
    fixture.server.enqueue("GET", ordersPath,
                           FakeReply::json(500, QJsonObject{{"message", "Down"}}).heldBy(newerReply));
    OnlineOrdersNotifier notifier(fixture.repository(), fixture.bookings());
    auto first = notifier.loadOrders({"PLACED"});
    QVERIFY(fixture.server.waitForRequests(1));
    // The second load starts while the first is still waiting; its failing reply is gated.
    auto second = notifier.loadOrders({"ACCEPTED"});
    await(std::move(first));
    // The older list arrived first and is shown while the newer load still runs.
    QCOMPARE(idsOf(notifier.state().orders), QList<qint64>{1});
    // loading stays true because the newer load has not finished yet.
    QVERIFY(notifier.state().loading);
    newerReply->open();
    await(std::move(second));
    QCOMPARE(idsOf(notifier.state().orders), QList<qint64>{1});
    QVERIFY(!notifier.state().loading);
    // The newer failure keeps the older list on show and reports its own message.
    QVERIFY(notifier.state().error && notifier.state().error->contains("Down"));
}

void TestOnlineOrdersNotifier::notifierGoneBeforeTheReply()
{
    OrdersFixture fixture;
    // Both answers arrive only once the notifier is gone.
    const auto gone = std::make_shared<FakeReplyGate>();
    fixture.server.setReply("GET", ordersPath, listReply({order(1, "PLACED")}).heldBy(gone));
    fixture.server.setReply("PUT", statusPath(1), orderReply(order(1, "ACCEPTED")).heldBy(gone));
    // Held on the heap so it can be destroyed while both requests are in flight.
    auto notifier = std::make_unique<OnlineOrdersNotifier>(fixture.repository(), fixture.bookings());
    auto load = notifier->loadOrders({"PLACED"});
    auto change = notifier->updateStatus(1, "ACCEPTED", {"PLACED"});
    // Waits until both the GET and the PUT have reached the server, so both are under way before
    // the notifier goes.
    QVERIFY(fixture.server.waitForRequests(2));
    notifier.reset();
    gone->open();
    await(std::move(load));
    // Both still settle after the notifier is gone; the change resolves false even though the
    // server saved it.
    QVERIFY(!await(std::move(change)));
    // The change was sent; nothing was asked after the page went.
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.env.container()));
    // Only the original list request was made, so no reload followed the change.
    QCOMPARE(fixture.listRequests().size(), 1);
}

TESSARO_TEST(TestOnlineOrdersNotifier)
#include "tst_online_orders_notifier.moc"
