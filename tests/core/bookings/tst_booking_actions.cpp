/*
 * Checks BookingActions, which runs one write per booking id through a send function the caller
 * supplies, passing it an idempotency key. outcomeOf sorts a failure into Refused, when the
 * server's own answer said no, or NoAnswer, when the server may have done the write. A NoAnswer
 * booking is kept as a PendingBooking with its key and body, and the next run of the same id sends
 * that body under that key instead of the newly typed one. A refusal drops the key, a second run
 * of an id already under way sends nothing, and clear forgets both kept and running bookings. Each
 * test serves the client from a fake HTTP server whose replies it scripts or holds behind a gate.
 */
#include <QJsonObject>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "core/network/api_client.h"
#include "core/network/idempotency_key.h"
#include "support/any_answer.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

// The rule every booking follows, apart from any screen: which answers settle its key,
// and what a booking whose answer came after the client gave up sends next.

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

using Outcome = BookingActions::Outcome;

// Builds a captured ApiException as a failed POST to /x would raise it, so outcomeOf can classify
// it without any network.
std::exception_ptr failureWith(ApiException::Kind kind, std::optional<int> status,
                               QJsonValue body = QJsonValue(QJsonValue::Null))
{
    return std::make_exception_ptr(ApiException(kind, ApiRequest{"POST", "/x"}, status, body, std::nullopt));
}

// A payment of `amount` under its key, through `client`.
QCoro::Task<void> pay(ApiClient *client, QByteArray key, QJsonValue body)
{
    // The key goes in the headers idempotencyHeaders makes, which the tests read back from each
    // recorded request as idempotency-key.
    co_await client->post(QStringLiteral("/customers/1/payments"), body, anyAnswer, idempotencyHeaders(key));
}

BookingActions::Booking payment(double amount)
{
    // Every payment shares the id customer-payment/1 whatever its amount, so a later run with
    // another amount finds the pending one. The label formats the amount with two decimals, so 250
    // becomes ₹250.00.
    return {QStringLiteral("customer-payment/1"), QStringLiteral("The payment of ₹%1").arg(amount, 0, 'f', 2),
            QJsonObject{{"amount", amount}}};
}

} // namespace

// Registered so the data columns and QFETCH can carry these types.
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
    void refusalOfTheSecondTrySettlesThePending();
    void secondRunWhileTheFirstIsHeldSendsNothing();
    void unconfirmedWords_data();
    void unconfirmedWords();
    void twoHundredReadWrongIsKept();
    void endOfSessionForgetsEveryBooking();
};

void TestBookingActions::outcomeOfAFailure_data()
{
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<Outcome>("outcome");
    const auto status = [](int code) {
        return failureWith(ApiException::Kind::BadResponse, code, QJsonObject{{"message", "No"}});
    };
    // In this table, only a BadResponse carrying the server's JSON message with status 400, 404 or
    // 422 is Refused; every other row is NoAnswer.
    QTest::newRow("the server's 400") << status(400) << Outcome::Refused;
    QTest::newRow("the server's 404") << status(404) << Outcome::Refused;
    QTest::newRow("the server's 422") << status(422) << Outcome::Refused;
    // The server may have done it and not said so.
    QTest::newRow("409, the key still being worked on") << status(409) << Outcome::NoAnswer;
    QTest::newRow("423") << status(423) << Outcome::NoAnswer;
    // The same 400 with an HTML body is not the server's own answer, so it counts as NoAnswer.
    QTest::newRow("a gateway's 400 page")
        << failureWith(ApiException::Kind::BadResponse, 400, QStringLiteral("<html>Bad Request</html>"))
        << Outcome::NoAnswer;
    QTest::newRow("a 2xx that is not the answer")
        << failureWith(ApiException::Kind::BadResponse, 200, QStringLiteral("<html>ok</html>"))
        << Outcome::NoAnswer;
    QTest::newRow("408") << status(408) << Outcome::NoAnswer;
    QTest::newRow("429") << status(429) << Outcome::NoAnswer;
    QTest::newRow("500") << status(500) << Outcome::NoAnswer;
    QTest::newRow("502 of a gateway") << status(502) << Outcome::NoAnswer;
    QTest::newRow("504") << status(504) << Outcome::NoAnswer;
    // A redirect the client refused says nothing about whether the write was taken.
    QTest::newRow("a redirect refused") << status(302) << Outcome::NoAnswer;
    QTest::newRow("connection dropped")
        << failureWith(ApiException::Kind::ConnectionError, std::nullopt) << Outcome::NoAnswer;
    QTest::newRow("client's time-out")
        << failureWith(ApiException::Kind::ReceiveTimeout, std::nullopt) << Outcome::NoAnswer;
    QTest::newRow("client closed") << failureWith(ApiException::Kind::Cancelled, std::nullopt)
                                   << Outcome::NoAnswer;
    // Failed on reading a 2xx: the server may hold it, and only its key may follow.
    QTest::newRow("not a request failure")
        << std::make_exception_ptr(AppError(QStringLiteral("unreadable"))) << Outcome::NoAnswer;
}

void TestBookingActions::outcomeOfAFailure()
{
    QFETCH(std::exception_ptr, failure);
    QFETCH(Outcome, outcome);
    QCOMPARE(BookingActions::outcomeOf(failure), outcome);
}

// The server took the payment after the client had given up on it: the next try, even
// with other figures typed, is that payment under its key, booked once.
void TestBookingActions::lateReplyKeepsKeyAndBody()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    // received counts the payment requests the handler has seen, which is how only the first one
    // gets held.
    int received = 0;
    // The first payment is answered only once the client has given up on it.
    const auto late = std::make_shared<FakeReplyGate>();
    server.setHandler("POST", "/api/v1/customers/1/payments", [&](const RecordedRequest &) {
        const FakeReply saved = FakeReply::json(201, QJsonObject{{"success", true}});
        // Only the first request waits behind the gate; every later one is answered at once with
        // the same 201.
        return ++received == 1 ? saved.heldBy(late) : saved;
    });
    // The last duration is 300ms here, where the other tests use 2000ms; the first run has to end
    // in failure while its reply is still held.
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 300ms});
    auto &bookings = fixture.hold<BookingActions>();
    const auto send = [&](QByteArray key, QJsonValue body) { return pay(&client, key, body); };

    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(payment(250), send)));
    const std::optional<PendingBooking> pending = bookings.pending(QStringLiteral("customer-payment/1"));
    QVERIFY(pending);
    // The kept body is the first one, with amount 250.
    QCOMPARE(pending->body, QJsonValue(QJsonObject{{"amount", 250}}));
    QVERIFY2(pending->question().startsWith("The payment of ₹250.00 sent at "),
             qPrintable(pending->question()));
    QVERIFY(pending->question().endsWith(" got no answer; the server may have recorded it."));
    late->open();
    // Waiting for the held reply to go out ensures the server has answered the first payment
    // before the second run starts.
    QVERIFY(waitUntil([&] { return server.delayedReplies() == 0; }));

    // The run asks for 300, yet the request recorded below carries 250 under the kept key, and the
    // success clears the pending booking.
    QVERIFY(await(bookings.run(payment(300), send)));
    const RecordedRequests sent = server.requestsTo("POST", "/api/v1/customers/1/payments");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("idempotency-key"), pending->key);
    QCOMPARE(sent.at(1).json(), QJsonValue(QJsonObject{{"amount", 250}}));
    QVERIFY(bookings.pendingBookings().isEmpty());
}

// Refused, nothing was booked: the corrected payment is a new one.
void TestBookingActions::refusalSettlesTheKey()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    // The queued 422 answers the first request, and the standing 201 answers each one after it.
    server.enqueue("POST", "/api/v1/customers/1/payments",
                   FakeReply::json(422, QJsonObject{{"message", "no"}}));
    server.setReply("POST", "/api/v1/customers/1/payments", FakeReply::json(201, QJsonObject{}));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    auto &bookings = fixture.hold<BookingActions>();
    const auto send = [&](QByteArray key, QJsonValue body) { return pay(&client, key, body); };
    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(payment(250), send)));
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(await(bookings.run(payment(200), send)));
    const RecordedRequests sent = server.requestsTo("POST", "/api/v1/customers/1/payments");
    QCOMPARE(sent.size(), 2);
    // The refusal left nothing pending, so the second payment gets a fresh key.
    QVERIFY(sent.at(0).header("idempotency-key") != sent.at(1).header("idempotency-key"));
    QCOMPARE(sent.at(1).json(), QJsonValue(QJsonObject{{"amount", 200}}));
}

// The pending payment sent again is refused: the server has said that it booked
// nothing under that key, so nothing waits any more, and the next payment is new.
void TestBookingActions::refusalOfTheSecondTrySettlesThePending()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    const QString path = QStringLiteral("/api/v1/customers/1/payments");
    // The 502 keeps the first payment pending; the queued 422 then answers its resend.
    server.enqueue("POST", path, FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}));
    server.enqueue("POST", path, FakeReply::json(422, QJsonObject{{"message", "Invoice already paid"}}));
    server.setReply("POST", path, FakeReply::json(201, QJsonObject{}));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    auto &bookings = fixture.hold<BookingActions>();
    const auto send = [&](QByteArray key, QJsonValue body) { return pay(&client, key, body); };
    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(payment(250), send)));
    QCOMPARE(bookings.pendingBookings().size(), 1);

    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(payment(250), send)));
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(!bookings.pending(QStringLiteral("customer-payment/1")));

    QVERIFY(await(bookings.run(payment(200), send)));
    const RecordedRequests sent = server.requestsTo("POST", path);
    QCOMPARE(sent.size(), 3);
    // The resend reused the kept key, while the third payment got a new one.
    QCOMPARE(sent.at(1).header("idempotency-key"), sent.at(0).header("idempotency-key"));
    QVERIFY(sent.at(2).header("idempotency-key") != sent.at(0).header("idempotency-key"));
    QCOMPARE(sent.at(2).json(), QJsonValue(QJsonObject{{"amount", 200}}));
}

// A second run of the action while the server holds the first one's request is
// nothing: false at once, and once the first is answered the server has heard one.
void TestBookingActions::secondRunWhileTheFirstIsHeldSendsNothing()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    const QString path = QStringLiteral("/api/v1/customers/1/payments");
    auto gate = std::make_shared<FakeReplyGate>();
    server.setReply("POST", path, FakeReply::json(201, QJsonObject{}).heldBy(gate));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    auto &bookings = fixture.hold<BookingActions>();
    const auto send = [&](QByteArray key, QJsonValue body) { return pay(&client, key, body); };
    // The task is kept and not yet awaited. The gate holds its reply, so the booking stays
    // running.
    auto first = bookings.run(payment(250), send);
    QVERIFY(server.waitForRequests(1));
    QVERIFY(bookings.isRunning(QStringLiteral("customer-payment/1")));

    // The duplicate run returns false without reaching the server.
    QVERIFY(!await(bookings.run(payment(250), send)));
    gate->open();
    QVERIFY(await(std::move(first)));
    QCOMPARE(server.requestsTo("POST", path).size(), 1);
    // Once the first run ends, the id is free to run again.
    QVERIFY(!bookings.isRunning(QStringLiteral("customer-payment/1")));
}

// What a screen says of a write that did not end booked: never that it failed when the
// server may have taken it, and what is kept when the booking waits to be sent again.
void TestBookingActions::unconfirmedWords_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("words");
    const QString keptWords =
        QStringLiteral("The payment of ₹250.00 is not confirmed (HTTP %1): the server may "
                       "have recorded it. It is kept, and goes again under its first key at the next try, "
                       "which asks about it first: do not enter it again.");
    // The kept wording differs only in its parentheses: an HTTP status, or "no answer" for a
    // dropped connection.
    QTest::newRow("502, kept") << QByteArray("POST") << 502 << true << keptWords.arg(502);
    QTest::newRow("429, kept") << QByteArray("PUT") << 429 << true << keptWords.arg(429);
    QTest::newRow("no answer, kept")
        << QByteArray("POST") << 0 << true
        << QStringLiteral("The payment of ₹250.00 is not confirmed (no answer): the server may have recorded "
                          "it. It is kept, and goes again under its first key at the next try, which asks "
                          "about it first: do not enter it again.");
    // A write made outside BookingActions has no key kept, so it gets the shorter warning to check
    // before trying again.
    QTest::newRow("504, a save")
        << QByteArray("DELETE") << 504 << false
        << QStringLiteral(
               "Not confirmed (HTTP 504): the server may have done it. Check before trying again.");
    // The server said no, or nothing was written: the screen tells that as it did.
    QTest::newRow("422 refused") << QByteArray("POST") << 422 << false << QString();
    QTest::newRow("a read's 502") << QByteArray("GET") << 502 << false << QString();
}

void TestBookingActions::unconfirmedWords()
{
    QFETCH(QByteArray, method);
    QFETCH(int, status);
    QFETCH(bool, kept);
    QFETCH(QString, words);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    const QString path = QStringLiteral("/api/v1/customers/1/payments");
    // Rows with status 0 get FakeReply::drop, a connection that ends with no reply at all.
    server.setReply(method, path,
                    status ? FakeReply::json(status, QJsonObject{{"message", "Bad gateway"}})
                           : FakeReply::drop());
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    std::exception_ptr failure;
    try {
        // Kept rows go through BookingActions with the idempotency key. The other rows send the
        // bare request through the client, so no booking is kept for them.
        if (kept) {
            auto &bookings = fixture.hold<BookingActions>();
            await(bookings.run(payment(250), [&](QByteArray key, QJsonValue body) -> QCoro::Task<void> {
                ApiRequest request{method, QStringLiteral("/customers/1/payments"), body};
                request.headers = idempotencyHeaders(key);
                co_await client.send(takingAnyAnswer(request));
            }));
        } else {
            await(client.send(takingAnyAnswer(ApiRequest{method, QStringLiteral("/customers/1/payments")})));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    QVERIFY(failure);
    // value_or turns "no text" into an empty string, which is what the refused and read rows
    // expect.
    QCOMPARE(BookingActions::unconfirmedText(failure).value_or(QString()), words);
}

// The server took the payment and said so; reading its answer then failed. It stays kept
// under its key, told as not confirmed and never as failed, and the next try sends it
// again under that key.
void TestBookingActions::twoHundredReadWrongIsKept()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    const QString path = QStringLiteral("/api/v1/customers/1/payments");
    server.setReply("POST", path, FakeReply::json(201, QJsonObject{{"success", true}}));
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    auto &bookings = fixture.hold<BookingActions>();
    bool readFails = true;
    // The post itself succeeds; the failure comes afterwards, as a reader of the 201 answer would
    // raise it.
    const auto send = [&](QByteArray key, QJsonValue body) -> QCoro::Task<void> {
        co_await pay(&client, key, body);
        if (readFails)
            throw TypeError(QStringLiteral("\"data\" is missing"));
    };
    std::exception_ptr failure;
    try {
        await(bookings.run(payment(250), send));
    } catch (...) {
        failure = std::current_exception();
    }
    QVERIFY(failure);
    const std::optional<PendingBooking> pending = bookings.pending(QStringLiteral("customer-payment/1"));
    QVERIFY(pending);
    const QString said = BookingActions::unconfirmedText(failure).value_or(QString());
    // The text carries the reading failure's own message inside its parentheses.
    QVERIFY2(
        said.startsWith(QStringLiteral("The payment of ₹250.00 is not confirmed (its answer could not be "
                                       "used: \"data\" is missing): ")),
        qPrintable(said));
    QVERIFY(said.endsWith(QStringLiteral("It is kept, and goes again under its first key at the next try, "
                                         "which asks about it first: do not enter it again.")));

    readFails = false;
    // With reading now working, the resend under the kept key succeeds and clears the pending
    // booking.
    QVERIFY(await(bookings.run(payment(250), send)));
    const RecordedRequests sent = server.requestsTo("POST", path);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("idempotency-key"), pending->key);
    QVERIFY(bookings.pendingBookings().isEmpty());
}

void TestBookingActions::endOfSessionForgetsEveryBooking()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    // Every payment is dropped, so the first run ends with no answer and is kept.
    server.setReply("POST", "/api/v1/customers/1/payments", FakeReply::drop());
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    auto &bookings = fixture.hold<BookingActions>();
    const auto send = [&](QByteArray key, QJsonValue body) { return pay(&client, key, body); };
    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(payment(250), send)));
    QCOMPARE(bookings.pendingBookings().size(), 1);
    bookings.clear();
    QVERIFY(bookings.pendingBookings().isEmpty());

    // One under way when the session ends is not handed to the next.
    auto gate = std::make_shared<FakeReplyGate>();
    server.setReply("POST", "/api/v1/customers/1/payments", FakeReply::json(504, QJsonObject{}).heldBy(gate));
    auto running = bookings.run(payment(300), send);
    // Waits until the server has recorded three requests in all, so the held request has arrived
    // before clear is called.
    QVERIFY(server.waitForRequests(3));
    // Clearing while the request is still held forgets the running booking too.
    bookings.clear();
    gate->open();
    // The run still fails with the 504, but once cleared its outcome is not kept as pending.
    QVERIFY_THROWS_EXCEPTION(ApiException, await(std::move(running)));
    QVERIFY(bookings.pendingBookings().isEmpty());
}

TESSARO_TEST(TestBookingActions)
#include "tst_booking_actions.moc"
