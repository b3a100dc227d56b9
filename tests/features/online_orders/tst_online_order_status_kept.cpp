#include <QJsonObject>
#include <QLabel>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "features/online_orders/online_orders_notifier.h"
#include "support/async.h"
#include "support/pending_booking_answer.h"
#include "support/test_registry.h"
#include "tst_online_orders_fixture.h"

// A change of an order's status whose answer was lost stays kept under its key; the
// clerk then presses another status for the same order. Only the kept change may go
// under its key: the clerk is told which status it set, and that the one pressed did
// not go, which goes on its own afterwards.

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::orders;

namespace {

const QString action = QStringLiteral("online-order/17");

} // namespace

class TestOnlineOrderStatusKept : public QObject
{
    Q_OBJECT

private slots:
    void keptStatusBesideThePressedOne_data();
    void keptStatusBesideThePressedOne();
};

void TestOnlineOrderStatusKept::keptStatusBesideThePressedOne_data()
{
    QTest::addColumn<FakeReply>("reply");
    // The kept change was booked this time: the pressed one may go now.
    QTest::addColumn<bool>("booked");
    // What the clerk reads of the kept change, before the account of what went and what
    // stays.
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("staysUntil");
    QTest::newRow("booked") << orderReply(order(17, "ACCEPTED")) << true
                            << "Order status updated to ACCEPTED. "
                            << "; it goes on its own when sent now.";
    QTest::newRow("not confirmed again")
        << FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}) << false
        << "The change of order 17 to ACCEPTED is not confirmed (HTTP 502): the server may have recorded it. "
           "It "
           "is kept, and goes again under its first key at the next try, which asks about it first: do not "
           "enter it again. "
        << "; it goes on its own once the kept one is settled.";
}

// "Accept" got a gateway's 502; the clerk then pressed "Reject". The question shows both;
// "The same one" sends ACCEPTED under its first key, and the clerk reads that
// ACCEPTED went and REJECTED did not. Once the kept one is booked, REJECTED goes on its
// own under a new key.
void TestOnlineOrderStatusKept::keptStatusBesideThePressedOne()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, booked);
    QFETCH(QString, told);
    QFETCH(QString, staysUntil);
    OrdersFixture fixture;
    fixture.serve({{"PLACED", QJsonArray{order(17, "PLACED")}}});
    int answered = 0;
    fixture.server.setHandler("PUT", statusPath(17), [&](const RecordedRequest &request) {
        if (answered++ == 0)
            return FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}});
        return answered == 2 ? reply
                             : orderReply(order(17, request.json().toObject().value("status").toString()));
    });
    const std::shared_ptr<BookingActions> bookings = fixture.bookings();
    OnlineOrdersNotifier notifier(fixture.repository(), bookings);
    QVERIFY(!await(notifier.updateStatus(17, "ACCEPTED", {"PLACED"})));
    QVERIFY(bookings->pending(action));
    const PendingBooking kept = *bookings->pending(action);
    const QString keptAt = kept.sentAt.toString(QStringLiteral("HH:mm"));

    QCoro::Task<bool> rejecting = notifier.updateStatus(17, "REJECTED", {"PLACED"});
    QDialog *prompt = pendingBookingPrompt();
    QVERIFY(prompt);
    const QString asked = prompt->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(asked.contains("The change of order 17 to ACCEPTED sent at " + keptAt)
                 && asked.contains("On screen, not sent: The change of order 17 to REJECTED."),
             qPrintable(asked));
    QVERIFY(answerPendingBooking("sendAgainButton"));
    QCOMPARE(await(std::move(rejecting)), booked);

    const QString account =
        told + "That was the booking kept from " + keptAt
        + ", sent again under its first key: The change of order 17 to ACCEPTED. Not sent, "
          "still on screen: The change of order 17 to REJECTED"
        + staysUntil;
    QCOMPARE(booked ? notifier.state().message : notifier.state().error, std::optional<QString>(account));
    QVERIFY(!(booked ? notifier.state().error : notifier.state().message));
    RecordedRequests sent = fixture.server.requestsTo("PUT", statusPath(17));
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("idempotency-key"), kept.key);
    QCOMPARE(sent.at(1).json().toObject().value("status"), QJsonValue("ACCEPTED"));
    QCOMPARE(bookings->pending(action).has_value(), !booked);
    if (!booked)
        return;

    // On its own: nothing to ask, a new key, REJECTED.
    QVERIFY(await(notifier.updateStatus(17, "REJECTED", {"PLACED"})));
    QCOMPARE(notifier.state().message,
             std::optional<QString>("Order status updated to REJECTED successfully"));
    sent = fixture.server.requestsTo("PUT", statusPath(17));
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent.at(2).header("idempotency-key") != kept.key);
    QCOMPARE(sent.at(2).json().toObject().value("status"), QJsonValue("REJECTED"));
    QVERIFY(!bookings->pending(action));
}

TESSARO_TEST(TestOnlineOrderStatusKept)

#include "tst_online_order_status_kept.moc"
