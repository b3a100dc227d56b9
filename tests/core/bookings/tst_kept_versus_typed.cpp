#include <QJsonObject>
#include <QSet>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "core/bookings/kept_versus_typed.h"
#include "core/bookings/sent_figures.h"
#include "core/network/api_client.h"
#include "core/network/idempotency_key.h"
#include "support/any_answer.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

// What the clerk is asked about a kept booking beside the figures on screen, and told
// of which one went, apart from any screen.

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

const QString paymentPath = QStringLiteral("/api/v1/customers/1/payments");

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

BookingActions::Booking typedPayment(double amount)
{
    return {QStringLiteral("customer-payment/1"), QStringLiteral("The payment of ₹%1.00").arg(amount),
            QJsonObject{{"amount", amount}}};
}

// A ₹300 payment whose answers were lost (keepOne()), kept for the clerk's next press;
// the server books each key once `lost` is false. The clerk's answer to the question is
// `choice`, and every question asked is noted.
struct KeptPaymentParts : ServedFixture
{
    KeptPaymentParts()
    {
        server.setHandler("POST", paymentPath, [this](const RecordedRequest &) {
            return lost ? FakeReply::drop() : FakeReply::json(201, QJsonObject{});
        });
        bookings->setPrompt([this](KeptVersusTyped question) -> QCoro::Task<PendingChoice> {
            asked.append(question);
            co_return choice;
        });
    }

    BookingActions::Sender send()
    {
        return [this](QByteArray key, QJsonValue body) -> QCoro::Task<void> {
            co_await client.post(QStringLiteral("/customers/1/payments"), body, anyAnswer,
                                 idempotencyHeaders(key));
        };
    }

    void keepOne()
    {
        QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings->run(typedPayment(300), send())));
        kept = *bookings->pending(QStringLiteral("customer-payment/1"));
        // Qt may have sent the first copy twice by itself.
        before = server.requestsTo("POST", paymentPath).size();
    }

    // What the server heard after keepOne().
    RecordedRequests sentSince() const { return server.requestsTo("POST", paymentPath).mid(before); }

    bool lost = true;
    PendingChoice choice = PendingChoice::SendAgain;
    QList<KeptVersusTyped> asked;
    ApiClient client{ApiClientOptions{server.baseUrl(), 2000ms, 2000ms}};
    // Shared with the figures each test notes.
    std::shared_ptr<BookingActions> bookings = std::make_shared<BookingActions>();
    PendingBooking kept;
    qsizetype before = 0;
};
using KeptPayment = Served<KeptPaymentParts>;

} // namespace

Q_DECLARE_METATYPE(tessaro::PendingChoice)

class TestKeptVersusTyped : public QObject
{
    Q_OBJECT

private slots:
    void bothFiguresWhenTheyDiffer_data();
    void bothFiguresWhenTheyDiffer();
    void heardIsToldAsItWas_data();
    void heardIsToldAsItWas();
    void theKeptOneGoesAndTheTypedOneStays();
    void equalFiguresAreOneOnlyWhenTheClerkSaysSo_data();
    void equalFiguresAreOneOnlyWhenTheClerkSaysSo();
};

void TestKeptVersusTyped::bothFiguresWhenTheyDiffer_data()
{
    QTest::addColumn<QJsonValue>("typedBody");
    // What the question says of the figures on screen; empty when it names none.
    QTest::addColumn<QString>("onScreen");
    QTest::newRow("other figures") << QJsonValue(QJsonObject{{"amount", 500}})
                                   << "On screen, not sent: The payment of ₹500.00.";
    // A second ₹300 in cash looks just like the first: only the clerk knows.
    QTest::newRow("the same figures") << QJsonValue(QJsonObject{{"amount", 300}})
                                      << "On screen, not sent: The payment of ₹500.00 (the same figures).";
    QTest::newRow("no figures of its own") << QJsonValue(QJsonValue::Undefined) << QString();
}

// The figures on screen are shown beside the kept ones, never in their place, and asked
// about even when they are the same; a subject with no figures of its own is asked about
// the kept one alone, which is all it can send.
void TestKeptVersusTyped::bothFiguresWhenTheyDiffer()
{
    QFETCH(QJsonValue, typedBody);
    QFETCH(QString, onScreen);
    const PendingBooking kept = keptPayment();
    const KeptVersusTyped question =
        KeptVersusTyped::of(kept, QStringLiteral("The payment of ₹500.00"), typedBody);
    const bool both = !onScreen.isEmpty();
    QCOMPARE(question.typed.has_value(), both);
    QCOMPARE(question.offersAnother(), both);
    const QString words = question.question();
    QVERIFY2(words.contains(QStringLiteral("The payment of ₹300.00 sent at 14:02 ")), qPrintable(words));
    QCOMPARE(question.sendAgainLabel(),
             both ? QStringLiteral("The same one") : QStringLiteral("Send it again"));
    if (!both) {
        QVERIFY2(words.startsWith(kept.question()), qPrintable(words));
        QVERIFY2(
            words.contains(QStringLiteral("\nSend it again: the kept one goes again under its first key")),
            qPrintable(words));
        return;
    }
    QVERIFY2(words.contains(onScreen), qPrintable(words));
    QVERIFY2(
        words.contains(QStringLiteral("Another one: the kept one goes under its first key, then, once it is "
                                      "booked, the one on screen under a new key.")),
        qPrintable(words));
}

void TestKeptVersusTyped::heardIsToldAsItWas_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("heard");
    QTest::newRow("a gateway's 502") << FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}})
                                     << " was answered HTTP 502, which does not tell whether the server "
                                        "recorded it; it may have.";
    QTest::newRow("a busy server's 503")
        << FakeReply::json(503, QJsonObject{})
        << " was answered HTTP 503, which does not tell whether the server recorded it; it may have.";
    QTest::newRow("no reply at all") << FakeReply::drop()
                                     << " got no answer; the server may have recorded it.";
}

// The question says what the last try heard: a reply is named by its status and never
// called no answer.
void TestKeptVersusTyped::heardIsToldAsItWas()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, heard);
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("POST", paymentPath, reply);
    auto &client = fixture.hold<ApiClient>(ApiClientOptions{server.baseUrl(), 2000ms, 2000ms});
    auto &bookings = fixture.hold<BookingActions>();
    const auto send = [&](QByteArray key, QJsonValue body) -> QCoro::Task<void> {
        co_await client.post(QStringLiteral("/customers/1/payments"), body, anyAnswer,
                             idempotencyHeaders(key));
    };
    QVERIFY_THROWS_EXCEPTION(ApiException, await(bookings.run(typedPayment(300), send)));
    const std::optional<PendingBooking> pending = bookings.pending(QStringLiteral("customer-payment/1"));
    QVERIFY(pending);
    QVERIFY2(pending->question().startsWith(QStringLiteral("The payment of ₹300.00 sent at ")),
             qPrintable(pending->question()));
    QVERIFY2(pending->question().endsWith(heard), qPrintable(pending->question()));
}

// "The same one" with other figures on screen: the kept body goes under the kept key,
// and the record says so, naming both; the figures on screen go next, on their own,
// under a new key.
void TestKeptVersusTyped::theKeptOneGoesAndTheTypedOneStays()
{
    KeptPayment fixture;
    fixture.keepOne();
    fixture.lost = false;
    const std::shared_ptr<BookingActions> &bookings = fixture.bookings;
    const PendingBooking &kept = fixture.kept;
    const QList<KeptVersusTyped> &asked = fixture.asked;
    const BookingActions::Sender send = fixture.send();

    const SentFigures instead(bookings, typedPayment(500));
    QVERIFY(await(bookings->run(typedPayment(500), instead.noting(send))));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().typed, QStringLiteral("The payment of ₹500.00"));
    QVERIFY(!instead.typedSent());
    QVERIFY(instead.keptInstead());
    QCOMPARE(instead.keptInstead()->key, kept.key);
    QCOMPARE(*instead.body(), QJsonValue(QJsonObject{{"amount", 300}}));
    const QString sentAt = kept.sentAt.toString(QStringLiteral("HH:mm"));
    QCOMPARE(
        instead.told(QStringLiteral("Payment of ₹300.00 recorded")),
        QStringLiteral("Payment of ₹300.00 recorded. That was the booking kept from ") + sentAt
            + QStringLiteral(", sent again under its first key: The payment of ₹300.00. Not sent, still on "
                             "screen: The payment of ₹500.00; it goes on its own when sent now."));

    const SentFigures onItsOwn(bookings, typedPayment(500));
    QVERIFY(await(bookings->run(typedPayment(500), onItsOwn.noting(send))));
    QCOMPARE(asked.size(), 1);
    QVERIFY(onItsOwn.typedSent());
    QCOMPARE(onItsOwn.told(QStringLiteral("Payment of ₹500.00 recorded")),
             QStringLiteral("Payment of ₹500.00 recorded."));
    const RecordedRequests sent = fixture.sentSince();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).header("idempotency-key"), kept.key);
    QCOMPARE(sent.at(0).json(), QJsonValue(QJsonObject{{"amount", 300}}));
    QVERIFY(sent.at(1).header("idempotency-key") != kept.key);
    QCOMPARE(sent.at(1).json(), QJsonValue(QJsonObject{{"amount", 500}}));
}

void TestKeptVersusTyped::equalFiguresAreOneOnlyWhenTheClerkSaysSo_data()
{
    QTest::addColumn<PendingChoice>("choice");
    // The kept one's second try gets no answer either.
    QTest::addColumn<bool>("lostAgain");
    // The keys the server heard after the first try: the kept one's, then any new one.
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("fresh");
    QTest::addColumn<QString>("told");
    QTest::newRow("the same one")
        << PendingChoice::SendAgain << false << 1 << 0
        << "Payment of ₹300.00 recorded. That was the booking kept from %1, sent again "
           "under its first key: The payment of ₹300.00. The one on screen was not "
           "sent: you said it is the same one.";
    QTest::newRow("another one")
        << PendingChoice::AnotherOne << false << 1 << 1
        << "Payment of ₹300.00 recorded. The booking kept from %1 went first, under its "
           "first key, and was recorded: The payment of ₹300.00; the one on screen went "
           "after it, under a new key: The payment of ₹300.00.";
    QTest::newRow("another one, the kept one unanswered again")
        << PendingChoice::AnotherOne << true << 1 << 0
        << "The payment of ₹300.00 is not confirmed (no answer): the server may have recorded it. It is "
           "kept, "
           "and goes again under its first key at the next try, which asks about it first: do not enter it "
           "again. That was the booking kept from %1, sent again under its first "
           "key: The payment of ₹300.00. Not sent, still on screen: The payment of ₹300.00; it goes on its "
           "own "
           "once the kept one is settled. It was not sent as another one: that goes only once the kept one "
           "is "
           "booked.";
    QTest::newRow("not now") << PendingChoice::Leave << false << 0 << 0 << QString();
}

// A ₹300 payment got no answer; the customer pays ₹300 again. The same figures are not
// the same payment unless the clerk says so: the question comes, and the server hears
// the kept one alone ("The same one"), the kept one and then a new key ("Another one"),
// or nothing ("Not now"). While the kept one's answer is unknown again, no new key goes.
void TestKeptVersusTyped::equalFiguresAreOneOnlyWhenTheClerkSaysSo()
{
    QFETCH(PendingChoice, choice);
    QFETCH(bool, lostAgain);
    QFETCH(int, kept);
    QFETCH(int, fresh);
    QFETCH(QString, told);
    KeptPayment fixture;
    fixture.choice = choice;
    fixture.keepOne();
    fixture.lost = lostAgain;
    const std::shared_ptr<BookingActions> &bookings = fixture.bookings;
    const PendingBooking &first = fixture.kept;
    const QList<KeptVersusTyped> &asked = fixture.asked;
    const BookingActions::Sender send = fixture.send();

    const SentFigures figures(bookings, typedPayment(300));
    QString said;
    try {
        const bool sent = await(bookings->run(typedPayment(300), figures.noting(send)));
        QCOMPARE(sent, choice != PendingChoice::Leave);
        if (sent)
            said = figures.told(QStringLiteral("Payment of ₹300.00 recorded"));
    } catch (const ApiException &) {
        said = figures.toldWith(*BookingActions::unconfirmedText(std::current_exception()));
    }
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().sameFigures);
    QCOMPARE(asked.first().typed, QStringLiteral("The payment of ₹300.00"));
    if (!told.isEmpty())
        told = told.arg(first.sentAt.toString(QStringLiteral("HH:mm")));
    QCOMPARE(said, told);
    // The run has ended: every request it made has been heard.
    QVERIFY(!bookings->isRunning(QStringLiteral("customer-payment/1")));
    const RecordedRequests sent = fixture.sentSince();
    // A dropped copy may be sent again by Qt under the same key.
    QSet<QByteArray> keptCopies;
    QSet<QByteArray> freshKeys;
    for (const RecordedRequest &request : std::as_const(sent)) {
        QCOMPARE(request.json(), QJsonValue(QJsonObject{{"amount", 300}}));
        (request.header("idempotency-key") == first.key ? keptCopies : freshKeys)
            .insert(request.header("idempotency-key"));
    }
    QCOMPARE(int(keptCopies.size()), kept);
    QCOMPARE(int(freshKeys.size()), fresh);
    // Left kept only while its answer is unknown, or when the clerk did not answer.
    QCOMPARE(bookings->pending(QStringLiteral("customer-payment/1")).has_value(),
             lostAgain || choice == PendingChoice::Leave);
}

TESSARO_TEST(TestKeptVersusTyped)
#include "tst_kept_versus_typed.moc"
