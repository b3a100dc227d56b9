#include <QPromise>
#include <QTest>

#include <qcoro/qcorofuture.h>

#include "core/state/session_source.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/lookups/shared_lookups.h"
#include "features/wholesale_counter/tst_wholesale_counter_fixture.h"
#include "features/wholesale_counter/wholesale_counter_prompts.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_invoice_submit.h"
#include "support/async.h"
#include "support/offline_queue_fixtures.h"
#include "support/recording_page_host.h"
#include "support/test_registry.h"

// "Save & Print" of the wholesale counter without its page: the state and its submit,
// the clerk's answers given by the test when it chooses.

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::wholesale;

namespace {

class HeldPrompts : public WholesaleCounterPrompts
{
public:
    // The credit questions still waiting for the clerk, and whether each could be
    // approved at all.
    QList<std::shared_ptr<QPromise<bool>>> waiting;
    QList<bool> approvable;
    int previews = 0;

    QCoro::Task<bool> confirmRateAboveMrp(QString) override { co_return true; }
    QCoro::Task<bool> approveCreditOverride(QString, QString, bool mayApprove) override
    {
        auto answer = std::make_shared<QPromise<bool>>();
        answer->start();
        waiting.append(answer);
        approvable.append(mayApprove);
        co_return co_await answer->future();
    }
    QCoro::Task<void> showPrintPreview(SalesReceiptPreviewFields) override
    {
        ++previews;
        co_return;
    }

    void answerAll(bool yes)
    {
        for (const auto &answer : std::exchange(waiting, {})) {
            answer->addResult(yes);
            answer->finish();
        }
    }
};

// A distributor's counter state with buyer 13 (45,000 of a 50,000 limit used) and one
// line of 60 strips at 100: past the limit.
struct SubmitParts : shell::ShellParts
{
    shell::ShellParts &base = *this;
    RecordingPageHost host;
    SharedLookups lookups{base.container()};
    WholesaleCounterState state{base.container(), lookups, host};
    HeldPrompts prompts;

    explicit SubmitParts(const QString &role = QStringLiteral("tenant_admin"))
        : shell::ShellParts(QStringLiteral("distributor"))
    {
        AuthSession session = TestEnvironment::sampleSession();
        session.businessType = QStringLiteral("distributor");
        session.role = role;
        base.signIn(session);
        FakeHttpServer &server = base.server;
        server.setReply("GET", api("/customers"),
                        dataReply(QJsonArray{shell::customer(13, "City Pharma", "wholesale", "9845012345")}));
        server.setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(45000, 50000, 5000)));
        server.setReply("GET", api("/customers/13"),
                        dataReply(buyerRecord(13, "City Pharma", "29AAB1234C1Z1")));
        server.setReply("GET", api("/invoices"), dataReply(QJsonArray{}));
        server.setReply("GET", api("/settings/invoice"), dataReply(QJsonObject{{"autoPrintOnSave", true}}));
        server.setReply("GET", api("/medicines"),
                        dataReply(QJsonArray{batchRow(5, 51, "Azee 500", 120, "AZ-01")}));
        saveAnswers(FakeReply::json(201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}}}}));
        await(lookups.load());
        state.setPrompts(&prompts);
        state.chooseBuyer(lookups.fields().customers.first());
        QVERIFY(waitUntil([&] { return state.fields().b2bCustomer.has_value(); }));
        const B2BLine line = state.fields().b2bLines.first();
        state.chooseProduct(line, MedicineSearchItem::fromJson(batchRow(5, 51, "Azee 500", 120, "AZ-01")));
        QVERIFY(waitUntil([&] { return line->batch.has_value(); }));
        state.editLineText(line, B2BLineText::Rate, "100");
        state.editLineText(line, B2BLineText::Qty, "60");
    }
    ~SubmitParts() { state.setPrompts(nullptr); }

    void saveAnswers(const FakeReply &reply) { base.server.setReply("POST", api("/invoices"), reply); }
    QList<RecordedRequest> posted() const { return base.server.requestsTo("POST", api("/invoices")); }
};
using Submit = Served<SubmitParts>;

} // namespace

class TestWholesaleInvoiceSubmit : public QObject
{
    Q_OBJECT

private slots:
    void twoSubmitsWaitingOnTheCreditQuestionPostOnce();
    void overrideNeedsTheRole_data();
    void overrideNeedsTheRole();
    void invoiceLeavesTheCounterOnce_data();
    void invoiceLeavesTheCounterOnce();
    void refusedInvoiceKeptOnDiskIsNeitherOnTheCounterNorPrinted();
};

void TestWholesaleInvoiceSubmit::twoSubmitsWaitingOnTheCreditQuestionPostOnce()
{
    Submit submit;
    auto first = submit.state.submit().run();
    auto second = submit.state.submit().run();
    QVERIFY(waitUntil([&] { return submit.prompts.waiting.size() == 2; }));
    submit.prompts.answerAll(true);
    await(std::move(first));
    await(std::move(second));
    QCOMPARE(submit.posted().size(), 1);
    QCOMPARE(submit.prompts.previews, 1);
    QCOMPARE(submit.state.fields().b2bCustomerId, std::nullopt);
}

void TestWholesaleInvoiceSubmit::overrideNeedsTheRole_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("posts");
    QTest::newRow("administrator") << "tenant_admin" << 1;
    QTest::newRow("clerk") << "staff" << 0;
}

// A yes from a screen that should not have offered it still bills nothing past the limit.
void TestWholesaleInvoiceSubmit::overrideNeedsTheRole()
{
    QFETCH(QString, role);
    Submit submit(role);
    auto run = submit.state.submit().run();
    QVERIFY(waitUntil([&] { return submit.prompts.waiting.size() == 1; }));
    QCOMPARE(submit.prompts.approvable, QList<bool>{role == "tenant_admin"});
    submit.prompts.answerAll(true);
    await(std::move(run));
    QTEST(int(submit.posted().size()), "posts");
}

void TestWholesaleInvoiceSubmit::invoiceLeavesTheCounterOnce_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("notice");
    QTest::newRow("not written down") << "not written" << true << "Failed to save B2B invoice: ";
    QTest::newRow("refused") << "422" << true << "Try later";
    QTest::newRow("502") << "502" << false << "The server did not confirm the bill (HTTP 502: Try later)";
}

// An invoice stays on the counter only when it was not sent (it could not be written
// down first) or the server refused it. One the server may have taken leaves the
// counter, and the clerk reads that it was not confirmed, not that it was generated.
void TestWholesaleInvoiceSubmit::invoiceLeavesTheCounterOnce()
{
    QFETCH(QString, failure);
    QFETCH(bool, kept);
    QFETCH(QString, notice);
    Submit submit;
    if (failure == "not written")
        submit.base.env.db().close();
    else
        submit.saveAnswers(FakeReply::json(failure.toInt(), QJsonObject{{"message", "Try later"}}));
    auto run = submit.state.submit().run();
    QVERIFY(waitUntil([&] { return submit.prompts.waiting.size() == 1; }));
    submit.prompts.answerAll(true);
    await(std::move(run));
    QVERIFY2(submit.host.notices.last().startsWith(notice), qPrintable(submit.host.notices.last()));
    QCOMPARE(submit.state.fields().b2bCustomerId.has_value(), kept);
    QCOMPARE(submit.posted().size(), failure == "not written" ? 0 : 1);
}

// The server refuses the invoice and its row cannot be taken out (the disk is full): the
// invoice is kept with the refused bills, so it is not also left on the counter to be
// saved again, and the invoice printed on save is not printed for a bill on no invoice.
void TestWholesaleInvoiceSubmit::refusedInvoiceKeptOnDiskIsNeitherOnTheCounterNorPrinted()
{
    Submit submit;
    LocalDb &db = submit.base.env.db();
    await(db.run([](QSqlDatabase &connection) {
        sql::exec(connection,
                  QStringLiteral("CREATE TRIGGER full_on_delete BEFORE DELETE ON offline_sync_queue BEGIN "
                                 "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    }));
    submit.saveAnswers(FakeReply::json(422, QJsonObject{{"message", "Insufficient stock"}}));
    auto save = submit.state.submit().run();
    QVERIFY(waitUntil([&] { return submit.prompts.waiting.size() == 1; }));
    submit.prompts.answerAll(true);
    await(std::move(save));
    QCOMPARE(submit.posted().size(), 1);
    QVERIFY(!submit.host.notices.isEmpty());
    QVERIFY2(submit.host.notices.last().startsWith("Refused by the server: Insufficient stock"),
             qPrintable(submit.host.notices.last()));
    QCOMPARE(submit.prompts.previews, 0);
    QCOMPARE(submit.state.fields().b2bCustomerId, std::nullopt);
    QCOMPARE(submit.state.fields().b2bLines.size(), 1);
    QVERIFY(!submit.state.fields().b2bLines.first()->medicine);
    QCOMPARE(queueStatuses(db), QStringList{"failed"});
    const sql::Rows listed =
        await(submit.base.container()
                  .read(offlineSyncQueueServiceProvider)
                  .refusedBills(submit.base.container().read(sessionSourceProvider).state().tenantId));
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().value("failure_reason").toString(), "Insufficient stock");
}

TESSARO_TEST(TestWholesaleInvoiceSubmit)
#include "tst_wholesale_invoice_submit.moc"
