#include <QHash>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/bookings/kept_versus_typed.h"
#include "core/bookings/unconfirmed_booking.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "core/storage/local_db.h"
#include "core/sync/booking_journal.h"
#include "core/sync/offline_sync_queue_service.h"
#include "support/async.h"
#include "support/offline_queue_fixtures.h"
#include "support/second_copy_answers.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

// The bookings other than sales, kept on this computer from before they are sent until
// their answer is known: what one row holds, whose it is, and that the bills' readers
// never take it for a bill.

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

const QString paymentPath = QStringLiteral("/api/v1/customers/1/payments");

PendingBooking booking(const QString &action, QByteArray key, QJsonValue body = QJsonObject{{"amount", 300}})
{
    return {action,         QStringLiteral("The payment of ₹300.00"),     std::move(body),
            std::move(key), QDateTime(QDate(2026, 12, 14), QTime(14, 2)), false};
}

BookingActions::Booking payment(double amount)
{
    return {QStringLiteral("customer-payment/1"), QStringLiteral("The payment of ₹%1").arg(amount, 0, 'f', 2),
            QJsonObject{{"amount", amount}}};
}

// The fake server and the HTTP client the bookings go through.
struct PaymentParts : ServedFixture
{
    ApiClient client{ApiClientOptions{server.baseUrl(), 2000ms, 2000ms}};
};

} // namespace

Q_DECLARE_METATYPE(tessaro::PendingChoice)

class TestBookingJournal : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowHoldsKeySubjectBodyAndBusiness();
    void eachBusinessReadsItsOwn();
    void secondTryKeepsOneRow();
    void removeTakesOnlyThatBooking();
    void billReadersNeverSeeABooking();
    void writtenBeforeItLeaves_data();
    void writtenBeforeItLeaves();
    void unwritableBookingIsNotSent();
    void nextSessionOfTheBusinessFindsItPending();
    void unreadKeptBookingsKeepEveryActionAsking();
    void aKeptRowThatIsNoBookingIsToldAndNeverSent_data();
    void aKeptRowThatIsNoBookingIsToldAndNeverSent();
    void everyKeptBookingOfASubjectIsAskedAbout_data();
    void everyKeptBookingOfASubjectIsAskedAbout();
    void secondCopyAfterACommit_data();
    void secondCopyAfterACommit();
    void lateAnswerUnderAnOlderKeyLeavesTheKeptOne_data();
    void lateAnswerUnderAnOlderKeyLeavesTheKeptOne();
    void heldWriteAcrossASessionChangeSendsNothing_data();
    void heldWriteAcrossASessionChangeSendsNothing();
    void heldLoadAcrossABusinessChangeSendsNothing();
    void settledBookingWhoseRowStays_data();
    void settledBookingWhoseRowStays();

private:
    QCoro::Task<void> pay(QByteArray key, QJsonValue body)
    {
        co_await _fixture->client.write("POST", QStringLiteral("/customers/1/payments"), body, key,
                                        envelope::isSuccessEnvelope);
    }
    BookingActions::Sender sender()
    {
        return [this](QByteArray key, QJsonValue body) { return pay(std::move(key), std::move(body)); };
    }
    std::shared_ptr<BookingActions> actionsOf(std::optional<qint64> tenant = 7)
    {
        auto actions = std::make_shared<BookingActions>();
        actions->setStore(_journal);
        actions->begin(tenant);
        return actions;
    }

    QTemporaryDir _dir;
    std::shared_ptr<LocalDb> _db;
    std::shared_ptr<BookingJournal> _journal;
    std::optional<Served<PaymentParts>> _fixture;
};

void TestBookingJournal::init()
{
    _db = std::make_shared<LocalDb>();
    const QString name =
        QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
        + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    await(_db->openAt(_dir.filePath(name + QStringLiteral(".db"))));
    _journal = std::make_shared<BookingJournal>(_db);
    _fixture.emplace();
}

void TestBookingJournal::cleanup()
{
    _fixture.reset();
    _journal.reset();
    _db->close();
    _db.reset();
}

void TestBookingJournal::rowHoldsKeySubjectBodyAndBusiness()
{
    await(_journal->write(booking("customer-payment/12", "key-1"), 7, false));
    const sql::Rows rows = queueRows(*_db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("sync_type").toString(), "booking");
    QCOMPARE(rows.first().value("status").toString(), "unconfirmed");
    QCOMPARE(rows.first().value("request_key").toString(), "key-1");
    const QJsonObject stored = OfflineSyncQueueService::decodePayload(rows.first());
    QCOMPARE(stored.value("action").toString(), "customer-payment/12");
    QCOMPARE(stored.value("description").toString(), "The payment of ₹300.00");
    QCOMPARE(stored.value("body"), QJsonValue(QJsonObject{{"amount", 300}}));
    QCOMPARE(stored.value("tenantId").toInteger(), 7);

    const QList<PendingBooking> kept = await(_journal->unanswered(7));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.first().key, QByteArray("key-1"));
    QCOMPARE(kept.first().action, "customer-payment/12");
    QCOMPARE(kept.first().body, QJsonValue(QJsonObject{{"amount", 300}}));
    QCOMPARE(kept.first().sentAt, booking("x", "y").sentAt);
    QCOMPARE(kept.first().question(),
             "The payment of ₹300.00 sent at 14:02 is not confirmed; the server may have recorded it.");
}

// Another business's bookings wait for it; a session without a business reads only the
// rows that name none. A body the sender makes itself stays none.
void TestBookingJournal::eachBusinessReadsItsOwn()
{
    await(_journal->write(booking("customer-payment/12", "key-7"), 7, false));
    await(_journal->write(booking("batch-delete/23", "key-8", QJsonValue(QJsonValue::Undefined)), 8, false));
    await(_journal->write(booking("purchase", "key-none"), std::nullopt, false));
    const auto keysOf = [&](std::optional<qint64> tenant) {
        QList<QByteArray> keys;
        for (const PendingBooking &kept : await(_journal->unanswered(tenant)))
            keys << kept.key;
        return keys;
    };
    QCOMPARE(keysOf(7), QList<QByteArray>{"key-7"});
    QCOMPARE(keysOf(8), QList<QByteArray>{"key-8"});
    QCOMPARE(keysOf(std::nullopt), QList<QByteArray>{"key-none"});
    QCOMPARE(keysOf(9), QList<QByteArray>{});
    QVERIFY(await(_journal->unanswered(8)).first().body.isUndefined());
}

void TestBookingJournal::secondTryKeepsOneRow()
{
    PendingBooking kept = booking("customer-payment/12", "key-1");
    await(_journal->write(kept, 7, false));
    kept.sentAt = kept.sentAt.addSecs(3600);
    await(_journal->write(kept, 7, true));
    QCOMPARE(queueRows(*_db).size(), 1);
    QCOMPARE(await(_journal->unanswered(7)).first().sentAt, kept.sentAt);
}

void TestBookingJournal::removeTakesOnlyThatBooking()
{
    await(_journal->write(booking("customer-payment/12", "key-1"), 7, false));
    await(_journal->write(booking("credit-limit/12", "key-2"), 7, false));
    // A bill whose reference happens to be the same text is not a booking's.
    await(OfflineSyncQueueService(_db).enqueueText(R"({"clientRef":"key-1","invoice":{},"tenantId":7})",
                                                   "key-1"));
    await(_journal->remove("key-1"));
    const sql::Rows rows = queueRows(*_db);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value("request_key").toString(), "key-2");
    QCOMPARE(rows.at(1).value("sync_type").toString(), "invoice_create");
}

// Neither the push nor the sale's second POST nor the count of waiting bills takes a
// booking for a bill.
void TestBookingJournal::billReadersNeverSeeABooking()
{
    OfflineSyncQueueService queue(_db);
    await(_journal->write(booking("customer-payment/12", "key-1"), 7, false));
    await(queue.enqueueText(R"({"clientRef":"ref-a","invoice":{},"tenantId":7})", "ref-a",
                            OfflineSyncQueueService::unconfirmedStatus));
    QCOMPARE(await(queue.waitingCount(7)), 1);
    QCOMPARE(await(queue.unconfirmedByType(7)).size(), 1);
    QCOMPARE(await(queue.unconfirmedByType(7)).first().value("request_key").toString(), "ref-a");
    QVERIFY(await(queue.pendingByType(7)).isEmpty());
}

// The row is there when the request reaches the server; an answer that settles the
// booking takes it out, one that leaves it unknown keeps it.
void TestBookingJournal::writtenBeforeItLeaves_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("kept");
    const QJsonObject words{{"message", "x"}};
    QTest::newRow("booked") << 201 << QJsonObject{{"success", true}} << false;
    QTest::newRow("refused") << 422 << words << false;
    QTest::newRow("502 of a gateway") << 502 << words << true;
    QTest::newRow("429") << 429 << words << true;
    // A 2xx that is not the write's answer settles nothing.
    QTest::newRow("201 with an empty object") << 201 << QJsonObject{} << true;
    QTest::newRow("200 saying it failed") << 200 << QJsonObject{{"success", false}, {"message", "x"}} << true;
}

void TestBookingJournal::writtenBeforeItLeaves()
{
    QFETCH(int, status);
    QFETCH(QJsonObject, answer);
    QFETCH(bool, kept);
    auto gate = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply("POST", paymentPath, FakeReply::json(status, answer).heldBy(gate));
    const std::shared_ptr<BookingActions> actions = actionsOf();
    auto running = actions->run(payment(300), sender());
    QVERIFY(_fixture->server.waitForRequests(1));
    const sql::Rows whileSent = queueRows(*_db);
    QCOMPARE(whileSent.size(), 1);
    const QByteArray key = _fixture->server.requests().first().header("idempotency-key");
    QCOMPARE(whileSent.first().value("request_key").toByteArray(), key);
    gate->open();
    if (!kept && status < 300)
        QVERIFY(await(std::move(running)));
    else
        QVERIFY_THROWS_EXCEPTION(ApiException, await(std::move(running)));
    // The removal runs after the answer: the next job on the database sees it done.
    QCOMPARE(queueRows(*_db).size(), kept ? 1 : 0);
    QCOMPARE(actions->pendingBookings().size(), kept ? 1 : 0);
}

// A booking that cannot be written is not sent: the clerk is told, and it may be tried
// again as it was.
void TestBookingJournal::unwritableBookingIsNotSent()
{
    _fixture->server.setReply("POST", paymentPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    await(_db->run([](QSqlDatabase &db) {
        sql::exec(db, "CREATE TRIGGER disk_full BEFORE INSERT ON offline_sync_queue "
                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    }));
    const std::shared_ptr<BookingActions> actions = actionsOf();
    try {
        await(actions->run(payment(300), sender()));
        QFAIL("sent without being kept");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith("It could not be kept on this computer, so it was not sent: "),
                 qPrintable(error.message()));
    }
    QVERIFY(_fixture->server.requests().isEmpty());
    QVERIFY(!actions->isRunning("customer-payment/1"));
    QVERIFY(actions->pendingBookings().isEmpty());

    await(_db->run([](QSqlDatabase &db) { sql::exec(db, "DROP TRIGGER disk_full"); }));
    QVERIFY(await(actions->run(payment(300), sender())));
    QCOMPARE(_fixture->server.requests().size(), 1);
}

// The program ended (or the clerk signed out) while the payment got no answer: the next
// session of the business finds it pending as it was, tells of it once, and "Send it
// again" sends it under its first key and body; another business's session does not see it.
void TestBookingJournal::nextSessionOfTheBusinessFindsItPending()
{
    _fixture->server.setReply("POST", paymentPath,
                              FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}));
    {
        const std::shared_ptr<BookingActions> first = actionsOf();
        QVERIFY_THROWS_EXCEPTION(ApiException, await(first->run(payment(300), sender())));
    }
    _fixture->server.setReply("POST", paymentPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    // Customer 1 of business 8 is another customer: nothing to ask, a booking of its own.
    const std::shared_ptr<BookingActions> other = actionsOf(8);
    bool asked = false;
    other->setPrompt([&asked](KeptVersusTyped) -> QCoro::Task<PendingChoice> {
        asked = true;
        co_return PendingChoice::Leave;
    });
    QVERIFY(await(other->run(payment(100), sender())));
    QVERIFY(!asked);

    // Watched before the load starts: a load that finds its rows at once tells them
    // before begin() returns.
    const auto next = std::make_shared<BookingActions>();
    next->setStore(_journal);
    QSignalSpy told(next.get(), &BookingActions::untoldChanged);
    next->begin(7);
    QVERIFY(!told.isEmpty() || told.wait());
    QCOMPARE(next->pendingBookings().size(), 1);
    const QList<PendingBooking> untold = next->takeUntold();
    QCOMPARE(untold.size(), 1);
    QVERIFY(next->takeUntold().isEmpty());
    QVERIFY2(untold.first().keptNotice().startsWith("The payment of ₹300.00 sent at "),
             qPrintable(untold.first().keptNotice()));
    // What the session before heard of it is not known here: never told as no answer.
    QVERIFY(untold.first().keptNotice().endsWith(" is not confirmed; the server may have recorded it. It is "
                                                 "kept, and goes again under its first key at the next try, "
                                                 "which asks about it first: do not enter it again."));

    // Other figures typed: the kept payment is what goes.
    QVERIFY(await(next->run(payment(450), sender())));
    const RecordedRequests sent = _fixture->server.requestsTo("POST", paymentPath);
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent.at(1).header("idempotency-key") != sent.at(0).header("idempotency-key"));
    QCOMPARE(sent.at(2).header("idempotency-key"), sent.at(0).header("idempotency-key"));
    QCOMPARE(sent.at(2).json(), QJsonValue(QJsonObject{{"amount", 300}}));
    QVERIFY(next->pendingBookings().isEmpty());
    QVERIFY(queueRows(*_db).isEmpty());
}

// The kept bookings cannot be read as the session begins (a storage fault at that step):
// that is not "none kept". The session says so, every action asks first and sends
// nothing under a new key; once they are read, the kept payment is asked about as kept,
// and goes under its own key.
void TestBookingJournal::unreadKeptBookingsKeepEveryActionAsking()
{
    _fixture->server.setReply("POST", paymentPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    await(_journal->write(booking("customer-payment/1", "key-1"), 7, false));
    const auto aside = [this](const char *from, const char *to) {
        await(_db->run([from, to](QSqlDatabase &db) {
            sql::exec(
                db,
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QLatin1String(from), QLatin1String(to)));
        }));
    };
    aside("offline_sync_queue", "queue_aside");
    auto actions = std::make_shared<BookingActions>();
    actions->setStore(_journal);
    QList<KeptVersusTyped> asked;
    QList<PendingChoice> answers{PendingChoice::Leave, PendingChoice::ReadAgain, PendingChoice::Leave};
    actions->setPrompt([&](KeptVersusTyped question) -> QCoro::Task<PendingChoice> {
        asked.append(question);
        co_return answers.isEmpty() ? PendingChoice::Leave : answers.takeFirst();
    });
    QSignalSpy told(actions.get(), &BookingActions::untoldChanged);
    actions->begin(7);
    QVERIFY(!told.isEmpty() || told.wait());
    QVERIFY(actions->unreadReason());

    // Not now; then read again, still not readable, and not now.
    QVERIFY(!await(actions->run(payment(500), sender())));
    QVERIFY(!await(actions->run(payment(500), sender())));
    QCOMPARE(asked.size(), 3);
    for (const KeptVersusTyped &question : std::as_const(asked)) {
        QVERIFY(question.unread);
        QCOMPARE(question.typed, QStringLiteral("The payment of ₹500.00"));
    }
    QVERIFY(_fixture->server.requests().isEmpty());
    QVERIFY(!actions->isRunning("customer-payment/1"));

    aside("queue_aside", "offline_sync_queue");
    answers = {PendingChoice::ReadAgain, PendingChoice::SendAgain};
    QVERIFY(await(actions->run(payment(500), sender())));
    QCOMPARE(asked.size(), 5);
    QVERIFY(!actions->unreadReason());
    const KeptVersusTyped &kept = asked.last();
    QVERIFY(!kept.unread);
    QCOMPARE(kept.kept.key, QByteArray("key-1"));
    QCOMPARE(kept.typed, QStringLiteral("The payment of ₹500.00"));
    const RecordedRequests sent = _fixture->server.requestsTo("POST", paymentPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().header("idempotency-key"), QByteArray("key-1"));
    QCOMPARE(sent.first().json(), QJsonValue(QJsonObject{{"amount", 300}}));
}

void TestBookingJournal::aKeptRowThatIsNoBookingIsToldAndNeverSent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("why");
    // The sessions that see it: its business, or every one when nobody can tell it.
    QTest::addColumn<QList<std::optional<qint64>>>("seenBy");
    const QList<std::optional<qint64>> business7{7};
    const QList<std::optional<qint64>> everyone{7, 8, std::nullopt};
    QTest::newRow("not JSON") << "garbage not json"
                              << "its text is not a booking" << everyone;
    QTest::newRow("cut off") << R"({"action":"customer-payment/1","sentAt":"2026-12-14T08:32)"
                             << "its text is not a booking" << everyone;
    QTest::newRow("no subject") << R"({"body":{"amount":300},"tenantId":7})"
                                << "its text does not say what was booked and when" << business7;
    QTest::newRow("a business as text")
        << R"({"action":"customer-payment/1","sentAt":"2026-12-14T08:32:00.000Z","body":{"amount":300},"tenantId":"7"})"
        << "it names a business this computer cannot read" << everyone;
    QTest::newRow("a business beyond exact")
        << R"({"action":"customer-payment/1","sentAt":"2026-12-14T08:32:00.000Z","body":{"amount":300},"tenantId":9007199254740999})"
        << "it names a business this computer cannot read" << everyone;
}

// A kept row this computer cannot read as a booking is still a booking the server may
// hold: it is told to every session that may be its own, under its key and with why,
// and no answer or action sends it, or under the wrong business. A payment typed
// meanwhile goes as a booking of its own.
void TestBookingJournal::aKeptRowThatIsNoBookingIsToldAndNeverSent()
{
    QFETCH(QString, text);
    QFETCH(QString, why);
    QFETCH(QList<std::optional<qint64>>, seenBy);
    await(_db->run([&text](QSqlDatabase &db) {
        sql::insert(db, QStringLiteral("offline_sync_queue"),
                    {{"sync_type", BookingJournal::bookingType},
                     {"request_key", "odd-key"},
                     {"payload_json", text},
                     {"status", OfflineSyncQueueService::unconfirmedStatus},
                     {"created_at", "2026-12-14T08:32:00.000Z"}});
    }));
    for (const std::optional<qint64> session : {std::optional<qint64>(7), std::optional<qint64>(8),
                                                std::optional<qint64>()}) {
        const QList<PendingBooking> kept = await(_journal->unanswered(session));
        QCOMPARE(kept.size(), seenBy.contains(session) ? 1 : 0);
        if (kept.isEmpty())
            continue;
        QCOMPARE(kept.first().key, QByteArray("odd-key"));
        QCOMPARE(kept.first().unreadable, why);
        QVERIFY(kept.first().action.isEmpty());
        QVERIFY2(kept.first().question().contains(QStringLiteral(" cannot be read: ") + why),
                 qPrintable(kept.first().question()));
    }

    _fixture->server.setReply("POST", paymentPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    const auto actions = std::make_shared<BookingActions>();
    actions->setStore(_journal);
    bool asked = false;
    actions->setPrompt([&asked](KeptVersusTyped) -> QCoro::Task<PendingChoice> {
        asked = true;
        co_return PendingChoice::Leave;
    });
    QSignalSpy told(actions.get(), &BookingActions::untoldChanged);
    actions->begin(7);
    QVERIFY(!told.isEmpty() || told.wait());
    const QList<PendingBooking> untold = actions->takeUntold();
    QCOMPARE(untold.size(), 1);
    QVERIFY(untold.first().keptNotice().contains(QStringLiteral("never sent again by itself")));
    QCOMPARE(actions->pendingBookings().size(), 1);

    QVERIFY(await(actions->run(payment(300), sender())));
    QVERIFY(!asked);
    const RecordedRequests sent = _fixture->server.requestsTo("POST", paymentPath);
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().header("idempotency-key") != QByteArray("odd-key"));
    // Still kept, and still told at the sign-out.
    QCOMPARE(actions->pendingBookings().size(), 1);
    QCOMPARE(actions->pendingBookings().first().key, QByteArray("odd-key"));
    const sql::Rows rows = queueRows(*_db);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value("request_key").toString(), "odd-key");
}

void TestBookingJournal::everyKeptBookingOfASubjectIsAskedAbout_data()
{
    QTest::addColumn<PendingChoice>("first");
    QTest::newRow("the same one") << PendingChoice::SendAgain;
    // The figures on screen could be the second kept one: they wait for it.
    QTest::newRow("another one") << PendingChoice::AnotherOne;
}

// Two payments of one customer kept unanswered by earlier runs of the program: the next
// run loads and tells of both, and asks about each under its own key, the oldest first,
// one press at a time; each is booked once, and the figures on screen go only once
// neither is kept.
void TestBookingJournal::everyKeptBookingOfASubjectIsAskedAbout()
{
    QFETCH(PendingChoice, first);
    PendingBooking older = booking("customer-payment/1", "key-older");
    PendingBooking newer = booking("customer-payment/1", "key-newer", QJsonObject{{"amount", 450}});
    newer.sentAt = older.sentAt.addSecs(180);
    await(_journal->write(older, 7, false));
    await(_journal->write(newer, 7, false));
    // The program ends and starts again on the same file.
    const QString file = _db->path();
    _journal.reset();
    _db->close();
    _db = std::make_shared<LocalDb>();
    await(_db->openAt(file));
    _journal = std::make_shared<BookingJournal>(_db);

    QHash<QByteArray, int> booked;
    _fixture->server.setHandler("POST", paymentPath, [&booked](const RecordedRequest &request) {
        ++booked[request.header("idempotency-key")];
        return FakeReply::json(201, QJsonObject{{"success", true}});
    });
    auto actions = std::make_shared<BookingActions>();
    actions->setStore(_journal);
    QList<QByteArray> asked;
    actions->setPrompt([&](KeptVersusTyped question) -> QCoro::Task<PendingChoice> {
        asked.append(question.kept.key);
        co_return asked.size() == 1 ? first : PendingChoice::SendAgain;
    });
    QSignalSpy told(actions.get(), &BookingActions::untoldChanged);
    actions->begin(7);
    QVERIFY(!told.isEmpty() || told.wait());
    QList<QByteArray> untold;
    for (const PendingBooking &kept : actions->takeUntold())
        untold << kept.key;
    QCOMPARE(untold, (QList<QByteArray>{"key-older", "key-newer"}));
    QCOMPARE(actions->pendingBookings().size(), 2);

    const auto keysSent = [this] {
        QList<QByteArray> keys;
        for (const RecordedRequest &request : _fixture->server.requestsTo("POST", paymentPath))
            keys << request.header("idempotency-key");
        return keys;
    };
    QVERIFY(await(actions->run(payment(500), sender())));
    QCOMPARE(asked, QList<QByteArray>{"key-older"});
    QCOMPARE(keysSent(), QList<QByteArray>{"key-older"});
    QCOMPARE(actions->pending("customer-payment/1")->key, QByteArray("key-newer"));

    QVERIFY(await(actions->run(payment(500), sender())));
    QCOMPARE(asked, (QList<QByteArray>{"key-older", "key-newer"}));
    QCOMPARE(keysSent(), (QList<QByteArray>{"key-older", "key-newer"}));
    QCOMPARE(_fixture->server.requestsTo("POST", paymentPath).at(1).json(),
             QJsonValue(QJsonObject{{"amount", 450}}));
    QVERIFY(actions->pendingBookings().isEmpty());
    QVERIFY(queueRows(*_db).isEmpty());

    // Nothing kept any more: the figures on screen go under a key of their own.
    QVERIFY(await(actions->run(payment(500), sender())));
    QCOMPARE(asked.size(), 2);
    const QList<QByteArray> keys = keysSent();
    QCOMPARE(keys.size(), 3);
    QCOMPARE(booked.value("key-older"), 1);
    QCOMPARE(booked.value("key-newer"), 1);
    QCOMPARE(booked.value(keys.last()), 1);
    QCOMPARE(booked.size(), 3);
}

void TestBookingJournal::secondCopyAfterACommit_data()
{
    addSecondCopyAnswers(QStringLiteral("Customer 1 not found"));
}

// A payment the server booked and answered with a 502 is sent again under its key and
// meets an answer that is not about the key: only the server's own refusal settles it;
// anything else keeps it, told as not confirmed, and it is booked once.
void TestBookingJournal::secondCopyAfterACommit()
{
    QFETCH(FakeReply, answer);
    QFETCH(QString, refusal);
    serveGatewayPage(_fixture->server);
    // The server books each key once; a key it booked is answered by `again` while set.
    QSet<QByteArray> booked;
    std::optional<FakeReply> again;
    _fixture->server.setHandler("POST", paymentPath, [&](const RecordedRequest &request) {
        const QByteArray key = request.header("idempotency-key");
        if (booked.contains(key))
            return again ? *again : FakeReply::json(201, QJsonObject{{"success", true}});
        booked.insert(key);
        return FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}});
    });
    const std::shared_ptr<BookingActions> actions = actionsOf();
    QVERIFY_THROWS_EXCEPTION(UnconfirmedBooking, await(actions->run(payment(300), sender())));

    again = answer;
    std::exception_ptr failure;
    try {
        await(actions->run(payment(300), sender()));
    } catch (...) {
        failure = std::current_exception();
    }
    QVERIFY(failure);
    const std::optional<QString> read = BookingActions::unconfirmedText(failure);
    if (refusal.isEmpty()) {
        QCOMPARE(
            read.value_or(QString()),
            QStringLiteral("The payment of ₹300.00 is not confirmed (HTTP %1): the server may have recorded "
                           "it. It is kept, and goes again under its first key at the next try, which asks "
                           "about it first: do not enter it again.")
                .arg(answer.status));
        QCOMPARE(await(_journal->unanswered(7)).size(), 1);
        again.reset();
        QVERIFY(await(actions->run(payment(300), sender())));
        QVERIFY(actions->pendingBookings().isEmpty());
    } else {
        // Told as the server's refusal, and settled.
        QVERIFY(!read);
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &error) {
            QCOMPARE(error.serverMessage(), std::optional<QString>(refusal));
        }
        QVERIFY(actions->pendingBookings().isEmpty());
    }
    QVERIFY(await(_journal->unanswered(7)).isEmpty());
    QCOMPARE(booked.size(), 1);
    for (const RecordedRequest &copy : _fixture->server.requestsTo("POST", paymentPath))
        QCOMPARE(copy.header("idempotency-key"), *booked.cbegin());
}

void TestBookingJournal::lateAnswerUnderAnOlderKeyLeavesTheKeptOne_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("booked") << 201;
    QTest::newRow("refused") << 422;
}

// The ₹300 payment travels while the clerk signs out and in again; the new session loads
// the ₹250 payment of the same customer kept from an earlier run. The ₹300's answer
// settles the ₹300 alone: the ₹250 stays kept.
void TestBookingJournal::lateAnswerUnderAnOlderKeyLeavesTheKeptOne()
{
    QFETCH(int, status);
    const QString action = QStringLiteral("customer-payment/1");
    auto gate = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply(
        "POST", paymentPath,
        FakeReply::json(status, QJsonObject{{"success", status < 300}, {"message", "answer"}}).heldBy(gate));
    const std::shared_ptr<BookingActions> actions = actionsOf();
    QVERIFY(await(_journal->unanswered(7)).isEmpty());
    PendingBooking kept = booking(action, "kept-key", QJsonObject{{"amount", 250}});
    kept.description = QStringLiteral("The payment of ₹250.00");
    await(_journal->write(kept, 7, false));

    auto travelling = actions->run(payment(300), sender());
    QVERIFY(_fixture->server.waitForRequests(1));
    actions->clear();
    QSignalSpy loaded(actions.get(), &BookingActions::untoldChanged);
    actions->begin(7);
    QVERIFY(!loaded.isEmpty() || loaded.wait());
    QCOMPARE(actions->pending(action).value_or(PendingBooking{}).key, QByteArray("kept-key"));

    gate->open();
    try {
        await(std::move(travelling));
    } catch (const ApiException &) {
    }
    QCOMPARE(actions->pending(action).value_or(PendingBooking{}).key, QByteArray("kept-key"));
    QCOMPARE(actions->pendingBookings().size(), 1);
    const QList<PendingBooking> stored = await(_journal->unanswered(7));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().key, QByteArray("kept-key"));
}

void TestBookingJournal::heldWriteAcrossASessionChangeSendsNothing_data()
{
    QTest::addColumn<bool>("secondTry");
    // The business that signs in while the write is held; none for a sign-out alone.
    QTest::addColumn<qint64>("nextTenant");
    QTest::newRow("first try, the clerk signs out") << false << qint64(0);
    QTest::newRow("first try, another business signs in") << false << qint64(8);
    QTest::newRow("second try, the clerk signs out") << true << qint64(0);
    QTest::newRow("second try, another business signs in") << true << qint64(8);
}

// The payment's row is being written when the session ends: nothing goes out, under any
// session, and the row waits for its own business, whose next session finds it kept.
void TestBookingJournal::heldWriteAcrossASessionChangeSendsNothing()
{
    QFETCH(bool, secondTry);
    QFETCH(qint64, nextTenant);
    const QString action = QStringLiteral("customer-payment/1");
    _fixture->server.setReply("POST", paymentPath, FakeReply::drop());
    const std::shared_ptr<BookingActions> actions = actionsOf();
    // The session's kept bookings are loaded: a read posted after that load ends after it.
    QVERIFY(await(_journal->unanswered(7)).isEmpty());
    if (secondTry)
        QVERIFY_THROWS_EXCEPTION(UnconfirmedBooking, await(actions->run(payment(300), sender())));
    const qsizetype before = _fixture->server.requests().size();
    const QByteArray keptKey = secondTry ? actions->pending(action)->key : QByteArray();

    // The disk holds the write back until the session has changed.
    auto disk = std::make_shared<QSemaphore>();
    auto held = _db->run([disk](QSqlDatabase &) { disk->acquire(); });
    auto running = actions->run(payment(300), sender());
    actions->clear();
    if (nextTenant)
        actions->begin(nextTenant);
    disk->release();
    await(std::move(held));
    bool went = true;
    try {
        went = await(std::move(running));
    } catch (const ApiException &) {
    }
    QVERIFY(!went);
    QCOMPARE(_fixture->server.requests().size(), before);
    QVERIFY(!actions->isRunning(action));

    if (nextTenant)
        QVERIFY(await(_journal->unanswered(nextTenant)).isEmpty());
    const QList<PendingBooking> waiting = await(_journal->unanswered(7));
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.first().body, QJsonValue(QJsonObject{{"amount", 300}}));
    if (secondTry)
        QCOMPARE(waiting.first().key, keptKey);
}

// Business 7's kept bookings are still being read when a payment is pressed; before they
// are, the clerk signs out and business 8 signs in. Nothing goes out, no row is written,
// and business 8 is asked nothing about business 7's bookings: its own payment goes at
// once under a key of its own. Business 7's next session finds its booking kept, asks
// about it, and books it once.
void TestBookingJournal::heldLoadAcrossABusinessChangeSendsNothing()
{
    const QString action = QStringLiteral("customer-payment/1");
    _fixture->server.setReply("POST", paymentPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    await(_journal->write(booking(action, "kept-of-7"), 7, false));
    const auto actions = std::make_shared<BookingActions>();
    actions->setStore(_journal);
    QList<KeptVersusTyped> asked;
    actions->setPrompt([&asked](KeptVersusTyped question) -> QCoro::Task<PendingChoice> {
        asked.append(question);
        co_return PendingChoice::SendAgain;
    });

    // The disk holds business 7's load back until the session has changed.
    auto disk = std::make_shared<QSemaphore>();
    auto held = _db->run([disk](QSqlDatabase &) { disk->acquire(); });
    actions->begin(7);
    auto running = actions->run(payment(300), sender());
    QVERIFY(actions->isRunning(action));
    actions->clear();
    actions->begin(8);
    disk->release();
    await(std::move(held));
    QVERIFY(!await(std::move(running)));
    // Read after both loads: their answers have come back first.
    QVERIFY(await(_journal->unanswered(8)).isEmpty());
    QVERIFY(actions->pendingBookings().isEmpty());
    QVERIFY(actions->takeUntold().isEmpty());
    QVERIFY(asked.isEmpty());
    QVERIFY(_fixture->server.requests().isEmpty());
    QCOMPARE(queueRows(*_db).size(), 1);

    QVERIFY(await(actions->run(payment(500), sender())));
    QVERIFY(asked.isEmpty());
    RecordedRequests sent = _fixture->server.requestsTo("POST", paymentPath);
    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().header("idempotency-key") != "kept-of-7");
    QCOMPARE(sent.first().json(), QJsonValue(QJsonObject{{"amount", 500}}));

    actions->clear();
    actions->begin(7);
    QVERIFY(await(actions->run(payment(300), sender())));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kept.key, QByteArray("kept-of-7"));
    sent = _fixture->server.requestsTo("POST", paymentPath);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("idempotency-key"), QByteArray("kept-of-7"));
    QVERIFY(await(_journal->unanswered(7)).isEmpty());
}

void TestBookingJournal::settledBookingWhoseRowStays_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("refused") << 422;
    QTest::newRow("booked") << 201;
}

// The server answers, and the booking's row cannot be taken out (the disk is full): a
// refused payment stays kept, the clerk is told why, and the next try asks about it
// before anything goes; a booked one is booked, and only ever under its own key.
void TestBookingJournal::settledBookingWhoseRowStays()
{
    QFETCH(int, status);
    const QString action = QStringLiteral("customer-payment/1");
    _fixture->server.setReply(
        "POST", paymentPath,
        FakeReply::json(status, QJsonObject{{"success", status < 300}, {"message", "Invoice already paid"}}));
    await(_db->run([](QSqlDatabase &db) {
        sql::exec(db, "CREATE TRIGGER disk_full BEFORE DELETE ON offline_sync_queue BEGIN "
                      "SELECT RAISE(ABORT, 'database or disk is full'); END");
    }));
    const std::shared_ptr<BookingActions> actions = actionsOf();
    bool asked = false;
    actions->setPrompt([&asked](KeptVersusTyped) -> QCoro::Task<PendingChoice> {
        asked = true;
        co_return PendingChoice::Leave;
    });
    std::exception_ptr failure;
    try {
        QVERIFY(await(actions->run(payment(300), sender())));
    } catch (...) {
        failure = std::current_exception();
    }
    if (status != 422) {
        QVERIFY(!failure);
        QVERIFY(actions->pendingBookings().isEmpty());
        return;
    }
    QVERIFY(failure);
    const QString read = BookingActions::unconfirmedText(failure).value_or(QString());
    QVERIFY2(
        read.startsWith("The payment of ₹300.00 was refused by the server (Invoice already paid), but its "
                        "record on this computer could not be cleared (database or disk is full"),
        qPrintable(read));
    QVERIFY2(read.endsWith("). It is kept, and goes again under its first key at the next try, which asks "
                           "about it first: do not enter it again."),
             qPrintable(read));
    QCOMPARE(actions->pendingBookings().size(), 1);
    QVERIFY(!await(actions->run(payment(300), sender())));
    QVERIFY(asked);
    QCOMPARE(_fixture->server.requestsTo("POST", paymentPath).size(), 1);
}

TESSARO_TEST(TestBookingJournal)
#include "tst_booking_journal.moc"
