/*
 * Exercises the retail counter's checkout rules on RetailCounterState alone, with a fake server
 * and scripted answers where the clerk's dialogs would be. RulesParts builds a signed-in shell
 * fixture, loads the shared lookups, plugs ScriptedPrompts into the state and serves a successful
 * invoice POST by default. Each test adds lines with bill(), runs checkout().run(), and then
 * inspects the recorded prompts, POSTs, notices, cart lines and offline queue. Other replies, a
 * reply held behind a gate, a closed database or a trigger on the queue table reach the failure
 * paths. Idempotency keys on the recorded requests show whether a retry went out as a sale of its
 * own.
 */
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "features/lookups/shared_lookups.h"
#include "features/retail_counter/retail_checkout.h"
#include "features/retail_counter/retail_counter_prompts.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/exact_figures.h"
#include "support/async.h"
#include "support/medicine_replies.h"
#include "support/offline_queue_fixtures.h"
#include "support/recording_page_host.h"
#include "support/test_registry.h"

// The retail counter's rules without its page: the state and its checkout, with the
// clerk's answers scripted.

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// Answers the clerk's questions from script: each override records that it was asked and returns
// at once, so run() never waits on a window.
class ScriptedPrompts : public RetailCounterPrompts
{
public:
    // The payment the clerk confirms; none cancels the checkout.
    std::optional<PosPaymentMode> payment = PosPaymentMode::cash;
    // What confirmRecall answers; false keeps the current bill on the counter.
    bool recallAnswer = false;
    // How often each question was asked; tests compare these counts to show whether a step was
    // reached.
    int checkouts = 0;
    int recallQuestions = 0;
    // Medicine names the state reported as missing schedule details, one entry per report.
    QStringList scheduleNeeds;
    // Receipt previews shown after a save; empty means nothing was printed.
    QList<SalesReceiptPreviewFields> previews;

    void showScheduleNeeds(DrugSchedule, const QString &medicineName, bool, bool) override
    {
        scheduleNeeds << medicineName;
    }
    QCoro::Task<std::optional<PosCheckoutConfirm>> confirmCheckout(QList<PosReceiptLine> lines,
                                                                   RetailCheckoutAmounts amounts) override
    {
        ++checkouts;
        // An empty payment makes the checkout a cancel, as if the clerk had closed the dialog.
        if (!payment)
            co_return std::nullopt;
        // Confirms with the state's own lines and shown figures, so the POSTed invoice carries
        // what the state computed.
        co_return PosCheckoutConfirm{*payment, lines, amounts.shownSubtotal(), amounts.shownTax(),
                                     amounts.shownGrandTotal()};
    }
    QCoro::Task<void> showPrintPreview(SalesReceiptPreviewFields preview) override
    {
        previews.append(std::move(preview));
        co_return;
    }
    QCoro::Task<bool> confirmRecall(qsizetype, QString) override
    {
        ++recallQuestions;
        co_return recallAnswer;
    }
};

// 201 with invoice id 42 and number INV-42; the success notice and the preview are checked against
// that number.
FakeReply checkoutSavedReply()
{
    return FakeReply::json(
        201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-42"}}}});
}

// A signed-in pharmacy's counter state with its lookups loaded, no page.
struct RulesParts : ShellParts
{
    // The ShellParts base under the name the tests use.
    ShellParts &fixture = *this;
    RecordingPageHost host;
    // Members are built in declaration order after the base: host and lookups exist before the
    // state that takes them.
    SharedLookups lookups{fixture.container()};
    RetailCounterState state{fixture.container(), lookups, host};
    ScriptedPrompts prompts;

    RulesParts()
    {
        // Auto-print on save is on, so a successful sale should produce exactly one preview.
        fixture.server.setReply("GET", api("/settings/invoice"),
                                dataReply(QJsonObject{{"autoPrintOnSave", true}}));
        fixture.server.setReply("POST", api("/invoices"), checkoutSavedReply());
        // The lookups finish loading before the prompts are set and before any test adds a line.
        await(lookups.load());
        state.setPrompts(&prompts);
    }
    // Runs in the destructor body, before any member is destroyed, so the state never points at
    // destroyed prompts.
    ~RulesParts() { state.setPrompts(nullptr); }

    // A line of `strips` strips of medicine `id`, as the grid commits it.
    void bill(int id, int strips, const QString &schedule = "OTC")
    {
        // QVERIFY marks the test failed and returns from bill() if the state refuses the medicine;
        // otherwise the strips are committed as if typed into the grid.
        const std::optional<qint64> key = state.addMedicine(MedicineItem::fromApi(
            sellableMedicineRow(id, QStringLiteral("Medicine %1").arg(id), schedule), 1));
        QVERIFY(key);
        state.commitCell(*key, PosCell::Strips, QString::number(strips));
    }

    // Every POST to the invoices endpoint so far, in the order it was sent.
    QList<RecordedRequest> posted() const { return fixture.server.requestsTo("POST", api("/invoices")); }
};
using Rules = Served<RulesParts>;

} // namespace

class TestRetailCheckout : public QObject
{
    Q_OBJECT

private slots:
    void saleSavesPrintsAndStartsANewBill();
    void cancelledCheckoutSellsNothing();
    void unmetScheduleAsksAndSellsNothing();
    void billLeavesTheCounterOnce_data();
    void billLeavesTheCounterOnce();
    void refusedBillKeptOnDiskIsNeitherOnTheCounterNorPrinted();
    void changedOnlyWhenSomethingChanged();
    void savingLocksTheBill();
    void recallOverABillAsksFirst();
};

void TestRetailCheckout::saleSavesPrintsAndStartsANewBill()
{
    Rules rules;
    rules.bill(1, 2);
    // One OTC line of 2 strips: the checkout reports ready.
    QVERIFY(rules.state.checkout().ready());
    // A full sale: one confirm prompt, one POST of one item, one preview for INV-42 and the
    // success notice, then an empty bill that is no longer submitting.
    await(rules.state.checkout().run());
    QCOMPARE(rules.prompts.checkouts, 1);
    QCOMPARE(rules.posted().size(), 1);
    QCOMPARE(rules.posted().first().json().toObject().value("items").toArray().size(), 1);
    QCOMPARE(rules.prompts.previews.size(), 1);
    QCOMPARE(rules.prompts.previews.first().invoiceNumber, "INV-42");
    QCOMPARE(rules.host.notices, QStringList{"Sale saved · INV-42"});
    QVERIFY(rules.state.fields().cartLines.isEmpty());
    QVERIFY(!rules.state.fields().posSubmitting);
}

void TestRetailCheckout::cancelledCheckoutSellsNothing()
{
    Rules rules;
    rules.bill(1, 1);
    // Clearing the scripted payment makes confirmCheckout return nothing.
    rules.prompts.payment.reset();
    await(rules.state.checkout().run());
    QCOMPARE(rules.prompts.checkouts, 1);
    // No POST, and the line is still on the counter.
    QVERIFY(rules.posted().isEmpty());
    QCOMPARE(rules.state.fields().cartLines.size(), 1);
}

void TestRetailCheckout::unmetScheduleAsksAndSellsNothing()
{
    Rules rules;
    // With doctor and Reg.No. given, the Schedule H line goes on without a report.
    rules.state.setDoctorText("Dr. Rao");
    rules.state.setRegNoText("RX-1");
    rules.bill(2, 1, "H");
    // The header cleared after the line went on: the checkout asks again, whoever calls it.
    rules.state.setDoctorText(QString());
    rules.state.setRegNoText(QString());
    QVERIFY(!rules.state.checkout().ready());
    await(rules.state.checkout().run());
    // The name is reported twice across ready() and run(), and the confirm prompt is never
    // reached.
    QCOMPARE(rules.prompts.scheduleNeeds, (QStringList{"Medicine 2", "Medicine 2"}));
    QCOMPARE(rules.prompts.checkouts, 0);
    QVERIFY(rules.posted().isEmpty());
}

void TestRetailCheckout::billLeavesTheCounterOnce_data()
{
    // Each row gives how the save fails, whether the line stays on the counter, the start of the
    // first notice, and the queue's statuses. "not written" closes the database so nothing is
    // sent; 422 is a refusal. With 502 and 429 the outcome is unknown, so the bill waits as
    // unconfirmed and the counter is cleared.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("queue");
    QTest::newRow("not written down") << "not written" << true << "Could not save bill: " << QStringList();
    QTest::newRow("refused") << "422" << true << "Try later" << QStringList();
    QTest::newRow("502") << "502" << false << "The server did not confirm the bill (HTTP 502: Try later)"
                         << QStringList{"unconfirmed"};
    QTest::newRow("429") << "429" << false << "The server did not confirm the bill (HTTP 429: Try later)"
                         << QStringList{"unconfirmed"};
}

// A bill stays on the counter only when it was not sent (it could not be written down
// first) or the server refused it; then the next try is a sale of its own. A bill the
// server may have taken leaves the counter and waits in the queue under its key.
void TestRetailCheckout::billLeavesTheCounterOnce()
{
    QFETCH(QString, failure);
    QFETCH(bool, kept);
    QFETCH(QString, notice);
    QFETCH(QStringList, queue);
    Rules rules;
    rules.bill(1, 1);
    // With the database closed the bill cannot be written down, so no request is made.
    if (failure == "not written")
        rules.fixture.env.db().close();
    else
        rules.fixture.server.setReply(
            "POST", api("/invoices"), FakeReply::json(failure.toInt(), QJsonObject{{"message", "Try later"}}));
    await(rules.state.checkout().run());
    // Only the start of the first notice is compared, since the not-written notice continues with
    // a database message.
    QVERIFY2(rules.host.notices.first().startsWith(notice), qPrintable(rules.host.notices.first()));
    QCOMPARE(rules.state.fields().cartLines.size(), kept ? 1 : 0);
    // The not-written case posts nothing; each of the others posts once.
    QCOMPARE(rules.posted().size(), failure == "not written" ? 0 : 1);
    if (failure == "not written")
        return;
    QCOMPARE(queueStatuses(rules.fixture.env.db()), queue);

    // Second attempt with a successful reply; a counter that was cleared gets a fresh line first.
    rules.fixture.server.setReply("POST", api("/invoices"), checkoutSavedReply());
    if (!kept)
        rules.bill(1, 1);
    await(rules.state.checkout().run());
    QVERIFY(rules.state.fields().cartLines.isEmpty());
    // Two distinct idempotency-key headers show the retry went out as a new sale, not as a repeat
    // of the first request.
    QSet<QByteArray> keys;
    for (const RecordedRequest &request : rules.posted())
        keys.insert(request.header("idempotency-key"));
    QCOMPARE(keys.size(), 2);
}

// The server refuses the bill and its row cannot be taken out (the disk is full): the
// bill is kept with the refused bills, so it is not also left on the counter to be billed
// again, and the receipt printed on save is not printed for a bill on no invoice.
void TestRetailCheckout::refusedBillKeptOnDiskIsNeitherOnTheCounterNorPrinted()
{
    Rules rules;
    rules.bill(1, 1);
    // The trigger aborts every DELETE on offline_sync_queue with a disk-full error, so the refused
    // bill's queue row cannot be removed.
    await(rules.fixture.env.db().run([](QSqlDatabase &db) {
        sql::exec(db, QStringLiteral("CREATE TRIGGER full_on_delete BEFORE DELETE ON offline_sync_queue BEGIN "
                                     "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    }));
    rules.fixture.server.setReply("POST", api("/invoices"),
                                  FakeReply::json(422, QJsonObject{{"message", "Insufficient stock"}}));
    await(rules.state.checkout().run());
    QVERIFY2(rules.host.notices.first().startsWith("Refused by the server: Insufficient stock"),
             qPrintable(rules.host.notices.first()));
    QVERIFY(rules.state.fields().cartLines.isEmpty());
    QVERIFY(rules.prompts.previews.isEmpty());
    // The row stays in the queue, marked failed.
    QCOMPARE(queueStatuses(rules.fixture.env.db()), QStringList{"failed"});
}

void TestRetailCheckout::changedOnlyWhenSomethingChanged()
{
    Rules rules;
    rules.bill(1, 1);
    rules.state.setAddressText("MG Road");
    // The spy starts after the first address is set, so only the calls below are counted.
    QSignalSpy changed(&rules.state, &RetailCounterState::changed);
    // The same address, the same patient text, and -1 as the key of a line and of a held bill that
    // do not exist: none of these may emit changed.
    rules.state.setAddressText("MG Road");
    rules.state.setPatientText(rules.state.fields().patientText);
    rules.state.removeLine(-1);
    rules.state.deleteHeldBill(-1);
    rules.state.leaveDoctorField();
    QCOMPARE(changed.size(), 0);
    rules.state.setAddressText("Park Street");
    QCOMPARE(changed.size(), 1);
}

// While a sale is saved its lines are neither parked, wiped, edited nor added to, and
// the bill key offers no second checkout.
void TestRetailCheckout::savingLocksTheBill()
{
    Rules rules;
    // The gate keeps the invoice reply back until open(), leaving the sale in its saving phase.
    auto gate = std::make_shared<FakeReplyGate>();
    rules.fixture.server.setReply("POST", api("/invoices"), checkoutSavedReply().heldBy(gate));
    rules.bill(1, 1);
    // Kept as a task and not awaited, so the test can act while the sale is suspended.
    auto sale = rules.state.checkout().run();
    QVERIFY(waitUntil([&] { return rules.state.fields().posSubmitting; }));
    QVERIFY(!rules.state.checkout().ready());
    // A second run while saving must not prompt again: checkouts stays at 1.
    await(rules.state.checkout().run());
    QCOMPARE(rules.prompts.checkouts, 1);
    const qint64 key = rules.state.fields().cartLines.first().key;
    // New bill, hold, a strips edit, removing the line and adding another medicine are all refused
    // or ignored; the line keeps its 1 strip.
    QVERIFY(!rules.state.newBill());
    QVERIFY(!rules.state.holdBill());
    rules.state.commitCell(key, PosCell::Strips, "5");
    rules.state.removeLine(key);
    QVERIFY(!rules.state.addMedicine(MedicineItem::fromApi(sellableMedicineRow(2, "Dolo 650"), 1)));
    QCOMPARE(rules.state.fields().cartLines.size(), 1);
    QCOMPARE(rules.state.fields().cartLines.first().strips, ExactAmount(1));
    gate->open();
    // Once the gate opens, the suspended sale finishes with one POST of one item.
    await(std::move(sale));
    QCOMPARE(rules.posted().size(), 1);
    QCOMPARE(rules.posted().first().json().toObject().value("items").toArray().size(), 1);
}

void TestRetailCheckout::recallOverABillAsksFirst()
{
    Rules rules;
    rules.bill(1, 1);
    // Holding moves the first bill aside; a second line then goes on the counter.
    QVERIFY(rules.state.holdBill());
    const qint64 held = rules.state.fields().heldBills.first().key;
    rules.bill(2, 1);
    // The scripted answer is no: the held bill stays held and the counter keeps medicine 2.
    await(rules.state.recallHeldBill(held));
    QCOMPARE(rules.prompts.recallQuestions, 1);
    QCOMPARE(rules.state.fields().heldBills.size(), 1);
    QCOMPARE(rules.state.fields().cartLines.first().medicine.id, 2);
    // Answering yes swaps the held bill in, leaving no held bills and medicine 1 on the counter.
    rules.prompts.recallAnswer = true;
    await(rules.state.recallHeldBill(held));
    QVERIFY(rules.state.fields().heldBills.isEmpty());
    QCOMPARE(rules.state.fields().cartLines.first().medicine.id, 1);
}

TESSARO_TEST(TestRetailCheckout)
#include "tst_retail_checkout.moc"
