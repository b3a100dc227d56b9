/*
 * Checks BookingActions against a FakeHttpServer. It covers which failures outcomeOf counts as
 * Refused and which as NoAnswer, and that a booking whose reply came too late is kept with its key
 * and body and sent again as it was. It also checks that a refusal leaves nothing kept, so the
 * next booking gets a fresh key, and that clear() drops kept bookings, including one still running
 * when it is called. Each test builds its own ApiClient and a send lambda over pay(), so run()
 * picks the key and body and the test reads what the server recorded.
 */
#include <QJsonObject>
#include <QTest>

#include "core/network/api_client.h"
#include "core/network/idempotency_key.h"
#include "core/state/booking_actions.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/test_registry.h"

// The rule every booking follows, apart from any screen: which answers settle its key,
// and what a booking whose answer came after the client gave up sends next.

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

using Outcome = BookingActions::Outcome;

// Wraps an ApiException with a placeholder POST request and a null body, so outcomeOf can judge
// the failure only by its kind and status.
std::exception_ptr failureWith(ApiException::Kind kind, std::optional<int> status)
{
    return std::make_exception_ptr(
        ApiException(kind, ApiRequest{"POST", "/x"}, status, QJsonValue(QJsonValue::Null), std::nullopt));
}

// A payment of `amount` under its key, through `client`.
QCoro::Task<void> pay(ApiClient *client, QByteArray key, QJsonValue body)
{
    // The path lacks the /api/v1 prefix under which the server records these requests, so the
    // client adds it. idempotencyHeaders carries the key that BookingActions chose for this try.
    co_await client->post(QStringLiteral("/customers/1/payments"), body, {}, idempotencyHeaders(key));
}

// Every amount shares the action "customer-payment/1", so a second payment with other figures
// meets the one kept before it. The description shows two decimals, e.g. 250 gives "The payment of
// ₹250.00".
BookingActions::Booking payment(double amount)
{
    return {QStringLiteral("customer-payment/1"), QStringLiteral("The payment of ₹%1").arg(amount, 0, 'f', 2),
            QJsonObject{{"amount", amount}}};
}

} // namespace

// Lets the QTest data columns below hold exception_ptr and Outcome values.
Q_DECLARE_METATYPE(std::exception_ptr)
Q_DECLARE_METATYPE(BookingActions::Outcome)

class TestBookingActions : public QObject
{
    Q_OBJECT

private slots:
    void outcomeOfAFailure_data();
    void outcomeOfAFailure();
    void lateReplyKeepsKeyAndBody();
    void refusalSettlesTheKey();
    void endOfSessionForgetsEveryBooking();
};

void TestBookingActions::outcomeOfAFailure_data()
{
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<Outcome>("outcome");
    // Each row built with this lambda differs only in its HTTP status; the kind stays Other.
    const auto status = [](int code) { return failureWith(ApiException::Kind::Other, code); };
    // The server answered and said no, so nothing was booked and the key is settled.
    QTest::newRow("400") << status(400) << Outcome::Refused;
    QTest::newRow("404") << status(404) << Outcome::Refused;
    QTest::newRow("409") << status(409) << Outcome::Refused;
    QTest::newRow("422") << status(422) << Outcome::Refused;
    // The server may have done it and not said so.
    QTest::newRow("408") << status(408) << Outcome::NoAnswer;
    QTest::newRow("429") << status(429) << Outcome::NoAnswer;
    QTest::newRow("500") << status(500) << Outcome::NoAnswer;
    QTest::newRow("502 of a gateway") << status(502) << Outcome::NoAnswer;
    QTest::newRow("504") << status(504) << Outcome::NoAnswer;
    // A redirect the client did not follow is also counted as no answer.
    QTest::newRow("a redirect refused") << status(302) << Outcome::NoAnswer;
    QTest::newRow("connection dropped")
        << failureWith(ApiException::Kind::ConnectionError, std::nullopt) << Outcome::NoAnswer;
    QTest::newRow("client's time-out")
        << failureWith(ApiException::Kind::ReceiveTimeout, std::nullopt) << Outcome::NoAnswer;
    QTest::newRow("client closed") << failureWith(ApiException::Kind::Cancelled, std::nullopt)
                                   << Outcome::NoAnswer;
    // Failed before anything was sent, or on a 2xx reply: nothing to send again.
    QTest::newRow("not a request failure")
        << std::make_exception_ptr(AppError(QStringLiteral("unreadable"))) << Outcome::Refused;
}

void TestBookingActions::outcomeOfAFailure()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(Outcome, outcome);
    // outcomeOf takes the failure as thrown and must give each row's Outcome.
    QCOMPARE(BookingActions::outcomeOf(failure), outcome);
}

// The server took the payment after the client had given up on it: the next try, even
// with other figures typed, is that payment under its key, booked once.
void TestBookingActions::lateReplyKeepsKeyAndBody()
{
    FakeHttpServer server;
    int received = 0;
    server.setHandler("POST", "/api/v1/customers/1/payments", [&](const RecordedRequest &) {
        const FakeReply saved = FakeReply::json(201, QJsonObject{{"success", true}});
        // Only the first request is answered late, after 1500 ms. That is longer than the client's
        // 300 ms setting, so the first run throws, while the server still records the payment.
        return ++received == 1 ? saved.after(1500) : saved;
    });
    ApiClient client(ApiClientOptions{server.baseUrl(), 2000ms, 300ms});
    BookingActions bookings;
    // run() hands this lambda the key and body it chose; the lambda only posts them.
    const auto send = [&](QByteArray key, QJsonValue body) { return pay(&client, key, body); };

    // The failed run leaves a PendingBooking under the action, holding the body, key and question
    // checked next.
    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(payment(250), send)));
    const std::optional<PendingBooking> pending = bookings.pending(QStringLiteral("customer-payment/1"));
    QVERIFY(pending);
    QCOMPARE(pending->body, QJsonValue(QJsonObject{{"amount", 250}}));
    QVERIFY2(pending->question().startsWith("The payment of ₹250.00 sent at "),
             qPrintable(pending->question()));
    QVERIFY(pending->question().endsWith(" got no answer; the server may have recorded it."));
    // Waits until the late reply has gone out, so the first payment is on the server before the
    // next try.
    QVERIFY(waitUntil([&] { return server.delayedReplies() == 0; }));

    // Although 300 is typed, run() sends the kept booking; a true result means it went through.
    QVERIFY(await(bookings.run(payment(300), send)));
    const RecordedRequests sent = server.requestsTo("POST", "/api/v1/customers/1/payments");
    QCOMPARE(sent.size(), 2);
    // The retry reuses the key of the first try, so the server books the payment once.
    QCOMPARE(sent.at(1).header("idempotency-key"), pending->key);
    QCOMPARE(sent.at(1).json(), QJsonValue(QJsonObject{{"amount", 250}}));
    // The 201 settles the kept booking, so nothing stays pending.
    QVERIFY(bookings.pendingBookings().isEmpty());
}

// Refused, nothing was booked: the corrected payment is a new one.
void TestBookingActions::refusalSettlesTheKey()
{
    FakeHttpServer server;
    // The queued 422 answers the first request only; setReply answers every later one with 201.
    server.enqueue("POST", "/api/v1/customers/1/payments",
                   FakeReply::json(422, QJsonObject{{"message", "no"}}));
    server.setReply("POST", "/api/v1/customers/1/payments", FakeReply::json(201, QJsonObject{}));
    ApiClient client(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    BookingActions bookings;
    const auto send = [&](QByteArray key, QJsonValue body) { return pay(&client, key, body); };
    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(payment(250), send)));
    // A refusal keeps nothing, unlike a missing answer.
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(await(bookings.run(payment(200), send)));
    const RecordedRequests sent = server.requestsTo("POST", "/api/v1/customers/1/payments");
    QCOMPARE(sent.size(), 2);
    // The corrected payment is a new booking, so it is sent under a new key.
    QVERIFY(sent.at(0).header("idempotency-key") != sent.at(1).header("idempotency-key"));
    QCOMPARE(sent.at(1).json(), QJsonValue(QJsonObject{{"amount", 200}}));
}

void TestBookingActions::endOfSessionForgetsEveryBooking()
{
    FakeHttpServer server;
    // Every request is dropped, giving a connection failure that counts as no answer, so the
    // booking is kept.
    server.setReply("POST", "/api/v1/customers/1/payments", FakeReply::drop());
    ApiClient client(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    BookingActions bookings;
    const auto send = [&](QByteArray key, QJsonValue body) { return pay(&client, key, body); };
    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(payment(250), send)));
    QCOMPARE(bookings.pendingBookings().size(), 1);
    bookings.clear();
    QVERIFY(bookings.pendingBookings().isEmpty());

    // One under way when the session ends is not handed to the next.
    auto gate = std::make_shared<FakeReplyGate>();
    // The 504 is held until the gate opens, so the second run is still waiting when clear() is
    // called.
    server.setReply("POST", "/api/v1/customers/1/payments", FakeReply::json(504, QJsonObject{}).heldBy(gate));
    auto running = bookings.run(payment(300), send);
    // Waits until the second run's request has reached the server before ending the session.
    QVERIFY(server.waitForRequests(3));
    bookings.clear();
    gate->open();
    // Once the gate opens, the held 504 fails the run; that would normally keep the booking, but
    // clear() already ran.
    QVERIFY_THROWS_EXCEPTION(ApiException, await(std::move(running)));
    QVERIFY(bookings.pendingBookings().isEmpty());
}

TESSARO_TEST(TestBookingActions)
#include "tst_booking_actions.moc"
