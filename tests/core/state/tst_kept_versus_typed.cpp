/*
 * Tests KeptVersusTyped and SentFigures beside BookingActions. It checks how the question about a
 * kept booking shows figures typed on screen next to it, and how the question's ending names what
 * the last try heard. It also checks what follows when the prompt answers SendAgain. The last test
 * sets a prompt, loses the first try, then runs the typed figures twice. The kept body must go
 * first under the kept key and the typed figures next under a new key, while SentFigures says
 * which one went and what the clerk is told.
 */
#include <QJsonObject>
#include <QTest>

#include "core/network/api_client.h"
#include "core/network/idempotency_key.h"
#include "core/state/booking_actions.h"
#include "core/state/kept_versus_typed.h"
#include "core/state/sent_figures.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

// What the clerk is asked about a kept booking beside the figures on screen, and told
// of which one went, apart from any screen.

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

// The full path the server records; the client posts without the /api/v1 prefix.
const QString paymentPath = QStringLiteral("/api/v1/customers/1/payments");

// Builds a kept booking by hand with a fixed key; its sentAt time of day is what the question
// prints as HH:mm, "14:02".
PendingBooking keptPayment()
{
    PendingBooking kept;
    kept.action = QStringLiteral("customer-payment/1");
    kept.description = QStringLiteral("The payment of ₹300.00");
    kept.body = QJsonObject{{"amount", 300}};
    kept.key = "kept-key";
    kept.sentAt = QDateTime(QDate(2026, 12, 14), QTime(14, 2));
    return kept;
}

// Formats with a literal ".00", so only whole amounts read right, e.g. 500 gives "The payment of
// ₹500.00".
BookingActions::Booking payment(double amount)
{
    return {QStringLiteral("customer-payment/1"), QStringLiteral("The payment of ₹%1.00").arg(amount),
            QJsonObject{{"amount", amount}}};
}

} // namespace

Q_DECLARE_METATYPE(tessaro::test::FakeReply)

class TestKeptVersusTyped : public QObject
{
    Q_OBJECT

private slots:
    void bothFiguresWhenTheyDiffer_data();
    void bothFiguresWhenTheyDiffer();
    void heardIsToldAsItWas_data();
    void heardIsToldAsItWas();
    void theKeptOneGoesAndTheTypedOneStays();
};

void TestKeptVersusTyped::bothFiguresWhenTheyDiffer_data()
{
    QTest::addColumn<QJsonValue>("typedBody");
    QTest::addColumn<bool>("both");
    // Figures other than the kept 300 must be shown beside the kept ones.
    QTest::newRow("other figures") << QJsonValue(QJsonObject{{"amount", 500}}) << true;
    QTest::newRow("the same figures") << QJsonValue(QJsonObject{{"amount", 300}}) << false;
    // An undefined body means the screen has no figures of its own, so nothing is shown beside the
    // kept ones.
    QTest::newRow("no figures of its own") << QJsonValue(QJsonValue::Undefined) << false;
}

// Other figures on screen are shown beside the kept ones, never in their place; the
// same figures are the same booking, asked about as it is.
void TestKeptVersusTyped::bothFiguresWhenTheyDiffer()
{
    QFETCH(QJsonValue, typedBody);
    QFETCH(bool, both);
    const PendingBooking kept = keptPayment();
    // of() takes the kept booking with the description and body on screen; typed is set only when
    // the body differs from the kept one.
    const KeptVersusTyped question =
        KeptVersusTyped::of(kept, QStringLiteral("The payment of ₹500.00"), typedBody);
    QCOMPARE(question.typed.has_value(), both);
    const QString words = question.question();
    QVERIFY2(words.contains(QStringLiteral("The payment of ₹300.00 sent at 14:02 ")), qPrintable(words));
    QCOMPARE(words.contains(QStringLiteral("On screen, not sent: The payment of ₹500.00.")), both);
    // The button names "the kept one" only when other figures are on screen.
    QCOMPARE(question.sendAgainLabel(),
             both ? QStringLiteral("Send the kept one again") : QStringLiteral("Send it again"));
    if (!both)
        QCOMPARE(words, kept.question());
}

void TestKeptVersusTyped::heardIsToldAsItWas_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("heard");
    // A reply with a status, even a gateway error with a message, is named by that status.
    QTest::newRow("a gateway's 502") << FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}})
                                     << " was answered HTTP 502, which does not tell whether the server "
                                        "recorded it; it may have.";
    QTest::newRow("a busy server's 503")
        << FakeReply::json(503, QJsonObject{})
        << " was answered HTTP 503, which does not tell whether the server recorded it; it may have.";
    // Only a dropped connection is told as no answer.
    QTest::newRow("no reply at all") << FakeReply::drop()
                                     << " got no answer; the server may have recorded it.";
}

// The question says what the last try heard: a reply is named by its status and never
// called no answer.
void TestKeptVersusTyped::heardIsToldAsItWas()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, heard);
    // hold() builds objects inside the fixture and returns references to them, so the client and
    // bookings belong to it.
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("POST", paymentPath, reply);
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    auto &bookings = fixture.hold<BookingActions>();
    // The same posting lambda as in the first file, written as a coroutine that captures the
    // client by reference.
    const auto send = [&](QByteArray key, QJsonValue body) -> QCoro::Task<void> {
        co_await client.post(QStringLiteral("/customers/1/payments"), body, {}, idempotencyHeaders(key));
    };
    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(payment(300), send)));
    const std::optional<PendingBooking> pending = bookings.pending(QStringLiteral("customer-payment/1"));
    QVERIFY(pending);
    QVERIFY2(pending->question().startsWith(QStringLiteral("The payment of ₹300.00 sent at ")),
             qPrintable(pending->question()));
    // The ending of the question must match what this row's reply was.
    QVERIFY2(pending->question().endsWith(heard), qPrintable(pending->question()));
}

// "Send the kept one again": the kept body goes under the kept key, and the record says
// so, naming both; the figures on screen go next, on their own, under a new key.
void TestKeptVersusTyped::theKeptOneGoesAndTheTypedOneStays()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    // While lost is true every request is dropped; clearing it lets later requests get a 201.
    bool lost = true;
    server.setHandler("POST", paymentPath, [&](const RecordedRequest &) {
        return lost ? FakeReply::drop() : FakeReply::json(201, QJsonObject{});
    });
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    // Shared with the figures noted below, and held by the fixture past the server's stop.
    const auto bookings = fixture.hold<std::shared_ptr<BookingActions>>(std::make_shared<BookingActions>());
    QList<KeptVersusTyped> asked;
    // Records each question it is asked and always picks SendAgain, so asked.size() counts the
    // prompts.
    bookings->setPrompt([&asked](KeptVersusTyped question) -> QCoro::Task<PendingChoice> {
        asked.append(question);
        co_return PendingChoice::SendAgain;
    });
    const auto send = [&](QByteArray key, QJsonValue body) -> QCoro::Task<void> {
        co_await client.post(QStringLiteral("/customers/1/payments"), body, {}, idempotencyHeaders(key));
    };
    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings->run(payment(300), send)));
    // The lost try left a kept booking, dereferenced here without a check.
    const PendingBooking kept = *bookings->pending(QStringLiteral("customer-payment/1"));
    lost = false;
    // Qt may have sent the first copy twice by itself.
    const qsizetype before = server.requestsTo("POST", paymentPath).size();

    // SentFigures shares the bookings and the typed payment. noting(send) wraps the sender so
    // SentFigures learns which body actually went.
    const SentFigures instead(bookings, payment(500));
    // Running 500 meets the kept 300. The prompt is asked once and its SendAgain makes the kept
    // body go instead of the typed one.
    QVERIFY(await(bookings->run(payment(500), instead.noting(send))));
    QCOMPARE(asked.size(), 1);
    // The question names the typed description beside the kept one.
    QCOMPARE(asked.first().typed, QStringLiteral("The payment of ₹500.00"));
    QVERIFY(!instead.typedSent());
    QVERIFY(instead.keptInstead());
    QCOMPARE(instead.keptInstead()->key, kept.key);
    // body() is the body that actually went: the kept 300, not the 500 typed.
    QCOMPARE(*instead.body(), QJsonValue(QJsonObject{{"amount", 300}}));
    // The kept time formatted as the told text shows it.
    const QString sentAt = kept.sentAt.toString(QStringLiteral("HH:mm"));
    QCOMPARE(
        instead.told(QStringLiteral("Payment of ₹300.00 recorded")),
        QStringLiteral("Payment of ₹300.00 recorded. That was the booking kept from ") + sentAt
            + QStringLiteral(", sent again under its first key: The payment of ₹300.00. Not sent, still on "
                             "screen: The payment of ₹500.00; it goes on its own when sent now."));

    // The kept booking is settled now, so the same typed payment runs without a prompt; asked
    // stays at 1.
    const SentFigures onItsOwn(bookings, payment(500));
    QVERIFY(await(bookings->run(payment(500), onItsOwn.noting(send))));
    QCOMPARE(asked.size(), 1);
    QVERIFY(onItsOwn.typedSent());
    QCOMPARE(onItsOwn.told(QStringLiteral("Payment of ₹500.00 recorded")),
             QStringLiteral("Payment of ₹500.00 recorded."));
    // Skips every request of the lost try, however many were sent, leaving the two made after it.
    const RecordedRequests sent = server.requestsTo("POST", paymentPath).mid(before);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).header("idempotency-key"), kept.key);
    QCOMPARE(sent.at(0).json(), QJsonValue(QJsonObject{{"amount", 300}}));
    // The typed figures are a booking of their own, so their key differs from the kept one.
    QVERIFY(sent.at(1).header("idempotency-key") != kept.key);
    QCOMPARE(sent.at(1).json(), QJsonValue(QJsonObject{{"amount", 500}}));
}

TESSARO_TEST(TestKeptVersusTyped)
#include "tst_kept_versus_typed.moc"
