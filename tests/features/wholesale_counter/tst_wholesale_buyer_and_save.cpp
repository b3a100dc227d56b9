/*
 * Tests of the wholesale counter's buyer selection, its credit checks and its save path. Each test
 * builds a CounterFixture and may override its fake server's replies for the ledger, invoices or
 * invoice settings. It then drives the counter by keys, clicks or its state object, and checks the
 * fields, footer texts, dialogs, posted requests, opened previews and drained notices. A test
 * chooses the buyer and waits for buyerLoaded() before it fills a line, so the credit figures are
 * in place when the save decides whether to ask. Buyer 13 ("city") carries outstanding 45000
 * against a limit of 50000 unless a test replaces its ledger, and buyer 14 ("metro") carries 100
 * against 90000.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTest>

#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/queued_sale.h"
#include "features/refused_bills/refused_bills_model.h"
#include "support/exact_figures.h"
#include "support/async.h"
#include "support/replies_settled.h"
#include "support/log_capture.h"
#include "support/offline_queue_fixtures.h"
#include "support/test_registry.h"
#include "tst_wholesale_counter_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::wholesale;

namespace {

// Waits for the credit question by its object name. Callers QVERIFY the result, so a question that
// never opens fails the test at that check.
QDialog *creditDialog(CounterFixture &fixture)
{
    return shell::waitForDialog(fixture.screen.get(), QStringLiteral("creditLimitDialog"));
}

// The rates these tests need to pass a credit limit are far above the fixture's MRP of
// 80: the clerk is asked first and bills anyway.
void billAboveMrp(CounterFixture &fixture)
{
    // A QVERIFY here returns only from this helper, so the caller runs on and fails at its own
    // next check.
    QDialog *dialog = shell::waitForDialog(fixture.screen.get(), QStringLiteral("rateAboveMrpDialog"));
    QVERIFY(dialog);
    // Billing anyway lets the save go on to the credit check, which comes after the MRP question.
    shell::press(dialog, "billAboveMrpButton");
}

// Reads a label of a dialog by object name. A missing label gives an empty string, so a comparison
// fails on its text instead of dereferencing null.
QString dialogText(QDialog *dialog, const QString &name)
{
    auto *label = dialog->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// A counter with buyer 13 loaded and one complete line of `payable` rupees (GST 5
// included: rate payable / 1.05 for one strip).
void billTo13(CounterFixture &fixture, const QString &rate)
{
    // Types "city", which resolves to City Pharma, buyer 13.
    fixture.chooseBuyer("city");
    // As in billAboveMrp(), this QVERIFY only leaves the helper.
    QVERIFY(fixture.buyerLoaded());
    // One strip at the typed rate, so the footer's payable is rate × 1.05 rounded to the paisa,
    // e.g. "100" gives ₹105.00.
    fixture.fillLine(0, rate, "1");
}

} // namespace

class TestWholesaleBuyerAndSave : public QObject
{
    Q_OBJECT

private slots:
    // Each slot with a _data twin runs once per row that its _data adds.
    void typedBuyerLoadsItsFigures();
    void anotherBuyerDropsTheFiguresAtOnce();
    void aChosenBuyerStaysWhenTheFieldIsLeft();
    void aBuyerTypedBeforeTheCustomersCameIsTakenWhenTheyCome();
    void aChosenBuyerStaysThroughAReloadOfTheLists();
    void unknownOrClearedBuyerLeavesNone_data();
    void unknownOrClearedBuyerLeavesNone();
    void creditLineWarning_data();
    void creditLineWarning();
    void creditDialogThreshold_data();
    void creditDialogThreshold();
    void submitsWaitingOnTheCreditQuestionPostOnce();
    void overrideByRole_data();
    void overrideByRole();
    void aQuickEnterNeverApprovesTheOverride();
    void unloadedFiguresNeedTheOverride();
    void savePostsPrintsAndResets();
    void queuedInvoicePrintsWithoutNumber();
    void refusedInvoiceStaysOnTheCounter();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void badBillDiscountIsRefusedBeforeSending_data();
    void badBillDiscountIsRefusedBeforeSending();
    void reopenedInvoiceKeepsItsBillDiscount();
    void noPreviewWhenTheStoreDoesNotPrintOnSave();
    void f9TwiceSavesOnce();
    void unreadableSettingsStillPrintAndClear();
};

void TestWholesaleBuyerAndSave::typedBuyerLoadsItsFigures()
{
    CounterFixture fixture;
    fixture.chooseBuyer("city");
    QCOMPARE(fixture.counter->buyerField()->text(), "City Pharma");
    QCOMPARE(fixture.fields().b2bCustomerId, 13);
    QVERIFY(fixture.buyerLoaded());

    // Choosing a buyer asks /invoices for its single latest invoice by name. That reply fills the
    // Last Purchase text that is checked below.
    const QList<RecordedRequest> invoices = fixture.server().requestsTo("GET", api("/invoices"));
    QCOMPARE(invoices.size(), 1);
    QCOMPARE(invoices.first().queryValue("search"), "City Pharma");
    QCOMPARE(invoices.first().queryValue("limit"), "1");
    QVERIFY(fixture.counter->findChild<QWidget *>("b2bCreditLine")->isVisible());
    QCOMPARE(fixture.text("b2bOutstanding"), "Outstanding: ₹45000.00");
    QCOMPARE(fixture.text("b2bCreditLimit"), "Credit Limit: ₹50000.00");
    QCOMPARE(fixture.text("b2bAvailableCredit"), "Available Credit: ₹5000.00");
    // The server's time is UTC and the counter shows it as a local date, so the expected text is
    // built the same way and holds in any time zone.
    const QString date =
        QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC).toLocalTime().toString("dd-MM-yyyy");
    QCOMPARE(fixture.text("b2bLastPurchase"), "Last Purchase: Inv INV-0090 on " + date + " (₹1250.50)");
    // A buyer of state 29 and a store of state 27: IGST.
    QCOMPARE(fixture.fields().b2bGstType, "inter");
    QCOMPARE(fixture.counter->findChild<QComboBox *>("b2bGstType")->currentText(), "Interstate (IGST)");

    // A buyer of the store's own state.
    fixture.counter->buyerField()->setFocus();
    fixture.counter->buyerField()->selectAll();
    fixture.chooseBuyer("metro");
    // The second buyer's figures load asynchronously, so the GST type is read only after its
    // record has arrived.
    QVERIFY(
        waitUntil([&] { return fixture.fields().b2bCustomer && fixture.fields().b2bCustomer->id == 14; }));
    QCOMPARE(fixture.fields().b2bGstType, "intra");
}

void TestWholesaleBuyerAndSave::anotherBuyerDropsTheFiguresAtOnce()
{
    CounterFixture fixture;
    // The first buyer's ledger arrives only once the second buyer is shown.
    const auto firstLedger = std::make_shared<FakeReplyGate>();
    fixture.server().setReply("GET", api("/customers/13/ledger"),
                              dataReply(ledgerReply(45000, 50000, 5000)).heldBy(firstLedger));
    fixture.chooseBuyer("city");
    // Ensures the first buyer's load has started before the switch, so the late reply is a real
    // race.
    QVERIFY(fixture.server().waitForRequests(1));
    QLineEdit *buyer = fixture.counter->buyerField();
    buyer->setFocus();
    buyer->selectAll();
    fixture.chooseBuyer("metro");
    // At once: the new buyer, and none of the figures of the one before.
    QCOMPARE(fixture.fields().b2bCustomerId, 14);
    // Until the new buyer's record arrives, the customer is either unset or already 14, and never
    // the previous buyer.
    QVERIFY(!fixture.fields().b2bCustomer || fixture.fields().b2bCustomer->id == 14);
    QVERIFY(waitUntil([&] { return fixture.fields().b2bCustomer.has_value(); }));
    QCOMPARE(fixture.fields().b2bCustomer->id, 14);
    // The slower load of the first buyer ends and stores nothing.
    firstLedger->open();
    // Opening the gate lets buyer 13's loads finish. The test waits for them and for every reply
    // to settle before it checks that nothing of theirs was stored.
    QVERIFY(waitUntil([&] { return fixture.server().requestsTo("GET", api("/customers/13")).size() == 1; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server(), fixture.container()));
    QCOMPARE(fixture.fields().b2bCustomer->id, 14);
    // 100 and 90000 are buyer 14's figures. The held 45000 / 50000 of buyer 13 were dropped.
    QCOMPARE(fixture.fields().b2bOutstanding, ExactAmount(100));
    QCOMPARE(fixture.fields().b2bCreditLimit, ExactAmount(90000));
    QCOMPARE(fixture.text("b2bOutstanding"), "Outstanding: ₹100.00");
}

void TestWholesaleBuyerAndSave::aChosenBuyerStaysWhenTheFieldIsLeft()
{
    CounterFixture fixture;
    // Two wholesale customers whose names both contain "city". Buyer 15 is listed first, so the
    // wanted one is the second suggestion.
    fixture.server().setReply(
        "GET", api("/customers"),
        dataReply(QJsonArray{shell::customer(15, "City Pharma North", "wholesale"),
                             shell::customer(13, "City Pharma", "wholesale", "98450")}));
    // Opening the billing page loads the lookup lists again with this reply. The next line waits
    // for that load.
    QTest::mouseClick(fixture.screen->sidebar()->entry(shellpage::billing), Qt::LeftButton);
    QVERIFY(fixture.base.lookupLoadsDone(1));
    QLineEdit *buyer = fixture.counter->buyerField();
    buyer->setFocus();
    QTest::keyClicks(buyer, "city");
    // The second suggestion, chosen with the arrow and Enter.
    QTest::keyClick(buyer, Qt::Key_Down);
    QTest::keyClick(buyer, Qt::Key_Return);
    QCOMPARE(buyer->text(), "City Pharma");
    QCOMPARE(fixture.fields().b2bCustomerId, 13);
    QVERIFY(fixture.buyerLoaded());
    // Leaving the field keeps it, although the first label also holds "City Pharma".
    QTest::keyClick(buyer, Qt::Key_Tab);
    // After Tab the id is still 13, not 15, which matching the field's text against the first
    // suggestion would give.
    QCOMPARE(fixture.fields().b2bCustomerId, 13);
    QVERIFY(fixture.fields().b2bCustomer.has_value());
}

void TestWholesaleBuyerAndSave::aBuyerTypedBeforeTheCustomersCameIsTakenWhenTheyCome()
{
    const auto customers = std::make_shared<FakeReplyGate>();
    // The fixture holds the customers list behind the gate, so the name is typed before any buyer
    // can match it.
    CounterFixture fixture(CounterFixture::CustomersLate{customers});
    fixture.chooseBuyer("metro");
    // Nothing to match yet: no buyer, and the name stays as typed.
    QCOMPARE(fixture.fields().b2bCustomerId, std::nullopt);
    QCOMPARE(fixture.counter->buyerField()->text(), "metro");
    // Once the list arrives, the pending "metro" is matched. The id becomes 14, the field is
    // rewritten to the full name and the ledger figures load.
    customers->open();
    QVERIFY(fixture.buyerLoaded());
    QCOMPARE(fixture.fields().b2bCustomerId, 14);
    QCOMPARE(fixture.counter->buyerField()->text(), "Metro Drug House");
    QCOMPARE(fixture.text("b2bOutstanding"), "Outstanding: ₹100.00");
}

void TestWholesaleBuyerAndSave::aChosenBuyerStaysThroughAReloadOfTheLists()
{
    CounterFixture fixture;
    fixture.chooseBuyer("city");
    QVERIFY(fixture.buyerLoaded());
    // Another page and back: the lists load again.
    QTest::mouseClick(fixture.screen->sidebar()->entry(shellpage::dashboard), Qt::LeftButton);
    fixture.showCounter();
    QVERIFY(fixture.base.lookupLoadsDone(1));
    QCOMPARE(fixture.fields().b2bCustomerId, 13);
    QCOMPARE(fixture.counter->buyerField()->text(), "City Pharma");
    QVERIFY(fixture.fields().b2bCustomer.has_value());
}

void TestWholesaleBuyerAndSave::unknownOrClearedBuyerLeavesNone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The rows are a name that matches no buyer, a retail customer (only wholesale customers are
    // buyers here), and an empty field.
    QTest::newRow("a name that is no buyer") << "Apollo"
                                             << "Apollo";
    QTest::newRow("a retail customer") << "Ravi Kumar"
                                       << "Ravi Kumar";
    QTest::newRow("nothing") << ""
                             << "";
}

void TestWholesaleBuyerAndSave::unknownOrClearedBuyerLeavesNone()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    CounterFixture fixture;
    // Cash is set first, so the last checks show that dropping the buyer leaves the payment mode
    // alone.
    fixture.state().setPaymentMode("cash");
    fixture.chooseBuyer("city");
    QVERIFY(fixture.buyerLoaded());
    QLineEdit *buyer = fixture.counter->buyerField();
    buyer->setFocus();
    buyer->selectAll();
    // Delete empties the field. For the "nothing" row chooseBuyer types nothing more.
    QTest::keyClick(buyer, Qt::Key_Delete);
    fixture.chooseBuyer(typed);
    QCOMPARE(buyer->text(), shown);
    QCOMPARE(fixture.fields().b2bCustomerId, std::nullopt);
    QCOMPARE(fixture.fields().b2bCustomer, std::nullopt);
    // Every ledger figure returns to its default zero and the last invoice to none, and the credit
    // line is hidden.
    QCOMPARE(fixture.fields().b2bOutstanding, ExactAmount());
    QCOMPARE(fixture.fields().b2bCreditLimit, ExactAmount());
    QCOMPARE(fixture.fields().b2bAvailableCredit, ExactAmount());
    QCOMPARE(fixture.fields().b2bLastInvoiceNumber, std::nullopt);
    QCOMPARE(fixture.fields().b2bPaymentMode, "cash");
    QVERIFY(!fixture.counter->findChild<QWidget *>("b2bCreditLine")->isVisible());
}

void TestWholesaleBuyerAndSave::creditLineWarning_data()
{
    QTest::addColumn<double>("outstanding");
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("rate");
    // In the first row, 11428.58 × 1.05 = 12000.009, which is billed as 12000.01. Outstanding
    // 40000 plus 12000.01 is 52000.01, past the 50000 limit by 2000.01.
    QTest::addColumn<QString>("warning");
    // One strip at GST 5: the payable is rate × 1.05, rounded once to the paisa as the
    // footer shows it (a rate is typed in rupees and paise).
    QTest::newRow("past the limit") << 40000.0 << 50000.0 << "11428.58"
                                    << "Credit limit exceeded by ₹2000.01";
    // 10000.0005 is shown and billed as 10000.00: at the limit, not past it.
    QTest::newRow("exactly at the limit") << 40000.0 << 50000.0 << "9523.81"
                                          << "";
    // A limit of 0 counts as a limit of nothing, not as no limit: 100 × 1.05 = 105.00 owed is all
    // past it.
    QTest::newRow("no limit, nothing owed") << 0.0 << 0.0 << "100"
                                            << "Credit limit exceeded by ₹105.00";
}

void TestWholesaleBuyerAndSave::creditLineWarning()
{
    QFETCH(double, outstanding);
    QFETCH(double, limit);
    QFETCH(QString, rate);
    QFETCH(QString, warning);
    CounterFixture fixture;
    // Available credit is given as limit minus outstanding, matching what the other ledger replies
    // in this file send.
    fixture.server().setReply("GET", api("/customers/13/ledger"),
                              dataReply(ledgerReply(outstanding, limit, limit - outstanding)));
    billTo13(fixture, rate);
    auto *exceeded = fixture.counter->findChild<QWidget *>("b2bCreditExceeded");
    // An empty expected warning means the warning widget is hidden, not shown with empty text.
    QCOMPARE(exceeded->isVisible(), !warning.isEmpty());
    if (!warning.isEmpty())
        QCOMPARE(fixture.text("b2bCreditExceededText"), warning);
}

void TestWholesaleBuyerAndSave::creditDialogThreshold_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("asked");
    // In the first row, 6000.00 on top of 45000 makes 51000, which is 1000.00 past the 50000
    // limit. Those three figures make up the message.
    QTest::addColumn<QString>("message");
    // Outstanding 45000, limit 50000; one strip at GST 5, its payable rounded once to the
    // paisa (6000.0045 is 6000.00 and 4999.995 is 5000.00).
    QTest::newRow("6000 payable")
        << "5714.29" << true
        << "This sale will put the customer outstanding at ₹51000.00, exceeding their "
           "credit limit of ₹50000.00 by ₹1000.00.\n\nDo you want to request an Admin "
           "Override and approve this invoice?";
    // 5000.00 on top of 45000 lands exactly on the 50000 limit, so the invoice posts without the
    // question.
    QTest::newRow("exactly 5000 payable") << "4761.90" << false << "";
}

void TestWholesaleBuyerAndSave::creditDialogThreshold()
{
    QFETCH(QString, rate);
    QFETCH(bool, asked);
    QFETCH(QString, message);
    CounterFixture fixture;
    billTo13(fixture, rate);
    // F9 from whichever widget holds focus is the save key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    billAboveMrp(fixture);
    // Not asked: the test waits for the single post, then checks that no credit question was ever
    // created.
    if (!asked) {
        QVERIFY(waitUntil([&] { return fixture.posted().size() == 1; }));
        QVERIFY(!fixture.screen->findChild<QDialog *>("creditLimitDialog"));
        return;
    }
    QDialog *dialog = creditDialog(fixture);
    QVERIFY(dialog);
    QCOMPARE(dialogText(dialog, "alertTitle"), "Credit Limit Exceeded");
    QCOMPARE(dialogText(dialog, "alertMessage"), message);
    // Approving lets the held save post its invoice, once.
    shell::press(dialog, "approveOverrideButton");
    QVERIFY(waitUntil([&] { return fixture.posted().size() == 1; }));
}

// Two submits that both waited for the credit question, once both are approved, are one
// invoice; and a submit while it travels asks nothing.
void TestWholesaleBuyerAndSave::submitsWaitingOnTheCreditQuestionPostOnce()
{
    CounterFixture fixture;
    // The gate holds the invoice reply, so the save stays in flight until the end of the test.
    auto gate = std::make_shared<FakeReplyGate>();
    fixture.base.server.setReply("POST", api("/invoices"),
                                 FakeReply::json(201, QJsonObject{{"success", true}}).heldBy(gate));
    billTo13(fixture, "5714.29");
    WholesaleInvoiceSubmit &submit = fixture.state().submit();
    // Both submits start before any question is answered, so each one opens its own pair of
    // questions.
    submit.run();
    submit.run();
    // Answers the two dialogs of one name in turn. Each closed dialog is renamed, so the next
    // waitForDialog() finds the second one and not the first again.
    const auto answerAll = [&](const char *dialogName, const char *button) {
        for (int answered = 0; answered < 2; ++answered) {
            QDialog *dialog = shell::waitForDialog(fixture.screen.get(), QString::fromLatin1(dialogName));
            QVERIFY(dialog);
            shell::press(dialog, button);
            QVERIFY(waitUntil([&] { return !dialog->isVisible(); }));
            dialog->setObjectName(QString());
        }
    };
    // The MRP questions come before the credit questions, so they are answered in that order.
    answerAll("rateAboveMrpDialog", "billAboveMrpButton");
    answerAll("creditLimitDialog", "approveOverrideButton");
    QVERIFY(waitUntil([&] { return fixture.posted().size() == 1; }));
    // One post for the two approved submits, and still submitting because its reply is held.
    QVERIFY(fixture.fields().b2bSubmitting);

    // Asked nothing: the question would be on show at once.
    submit.run();
    for (QDialog *dialog : fixture.screen->findChildren<QDialog *>(QStringLiteral("rateAboveMrpDialog")))
        QVERIFY(!dialog->isVisible());
    // Releasing the reply ends the save. The post count stays 1, so the third submit sent nothing
    // either.
    gate->open();
    QVERIFY(waitUntil([&] { return !fixture.fields().b2bSubmitting; }));
    QCOMPARE(fixture.posted().size(), 1);
}

void TestWholesaleBuyerAndSave::overrideByRole_data()
{
    QTest::addColumn<std::optional<QString>>("role");
    QTest::addColumn<bool>("mayApprove");
    // Only the two admin roles may approve an override. Staff and a session without a role see the
    // button disabled.
    QTest::newRow("super_admin") << std::optional<QString>("super_admin") << true;
    QTest::newRow("tenant_admin") << std::optional<QString>("tenant_admin") << true;
    QTest::newRow("staff") << std::optional<QString>("staff") << false;
    QTest::newRow("no role") << std::optional<QString>() << false;
}

void TestWholesaleBuyerAndSave::overrideByRole()
{
    QFETCH(std::optional<QString>, role);
    QFETCH(bool, mayApprove);
    // The fixture signs in with the row's role.
    CounterFixture fixture(role);
    // 10000 × 1.05 = 10500.00 payable, well past buyer 13's 5000 of available credit, so the
    // question opens.
    billTo13(fixture, "10000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    billAboveMrp(fixture);
    QDialog *dialog = creditDialog(fixture);
    QVERIFY(dialog);
    auto *approve = dialog->findChild<QAbstractButton *>("approveOverrideButton");
    QCOMPARE(approve->isEnabled(), mayApprove);
    // Cancelling leaves everything as it was, without a word.
    shell::press(dialog, "cancelSaleButton");
    QVERIFY(waitUntilRepliesSettled(fixture.server(), fixture.container()));
    QCOMPARE(fixture.posted().size(), 0);
    QCOMPARE(fixture.fields().b2bCustomerId, 13);
    QCOMPARE(fixture.fields().b2bLines.first()->rateText, "10000");
    QVERIFY(!fixture.fields().b2bSubmitting);
    QVERIFY(shell::drainNotices(fixture.screen.get()).isEmpty());
}

// F9 and a quick Enter, by an administrator who may approve: the question opens on its
// safe answer, so the sale is cancelled rather than let past the limit.
void TestWholesaleBuyerAndSave::aQuickEnterNeverApprovesTheOverride()
{
    CounterFixture fixture(QStringLiteral("tenant_admin"));
    billTo13(fixture, "10000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    billAboveMrp(fixture);
    // QPointer, because the dialog may be deleted once it closes. The wait below accepts either a
    // null pointer or a hidden dialog.
    QPointer<QDialog> dialog = creditDialog(fixture);
    QVERIFY(dialog);
    QVERIFY(dialog->findChild<QAbstractButton *>("approveOverrideButton")->isEnabled());
    // Return must reach the dialog, so the test waits until its window is active and focus has
    // settled on Cancel.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QVERIFY(waitUntil([&] {
        return QApplication::focusWidget() == dialog->findChild<QAbstractButton *>("cancelSaleButton");
    }));
    // Enter presses the focused button, Cancel, so nothing is posted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    QVERIFY(waitUntilRepliesSettled(fixture.server(), fixture.container()));
    QCOMPARE(fixture.posted().size(), 0);
    QVERIFY(!fixture.fields().b2bSubmitting);
}

void TestWholesaleBuyerAndSave::unloadedFiguresNeedTheOverride()
{
    CounterFixture fixture(QStringLiteral("staff"));
    // The ledger fails with 500, so buyer 13's figures are never loaded.
    fixture.server().setReply("GET", api("/customers/13/ledger"),
                              FakeReply::json(500, QJsonObject{{"message", "down"}}));
    // The capture starts before the buyer is chosen, so the failure's log line is caught.
    LogCapture log;
    fixture.chooseBuyer("city");
    QVERIFY(waitUntil([&] { return log.hasLineStartingWith("Failed to load customer details: "); }));
    // A rate of 10 is below the MRP of 80, so no MRP question comes first. The credit question
    // opens even on a payable of 10.50, because the figures are unknown.
    fixture.fillLine(0, "10", "1");
    QVERIFY(!fixture.counter->findChild<QWidget *>("b2bCreditLine")->isVisible());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QDialog *dialog = creditDialog(fixture);
    QVERIFY(dialog);
    QCOMPARE(dialogText(dialog, "alertTitle"), "Credit Limit Not Verified");
    // Unverified credit cannot be approved here by staff. Only Cancel is left.
    QVERIFY(!dialog->findChild<QAbstractButton *>("approveOverrideButton")->isEnabled());
    shell::press(dialog, "cancelSaleButton");
    QVERIFY(waitUntilRepliesSettled(fixture.server(), fixture.container()));
    QCOMPARE(fixture.posted().size(), 0);
}

void TestWholesaleBuyerAndSave::savePostsPrintsAndResets()
{
    CounterFixture fixture;
    // 90000 of available credit, so this save is never asked about credit.
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 90000, 90000)));
    billTo13(fixture, "100");
    // Two free strips on the first line.
    QLineEdit *free = fixture.cell<QLineEdit>(0, "b2bFreeField");
    free->selectAll();
    QTest::keyClicks(free, "2");
    // A second line left without a product counts for nothing.
    QTest::keyClick(fixture.counter, Qt::Key_F6);
    QTest::keyClicks(fixture.cell<QLineEdit>(1, "b2bRateField"), "999");
    auto *payment = fixture.counter->findChild<QComboBox *>("b2bPaymentMode");
    // setCurrentIndex() does not emit activated(), which Qt sends only on user interaction, so the
    // signal is emitted by hand as a clerk's choice would. Index 3 is posted as "online" and shown
    // as "Bank Transfer".
    payment->setCurrentIndex(3);
    emit payment->activated(3);
    auto *gst = fixture.counter->findChild<QComboBox *>("b2bGstType");
    // Index 0 sets intrastate, posted as "intra", overriding the interstate type buyer 13 would
    // get.
    gst->setCurrentIndex(0);
    emit gst->activated(0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(waitUntil([&] { return !fixture.previews->opened.isEmpty(); }));
    const QList<RecordedRequest> posted = fixture.posted();
    QCOMPARE(posted.size(), 1);
    // The post carries an idempotency key, so a resend is booked once.
    QVERIFY(!posted.first().header("idempotency-key").isEmpty());
    const QJsonObject body = posted.first().json().toObject();
    QCOMPARE(body.value("branchId").toInteger(), 4);
    QCOMPARE(body.value("customerId").toInteger(), 13);
    QCOMPARE(body.value("paymentMode").toString(), "online");
    QCOMPARE(body.value("gstType").toString(), "intra");
    QCOMPARE(body.value("invoiceType").toString(), "b2b_tax");
    // The strip sold at its rate, the two free strips at no price, both from the batch.
    const QJsonArray items = body.value("items").toArray();
    QCOMPARE(items.size(), 2);
    const QJsonObject item = items.first().toObject();
    QCOMPARE(item.value("medicineId").toInteger(), 5);
    QCOMPARE(item.value("batchId").toInteger(), 51);
    QCOMPARE(item.value("quantity").toDouble(), 10.0);
    QCOMPARE(item.value("unitPrice").toDouble(), 10.0);
    QCOMPARE(item.value("gstRate").toDouble(), 5.0);
    const QJsonObject freeItem = items.last().toObject();
    QCOMPARE(freeItem.value("batchId").toInteger(), 51);
    QCOMPARE(freeItem.value("quantity").toDouble(), 20.0);
    QCOMPARE(freeItem.value("unitPrice").toDouble(), 0.0);

    const SalesReceiptPreviewFields &preview = fixture.previews->opened.first();
    QCOMPARE(preview.invoiceId, 42);
    QCOMPARE(preview.invoiceNumber, "INV-0042");
    QCOMPARE(preview.paymentMode, PosPaymentMode::online);
    QCOMPARE(preview.businessType, "distributor");
    // The preview's figures are the sold strip only: 100 subtotal, 5 GST, 105 total. It lists one
    // item against the two posted.
    QCOMPARE(preview.subtotal, ExactAmount(100));
    QCOMPARE(preview.tax, ExactAmount(5));
    QCOMPARE(preview.grandTotal, ExactAmount(105));
    QCOMPARE(preview.customerName, "City Pharma Stores");
    QCOMPARE(preview.customerGst, "29AAB1234C1Z1");
    QCOMPARE(preview.customerDl, "DL-1");
    QCOMPARE(preview.outstandingText, "OUTSTANDING: INR 0.00 | CREDIT LIMIT: INR 90000.00");
    QCOMPARE(preview.items.size(), 1);
    QCOMPARE(preview.items.first().batchNumber, "AZ-01");

    QVERIFY(waitUntil([&] { return !fixture.fields().b2bSubmitting; }));
    QCOMPARE(shell::noticeTexts(shell::drainNotices(fixture.screen.get())),
             QStringList{"Wholesale tax invoice generated successfully!"});
    // A fresh counter for the next invoice, paid and taxed as this one was.
    QCOMPARE(fixture.counter->rowCount(), 1);
    QVERIFY(!fixture.fields().b2bLines.first()->medicine);
    QCOMPARE(fixture.counter->buyerField()->text(), "");
    QCOMPARE(fixture.fields().b2bCustomerId, std::nullopt);
    QCOMPARE(fixture.fields().b2bCustomer, std::nullopt);
    QCOMPARE(fixture.fields().b2bAdjustmentText, "0.00");
    QCOMPARE(fixture.fields().b2bDiscountText, "0.00");
    QCOMPARE(payment->currentText(), "Bank Transfer");
    QCOMPARE(gst->currentText(), "Intrastate (CGST + SGST)");
    // The medicine list shows the stock the invoice moved.
    QVERIFY(waitUntil([&] {
        for (const RecordedRequest &request : fixture.server().requestsTo("GET", api("/medicines"))) {
            if (request.queryValue("search").isEmpty())
                return true;
        }
        return false;
    }));
}

void TestWholesaleBuyerAndSave::queuedInvoicePrintsWithoutNumber()
{
    CounterFixture fixture;
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 90000, 90000)));
    // The invoice post gets no answer at all.
    fixture.server().setReply("POST", api("/invoices"), FakeReply::drop());
    billTo13(fixture, "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(waitUntil([&] { return !fixture.previews->opened.isEmpty(); }));
    // The preview still opens, but with no invoice id and an empty number, since the server never
    // gave one.
    QCOMPARE(fixture.previews->opened.first().invoiceId, std::nullopt);
    QCOMPARE(fixture.previews->opened.first().invoiceNumber, "");
    QVERIFY(waitUntil([&] { return !fixture.fields().b2bSubmitting; }));
    // Not "generated": the clerk reads that the server did not confirm it.
    QCOMPARE(shell::noticeTexts(shell::drainNotices(fixture.screen.get())),
             QStringList{"The server did not confirm the bill (no answer). It is kept on this computer and will "
                         "be sent again by itself; it is booked only once."});
    // The counter is cleared as for a saved bill, since the invoice waits in the offline queue.
    QCOMPARE(fixture.fields().b2bCustomerId, std::nullopt);
    // Exactly one queued row, whose payload keeps the invoice as a wholesale tax invoice.
    const sql::Rows queued = queueRows(fixture.base.env.db());
    QCOMPARE(queued.size(), 1);
    const QJsonObject payload = OfflineSyncQueueService::decodePayload(queued.first());
    QCOMPARE(payload.value("invoice").toObject().value("invoiceType").toString(), "b2b_tax");
}

void TestWholesaleBuyerAndSave::refusedInvoiceStaysOnTheCounter()
{
    CounterFixture fixture;
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 90000, 90000)));
    // A 422 refusal. Its message becomes the clerk's notice.
    fixture.server().setReply(
        "POST", api("/invoices"),
        FakeReply::json(422, QJsonObject{{"message", "Batch AZ-01 is short of stock"}}));
    billTo13(fixture, "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(waitUntil([&] { return fixture.posted().size() == 1 && !fixture.fields().b2bSubmitting; }));
    QCOMPARE(shell::noticeTexts(shell::drainNotices(fixture.screen.get())),
             QStringList{"Batch AZ-01 is short of stock"});
    // A refused invoice is not printed and stays on the counter, with its buyer, its line and an
    // enabled save button.
    QVERIFY(fixture.previews->opened.isEmpty());
    QCOMPARE(fixture.fields().b2bCustomerId, 13);
    QVERIFY(fixture.fields().b2bLines.first()->isValid());
    QVERIFY(fixture.counter->findChild<QPushButton *>("b2bSaveButton")->isEnabled());
}

void TestWholesaleBuyerAndSave::checksBeforeSaving_data()
{
    QTest::addColumn<bool>("buyer");
    QTest::addColumn<bool>("completeLine");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("billDiscount");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no buyer, no line") << false << false << "1" << ""
                                       << "Please select a Pharmacy Buyer/Customer first.";
    QTest::newRow("no buyer") << false << true << "1" << ""
                              << "Please select a Pharmacy Buyer/Customer first.";
    QTest::newRow("a line without a batch") << true << false << "1" << ""
                                            << "Please add at least one valid product line.";
    // Booked as it was typed, this would leave the batch holding half a tablet.
    QTest::newRow("strips that make half a tablet")
        << true << true << "0.25" << ""
        << "Azee 500: 0.25 strips of 10 tablets make 2.5 tablets. Stock is counted in whole tablets: "
           "please change the quantity.";
    // Read as 0, the line would leave the invoice without a word while its cell shows 1,500.
    QTest::newRow("a quantity that is no figure")
        << true << true << "1,500" << ""
        << "Azee 500: Qty (Str) must be a number: \"1,500\" is not one.";
    // One digit too many once billed the strips at nothing, G.TOTAL 0.00.
    QTest::newRow("a bill discount above the bill")
        << true << true << "1" << "1120"
        << "The bill discount of ₹1120.00 is more than the bill of ₹105.00. Please correct the discount.";
}

void TestWholesaleBuyerAndSave::checksBeforeSaving()
{
    QFETCH(bool, buyer);
    QFETCH(bool, completeLine);
    QFETCH(QString, qty);
    QFETCH(QString, billDiscount);
    QFETCH(QString, notice);
    CounterFixture fixture;
    if (buyer) {
        fixture.chooseBuyer("city");
        QVERIFY(fixture.buyerLoaded());
    }
    // A complete line gets a product, a batch, the rate and the row's quantity. Otherwise only
    // "100" is typed into the rate cell.
    if (completeLine)
        fixture.fillLine(0, "100", qty);
    else
        QTest::keyClicks(fixture.cell<QLineEdit>(0, "b2bRateField"), "100");
    // Select-all makes the typed discount replace the field's text.
    if (!billDiscount.isEmpty()) {
        auto *discount = fixture.counter->findChild<QLineEdit *>("b2bBillDiscountField");
        discount->selectAll();
        QTest::keyClicks(discount, billDiscount);
    }
    // The save button, not F9, starts the save here.
    QTest::mouseClick(fixture.counter->findChild<QPushButton *>("b2bSaveButton"), Qt::LeftButton);
    QVERIFY(waitUntilRepliesSettled(fixture.server(), fixture.container()));
    // Exactly one notice per refused save, and that one is the row's.
    QCOMPARE(shell::noticeTexts(shell::drainNotices(fixture.screen.get())), QStringList{notice});
    QCOMPARE(fixture.posted().size(), 0);
    // These checks run before the credit question, which never opens.
    QVERIFY(!fixture.screen->findChild<QDialog *>("creditLimitDialog"));
}

void TestWholesaleBuyerAndSave::badBillDiscountIsRefusedBeforeSending_data()
{
    // Every row is typed over a bill of ₹105.00 (one strip at 100 with 5 % GST).
    QTest::addColumn<QString>("billDiscount");
    QTest::addColumn<QString>("notice");
    // Taken as typed, a discount below nothing adds to the bill and prints as a
    // negative BILL DISCOUNT; the server refuses it.
    QTest::newRow("negative") << "-100"
                              << "The bill discount of ₹-100.00 is below nothing. Please correct the "
                                 "discount.";
    QTest::newRow("a paisa below nothing")
        << "-0.01"
        << "The bill discount of ₹-0.01 is below nothing. Please correct the discount.";
    // One paisa above the ₹105.00 bill.
    QTest::newRow("above the bill")
        << "105.01"
        << "The bill discount of ₹105.01 is more than the bill of ₹105.00. Please "
           "correct the discount.";
    QTest::newRow("text") << "ten"
                          << "Discount must be a number: \"ten\" is not one.";
    QTest::newRow("grouped digits") << "1,000"
                                    << "Discount must be a number: \"1,000\" is not one.";
    // A typed figure is plain digits: none of these is the amount it may look like.
    QTest::newRow("an exponent") << "1E2"
                                 << "Discount must be a number: \"1E2\" is not one.";
    QTest::newRow("a small exponent") << "1e3"
                                      << "Discount must be a number: \"1e3\" is not one.";
    // A hexadecimal prefix is refused like any other non-digit text.
    QTest::newRow("hexadecimal") << "0x10"
                                 << "Discount must be a number: \"0x10\" is not one.";
    // Nothing is billed below the paisa, and half of one would be rounded by whoever
    // reads it.
    QTest::newRow("half a paisa")
        << "0.005"
        << "Discount must be in rupees and paise: \"0.005\" has more than two decimals.";
    QTest::newRow("a decimal comma") << "12,5"
                                     << "Discount must be a number: \"12,5\" is not one.";
    // Digits of another script are sent as key text by the test, since QTest::keyClicks types
    // Latin-1 only.
    QTest::newRow("Devanagari digits") << "१०"
                                       << "Discount must be a number: \"१०\" is not one.";
    QTest::newRow("a blank inside") << "1 0"
                                    << "Discount must be a number: \"1 0\" is not one.";
    QTest::newRow("a negative value") << "-5"
                                      << "The bill discount of ₹-5.00 is below nothing. Please correct the "
                                         "discount.";
}

void TestWholesaleBuyerAndSave::badBillDiscountIsRefusedBeforeSending()
{
    QFETCH(QString, billDiscount);
    QFETCH(QString, notice);
    CounterFixture fixture;
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 90000, 90000)));
    fixture.chooseBuyer("city");
    QVERIFY(fixture.buyerLoaded());
    fixture.fillLine(0, "100", "1");
    // Subtotal and GST are read before the discount is typed, so the checks below show that a
    // refused discount leaves them as they were.
    const QString subtotal = fixture.text("b2bSubtotal");
    const QString gst = fixture.text("b2bGstTotal");
    QCOMPARE(fixture.text("b2bTotalPayable"), "Total Payable: ₹105.00");
    auto *discount = fixture.counter->findChild<QLineEdit *>("b2bBillDiscountField");
    discount->selectAll();
    // Key by key with the text each key types, as an input method sends digits of other
    // scripts (QTest::keyClicks types Latin-1 only).
    for (const QChar typed : billDiscount)
        QTest::sendKeyEvent(QTest::Click, discount, Qt::Key_unknown, QString(typed), Qt::NoModifier);
    // The field keeps the text exactly as typed. Nothing is reformatted or dropped.
    QCOMPARE(fixture.fields().b2bDiscountText, billDiscount);
    // The footer shows no total built on a figure the save refuses: it says why.
    QCOMPARE(fixture.text("b2bSubtotal"), subtotal);
    QCOMPARE(fixture.text("b2bGstTotal"), gst);
    // The payable shows a dash, and the refusal text below it gives the same message the save will
    // give.
    QCOMPARE(fixture.text("b2bTotalPayable"), "Total Payable: —");
    QCOMPARE(fixture.text("b2bTotalRefusal"), notice);
    QTest::mouseClick(fixture.counter->findChild<QPushButton *>("b2bSaveButton"), Qt::LeftButton);
    QVERIFY(waitUntilRepliesSettled(fixture.server(), fixture.container()));
    // The save refuses with the same notice, posts nothing and prints nothing.
    QCOMPARE(shell::noticeTexts(shell::drainNotices(fixture.screen.get())), QStringList{notice});
    QCOMPARE(fixture.posted().size(), 0);
    QVERIFY(fixture.previews->opened.isEmpty());
    // Nothing is lost: the invoice stays on the counter as typed, to be corrected.
    QCOMPARE(fixture.fields().b2bCustomerId, 13);
    QVERIFY(fixture.fields().b2bLines.first()->isValid());
}

// A refused invoice reopened on the counter comes back with its bill discount: shown in
// its field and in the footer's total, which is the amount the Refused Bills list gives
// it, and sent again with the invoice.
void TestWholesaleBuyerAndSave::reopenedInvoiceKeepsItsBillDiscount()
{
    CounterFixture fixture;
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 90000, 90000)));
    // 2 strips of Azee 500 at ₹100 with 5 % GST, less ₹12.50.
    const QueuedSale refused = QueuedSale::fromInvoice(QJsonObject{
        {"invoiceType", "b2b_tax"},
        {"customerId", 13},
        {"discountAmount", 12.5},
        {"adjustmentAmount", 0},
        {"gstType", "inter"},
        {"paymentMode", "account"},
        {"items", QJsonArray{QJsonObject{{"medicineId", 5},
                                         {"batchId", 51},
                                         {"quantity", 20},
                                         {"unitPrice", 10},
                                         {"gstRate", 5},
                                         {"discountPercent", 0}}}}});
    // The batch as the medicine cache would give it, handed to the reopen alongside the invoice.
    MedicineItem azee;
    azee.id = 5;
    azee.batchId = 51;
    azee.medicineName = "Azee 500";
    azee.unitsPerPack = 10;
    azee.salePrice = 100;
    azee.mrp = 80;
    azee.stockQty = 120;
    // The reopen is asynchronous and awaited before anything is read.
    QVERIFY(await(fixture.state().reopenInvoice(refused, {azee})));
    QVERIFY(fixture.buyerLoaded());
    // The discount field shows "12.5", the figure as it came in the invoice, not a formatted
    // "12.50".
    QCOMPARE(fixture.counter->findChild<QLineEdit *>("b2bBillDiscountField")->text(), "12.5");
    QCOMPARE(fixture.text("b2bTotalPayable"), "Total Payable: ₹197.50");
    const RefusedBillsModel list({refused}, [](const QueuedSale &) { return QString(); },
                                 [](const QueuedSale &) { return QString(); });
    // The Refused Bills list's amount column and the footer must give one figure.
    QCOMPARE(QStringLiteral("Total Payable: ") + list.index(0, RefusedBillsModel::AmountColumn).data().toString(),
             fixture.text("b2bTotalPayable"));

    QTest::mouseClick(fixture.counter->findChild<QPushButton *>("b2bSaveButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return fixture.posted().size() == 1 && !fixture.fields().b2bSubmitting; }));
    // The discount goes out again with the resent invoice.
    QCOMPARE(fixture.posted().first().json().toObject().value("discountAmount").toDouble(), 12.5);
}

void TestWholesaleBuyerAndSave::noPreviewWhenTheStoreDoesNotPrintOnSave()
{
    CounterFixture fixture;
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 90000, 90000)));
    // The store's settings turn printing on save off. The invoice still posts and the counter
    // still clears, but no preview opens.
    fixture.server().setReply("GET", api("/settings/invoice"),
                              dataReply(QJsonObject{{"autoPrintOnSave", false}}));
    billTo13(fixture, "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(waitUntil([&] { return fixture.posted().size() == 1 && !fixture.fields().b2bSubmitting; }));
    QVERIFY(fixture.previews->opened.isEmpty());
    QCOMPARE(fixture.fields().b2bCustomerId, std::nullopt);
}

void TestWholesaleBuyerAndSave::f9TwiceSavesOnce()
{
    CounterFixture fixture;
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 90000, 90000)));
    fixture.server().setReply(
        "POST", api("/invoices"),
        FakeReply::json(201,
                        QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-0042"}}}})
            .after(300));
    billTo13(fixture, "100");
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused, Qt::Key_F9);
    // The first F9 marks the counter as submitting at once and disables the save button.
    QVERIFY(fixture.fields().b2bSubmitting);
    QVERIFY(!fixture.counter->findChild<QPushButton *>("b2bSaveButton")->isEnabled());
    // This second F9 lands during the save. One post and one preview show that it was ignored.
    QTest::keyClick(focused, Qt::Key_F9);
    QVERIFY(waitUntil([&] { return !fixture.fields().b2bSubmitting; }));
    QCOMPARE(fixture.posted().size(), 1);
    QCOMPARE(fixture.previews->opened.size(), 1);
}

void TestWholesaleBuyerAndSave::unreadableSettingsStillPrintAndClear()
{
    CounterFixture fixture;
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 90000, 90000)));
    // The invoice settings fail to load, so printing falls back to opening the preview.
    fixture.server().setReply("GET", api("/settings/invoice"),
                              FakeReply::json(500, QJsonObject{{"message", "down"}}));
    billTo13(fixture, "100");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(waitUntil([&] { return fixture.posted().size() == 1 && !fixture.fields().b2bSubmitting; }));
    // The invoice is saved: it is printed and the counter is cleared, so it is not billed twice.
    QCOMPARE(fixture.previews->opened.size(), 1);
    QCOMPARE(shell::noticeTexts(shell::drainNotices(fixture.screen.get())),
             QStringList{"Wholesale tax invoice generated successfully!"});
    QCOMPARE(fixture.fields().b2bCustomerId, std::nullopt);
}

// Registers the test class with the suite's runner. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
TESSARO_TEST(TestWholesaleBuyerAndSave)
#include "tst_wholesale_buyer_and_save.moc"
