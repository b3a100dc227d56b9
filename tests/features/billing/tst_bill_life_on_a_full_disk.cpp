#include <QDir>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "core/storage/disk_reserve.h"
#include "core/storage/local_db.h"
#include "core/sync/booking_journal.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_repository.h"
#include "support/async.h"
#include "support/invoice_books.h"
#include "support/offline_queue_fixtures.h"
#include "support/served_fixture.h"
#include "support/small_disk.h"
#include "support/test_registry.h"

// A storage fault at each write of a bill's life: the clerk is told nothing the disk
// does not hold, and after a restart nothing the clerk was told is refused is booked.

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The write of a bill's life the fault meets.
enum class Write {
    // The sale written ahead of its POST.
    ahead,
    // Its POST refused on the spot: the row taken out.
    refusedOnTheSpot,
    // A resend refused: the row marked "failed".
    resendRefused,
    // Its POST booked: the row taken out.
    booked,
    // The clerk reopens a refused bill.
    reopen,
    // The sale made of a reopened bill's lines, written ahead of its POST.
    rebill,
    // That sale refused on the spot: the reopened bill is again the one to settle.
    rebillRefused,
};

enum class DiskFault {
    // The disk is full: the room kept to settle bills is all there is.
    fullDisk,
    // Every write of the queue fails (a failing disk): not even the room helps.
    everyWriteFails,
};

} // namespace

Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(DiskFault)

namespace {

constexpr qint64 business = 7;
const QString invoicesPath = QStringLiteral("/api/v1/invoices");
const QString refusal = QStringLiteral("Insufficient stock");
// The refused bill a reopen or a rebill starts from, and the sale.
const QString oldBill = QStringLiteral("old-bill");
const QString sale = QStringLiteral("sale");

QByteArray invoiceOf(const QString &ref)
{
    return "{\"customerId\":12,\"notes\":\"" + ref.toUtf8()
           + "\",\"items\":[{\"batchId\":301,\"quantity\":1}]}";
}

// One run of the client on the database file at `file`: the queue and the repository
// on it, asking the books' server through a client of their own.
struct Run
{
    explicit Run(ServedFixture &fixture)
        : db(fixture.env.container().readShared(localDbProvider))
        , queue(std::make_shared<OfflineSyncQueueService>(db))
        , client(std::make_shared<ApiClient>(ApiClientOptions{fixture.server.baseUrl()}))
        , repository(client, queue, [] { return std::optional<qint64>(business); })
    {}
    ~Run()
    {
        waitUntil([this] { return client->requestsUnderWay() == 0; });
    }

    std::shared_ptr<LocalDb> db;
    std::shared_ptr<OfflineSyncQueueService> queue;
    std::shared_ptr<ApiClient> client;
    BillingRepository repository;
};

struct DiskTerminalParts : ServedFixture
{
    explicit DiskTerminalParts(const QString &file)
        : ServedFixture(file)
        , file(file)
    {
        run.emplace(*this);
    }
    ~DiskTerminalParts() { run.reset(); }

    // The client killed, and started again on the same file.
    void restart()
    {
        run.reset();
        restartOn(file);
        run.emplace(*this);
    }

    QHash<QString, QString> statuses()
    {
        QHash<QString, QString> byRef;
        for (const sql::Row &row : queueRows(*run->db))
            byRef.insert(row.value("request_key").toString(), row.value("status").toString());
        return byRef;
    }

    QStringList refusedListed()
    {
        QStringList refs;
        for (const sql::Row &row : await(run->queue->refusedBills(business)))
            refs << row.value("request_key").toString();
        return refs;
    }

    int postsOf(const QString &ref) const
    {
        int posts = 0;
        for (const RecordedRequest &post : server.requestsTo("POST", invoicesPath))
            posts += post.header("idempotency-key") == ref.toUtf8() ? 1 : 0;
        return posts;
    }

    void setFailing(bool failing)
    {
        await(run->db->run([failing](QSqlDatabase &db) {
            for (const QString statement : {"INSERT", "UPDATE", "DELETE"}) {
                if (failing)
                    sql::exec(
                        db, QStringLiteral("CREATE TRIGGER failing_%1 BEFORE %1 ON offline_sync_queue BEGIN "
                                           "SELECT RAISE(ABORT, 'disk I/O error'); END")
                                .arg(statement));
                else
                    sql::exec(db, QStringLiteral("DROP TRIGGER IF EXISTS failing_%1").arg(statement));
            }
        }));
    }

    QString file;
    InvoiceBooks books{server, 1000};
    std::optional<Run> run;
};
using DiskTerminal = Served<DiskTerminalParts>;

// What the clerk was told of the bills.
struct Told
{
    // Refused and kept off the counter: never to be booked.
    QStringList refused;
    // Booked.
    QStringList booked;
    // Not saved: the counter still holds the lines, and nothing is on its way.
    QStringList notSaved;
};

} // namespace

class TestBillLifeOnAFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void nothingToldIsLostAtARestart_data();
    void nothingToldIsLostAtARestart();
    void nothingGoesAheadOfTheRoomToSettleIt_data();
    void nothingGoesAheadOfTheRoomToSettleIt();
    void aResentRefusalNoWhereWrittenIsToldSo();
};

void TestBillLifeOnAFullDisk::nothingToldIsLostAtARestart_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<DiskFault>("fault");
    // On a full disk, the room kept for it lets every write that settles a bill through:
    // the status its row stands in right after (none: taken out, or never written).
    QTest::addColumn<QString>("settled");
    const QString gone;
    const struct
    {
        const char *name;
        Write write;
        QString settled;
    } writes[] = {
        {"write-ahead", Write::ahead, gone},
        {"refused on the spot", Write::refusedOnTheSpot, gone},
        {"resend refused", Write::resendRefused, OfflineSyncQueueService::failedStatus},
        {"booked", Write::booked, gone},
        {"reopen", Write::reopen, OfflineSyncQueueService::reopenedStatus},
        {"rebill", Write::rebill, gone},
        {"rebill refused", Write::rebillRefused, gone},
    };
    for (const auto &[name, write, settled] : writes) {
        QTest::addRow("%s, disk full", name) << write << DiskFault::fullDisk << settled;
        QTest::addRow("%s, every write fails", name) << write << DiskFault::everyWriteFails << QString();
    }
}

void TestBillLifeOnAFullDisk::nothingToldIsLostAtARestart()
{
    QFETCH(Write, write);
    QFETCH(DiskFault, fault);
    QFETCH(QString, settled);
    SmallDisk disk(8 * 1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable("a small disk cannot be mounted here: " + disk.error()));
    DiskTerminal terminal(QDir(disk.path()).filePath("tessaro.db"));
    OfflineSyncQueueService &queue = *terminal.run->queue;
    BillingRepository &repository = terminal.run->repository;
    const auto breakDisk = [&] {
        if (fault == DiskFault::fullDisk)
            QVERIFY(disk.fill());
        else
            terminal.setFailing(true);
    };

    // A refused bill to reopen, and reopened to bill again.
    if (write == Write::reopen || write == Write::rebill || write == Write::rebillRefused) {
        terminal.books.refuseWith(refusal);
        await(queue.enqueueText(BillingRepository::queuedBillText(oldBill, invoiceOf(oldBill), business),
                                oldBill, OfflineSyncQueueService::unconfirmedStatus));
        QCOMPARE(await(repository.syncPendingInvoices()).refusedRows, 1);
        terminal.books.heal();
        if (write != Write::reopen)
            QVERIFY(
                await(queue.settleRefused(oldBill, OfflineSyncQueueService::reopenedStatus, std::nullopt)));
    }
    if (write == Write::resendRefused)
        await(queue.enqueueText(BillingRepository::queuedBillText(sale, invoiceOf(sale), business), sale,
                                OfflineSyncQueueService::unconfirmedStatus));
    const int postsBefore = terminal.postsOf(sale);

    Told told;
    const auto submit = [&](std::optional<QString> reopenedFrom) {
        try {
            const BillingSubmitResult result =
                await(repository.submitInvoiceText(invoiceOf(sale), sale, reopenedFrom));
            if (result.mode == BillingSubmitMode::online)
                told.booked << sale;
            else if (result.mode == BillingSubmitMode::refusedKept)
                told.refused << sale;
            else if (result.mode == BillingSubmitMode::failed)
                told.notSaved << sale;
            else
                QFAIL(qPrintable("unexpected: " + result.message));
            // Refused Bills [F8] is named only where the refusal is on its row.
            if (result.message.contains("[F8]"))
                QCOMPARE(terminal.statuses().value(sale), OfflineSyncQueueService::failedStatus);
        } catch (const DbError &) {
            told.notSaved << sale;
        }
    };
    // The fault comes while the answer is on its way, once the bill is written.
    const auto answeredIntoTheFault = [&](std::optional<QString> reopenedFrom) {
        auto gate = std::make_shared<FakeReplyGate>();
        terminal.books.holdAnswersBy(gate);
        const qsizetype before = terminal.server.requests().size();
        QCoro::Task<BillingSubmitResult> posting =
            repository.submitInvoiceText(invoiceOf(sale), sale, reopenedFrom);
        QVERIFY(terminal.server.waitForRequests(int(before) + 1));
        breakDisk();
        gate->open();
        const BillingSubmitResult result = await(std::move(posting));
        if (result.mode == BillingSubmitMode::online)
            told.booked << sale;
        else if (result.mode == BillingSubmitMode::refusedKept)
            told.refused << sale;
        else if (result.mode == BillingSubmitMode::failed)
            told.notSaved << sale;
        else
            QFAIL(qPrintable("unexpected: " + result.message));
        if (result.message.contains("[F8]"))
            QCOMPARE(terminal.statuses().value(sale), OfflineSyncQueueService::failedStatus);
    };

    switch (write) {
    case Write::ahead:
        breakDisk();
        submit(std::nullopt);
        break;
    case Write::refusedOnTheSpot:
        terminal.books.refuseWith(refusal);
        answeredIntoTheFault(std::nullopt);
        break;
    case Write::booked:
        answeredIntoTheFault(std::nullopt);
        break;
    case Write::resendRefused: {
        terminal.books.refuseWith(refusal);
        auto gate = std::make_shared<FakeReplyGate>();
        terminal.books.holdAnswersBy(gate);
        const qsizetype before = terminal.server.requests().size();
        QCoro::Task<SyncPendingResult> round = repository.syncPendingInvoices();
        QVERIFY(terminal.server.waitForRequests(int(before) + 1));
        breakDisk();
        gate->open();
        const SyncPendingResult result = await(std::move(round));
        QCOMPARE(result.refusedRows, 1);
        told.refused << sale;
        // While the disk stays as it is, the bill is not sent again as if unanswered.
        terminal.books.heal();
        await(repository.syncPendingInvoices());
        QCOMPARE(terminal.postsOf(sale), postsBefore + 1);
        break;
    }
    case Write::reopen: {
        breakDisk();
        bool reopened = false;
        try {
            reopened =
                await(queue.settleRefused(oldBill, OfflineSyncQueueService::reopenedStatus, std::nullopt));
        } catch (const DbError &) {
        }
        // Told reopened only when its row says so; listed as refused either way.
        QCOMPARE(terminal.statuses().value(oldBill),
                 reopened ? OfflineSyncQueueService::reopenedStatus : OfflineSyncQueueService::failedStatus);
        told.refused << oldBill;
        break;
    }
    case Write::rebill:
        breakDisk();
        submit(oldBill);
        told.refused << oldBill;
        break;
    case Write::rebillRefused:
        terminal.books.refuseWith(refusal);
        answeredIntoTheFault(oldBill);
        // Its lines back on the counter, the reopened bill is again the one to settle;
        // kept as refused, the sale holds them.
        if (told.notSaved.contains(sale))
            told.refused << oldBill;
        break;
    }
    terminal.books.heal();
    if (fault == DiskFault::fullDisk)
        QCOMPARE(terminal.statuses().value(write == Write::reopen ? oldBill : sale), settled);

    // The client closes, the disk is mended, and the client starts again on the same
    // file (a failing disk's fault is in the file, and goes after the start).
    if (fault == DiskFault::fullDisk)
        disk.free();
    terminal.restart();
    if (fault == DiskFault::everyWriteFails)
        terminal.setFailing(false);
    for (int round = 0; round < 3; ++round)
        await(terminal.run->repository.syncPendingInvoices());

    const QStringList listed = terminal.refusedListed();
    for (const QString &ref : told.refused) {
        QCOMPARE(terminal.books.timesBooked(ref), 0);
        QVERIFY2(listed.contains(ref), qPrintable(ref + " is not listed as refused"));
    }
    for (const QString &ref : told.booked)
        QCOMPARE(terminal.books.timesBooked(ref), 1);
    for (const QString &ref : told.notSaved) {
        QCOMPARE(terminal.books.timesBooked(ref), 0);
        QVERIFY(!listed.contains(ref));
    }
    // Once refused, a bill is not sent again.
    if (told.refused.contains(sale))
        QCOMPARE(terminal.postsOf(sale), postsBefore + 1);
    QVERIFY(DiskReserve::notesOnDisk(terminal.file).isEmpty());
}

void TestBillLifeOnAFullDisk::nothingGoesAheadOfTheRoomToSettleIt_data()
{
    QTest::addColumn<bool>("payment");
    QTest::newRow("sale") << false;
    QTest::newRow("payment") << true;
}

// A settling write gave up the room kept for it, and the disk filled before the room
// could be taken back: a bill or a booking written now could not be settled, so none is
// written, and none is sent; once the disk has room it goes as typed.
void TestBillLifeOnAFullDisk::nothingGoesAheadOfTheRoomToSettleIt()
{
    QFETCH(bool, payment);
    SmallDisk disk(8 * 1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable("a small disk cannot be mounted here: " + disk.error()));
    DiskTerminal terminal(QDir(disk.path()).filePath("tessaro.db"));
    const std::shared_ptr<LocalDb> db = terminal.run->db;
    const QString paymentsPath = QStringLiteral("/api/v1/customers/1/payments");
    terminal.server.setReply("POST", paymentsPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    auto actions = std::make_shared<BookingActions>();
    actions->setStore(std::make_shared<BookingJournal>(db));
    actions->begin(business);
    const std::shared_ptr<ApiClient> client = terminal.run->client;
    const BookingActions::Sender sender = [client](QByteArray key, QJsonValue body) -> QCoro::Task<void> {
        co_await client->write("POST", QStringLiteral("/customers/1/payments"), body, key,
                               envelope::isSuccessEnvelope);
    };
    const BookingActions::Booking booking{QStringLiteral("customer-payment/1"),
                                          QStringLiteral("The payment of ₹300.00"),
                                          QJsonObject{{"amount", 300}}};
    // Sent, or why not.
    const auto tryIt = [&]() -> std::optional<QString> {
        try {
            if (payment) {
                await(actions->run(booking, sender));
                return std::nullopt;
            }
            const BillingSubmitResult result =
                await(terminal.run->repository.submitInvoiceText(invoiceOf(sale), sale, std::nullopt));
            if (result.mode == BillingSubmitMode::online)
                return std::nullopt;
            return result.message;
        } catch (const AppError &error) {
            return error.message();
        }
    };

    // The database has room of its own for the row (pages freed, a log to reuse), so
    // only the room to settle it is missing.
    await(db->run([](QSqlDatabase &db) {
        sql::exec(db, QStringLiteral("CREATE TABLE scratch (bytes BLOB)"));
        sql::exec(db, QStringLiteral("INSERT INTO scratch VALUES (zeroblob(1024 * 1024))"));
        sql::exec(db, QStringLiteral("DROP TABLE scratch"));
        sql::exec(db, QStringLiteral("PRAGMA wal_checkpoint(RESTART)"));
    }));
    await(db->run([reserve = db->reserve()](QSqlDatabase &) { reserve->release(); }));
    QVERIFY(disk.fill());
    const std::optional<QString> refused = tryIt();
    QVERIFY2(refused, "sent while the room to settle it could not be kept");
    QVERIFY(terminal.server.requests().isEmpty());
    QVERIFY(queueRows(*db).isEmpty());

    disk.free();
    const std::optional<QString> sent = tryIt();
    QVERIFY2(!sent, qPrintable(sent.value_or(QString())));
    QCOMPARE(terminal.server.requestsTo("POST", payment ? paymentsPath : invoicesPath).size(), 1);
}

// A resend refused while every write of the queue fails and the notes' own room is used
// up: nothing of the refusal is on the disk, and the clerk is told to make room before
// closing, never sent to a list that does not show the bill.
void TestBillLifeOnAFullDisk::aResentRefusalNoWhereWrittenIsToldSo()
{
    SmallDisk disk(8 * 1024 * 1024);
    if (!disk.isMounted())
        QSKIP(qPrintable("a small disk cannot be mounted here: " + disk.error()));
    DiskTerminal terminal(QDir(disk.path()).filePath("tessaro.db"));
    const std::shared_ptr<LocalDb> db = terminal.run->db;
    await(terminal.run->queue->enqueueText(BillingRepository::queuedBillText(sale, invoiceOf(sale), business),
                                           sale, OfflineSyncQueueService::unconfirmedStatus));
    // Bills refused before, whose rows could not be marked either: their notes wait.
    constexpr int earlier = 300;
    for (int i = 0; i < earlier; ++i) {
        const QString ref = QStringLiteral("earlier-%1").arg(i);
        await(
            terminal.run->queue->enqueueText(BillingRepository::queuedBillText(ref, invoiceOf(ref), business),
                                             ref, OfflineSyncQueueService::unconfirmedStatus));
    }
    terminal.books.refuseWith(refusal);
    terminal.setFailing(true);
    // Other refusals noted on a full disk have used up the notes' own room.
    const bool roomUsedUp = await(db->run([reserve = db->reserve()](QSqlDatabase &) {
        reserve->release();
        return true;
    }));
    QVERIFY(roomUsedUp);
    QVERIFY(disk.fill());
    const bool notesFull = await(db->run([reserve = db->reserve(), earlier](QSqlDatabase &) {
        // Long notes, then the shortest, until not even one of those fits.
        int i = 0;
        for (const int length : {200, 0}) {
            while (reserve->note(QStringLiteral("earlier-%1").arg(i), QString(length, QLatin1Char('r')))) {
                if (++i == earlier)
                    return false;
            }
        }
        return true;
    }));
    QVERIFY(notesFull);

    const SyncPendingResult result = await(terminal.run->repository.syncPendingInvoices());
    const auto outcome = std::find_if(result.outcomes.cbegin(), result.outcomes.cend(),
                                      [](const BillOutcome &outcome) { return outcome.reference == sale; });
    QVERIFY(outcome != result.outcomes.cend());
    QCOMPARE(outcome->kind, BillOutcome::Kind::refused);
    QCOMPARE(outcome->kept, BillOutcome::Kept::unwritten);
    // Not sent again in this run while the disk stays as it is (the round itself fails
    // where the others' bookings cannot be written).
    terminal.books.heal();
    try {
        await(terminal.run->repository.syncPendingInvoices());
    } catch (const DbError &) {
    }
    QCOMPARE(terminal.postsOf(sale), 1);
}

TESSARO_TEST(TestBillLifeOnAFullDisk)
#include "tst_bill_life_on_a_full_disk.moc"
