#include <algorithm>
#include <chrono>
#include <optional>

#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTest>

#include "core/network/api_client.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "core/sync/booking_journal.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/refused_bills/queued_sale_amount.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/medicine_search_item.h"
#include "features/billing/billing_state_notifier.h"
#include "features/counters/reopened_bills.h"
#include "features/medicine/medicine_local_repository.h"
#include "features/refused_bills/bill_standing_state.h"
#include "features/lookups/shared_lookups.h"
#include "features/medicine/medicine_item.h"
#include "features/retail_counter/retail_checkout.h"
#include "features/retail_counter/retail_counter_prompts.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/shell/tst_shell_fixture.h"
#include "features/wholesale_counter/wholesale_counter_prompts.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_invoice_submit.h"
#include "support/exact_figures.h"
#include "support/held_database.h"
#include "support/async.h"
#include "support/invoice_books.h"
#include "support/medicine_replies.h"
#include "support/fake_socks_proxy.h"
#include "support/offline_queue_fixtures.h"
#include "support/recording_page_host.h"
#include "support/second_copy_answers.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"
#include "support/two_hundred_answers.h"

// A sale leaves the counter once, whatever becomes of its POST and whatever the clerk
// does next: the two counters' states against a server that books each idempotency key
// and each pushed client reference once, and keeps the two apart.

using namespace std::chrono_literals;
using namespace tessaro;
using namespace tessaro::test;
using tessaro::test::shell::api;
using tessaro::test::shell::dataReply;

namespace {

enum class Counter { retail, wholesale };
// The roads a sale travels to the server.
enum class Road { retailSale, wholesaleSale, resend, push };
enum class Fault {
    refusedConnection,
    droppedBeforeServer,
    lostReply,
    error502AfterCommit,
    connectionsRefusedAfterCommit,
    hostUnknownAfterCommit,
    answerAfterTimeout,
    killBeforePost,
    killDuringPost,
    killAfterCommitBeforeMark,
};
// How a session ends while a reopened refused bill is on a counter, not billed.
enum class Ending { killed, signedOut, windowClosed, restarted, refusedOnTheSpotThenKilled };
// How the clerk throws away the lines of a reopened refused bill.
enum class Way {
    retailEachLineRemoved,
    // Another medicine added first, then each of the bill's own lines removed.
    retailLinesReplaced,
    retailNewBill,
    // A bill held before the reopening recalled over it.
    retailHeldBillRecalled,
    retailHeldAndDeleted,
    wholesaleEachLineDeleted,
    wholesaleLinesDeletedAndBuyerCleared,
    wholesaleProductTypedOver,
};
enum class Next {
    nothing,
    editsAndBills,
    changesPaymentAndBills,
    holdsBillsNextAndRecalls,
    signsInAgain,
    otherUserSignsIn
};

} // namespace

Q_DECLARE_METATYPE(Counter)
Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Next)
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Way)

namespace {

// The client gives up on a reply after this long, instead of 20 seconds. Every request
// of a test meets it, so it is far longer than a local reply takes on a busy machine;
// a test that needs the client to give up waits for it once.
constexpr std::chrono::milliseconds receiveTimeout = 5s;
// The sale's batches: the first customer's, and the next one's.
constexpr qint64 retailBatch = 10;
constexpr qint64 retailNextBatch = 20;
constexpr qint64 wholesaleBatch = 51;
constexpr qint64 wholesaleNextBatch = 52;

const QString offline = QStringLiteral("Offline — bill queued. Will sync when server is back.");
QString unconfirmed(const QString &what)
{
    return QStringLiteral("The server did not confirm the bill (%1). It is kept on this computer and will be "
                          "sent again by itself; it is booked only once.")
        .arg(what);
}

// The clerk confirms every checkout with the payment chosen, and every question.
class Clerk : public RetailCounterPrompts, public WholesaleCounterPrompts
{
public:
    PosPaymentMode payment = PosPaymentMode::online;

    void showScheduleNeeds(DrugSchedule, const QString &, bool, bool) override {}
    QCoro::Task<std::optional<PosCheckoutConfirm>> confirmCheckout(QList<PosReceiptLine> lines,
                                                                   RetailCheckoutAmounts amounts) override
    {
        co_return PosCheckoutConfirm{payment, lines, amounts.shownSubtotal(), amounts.shownTax(),
                                     amounts.shownGrandTotal()};
    }
    QCoro::Task<void> showPrintPreview(SalesReceiptPreviewFields) override { co_return; }
    QCoro::Task<bool> confirmRecall(qsizetype, QString) override { co_return true; }
    QCoro::Task<bool> confirmRateAboveMrp(QString) override { co_return true; }
    QCoro::Task<bool> approveCreditOverride(QString, QString, bool) override { co_return true; }
};

// The counter a sale of `road` is billed on.
Counter counterOf(Road road)
{
    return road == Road::wholesaleSale ? Counter::wholesale : Counter::retail;
}

AuthSession userOf(const QString &name, const QString &token)
{
    AuthSession session = TestEnvironment::sampleSession();
    session.businessType = QStringLiteral("both");
    session.userName = name;
    session.accessToken = token;
    return session;
}

// One run of the client on the database file: its container signed in, and the billing
// page's two counter states as a sign-in opens them.
struct Terminal
{
    TestEnvironment &env;
    RecordingPageHost host;
    Clerk clerk;
    std::unique_ptr<SharedLookups> lookups;
    std::unique_ptr<RetailCounterState> retail;
    std::unique_ptr<WholesaleCounterState> wholesale;
    std::unique_ptr<BillStandingState> standing;
    std::unique_ptr<ReopenedBills> reopened;

    // `base` is the server's address as the client knows it; `connectTimeout`, when
    // given, how long a request waits for Qt to tell of its first byte written.
    Terminal(TestEnvironment &client, const AuthSession &session, const QString &base,
             std::optional<std::chrono::milliseconds> connectTimeout = std::nullopt)
        : env(client)
    {
        env.container().overrideWith(apiClientProvider, [base, connectTimeout](ProviderContainer &) {
            ApiClientOptions options{base};
            options.receiveTimeout = receiveTimeout;
            if (connectTimeout)
                options.connectTimeout = *connectTimeout;
            return std::make_shared<ApiClient>(options);
        });
        signIn(session);
    }
    ~Terminal() { closeCounters(); }

    ProviderContainer &container() { return env.container(); }
    OfflineSyncQueueService &queue() { return container().read(offlineSyncQueueServiceProvider); }

    void signIn(const AuthSession &session)
    {
        env.signIn(session);
        lookups = std::make_unique<SharedLookups>(container());
        await(lookups->load());
        retail = std::make_unique<RetailCounterState>(container(), *lookups, host);
        wholesale = std::make_unique<WholesaleCounterState>(container(), *lookups, host);
        retail->setPrompts(&clerk);
        wholesale->setPrompts(&clerk);
        // As a sign-in opens the session: the bills still waiting and refused are told,
        // but for those a counter holds.
        standing = std::make_unique<BillStandingState>(container(), *lookups);
        reopened = std::make_unique<ReopenedBills>(container(), *standing, *retail, *wholesale);
        await(standing->load());
    }
    void closeCounters()
    {
        reopened.reset();
        standing.reset();
        wholesale.reset();
        retail.reset();
        lookups.reset();
    }
    void signOut()
    {
        closeCounters();
        await(container().read(authStateProvider).logout());
    }

    int waitingBills() { return await(queue().waitingCount(7)); }
    // The lasting notices the counter shows, oldest first.
    QStringList notices() const
    {
        QStringList texts;
        for (const BillStandingState::Notice &notice : standing->notices())
            texts << notice.text;
        return texts;
    }
    // The sale's batches in the medicine cache, which names a refused bill's lines.
    void cacheSaleMedicines()
    {
        await(container()
                  .read(medicineLocalRepositoryProvider)
                  .saveBatch({MedicineItem::fromApi(sellableMedicineRow(1, QStringLiteral("Medicine 1")), 7),
                              MedicineItem::fromApi(batchReply(wholesaleBatch), 7)}));
    }
    // One round of the background push, as its timer starts it.
    BillingState syncOnce()
    {
        auto &billing = container().read(billingStateProvider);
        await(billing.syncPending());
        return billing.state();
    }

    void putRetailLine(int medicineId, int strips)
    {
        const std::optional<qint64> key = retail->addMedicine(MedicineItem::fromApi(
            sellableMedicineRow(medicineId, QStringLiteral("Medicine %1").arg(medicineId)), 7));
        QVERIFY(key);
        retail->commitCell(*key, PosCell::Strips, QString::number(strips));
    }
    void putWholesaleInvoice(qint64 batchId, int strips)
    {
        QVERIFY(!lookups->fields().customers.isEmpty());
        wholesale->chooseBuyer(lookups->fields().customers.last());
        QVERIFY(waitUntil([&] { return wholesale->fields().b2bCustomer.has_value(); }));
        const B2BLine line = wholesale->fields().b2bLines.first();
        await(wholesale->chooseProduct(line, MedicineSearchItem::fromJson(batchReply(batchId))));
        QVERIFY(waitUntil([&] { return line->batch.has_value(); }));
        wholesale->editLineText(line, B2BLineText::Rate, "100");
        wholesale->editLineText(line, B2BLineText::Qty, QString::number(strips));
    }
    // The sale of one line that `road` carries, on its counter.
    void putSaleOf(Road road)
    {
        if (counterOf(road) == Counter::wholesale)
            putWholesaleInvoice(wholesaleBatch, 2);
        else
            putRetailLine(1, 2);
    }
    QCoro::Task<void> bill(Counter counter)
    {
        return counter == Counter::retail ? retail->checkout().run() : wholesale->submit().run();
    }
    // The counter holds a bill to send.
    bool holdsABill(Counter counter) const
    {
        return counter == Counter::retail ? !retail->fields().cartLines.isEmpty()
                                          : wholesale->fields().b2bCustomerId.has_value();
    }

    static QJsonObject batchReply(qint64 batchId)
    {
        return QJsonObject{{"id", 5},
                           {"batchId", double(batchId)},
                           {"medicineName", "Azee 500"},
                           {"stockQty", 500},
                           {"mrp", 180},
                           {"salePrice", 100},
                           {"batchNumber", QStringLiteral("AZ-%1").arg(batchId)},
                           {"expiryDate", "2030-06-30"},
                           {"gstPercent", 5},
                           {"unitsPerPack", 10},
                           {"hsnCode", "300420"}};
    }
};

// The server's usual answers for the counters, with a buyer well within his limit.
void scriptCounterReplies(FakeHttpServer &server)
{
    shell::scriptUsualReplies(server);
    server.setReply("GET", api("/customers"),
                    dataReply(QJsonArray{shell::customer(12, "Walk-in Customer", "retail"),
                                         shell::customer(13, "City Pharma", "wholesale")}));
    server.setReply("GET", api("/customers/13/ledger"),
                    dataReply(QJsonObject{{"summary", QJsonObject{{"outstandingBalance", 0},
                                                                  {"creditLimit", 100000},
                                                                  {"availableCredit", 100000}}}}));
    server.setReply(
        "GET", api("/customers/13"),
        dataReply(QJsonObject{{"id", 13}, {"name", "City Pharma"}, {"gstNumber", "27AAB1234C1Z1"}}));
    server.setReply("GET", api("/invoices"), dataReply(QJsonArray{}));
    server.setReply("GET", api("/settings/invoice"), dataReply(QJsonObject{{"autoPrintOnSave", false}}));
    server.setReply("POST", api("/auth/logout"), FakeReply::json(200, QJsonObject{}));
    // The medicine list's own page, and the wholesale counter's batch search.
    server.setHandler("GET", api("/medicines"), [](const RecordedRequest &request) {
        if (request.queryValue("search").isEmpty())
            return FakeReply::json(200, medicinePageReply({"Azee", "Dolo 650"}));
        return dataReply(
            QJsonArray{Terminal::batchReply(wholesaleBatch), Terminal::batchReply(wholesaleNextBatch)});
    });
}

// The folder of the client's database file: it outlives every run of the client on it.
struct ShopFolder
{
    QTemporaryDir folder;

    QString dbFile() const { return folder.filePath(QStringLiteral("tessaro.db")); }
};

// The server scripted for the counters, and the runs of the client on one database file
// against it: a kill leaves the file and the server as they were. Each run's terminal
// is held by the fixture, so that it goes after the server stopped.
struct Counters : ShopFolder, ServedFixture
{
    Counters()
        : ServedFixture(dbFile())
    {
        scriptCounterReplies(server);
    }
    ~Counters()
    {
        if (proxy)
            QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    // The terminal signed in on the client now running.
    Terminal &start(const AuthSession &session = userOf("Asha Rao", "access-token-1"))
    {
        terminal = &hold<Terminal>(env, session, base.isEmpty() ? server.baseUrl() : base, connectTimeout);
        return *terminal;
    }
    // The client killed: its counters and its run go, and a new run waits on the file,
    // signed in by nobody, until start().
    void kill()
    {
        terminal = nullptr;
        restartOn(dbFile());
    }
    Terminal &restart(const AuthSession &session = userOf("Asha Rao", "access-token-1"))
    {
        kill();
        return start(session);
    }
    // The server by a name only a proxy knows, for the terminals started from now on.
    FakeSocksProxy &nameTheServerByProxy()
    {
        proxy = std::make_unique<FakeSocksProxy>(server.port());
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), proxy->port()));
        base = QStringLiteral("http://tessaro-server.test:%1/api/v1").arg(server.port());
        return *proxy;
    }

    // The server's address as the client knows it; the server's own when empty.
    QString base;
    // The connect time-out of the terminals started from now on; the client's own when none.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::unique_ptr<FakeSocksProxy> proxy;
    // The terminal of the run, when one was started.
    Terminal *terminal = nullptr;
};

// The counters against a server that books (see InvoiceBooks).
struct Shop : Counters
{
    InvoiceBooks books{server, int(receiveTimeout.count()) * 2};
};

// Bills the sale on the counter, to be refused with "Insufficient stock" by the next
// round: on its push (the server away at the sale), or on its resend (the connection
// dropped before the server read it). The round has ended and the bill is listed.
void refuseTheSale(Shop &shop, Counter counter, bool pushed)
{
    if (pushed)
        shop.server.close();
    else
        shop.books.setFault(InvoiceBooks::Fault::dropUnbooked);
    await(shop.terminal->bill(counter));
    if (pushed)
        QVERIFY(shop.server.reopen());
    shop.books.heal();
    shop.books.refuseWith("Insufficient stock");
    QCOMPARE(shop.terminal->syncOnce().refusedCount, 1);
    QVERIFY(waitUntil([&] { return shop.terminal->standing->refusedBills().size() == 1; }));
}

struct NamedRoad
{
    Road road;
    const char *name;
};
// Every road a sale travels, named for a test row.
const NamedRoad saleRoads[] = {
    {Road::retailSale, "retail sale"},
    {Road::wholesaleSale, "wholesale sale"},
    {Road::resend, "background resend"},
    {Road::push, "push"},
};

// The names the sales went to the server under: each POST's key and each pushed bill's
// reference, counted once.
qsizetype namesSent(const FakeHttpServer &server)
{
    QSet<QByteArray> keys;
    for (const RecordedRequest &post : server.requestsTo("POST", api("/invoices")))
        keys.insert(post.header("idempotency-key"));
    QSet<QString> references;
    for (const RecordedRequest &push : server.requestsTo("POST", api("/sync/push/offline-invoices"))) {
        for (const QJsonValue &bill : push.json().toObject().value("bills").toArray())
            references.insert(bill.toObject().value("clientRef").toString());
    }
    return keys.size() + references.size();
}

// A retail bill of one line, refused on its resend as above: its reference, or none
// when it could not be made so.
std::optional<QString> refusedRetailBill(Shop &shop)
{
    shop.terminal->putRetailLine(1, 2);
    refuseTheSale(shop, Counter::retail, false);
    if (QTest::currentTestFailed())
        return std::nullopt;
    return shop.terminal->standing->refusedBills().first().reference;
}

} // namespace

class TestBillSentOnce : public QObject
{
    Q_OBJECT

private slots:
    void bookedOnceWhateverTheClerkDoes_data();
    void bookedOnceWhateverTheClerkDoes();
    void billWhosePostRunsIsNotSentAgain();
    void bookingIsToldBeforeItsRowGoes();
    void resentBillRefusedJoinsTheRefusedNotice();
    void refusedBillReopensAndBillsOnce_data();
    void refusedBillReopensAndBillsOnce();
    void refusedBillSetAsideNeverGoesAgain();
    void reopenedBillOutlivesTheSession_data();
    void reopenedBillOutlivesTheSession();
    void reopenedBillThrownAwayIsListedAgain_data();
    void reopenedBillThrownAwayIsListedAgain();
    void failedReadOfTheQueueIsTold();
    void keptBookingIsNoBill();
    void settlingThatCannotBeWrittenLosesNothing();
    void roundBeforeTheSessionOpensIsTold();
    void unconfirmedBillIsNotPushed();
    void unconfirmedBillGoesAgainUnderItsKeyWhateverItsText_data();
    void unconfirmedBillGoesAgainUnderItsKeyWhateverItsText();
    void unreadRowIsListedAndNeverCalledRefused_data();
    void unreadRowIsListedAndNeverCalledRefused();
    void saleToAnUnknownHostIsNeverSent();
    void timeOutBeforeAByteIsToldIsNotNeverSent();
    void copyAfterTheCommitMeetsAnAnswer_data();
    void copyAfterTheCommitMeetsAnAnswer();
    void onlyItsOwnAnswerBooks_data();
    void onlyItsOwnAnswerBooks();
};

void TestBillSentOnce::bookedOnceWhateverTheClerkDoes_data()
{
    QTest::addColumn<Counter>("counter");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Next>("next");
    // What the clerk read when the sale ended; nothing when the client died first.
    QTest::addColumn<QString>("read");
    // The road the sale was booked by.
    QTest::addColumn<QString>("road");

    const struct
    {
        Fault fault;
        const char *name;
        QString read;
        const char *road;
    } faults[] = {
        {Fault::refusedConnection, "refused connection", offline, "push"},
        {Fault::droppedBeforeServer, "request dropped before the server", unconfirmed("no answer"), "post"},
        {Fault::lostReply, "lost reply", unconfirmed("no answer"), "post"},
        {Fault::error502AfterCommit, "502 after the commit", unconfirmed("HTTP 502: Bad gateway"), "post"},
        // Qt sends the POST once more by itself and meets a refused connection: the
        // first copy was read and booked, so the bill is not "never sent".
        {Fault::connectionsRefusedAfterCommit, "connection broken after the commit, next ones refused",
         unconfirmed("no answer"), "post"},
        {Fault::hostUnknownAfterCommit, "connection broken after the commit, host then unknown",
         unconfirmed("no answer"), "post"},
        {Fault::answerAfterTimeout, "answer after the time-out", unconfirmed("no answer"), "post"},
        {Fault::killBeforePost, "kill before the POST", QString(), "post"},
        {Fault::killDuringPost, "kill during the POST, server committing", QString(), "post"},
        {Fault::killAfterCommitBeforeMark, "kill after the commit, before the mark", QStringLiteral("saved"),
         "post"},
    };
    const struct
    {
        Next next;
        const char *name;
    } acts[] = {
        {Next::nothing, "does nothing"},
        {Next::editsAndBills, "edits and bills"},
        {Next::changesPaymentAndBills, "changes the payment and bills"},
        {Next::holdsBillsNextAndRecalls, "holds, bills the next and recalls"},
        {Next::signsInAgain, "signs out and in"},
        {Next::otherUserSignsIn, "another user signs in"},
    };
    for (const Counter counter : {Counter::retail, Counter::wholesale}) {
        for (const auto &fault : faults) {
            for (const auto &act : acts) {
                QString read = fault.read;
                if (read == QLatin1String("saved"))
                    read = counter == Counter::retail
                               ? QStringLiteral("Sale saved · INV-1")
                               : QStringLiteral("Wholesale tax invoice generated successfully!");
                QTest::addRow("%s, %s, clerk %s", counter == Counter::retail ? "retail" : "wholesale",
                              fault.name, act.name)
                    << counter << fault.fault << act.next << read << QString::fromLatin1(fault.road);
            }
        }
    }
}

void TestBillSentOnce::bookedOnceWhateverTheClerkDoes()
{
    QFETCH(Counter, counter);
    QFETCH(Fault, fault);
    QFETCH(Next, next);
    QFETCH(QString, read);
    QFETCH(QString, road);

    Served<Shop> shop;
    FakeHttpServer &server = shop.server;
    InvoiceBooks &books = shop.books;
    const AuthSession asha = userOf("Asha Rao", "access-token-1");
    if (fault == Fault::hostUnknownAfterCommit) {
        // The server by a name that only a proxy knows, and then forgets: lost once the
        // sale's POST has reached the server, and until found again.
        FakeSocksProxy &proxy = shop.nameTheServerByProxy();
        connect(&server, &FakeHttpServer::requestReceived, &proxy,
                [&server, proxy = &proxy](const RecordedRequest &request) {
                    if (request.method == "POST" && request.path == api("/invoices")
                        && server.requestsTo("POST", request.path).size() == 1)
                        proxy->loseTheHost();
                });
    }
    Terminal *terminal = &shop.start(asha);
    const qint64 batch = counter == Counter::retail ? retailBatch : wholesaleBatch;
    const qint64 nextBatch = counter == Counter::retail ? retailNextBatch : wholesaleNextBatch;
    if (counter == Counter::retail)
        terminal->putRetailLine(1, 2);
    else
        terminal->putWholesaleInvoice(wholesaleBatch, 6);

    if (QTest::currentTestFailed())
        return;
    const auto lateAnswer = std::make_shared<FakeReplyGate>();
    const bool killed = fault == Fault::killBeforePost || fault == Fault::killDuringPost
                        || fault == Fault::killAfterCommitBeforeMark;
    switch (fault) {
    case Fault::refusedConnection:
        server.close();
        break;
    case Fault::droppedBeforeServer:
        books.setFault(InvoiceBooks::Fault::dropUnbooked);
        break;
    case Fault::lostReply:
        books.setFault(InvoiceBooks::Fault::loseReply);
        break;
    case Fault::error502AfterCommit:
        books.setFault(InvoiceBooks::Fault::errorAfterBooking);
        break;
    case Fault::connectionsRefusedAfterCommit:
        books.setFault(InvoiceBooks::Fault::bookThenRefuseConnections);
        break;
    case Fault::hostUnknownAfterCommit:
        books.setFault(InvoiceBooks::Fault::loseReply);
        break;
    case Fault::answerAfterTimeout:
        // Booked, and answered once the client has given up.
        books.holdAnswersBy(lateAnswer);
        break;
    case Fault::killBeforePost:
        books.setFault(InvoiceBooks::Fault::holdUnbooked);
        break;
    case Fault::killDuringPost:
        books.setFault(InvoiceBooks::Fault::holdBooked);
        break;
    case Fault::killAfterCommitBeforeMark:
        // The sale's row cannot be settled: the process ends before it is.
        await(terminal->env.db().run([](QSqlDatabase &db) {
            sql::exec(db, "CREATE TRIGGER dies_first BEFORE DELETE ON offline_sync_queue "
                          "BEGIN SELECT RAISE(ABORT, 'the process ended'); END");
        }));
        break;
    }

    const qsizetype postsBefore = server.requestsTo("POST", api("/invoices")).size();
    auto sale = terminal->bill(counter);
    if (fault == Fault::killBeforePost || fault == Fault::killDuringPost) {
        // Killed while the POST waits for its answer: nothing of this run goes on.
        QVERIFY(waitUntil([&] { return server.requestsTo("POST", api("/invoices")).size() > postsBefore; }));
        shop.kill();
        terminal = nullptr;
        await(std::move(sale));
    } else {
        await(std::move(sale));
    }
    lateAnswer->open();
    if (fault == Fault::refusedConnection || fault == Fault::connectionsRefusedAfterCommit)
        QVERIFY(server.reopen());
    if (shop.proxy) {
        // Qt's own second copy met the unknown host.
        QVERIFY(shop.proxy->refusedConnections() > 0);
        shop.proxy->findTheHost();
    }
    books.heal();

    QString shown;
    if (terminal) {
        QVERIFY(!terminal->host.notices.isEmpty());
        shown = terminal->host.notices.first();
        // Booked or kept: nothing of the sale is left on the counter to bill again.
        QVERIFY(!terminal->holdsABill(counter));
        QCOMPARE(terminal->waitingBills(), fault == Fault::killAfterCommitBeforeMark || !killed ? 1 : 0);
    }
    QCOMPARE(shown, read);

    // What the restarted client told of the sale.
    QString told;
    if (killed) {
        if (terminal)
            shop.kill();
        terminal = &shop.start(asha);
        await(terminal->env.db().run(
            [](QSqlDatabase &db) { sql::exec(db, "DROP TRIGGER IF EXISTS dies_first"); }));
        // At once: the sale is still waiting, and not to be billed again.
        const QStringList waiting = terminal->notices();
        QCOMPARE(waiting.size(), 1);
        QVERIFY2(waiting.first().startsWith("Still waiting for the server: bill of ₹"),
                 qPrintable(waiting.first()));
        // A retail sale without a chosen patient goes to the server's customer 1.
        QVERIFY2(waiting.first().contains(counter == Counter::retail ? " for customer #1, "
                                                                     : " for City Pharma, "),
                 qPrintable(waiting.first()));
        QCOMPARE(terminal->waitingBills(), 1);
        // Then the round a sign-in starts: booked, with its number.
        terminal->syncOnce();
        QVERIFY(waitUntil([&] { return terminal->notices().value(0).startsWith("Booked"); }));
        told = terminal->notices().first();
        QVERIFY2(told.startsWith("Booked by the server as INV-1: bill of ₹"), qPrintable(told));
        QCOMPARE(terminal->waitingBills(), 0);
    } else {
        QCOMPARE(terminal->waitingBills(), 1);
    }

    terminal->host.notices.clear();
    switch (next) {
    case Next::nothing:
        break;
    case Next::editsAndBills:
        // After a restart the counter is empty: a clerk told nothing bills the sale again.
        if (killed && told.isEmpty()) {
            if (counter == Counter::retail)
                terminal->putRetailLine(1, 2);
            else
                terminal->putWholesaleInvoice(wholesaleBatch, 6);
        }
        if (counter == Counter::retail) {
            for (const PosCartLine &line : terminal->retail->fields().cartLines)
                terminal->retail->commitCell(line.key, PosCell::Strips, "1");
        } else {
            terminal->wholesale->addLine();
        }
        await(terminal->bill(counter));
        break;
    case Next::changesPaymentAndBills:
        terminal->clerk.payment = PosPaymentMode::cash;
        terminal->wholesale->setPaymentMode(QStringLiteral("cash"));
        await(terminal->bill(counter));
        break;
    case Next::holdsBillsNextAndRecalls:
        // The wholesale counter holds no bills: its clerk bills the next buyer.
        if (counter == Counter::retail) {
            QVERIFY(!terminal->retail->holdBill());
            terminal->putRetailLine(2, 1);
        } else {
            terminal->putWholesaleInvoice(wholesaleNextBatch, 3);
        }
        await(terminal->bill(counter));
        QVERIFY(terminal->retail->fields().heldBills.isEmpty());
        break;
    case Next::signsInAgain:
    case Next::otherUserSignsIn:
        terminal->signOut();
        terminal->signIn(next == Next::signsInAgain ? asha : userOf("Vikram Shah", "access-token-2"));
        break;
    }
    // Nothing the clerk did sent the unconfirmed sale again.
    for (const QString &notice : std::as_const(terminal->host.notices))
        QVERIFY2(!notice.startsWith("The server did not confirm"), qPrintable(notice));

    const BillingState pushed = terminal->syncOnce();
    QCOMPARE(pushed.refusedCount, 0);
    QCOMPARE(terminal->waitingBills(), 0);
    // A second round finds nothing more to send.
    const auto sends = [&] {
        return server.requestsTo("POST", api("/invoices")).size()
               + server.requestsTo("POST", api("/sync/push/offline-invoices")).size();
    };
    const qsizetype sent = sends();
    terminal->syncOnce();
    QCOMPARE(sends(), sent);

    const QList<InvoiceBooks::Entry> booked = books.bookedWith(batch);
    QCOMPARE(booked.size(), 1);
    QCOMPARE(booked.first().road, road);
    QCOMPARE(books.stockTaken(batch), counter == Counter::retail ? 20.0 : 60.0);
    const bool nextCustomer = next == Next::holdsBillsNextAndRecalls;
    QCOMPARE(books.bookedWith(nextBatch).size(), nextCustomer ? 1 : 0);
    QCOMPARE(books.entries().size(), nextCustomer ? 2 : 1);
}

// The background round leaves alone a sale whose own POST is under way: one request.
void TestBillSentOnce::billWhosePostRunsIsNotSentAgain()
{
    Served<Counters> shop;
    FakeHttpServer &server = shop.server;
    Terminal &terminal = shop.start();
    auto gate = std::make_shared<FakeReplyGate>();
    server.setReply(
        "POST", api("/invoices"),
        FakeReply::json(201, QJsonObject{{"data", QJsonObject{{"invoiceId", 1}, {"invoiceNumber", "INV-1"}}}})
            .heldBy(gate));
    terminal.putRetailLine(1, 1);
    auto sale = terminal.bill(Counter::retail);
    QVERIFY(waitUntil([&] { return !server.requestsTo("POST", api("/invoices")).isEmpty(); }));
    QCOMPARE(terminal.waitingBills(), 1);
    terminal.syncOnce();
    gate->open();
    await(std::move(sale));
    QCOMPARE(server.requestsTo("POST", api("/invoices")).size(), 1);
    QVERIFY(server.requestsTo("POST", api("/sync/push/offline-invoices")).isEmpty());
    QCOMPARE(terminal.waitingBills(), 0);
    QVERIFY(queueRows(terminal.env.db()).isEmpty());
}

// A booked sale is told at once, while its row is still in the file. A crash before the
// row's removal reached the disk leaves the file as the sale wrote it ahead of its POST:
// the next start sends the bill again under its first key, with its first body, and the
// server's booking under that key settles it. It is booked once.
void TestBillSentOnce::bookingIsToldBeforeItsRowGoes()
{
    // The file as a crash leaves it, which the next run opens: it outlives the client.
    QTemporaryDir crashed;
    Served<Shop> shop;
    FakeHttpServer &server = shop.server;
    const AuthSession asha = userOf("Asha Rao", "access-token-1");
    Terminal *terminal = &shop.start(asha);
    terminal->putRetailLine(1, 2);
    if (QTest::currentTestFailed())
        return;
    const auto answer = std::make_shared<FakeReplyGate>();
    shop.books.holdAnswersBy(answer);
    auto sale = terminal->bill(Counter::retail);
    QVERIFY(waitUntil([&] { return server.requestsTo("POST", api("/invoices")).size() == 1; }));

    // The database thread held from here on: nothing more reaches the file.
    HeldDatabase held(terminal->env.db());
    QVERIFY(held.reached());
    // The disk as a crash from now on leaves it.
    QVERIFY(QFile::copy(shop.dbFile(), crashed.filePath("tessaro.db")));
    QVERIFY(QFile::copy(shop.dbFile() + "-wal", crashed.filePath("tessaro.db-wal")));

    answer->open();
    QVERIFY(waitUntil([&] { return terminal->host.notices.contains("Sale saved · INV-1"); }));
    held.release();
    await(std::move(sale));
    QCOMPARE(terminal->waitingBills(), 0);

    shop.terminal = nullptr;
    shop.restartOn(crashed.filePath("tessaro.db"));
    terminal = &shop.start(asha);
    QCOMPARE(terminal->waitingBills(), 1);
    terminal->syncOnce();
    QVERIFY(waitUntil([&] { return terminal->notices().value(0).startsWith("Booked"); }));
    QVERIFY2(terminal->notices().first().startsWith("Booked by the server as INV-1: bill of ₹"),
             qPrintable(terminal->notices().first()));
    QCOMPARE(terminal->waitingBills(), 0);

    const auto posts = server.requestsTo("POST", api("/invoices"));
    QCOMPARE(posts.size(), 2);
    QVERIFY(!posts.at(0).header("idempotency-key").isEmpty());
    QCOMPARE(posts.at(1).header("idempotency-key"), posts.at(0).header("idempotency-key"));
    QCOMPARE(posts.at(1).body, posts.at(0).body);
    QCOMPARE(shop.books.bookedWith(retailBatch).size(), 1);
    QCOMPARE(shop.books.entries().size(), 1);
}

// A bill sent again and refused is settled: its row is "failed", and the clerk reads the
// server's word with the other refused bills.
void TestBillSentOnce::resentBillRefusedJoinsTheRefusedNotice()
{
    Served<Counters> shop;
    FakeHttpServer &server = shop.server;
    Terminal &terminal = shop.start();
    server.setReply("POST", api("/invoices"), FakeReply::json(503, QJsonObject{{"message", "Busy"}}));
    terminal.putRetailLine(1, 1);
    await(terminal.bill(Counter::retail));
    QCOMPARE(terminal.host.notices.first(), unconfirmed("HTTP 503: Busy"));

    server.setReply("POST", api("/invoices"),
                    FakeReply::json(422, QJsonObject{{"message", "Batch B1 has expired"}}));
    const BillingState state = terminal.syncOnce();
    QCOMPARE(state.refusedCount, 1);
    QCOMPARE(state.firstRefusal, std::optional<QString>("Batch B1 has expired"));
    QCOMPARE(queueRows(terminal.env.db()).first().value("failure_reason").toString(), "Batch B1 has expired");
    QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"failed"});
    const auto posts = server.requestsTo("POST", api("/invoices"));
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts.at(1).header("idempotency-key"), posts.at(0).header("idempotency-key"));
    QCOMPARE(posts.at(1).body, posts.at(0).body);
    QCOMPARE(terminal.waitingBills(), 0);
}

void TestBillSentOnce::refusedBillReopensAndBillsOnce_data()
{
    QTest::addColumn<Counter>("counter");
    // Refused on its push (queued offline), else on its resend (unconfirmed).
    QTest::addColumn<bool>("pushed");
    QTest::newRow("retail, resend refused by a 422") << Counter::retail << false;
    QTest::newRow("retail, push refused") << Counter::retail << true;
    QTest::newRow("wholesale, resend refused by a 422") << Counter::wholesale << false;
    QTest::newRow("wholesale, push refused") << Counter::wholesale << true;
}

// A bill refused after it left the counter is listed with its reason and lines, told by
// a notice that names it, reopens on its counter, and once corrected is booked once,
// as a new sale.
void TestBillSentOnce::refusedBillReopensAndBillsOnce()
{
    QFETCH(Counter, counter);
    QFETCH(bool, pushed);
    const bool retail = counter == Counter::retail;
    const qint64 batch = retail ? retailBatch : wholesaleBatch;

    Served<Shop> shop;
    Terminal &terminal = shop.start();
    terminal.cacheSaleMedicines();
    if (retail) {
        terminal.retail->choosePatient(terminal.lookups->fields().customers.first());
        terminal.putRetailLine(1, 2);
    } else {
        terminal.putWholesaleInvoice(wholesaleBatch, 6);
    }
    refuseTheSale(shop, counter, pushed);
    if (QTest::currentTestFailed())
        return;
    const QueuedSale refused = terminal.standing->refusedBills().first();
    QCOMPARE(refused.reason, "Insufficient stock");
    QCOMPARE(queueRows(terminal.env.db()).first().value("failure_reason").toString(), "Insufficient stock");
    QCOMPARE(refused.wholesale, !retail);
    QCOMPARE(refused.customerId, std::optional<qint64>(retail ? 12 : 13));
    QCOMPARE(refused.items.size(), 1);
    QCOMPARE(refused.items.first().batchId, std::optional<qint64>(batch));
    QCOMPARE(refused.items.first().quantity, ExactAmount(retail ? 20 : 60));
    QCOMPARE(terminal.standing->linesText(refused), retail ? "Medicine 1 × 20 tab" : "Azee 500 × 60 tab");
    // 2 strips at ₹50 with 12% GST; 6 strips at ₹100 with 5%.
    QCOMPARE(queuedSaleAmount(refused), ExactAmount(retail ? 112 : 630));
    const QString bill = terminal.standing->billText(refused);
    QVERIFY2(bill.startsWith(retail ? "₹112.00 for Walk-in Customer, " : "₹630.00 for City Pharma, "),
             qPrintable(bill));
    QVERIFY2(bill.endsWith(" (ref " + refused.reference.left(8) + ")"), qPrintable(bill));
    QCOMPARE(terminal.notices(),
             QStringList{"Refused by the server: bill of " + bill
                         + " — Insufficient stock. Open Refused Bills [F8] to reopen it on "
                           "the counter or set it aside."});
    // A new sign-in lists and tells it again.
    terminal.signOut();
    terminal.signIn(userOf("Asha Rao", "access-token-1"));
    QCOMPARE(terminal.standing->refusedBills().size(), 1);
    QCOMPARE(terminal.notices().size(), 1);

    shop.books.heal();
    QCOMPARE(await(terminal.reopened->reopen(refused.reference)), RefusedBillReopen::reopened);
    QVERIFY(terminal.standing->refusedBills().isEmpty());
    QVERIFY(terminal.notices().isEmpty());
    QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"reopened"});
    // The clerk corrects the bill, one strip fewer, and bills it.
    if (retail) {
        const QList<PosCartLine> lines = terminal.retail->fields().cartLines;
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().medicine.medicineName, "Medicine 1");
        QCOMPARE(lines.first().stockQuantity(), ExactAmount(20));
        QCOMPARE(terminal.retail->fields().patientId, std::optional<qint64>(12));
        terminal.retail->commitCell(lines.first().key, PosCell::Strips, "1");
    } else {
        QVERIFY(waitUntil([&] { return terminal.wholesale->fields().b2bCustomer.has_value(); }));
        const B2BLine line = terminal.wholesale->fields().b2bLines.first();
        QCOMPARE(terminal.wholesale->fields().b2bCustomerId, std::optional<qint64>(13));
        QVERIFY(line->batch.has_value());
        QCOMPARE(line->batch->batchId, std::optional<qint64>(wholesaleBatch));
        QCOMPARE(line->quantity(), ExactAmount(6));
        QCOMPARE(line->rate(), ExactAmount(100));
        terminal.wholesale->editLineText(line, B2BLineText::Qty, "5");
    }
    await(terminal.bill(counter));
    terminal.syncOnce();
    QCOMPARE(shop.books.entries().size(), 1);
    QCOMPARE(shop.books.entries().first().road, "post");
    QVERIFY(shop.books.entries().first().ref != refused.reference);
    QCOMPARE(shop.books.stockTaken(batch), retail ? 10.0 : 50.0);
    QCOMPARE(terminal.waitingBills(), 0);
}

// A refused bill set aside with the clerk's word leaves the list and never goes again.
void TestBillSentOnce::refusedBillSetAsideNeverGoesAgain()
{
    Served<Shop> shop;
    Terminal &terminal = shop.start();
    const std::optional<QString> refused = refusedRetailBill(shop);
    if (!refused)
        return;
    const QString reference = *refused;

    QVERIFY(await(terminal.standing->setAside(reference, "Customer took another brand")));
    QVERIFY(terminal.standing->refusedBills().isEmpty());
    QVERIFY(terminal.notices().isEmpty());
    const sql::Row row = queueRows(terminal.env.db()).first();
    QCOMPARE(row.value("status").toString(), "set_aside");
    QCOMPARE(row.value("settled_note").toString(), "Customer took another brand");
    QCOMPARE(row.value("failure_reason").toString(), "Insufficient stock");
    // Settled once: neither a second word nor a reopen moves it.
    QVERIFY(!await(terminal.standing->setAside(reference, "again")));
    QCOMPARE(await(terminal.reopened->reopen(reference)), RefusedBillReopen::gone);

    shop.books.heal();
    const qsizetype posts = shop.server.requestsTo("POST", api("/invoices")).size();
    terminal.syncOnce();
    QCOMPARE(shop.server.requestsTo("POST", api("/invoices")).size(), posts);
    QVERIFY(shop.books.entries().isEmpty());
    terminal.signOut();
    terminal.signIn(userOf("Asha Rao", "access-token-1"));
    QVERIFY(terminal.standing->refusedBills().isEmpty());
}

void TestBillSentOnce::reopenedBillOutlivesTheSession_data()
{
    QTest::addColumn<Counter>("counter");
    QTest::addColumn<Ending>("ending");
    const QList<std::pair<Ending, const char *>> endings{
        {Ending::killed, "killed"},
        {Ending::signedOut, "signed out"},
        {Ending::windowClosed, "window closed"},
        {Ending::restarted, "signed out and restarted"},
        {Ending::refusedOnTheSpotThenKilled, "new sale refused on the spot, then killed"},
    };
    for (const auto &[ending, name] : endings) {
        QTest::addRow("retail, %s", name) << Counter::retail << ending;
        QTest::addRow("wholesale, %s", name) << Counter::wholesale << ending;
    }
}

// A refused bill reopened on its counter is on no list while the counter holds it; the
// session ends before it is billed, however it ends: the bill is listed again, and once
// reopened and billed it is booked once, as a new sale.
void TestBillSentOnce::reopenedBillOutlivesTheSession()
{
    QFETCH(Counter, counter);
    QFETCH(Ending, ending);
    const bool retail = counter == Counter::retail;
    Served<Shop> shop;
    shop.start().cacheSaleMedicines();
    if (retail)
        shop.terminal->putRetailLine(1, 2);
    else
        shop.terminal->putWholesaleInvoice(wholesaleBatch, 6);
    refuseTheSale(shop, counter, false);
    if (QTest::currentTestFailed())
        return;
    const QString reference = shop.terminal->standing->refusedBills().first().reference;
    shop.books.heal();
    const auto reopen = [&] {
        Terminal &terminal = *shop.terminal;
        return await(terminal.reopened->reopen(reference));
    };
    QCOMPARE(reopen(), RefusedBillReopen::reopened);
    QVERIFY(shop.terminal->holdsABill(counter));
    QVERIFY(shop.terminal->standing->refusedBills().isEmpty());
    QCOMPARE(shop.terminal->standing->reopenedOnCounters().size(), 1);
    QCOMPARE(queueStatuses(shop.terminal->env.db()), QStringList{"reopened"});

    switch (ending) {
    case Ending::killed:
        shop.restart();
        break;
    case Ending::signedOut:
        shop.terminal->signOut();
        shop.terminal->signIn(userOf("Asha Rao", "access-token-1"));
        break;
    case Ending::windowClosed:
        shop.terminal->closeCounters();
        shop.restart();
        break;
    case Ending::restarted:
        shop.terminal->signOut();
        shop.restart();
        break;
    case Ending::refusedOnTheSpotThenKilled:
        shop.books.refuseWith("Batch B1 has expired");
        await(shop.terminal->bill(counter));
        // Refused, the lines stay on the counter, and the bill on no list.
        QVERIFY(shop.terminal->holdsABill(counter));
        QVERIFY(shop.terminal->standing->refusedBills().isEmpty());
        shop.books.heal();
        shop.restart();
        break;
    }
    Terminal &terminal = *shop.terminal;
    QVERIFY(!terminal.holdsABill(counter));
    QCOMPARE(terminal.standing->refusedBills().size(), 1);
    QCOMPARE(terminal.standing->refusedBills().first().reference, reference);
    QCOMPARE(terminal.standing->refusedBills().first().reason, "Insufficient stock");
    QCOMPARE(terminal.notices().size(), 1);
    QVERIFY(shop.books.entries().isEmpty());

    QCOMPARE(reopen(), RefusedBillReopen::reopened);
    await(terminal.bill(counter));
    terminal.syncOnce();
    terminal.syncOnce();
    QCOMPARE(shop.books.entries().size(), 1);
    QCOMPARE(shop.books.entries().first().road, "post");
    QCOMPARE(shop.books.timesBooked(reference), 0);
    QCOMPARE(terminal.waitingBills(), 0);
    QVERIFY(terminal.standing->refusedBills().isEmpty());
    // Settled by the sale made of its lines: no later session lists it.
    terminal.signOut();
    terminal.signIn(userOf("Asha Rao", "access-token-1"));
    QVERIFY(terminal.standing->refusedBills().isEmpty());
    QVERIFY(terminal.notices().isEmpty());
    QCOMPARE(shop.books.entries().size(), 1);
}

void TestBillSentOnce::reopenedBillThrownAwayIsListedAgain_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("retail, each line removed") << Way::retailEachLineRemoved;
    QTest::newRow("retail, another medicine added, its own lines removed") << Way::retailLinesReplaced;
    QTest::newRow("retail, a new bill") << Way::retailNewBill;
    QTest::newRow("retail, a held bill recalled over it") << Way::retailHeldBillRecalled;
    QTest::newRow("retail, held and the held bill deleted") << Way::retailHeldAndDeleted;
    QTest::newRow("wholesale, its line deleted") << Way::wholesaleEachLineDeleted;
    QTest::newRow("wholesale, its line deleted and the buyer cleared")
        << Way::wholesaleLinesDeletedAndBuyerCleared;
    QTest::newRow("wholesale, its line's product typed over") << Way::wholesaleProductTypedOver;
}

// A counter holds a reopened refused bill exactly as long as it holds its lines: thrown
// away, the bill is refused again on disk at once and listed, and the next sale on that
// counter, which holds none of its lines, settles nothing of it, then or at a later
// sign-in.
void TestBillSentOnce::reopenedBillThrownAwayIsListedAgain()
{
    QFETCH(Way, way);
    const bool retail = way < Way::wholesaleEachLineDeleted;
    const Counter counter = retail ? Counter::retail : Counter::wholesale;
    Served<Shop> shop;
    Terminal &terminal = shop.start();
    terminal.cacheSaleMedicines();
    if (retail) {
        terminal.putRetailLine(1, 2);
        terminal.putRetailLine(3, 1);
    } else {
        terminal.putWholesaleInvoice(wholesaleBatch, 6);
    }
    refuseTheSale(shop, counter, false);
    if (QTest::currentTestFailed())
        return;
    const QString reference = terminal.standing->refusedBills().first().reference;
    shop.books.heal();
    if (way == Way::retailHeldBillRecalled) {
        terminal.putRetailLine(2, 1);
        QVERIFY(terminal.retail->holdBill());
    }
    const auto settled = [&]() -> std::optional<QString> {
        const std::optional<QueuedSale> sale = retail ? terminal.reopened->settledByRetailSale()
                                                      : terminal.reopened->settledByWholesaleInvoice();
        return sale ? std::optional(sale->reference) : std::nullopt;
    };
    const auto rowOfTheBill = [&] {
        for (const sql::Row &row : queueRows(terminal.env.db())) {
            if (row.value("request_key").toString() == reference)
                return row;
        }
        return sql::Row();
    };
    QCOMPARE(await(terminal.reopened->reopen(reference)), RefusedBillReopen::reopened);
    QVERIFY(terminal.standing->refusedBills().isEmpty());
    QCOMPARE(settled(), reference);

    RetailCounterState &counterState = *terminal.retail;
    WholesaleCounterState &invoice = *terminal.wholesale;
    switch (way) {
    case Way::retailEachLineRemoved: {
        const QList<PosCartLine> lines = counterState.fields().cartLines;
        QCOMPARE(lines.size(), 2);
        counterState.removeLine(lines.first().key);
        // One of its lines left: still the counter's.
        QCOMPARE(settled(), reference);
        QVERIFY(terminal.standing->refusedBills().isEmpty());
        counterState.removeLine(lines.last().key);
        break;
    }
    case Way::retailLinesReplaced:
        terminal.putRetailLine(2, 1);
        for (const PosCartLine &line : QList<PosCartLine>(counterState.fields().cartLines)) {
            if (line.reopenedFrom)
                counterState.removeLine(line.key);
        }
        QCOMPARE(counterState.fields().cartLines.size(), 1);
        break;
    case Way::retailNewBill:
        QVERIFY(counterState.newBill());
        break;
    case Way::retailHeldBillRecalled:
        await(counterState.recallHeldBill(counterState.fields().heldBills.first().key));
        QCOMPARE(counterState.fields().heldBills.size(), 0);
        break;
    case Way::retailHeldAndDeleted:
        QVERIFY(counterState.holdBill());
        // Held, its lines are still the counter's.
        QVERIFY(terminal.standing->refusedBills().isEmpty());
        counterState.deleteHeldBill(counterState.fields().heldBills.first().key);
        break;
    case Way::wholesaleEachLineDeleted:
        invoice.deleteLine(invoice.fields().b2bLines.first());
        break;
    case Way::wholesaleLinesDeletedAndBuyerCleared:
        invoice.deleteLine(invoice.fields().b2bLines.first());
        invoice.setBuyerText(QString());
        invoice.leaveBuyerField();
        QCOMPARE(invoice.fields().b2bCustomerId, std::nullopt);
        break;
    case Way::wholesaleProductTypedOver:
        invoice.editProductText(invoice.fields().b2bLines.first(), "Dolo");
        break;
    }
    // Given back at once: listed, and refused again on disk with its reason.
    QCOMPARE(settled(), std::nullopt);
    QCOMPARE(terminal.standing->refusedBills().size(), 1);
    QVERIFY(waitUntil([&] { return rowOfTheBill().value("status").toString() == "failed"; }));
    QCOMPARE(rowOfTheBill().value("failure_reason").toString(), "Insufficient stock");

    // The next sale on that counter, of other lines.
    if (retail && way != Way::retailLinesReplaced && way != Way::retailHeldBillRecalled)
        terminal.putRetailLine(2, 1);
    if (!retail)
        terminal.putWholesaleInvoice(wholesaleNextBatch, 3);
    const qsizetype postsBefore = shop.server.requestsTo("POST", api("/invoices")).size();
    await(terminal.bill(counter));
    const QList<RecordedRequest> posts = shop.server.requestsTo("POST", api("/invoices")).mid(postsBefore);
    QCOMPARE(posts.size(), 1);
    QVERIFY(posts.first().header("idempotency-key") != reference.toUtf8());
    QVERIFY(!posts.first().body.contains(reference.toUtf8()));
    QCOMPARE(shop.books.entries().size(), 1);
    QCOMPARE(shop.books.timesBooked(reference), 0);
    // The refused bill names no sale, and is still the one to settle.
    QCOMPARE(rowOfTheBill().value("status").toString(), "failed");
    QVERIFY(rowOfTheBill().value("reopened_as").isNull());
    QVERIFY(waitUntil([&] { return terminal.standing->refusedBills().size() == 1; }));
    QCOMPARE(terminal.standing->refusedBills().first().reference, reference);
    terminal.signOut();
    terminal.signIn(userOf("Asha Rao", "access-token-1"));
    QCOMPARE(terminal.standing->refusedBills().size(), 1);
    QCOMPARE(terminal.standing->refusedBills().first().reference, reference);
}

// A read of the queued bills that fails (the waiting ones, those the last round settled,
// the refused ones) is told to the clerk in the notice, not only logged; a later read
// that succeeds takes its notice away.
void TestBillSentOnce::failedReadOfTheQueueIsTold()
{
    Served<Shop> shop;
    Terminal &terminal = shop.start();
    // The last round refused a bill: a session opening now tells what it settled.
    if (!refusedRetailBill(shop))
        return;
    const auto moveTable = [&](const char *from, const char *to) {
        await(terminal.env.db().run([from, to](QSqlDatabase &db) {
            sql::exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to));
        }));
    };
    moveTable("offline_sync_queue", "queue_out_of_reach");
    BillStandingState standing(terminal.container(), *terminal.lookups);
    await(standing.load());
    QStringList told;
    for (const BillStandingState::Notice &notice : standing.notices())
        told << notice.text;
    const QStringList unread{
        "The bills the server just answered could not be read on this computer (",
        "The bills waiting for the server could not be read on this computer (",
        "The refused bills could not be read on this computer (",
    };
    for (const QString &start : unread) {
        QVERIFY2(std::any_of(told.cbegin(), told.cend(),
                             [&](const QString &text) { return text.startsWith(start); }),
                 qPrintable(start + "\n" + told.join('\n')));
    }
    moveTable("queue_out_of_reach", "offline_sync_queue");
    await(standing.reload());
    QCOMPARE(standing.refusedBills().size(), 1);
    QVERIFY(std::none_of(standing.notices().cbegin(), standing.notices().cend(),
                         [&](const auto &notice) { return notice.text.startsWith(unread.last()); }));
}

// A booking other than a sale, kept while its answer is unknown, is no bill: a sign-in
// tells of no bill, and lists none refused.
void TestBillSentOnce::keptBookingIsNoBill()
{
    Served<Shop> shop;
    Terminal &terminal = shop.start();
    PendingBooking payment{
        QStringLiteral("customerPayment"), QStringLiteral("Payment of ₹500.00 from Ravi Kumar"),
        QJsonObject{{"amount", 500}},      QByteArrayLiteral("payment-key-1"),
        QDateTime::currentDateTimeUtc(),   false};
    await(terminal.container().read(bookingJournalProvider).write(payment, 7, false));
    terminal.signOut();
    terminal.signIn(userOf("Asha Rao", "access-token-1"));
    QVERIFY2(terminal.notices().isEmpty(), qPrintable(terminal.notices().join('\n')));
    QVERIFY(terminal.standing->refusedBills().isEmpty());
    QCOMPARE(terminal.waitingBills(), 0);
}

// A refused bill whose reopening or setting aside cannot be written stays listed, and
// its lines do not go on the counter: the clerk is told, and nothing is lost.
void TestBillSentOnce::settlingThatCannotBeWrittenLosesNothing()
{
    Served<Shop> shop;
    Terminal &terminal = shop.start();
    const std::optional<QString> refused = refusedRetailBill(shop);
    if (!refused)
        return;
    const QString reference = *refused;
    terminal.env.db().close();
    QCOMPARE(await(terminal.reopened->reopen(reference)), RefusedBillReopen::notWritten);
    QVERIFY(terminal.retail->fields().cartLines.isEmpty());
    QVERIFY(!await(terminal.standing->setAside(reference, "Customer took another brand")));
    QCOMPARE(terminal.standing->refusedBills().size(), 1);
    QCOMPARE(terminal.standing->refusedBills().first().reference, reference);
}

// The round a sign-in starts may end before the counters open (behind the terms
// screen): what it booked is told all the same, to the same business only.
void TestBillSentOnce::roundBeforeTheSessionOpensIsTold()
{
    Served<Shop> shop;
    Terminal &terminal = shop.start();
    terminal.putWholesaleInvoice(wholesaleBatch, 6);
    shop.books.setFault(InvoiceBooks::Fault::dropUnbooked);
    await(terminal.bill(Counter::wholesale));
    shop.books.heal();
    terminal.closeCounters();
    terminal.syncOnce();
    QCOMPARE(shop.books.entries().size(), 1);

    terminal.lookups = std::make_unique<SharedLookups>(terminal.container());
    await(terminal.lookups->load());
    terminal.standing = std::make_unique<BillStandingState>(terminal.container(), *terminal.lookups);
    await(terminal.standing->load());
    const QStringList told = terminal.notices();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith("Booked by the server as INV-1: bill of ₹630.00 for City Pharma, "),
             qPrintable(told.first()));

    // Another business signed in on this computer hears nothing of it.
    terminal.signOut();
    AuthSession other = userOf("Vikram Shah", "access-token-2");
    other.tenantId = 8;
    terminal.signIn(other);
    QVERIFY(terminal.notices().isEmpty());
}

// A row the server may have taken never goes by the push, even when the POST road
// cannot reach the server.
void TestBillSentOnce::unconfirmedBillIsNotPushed()
{
    Served<Counters> shop;
    FakeHttpServer &server = shop.server;
    Terminal &terminal = shop.start();
    server.setReply("POST", api("/invoices"), FakeReply::drop());
    terminal.putRetailLine(1, 1);
    await(terminal.bill(Counter::retail));
    server.setReply("POST", api("/sync/push/offline-invoices"),
                    FakeReply::json(200, QJsonObject{{"data", QJsonObject{}}}));
    terminal.syncOnce();
    QVERIFY(server.requestsTo("POST", api("/sync/push/offline-invoices")).isEmpty());
    QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"unconfirmed"});
}

void TestBillSentOnce::unconfirmedBillGoesAgainUnderItsKeyWhateverItsText_data()
{
    // The stored text the row is left with, as SQL over the text the sale wrote.
    QTest::addColumn<QString>("damage");
    // Whether the invoice can still be read, and so goes as the sale wrote it.
    QTest::addColumn<bool>("invoiceRead");
    QTest::newRow("another bill's reference")
        << "json_set(payload_json, '$.clientRef', 'ref-of-another-bill')" << true;
    QTest::newRow("no reference") << "json_remove(payload_json, '$.clientRef')" << true;
    QTest::newRow("cut off") << "substr(payload_json, 1, length(payload_json) / 2)" << false;
    QTest::newRow("not JSON") << "'garbage not json'" << false;
    QTest::newRow("not an object") << "json_array(payload_json)" << false;
}

// A sale the server booked whose reply was lost, its row then damaged or carried with a
// text that is not the sale's: the server may hold it, so only the server's answer to
// its key settles it. It goes again under its key, is booked once, and is told booked;
// it is never called refused, nor listed for billing again.
void TestBillSentOnce::unconfirmedBillGoesAgainUnderItsKeyWhateverItsText()
{
    QFETCH(QString, damage);
    QFETCH(bool, invoiceRead);
    Served<Shop> shop;
    Terminal &terminal = shop.start();
    LocalDb &db = terminal.env.db();
    shop.books.setFault(InvoiceBooks::Fault::loseReply);
    terminal.putRetailLine(1, 2);
    await(terminal.bill(Counter::retail));
    QCOMPARE(queueStatuses(db), QStringList{"unconfirmed"});
    const QString key = queueRows(db).first().value("request_key").toString();
    QCOMPARE(shop.books.timesBooked(key), 1);
    // Qt sends a copy of its own when a connection breaks unanswered.
    const qsizetype sentBefore = shop.server.requestsTo("POST", api("/invoices")).size();
    await(db.run([damage](QSqlDatabase &c) {
        sql::exec(c, QStringLiteral("UPDATE offline_sync_queue SET payload_json = ") + damage);
    }));
    shop.books.heal();

    const BillingState round = terminal.syncOnce();
    const RecordedRequests posts = shop.server.requestsTo("POST", api("/invoices"));
    QCOMPARE(posts.size(), sentBefore + 1);
    QCOMPARE(QString::fromUtf8(posts.last().header("idempotency-key")), key);
    if (invoiceRead)
        QCOMPARE(posts.last().json(), posts.first().json());
    QVERIFY(shop.server.requestsTo("POST", api("/sync/push/offline-invoices")).isEmpty());
    QCOMPARE(shop.books.timesBooked(key), 1);
    QCOMPARE(shop.books.entries().size(), 1);
    QCOMPARE(queueStatuses(db), QStringList{"synced"});
    QCOMPARE(round.refusedCount, 0);
    QVERIFY(waitUntil([&] {
        const QStringList told = terminal.notices();
        return std::any_of(told.cbegin(), told.cend(), [](const QString &text) {
            return text.startsWith("Booked by the server as INV-1");
        });
    }));
    QVERIFY2(terminal.notices().filter("Refused").isEmpty(), qPrintable(terminal.notices().join('\n')));
    QVERIFY(terminal.standing->refusedBills().isEmpty());
    QVERIFY(terminal.standing->unreadBills().isEmpty());
}

void TestBillSentOnce::unreadRowIsListedAndNeverCalledRefused_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("standing");
    for (const char *status : {"pending", "unconfirmed", "failed", "reopened"}) {
        const QString standing = QString::fromLatin1(status) == "pending"       ? "Never sent"
                                 : QString::fromLatin1(status) == "unconfirmed" ? "Sent without an answer"
                                 : QString::fromLatin1(status) == "failed"      ? "Not to be sent again"
                                                                                : "Reopened on a counter";
        QTest::addRow("%s, cut off", status)
            << status << R"({"clientRef":"odd-row","invoice":{"custo)" << standing;
        QTest::addRow("%s, not JSON", status) << status << "garbage not json" << standing;
        QTest::addRow("%s, not an object", status) << status << R"(["odd-row"])" << standing;
    }
}

// A row whose text cannot be read, in each status: told once as one that could not be
// read on this computer, listed so for as long as it stands (after a restart too), with
// where it stands and why, counted while it waits, and never called refused or offered
// to be billed again.
void TestBillSentOnce::unreadRowIsListedAndNeverCalledRefused()
{
    QFETCH(QString, status);
    QFETCH(QString, text);
    QFETCH(QString, standing);
    Served<Shop> shop;
    Terminal *terminal = &shop.start();
    await(terminal->env.db().run([&](QSqlDatabase &db) {
        sql::insert(db, QStringLiteral("offline_sync_queue"),
                    {{"sync_type", OfflineSyncQueueService::invoiceCreate},
                     {"request_key", "odd-row"},
                     {"payload_json", text},
                     {"status", status},
                     {"created_at", "2026-12-14T10:00:00.000Z"}});
    }));
    const bool waits = status == "pending" || status == "unconfirmed";
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            terminal = &shop.restart();
        } else {
            terminal->signOut();
            terminal->signIn(userOf("Asha Rao", "access-token-1"));
        }
        const QStringList told = terminal->notices();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().startsWith("Could not be read on this computer: bill of ref odd-row — "
                                         "a queued bill could not be read ("),
                 qPrintable(told.first()));
        QVERIFY2(told.first().contains("Refused Bills [F8] lists it among the bills that could not be read"),
                 qPrintable(told.first()));
        QVERIFY(!told.first().contains("Refused by the server"));
        QVERIFY(!told.first().contains("reopen", Qt::CaseInsensitive));
        QVERIFY(terminal->standing->refusedBills().isEmpty());
        QVERIFY(terminal->standing->reopenedOnCounters().isEmpty());
        const QList<UnreadBill> unread = terminal->standing->unreadBills();
        QCOMPARE(unread.size(), 1);
        QCOMPARE(unread.first().reference, "odd-row");
        QCOMPARE(unread.first().status, status);
        QVERIFY2(unread.first().standingText().startsWith(standing),
                 qPrintable(unread.first().standingText()));
        QVERIFY(!unread.first().standingText().contains("refused", Qt::CaseInsensitive));
        QVERIFY(!unread.first().sale);
        QCOMPARE(terminal->waitingBills(), waits ? 1 : 0);
    }
}

// The server's name cannot be found for the sale's first attempt: nothing of it left
// this computer, so it is queued for the push, and booked once by the push.
void TestBillSentOnce::saleToAnUnknownHostIsNeverSent()
{
    Served<Shop> shop;
    FakeHttpServer &server = shop.server;
    InvoiceBooks &books = shop.books;
    FakeSocksProxy &proxy = shop.nameTheServerByProxy();
    Terminal &terminal = shop.start();
    terminal.putRetailLine(1, 2);
    proxy.loseTheHost();
    await(terminal.bill(Counter::retail));
    QVERIFY(proxy.refusedConnections() > 0);
    QCOMPARE(terminal.host.notices.value(0), offline);
    QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"pending"});
    QVERIFY(server.requestsTo("POST", api("/invoices")).isEmpty());

    proxy.findTheHost();
    terminal.syncOnce();
    terminal.syncOnce();
    QCOMPARE(books.entries().size(), 1);
    QCOMPARE(books.entries().first().road, "push");
    QCOMPARE(server.requestsTo("POST", api("/sync/push/offline-invoices")).size(), 1);
    QVERIFY(server.requestsTo("POST", api("/invoices")).isEmpty());
    QCOMPARE(terminal.waitingBills(), 0);
}

// The client gives up on the sale before Qt, on its own thread, has told of a byte
// written, while the server reads it and books it: bytes may have left all the same, so
// the bill is not "never sent". It is kept unconfirmed, goes again under its key, and is
// booked once; never by the push.
void TestBillSentOnce::timeOutBeforeAByteIsToldIsNotNeverSent()
{
    Served<Shop> shop;
    FakeHttpServer &server = shop.server;
    InvoiceBooks &books = shop.books;
    // Over before Qt can tell of anything written.
    shop.connectTimeout = 0ms;
    Terminal *terminal = &shop.start();
    terminal->putRetailLine(1, 2);
    books.setFault(InvoiceBooks::Fault::holdBooked);
    await(terminal->bill(Counter::retail));
    QCOMPARE(terminal->host.notices.value(0), unconfirmed("no answer"));
    QCOMPARE(queueStatuses(terminal->env.db()), QStringList{"unconfirmed"});

    // The next run gives Qt its usual time.
    books.heal();
    shop.connectTimeout.reset();
    terminal = &shop.restart();
    terminal->syncOnce();
    terminal->syncOnce();
    QCOMPARE(terminal->waitingBills(), 0);
    QVERIFY(server.requestsTo("POST", api("/sync/push/offline-invoices")).isEmpty());
    const RecordedRequests posts = server.requestsTo("POST", api("/invoices"));
    QVERIFY(!posts.isEmpty());
    for (const RecordedRequest &post : posts)
        QCOMPARE(post.header("idempotency-key"), posts.first().header("idempotency-key"));
    QCOMPARE(books.bookedWith(retailBatch).size(), 1);
    QCOMPARE(books.entries().size(), 1);
    QCOMPARE(books.entries().first().road, "post");
}

void TestBillSentOnce::copyAfterTheCommitMeetsAnAnswer_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<FakeReply>("answer");
    QTest::addColumn<int>("status");
    for (const NamedRoad &road : saleRoads) {
        for (const CopyAnswer &answer : copyAnswers())
            QTest::addRow("%s, %s", road.name, answer.name) << road.road << answer.reply << answer.status;
    }
}

// The server books the first copy of the request and the connection drops; the copy Qt
// sends by itself meets an answer that says nothing of the bill. The bill is kept,
// unconfirmed, off the counter, and sent again later under its first key (a pushed one
// under its reference): one invoice, whatever the answer.
void TestBillSentOnce::copyAfterTheCommitMeetsAnAnswer()
{
    QFETCH(Road, road);
    QFETCH(FakeReply, answer);
    QFETCH(int, status);
    Served<Shop> shop;
    FakeHttpServer &server = shop.server;
    InvoiceBooks &books = shop.books;
    serveGatewayPage(server);
    Terminal &terminal = shop.start();
    const Counter counter = counterOf(road);
    terminal.putSaleOf(road);
    if (QTest::currentTestFailed())
        return;
    const auto posts = [&] { return server.requestsTo("POST", api("/invoices")); };
    const auto pushes = [&] { return server.requestsTo("POST", api("/sync/push/offline-invoices")); };

    switch (road) {
    case Road::retailSale:
    case Road::wholesaleSale:
        books.setFault(InvoiceBooks::Fault::loseReply);
        books.answerBookedKeysWith(answer);
        await(terminal.bill(counter));
        break;
    case Road::resend:
        // Lost before the server read it: unconfirmed, to be sent again by the round.
        books.setFault(InvoiceBooks::Fault::dropUnbooked);
        await(terminal.bill(counter));
        books.setFault(InvoiceBooks::Fault::loseReply);
        books.answerBookedKeysWith(answer);
        terminal.syncOnce();
        break;
    case Road::push:
        server.close();
        await(terminal.bill(counter));
        QVERIFY(server.reopen());
        books.setPushFault(InvoiceBooks::Fault::loseReply);
        books.answerBookedKeysWith(answer);
        terminal.syncOnce();
        break;
    }
    // When the reset reached Qt while it still wrote, it reported the failure instead of
    // sending a copy: the next round's copy meets the answer then.
    const bool qtSentTheCopy = books.bookedKeyAnswers() == 1;
    if (!qtSentTheCopy)
        terminal.syncOnce();
    QCOMPARE(books.bookedKeyAnswers(), 1);
    QCOMPARE(books.entries().size(), 1);

    const QString shown = terminal.host.notices.value(0);
    const BillingState round = terminal.container().read(billingStateProvider).state();
    if (road == Road::retailSale || road == Road::wholesaleSale) {
        const QString heard =
            qtSentTheCopy ? QStringLiteral("HTTP %1").arg(status) : QStringLiteral("no answer");
        QVERIFY2(shown.startsWith(QStringLiteral("The server did not confirm the bill (") + heard),
                 qPrintable(shown));
        QVERIFY(!terminal.holdsABill(counter));
    }
    if (road == Road::push) {
        QVERIFY2(round.error.value_or(QString()).startsWith("Sync failed: "),
                 qPrintable(round.message.value_or(QString())));
        QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"pending"});
    } else {
        QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"unconfirmed"});
    }
    QCOMPARE(round.refusedCount, 0);
    QVERIFY(!round.firstRefusal);
    QVERIFY(terminal.standing->refusedBills().isEmpty());

    books.heal();
    terminal.syncOnce();
    QCOMPARE(books.entries().size(), 1);
    QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"synced"});
    QCOMPARE(namesSent(server), 1);
    QVERIFY(road == Road::push ? posts().isEmpty() : pushes().isEmpty());
    QVERIFY(server.requestsTo("GET", gatewayPagePath).isEmpty());
}

void TestBillSentOnce::onlyItsOwnAnswerBooks_data()
{
    QTest::addColumn<Road>("road");
    QTest::addColumn<TwoHundred>("answer");
    // The server booked a first copy and the connection dropped: the answer meets the
    // copy Qt sends by itself. Otherwise a gateway answers the only copy, never forwarded.
    QTest::addColumn<bool>("secondCopy");
    for (const NamedRoad &road : saleRoads) {
        for (const TwoHundredCase &answer : twoHundredCases()) {
            QTest::addRow("%s, only copy, %s", road.name, answer.name) << road.road << answer.kind << false;
            QTest::addRow("%s, second copy, %s", road.name, answer.name) << road.road << answer.kind << true;
        }
    }
}

// A 200 books a bill only when it is the sale's own answer, its invoice with its number
// (for a push, the account of the bills sent). Any other leaves the bill kept on this
// computer, off the counter, never refused, and sent again under its key (a pushed one
// under its reference) to be booked once. The clerk reads the server's words.
void TestBillSentOnce::onlyItsOwnAnswerBooks()
{
    QFETCH(Road, road);
    QFETCH(TwoHundred, answer);
    QFETCH(bool, secondCopy);
    Served<Shop> shop;
    FakeHttpServer &server = shop.server;
    InvoiceBooks &books = shop.books;
    Terminal &terminal = shop.start();
    const Counter counter = counterOf(road);
    terminal.putSaleOf(road);
    if (QTest::currentTestFailed())
        return;
    const bool pushed = road == Road::push;
    // The answer as its own: the first invoice booked, or the push's account of its bill.
    const auto itsOwn = [&] {
        if (!pushed)
            return FakeReply::json(
                201, QJsonObject{{"data", QJsonObject{{"invoiceId", 1}, {"invoiceNumber", "INV-1"}}}});
        const QString ref = queueRows(terminal.env.db()).first().value("request_key").toString();
        return FakeReply::json(
            200, QJsonObject{{"data", QJsonObject{{"results", QJsonArray{QJsonObject{{"clientRef", ref},
                                                                                     {"ok", true}}}}}}});
    };
    const auto meetTheAnswer = [&] {
        const FakeReply reply = twoHundredReply(answer, itsOwn());
        if (!secondCopy) {
            if (answer != TwoHundred::itsOwn)
                books.answerUnforwardedWith(reply);
            return;
        }
        if (pushed)
            books.setPushFault(InvoiceBooks::Fault::loseReply);
        else
            books.setFault(InvoiceBooks::Fault::loseReply);
        books.answerBookedKeysWith(reply);
    };

    switch (road) {
    case Road::retailSale:
    case Road::wholesaleSale:
        meetTheAnswer();
        await(terminal.bill(counter));
        break;
    case Road::resend:
        // Lost before the server read it: unconfirmed, to be sent again by the round.
        books.setFault(InvoiceBooks::Fault::dropUnbooked);
        await(terminal.bill(counter));
        books.heal();
        meetTheAnswer();
        terminal.syncOnce();
        break;
    case Road::push:
        server.close();
        await(terminal.bill(counter));
        QVERIFY(server.reopen());
        meetTheAnswer();
        terminal.syncOnce();
        break;
    }
    // When the reset reached Qt while it still wrote, it reported the failure instead of
    // sending a copy: the next round's copy meets the answer then.
    const bool qtSentTheCopy = !secondCopy || books.bookedKeyAnswers() == 1;
    if (!qtSentTheCopy)
        terminal.syncOnce();
    if (secondCopy)
        QCOMPARE(books.bookedKeyAnswers(), 1);

    const QString shown = terminal.host.notices.value(0);
    const BillingState round = terminal.container().read(billingStateProvider).state();
    QCOMPARE(round.refusedCount, 0);
    QVERIFY(terminal.standing->refusedBills().isEmpty());
    if (answer == TwoHundred::itsOwn) {
        QCOMPARE(books.entries().size(), 1);
        if ((road == Road::retailSale || road == Road::wholesaleSale) && qtSentTheCopy)
            QCOMPARE(shown, counter == Counter::retail
                                ? QStringLiteral("Sale saved · INV-1")
                                : QStringLiteral("Wholesale tax invoice generated successfully!"));
        // Nothing is left to go again.
        for (const QString &status : queueStatuses(terminal.env.db()))
            QCOMPARE(status, QStringLiteral("synced"));
        return;
    }
    QCOMPARE(books.entries().size(), secondCopy ? 1 : 0);
    const QString heard =
        saysGatewayWords(answer) ? QStringLiteral("HTTP 200: ") + gatewayWords : QStringLiteral("HTTP 200");
    if ((road == Road::retailSale || road == Road::wholesaleSale) && qtSentTheCopy) {
        QCOMPARE(shown, unconfirmed(heard));
        QVERIFY(!terminal.holdsABill(counter));
    }
    if (pushed) {
        // A push answered by another record's envelope names no bill: each stays to go again.
        if (saysGatewayWords(answer))
            QVERIFY2(round.error.value_or(QString()).contains(gatewayWords),
                     qPrintable(round.error.value_or(QString())));
        QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"pending"});
    } else {
        QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"unconfirmed"});
    }

    books.heal();
    terminal.syncOnce();
    QCOMPARE(books.entries().size(), 1);
    QCOMPARE(queueStatuses(terminal.env.db()), QStringList{"synced"});
    QCOMPARE(namesSent(server), 1);
}

TESSARO_TEST(TestBillSentOnce)
#include "tst_bill_sent_once.moc"
