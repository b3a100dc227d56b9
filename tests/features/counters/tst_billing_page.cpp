/*
 * Drives the billing page through the shell that ShellFixture opens for a given business type,
 * clicking sidebar entries and sub-tab buttons and pressing keys as a clerk would. Each test opens
 * its own shell, waits for the lookups to load, taps the billing entry and casts the shell's
 * current page to BillingPage before checking it. The business type decides the sidebar label and
 * which counter is shown. With both types, two sub-tab buttons switch between a retail and a
 * wholesale counter, and the page keeps both across visits. The refused-bill tests seed the
 * offline sync queue before the shell opens, then follow the notice bar, the F8 dialog, the reopen
 * question and the sign-out prompt, checking the queue's statuses on disk along the way.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "base/money_rounding.h"
#include "core/storage/sql.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_repository.h"
#include "features/counters/billing_page.h"
#include "features/refused_bills/bill_standing_bar.h"
#include "features/refused_bills/refused_bills_dialog.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/session/signed_in_session.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/shell/shell_nav_entry.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/exact_figures.h"
#include "support/async.h"
#include "support/offline_queue_fixtures.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// Maps an empty data-row type to no business type at all, so the "no business type" row opens the
// fixture without one rather than with an empty string.
std::optional<QString> typeOrNone(const QString &type)
{
    return type.isEmpty() ? std::nullopt : std::optional<QString>(type);
}

QString focusedName()
{
    // With no focused widget this yields an empty name, so a waitUntil on a name simply keeps
    // polling until focus lands.
    const QWidget *focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QString();
}

void tap(ShellScreen &shell, int index)
{
    // Clicks the sidebar entry at a page index, the same way a clerk reaches a page.
    QTest::mouseClick(shell.sidebar()->entry(index), Qt::LeftButton);
}

// A retail sale of 20 tablets at ₹5 for Ravi Kumar, as the counter posts it.
const QByteArray ravisInvoice =
    R"({"branchId":4,"customerId":11,"doctorId":null,"gstType":"intra","items":[)"
    R"({"batchId":10,"discountPercent":0,"discountType":"PERCENT","discountValue":0,)"
    R"("gstRate":12,"medicineId":1,"quantity":20,"unitPrice":5}],"paymentMode":"cash"})";

// Queues Ravi's sale under `ref`, refused by the server.
void queueRefusedBill(OfflineSyncQueueService &queue, const QString &ref)
{
    // The bill is first enqueued as pending and then moved from pending to failed with the
    // server's reason, which is the state the billing page reads as refused.
    await(queue.enqueueText(BillingRepository::queuedBillText(ref, ravisInvoice, 7), ref));
    await(queue.setStatuses({{ref, OfflineSyncQueueService::pendingStatus,
                              OfflineSyncQueueService::failedStatus, QStringLiteral("Insufficient stock")}}));
}

} // namespace

// The billing page as the shell hosts it: its counters by the business type, its
// sub-tabs, and the counters it keeps across visits.
class TestBillingPage : public QObject
{
    Q_OBJECT

private slots:
    void billingFollowsTheBusinessType_data();
    void billingFollowsTheBusinessType();
    void subTabsKeepEachCounter();
    void onlyTheCounterOnShowSetsTheLeastWidth();
    void escWorksAfterClickingASubTab();
    void refusedBillReopensByKeys();
    void unreadBillsAreListedBesideTheRefused();
};

// Any type other than distributor or both, including none and an unknown one, falls back to the
// retail counter and its "Sales POS" entry. Only both gets sub-tabs.
void TestBillingPage::billingFollowsTheBusinessType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<bool>("subTabs");
    QTest::addColumn<QString>("counter");
    QTest::newRow("pharmacy") << "pharmacy"
                              << "Sales POS"
                              << "Fast billing counter" << false << "retailCounter";
    QTest::newRow("distributor") << "distributor"
                                 << "Wholesale Billing"
                                 << "Distributor invoice entry" << false << "wholesaleCounter";
    QTest::newRow("both") << "both"
                          << "Billing"
                          << "Retail & Wholesale billing" << true << "retailCounter";
    QTest::newRow("no business type") << ""
                                      << "Sales POS"
                                      << "Fast billing counter" << false << "retailCounter";
    QTest::newRow("another type") << "clinic"
                                  << "Sales POS"
                                  << "Fast billing counter" << false << "retailCounter";
}

void TestBillingPage::billingFollowsTheBusinessType()
{
    QFETCH(QString, type);
    QFETCH(QString, label);
    QFETCH(QString, subtitle);
    QFETCH(bool, subTabs);
    QFETCH(QString, counter);
    ShellFixture fixture(typeOrNone(type));
    auto shell = fixture.openShell();

    // The entry's label, subtitle and accessible name are checked before any tap, so they are set
    // as soon as the shell opens.
    ShellNavEntry *entry = shell->sidebar()->entry(shellpage::billing);
    QCOMPARE(entry->label(), label);
    QCOMPARE(entry->subtitle(), subtitle);
    QCOMPARE(entry->accessibleName(), label);
    // The other entries never change with the type.
    QCOMPARE(shell->sidebar()->entry(shellpage::b2bOrders)->label(), "B2B Smart Orders");

    tap(*shell, shellpage::billing);
    auto *page = qobject_cast<BillingPage *>(shell->currentPage());
    QVERIFY(page);
    QCOMPARE(page->showsSubTabs(), subTabs);
    QCOMPARE(page->currentCounter()->objectName(), counter);
    // With sub-tabs the retail tab starts checked and the wholesale one unchecked, matching the
    // retail counter expected in that row.
    if (subTabs) {
        QVERIFY(page->subTabButton(0)->isChecked());
        QVERIFY(!page->subTabButton(1)->isChecked());
        QCOMPARE(page->subTabButton(0)->text(), "Retail POS (B2C)");
        QCOMPARE(page->subTabButton(1)->text(), "Wholesale Invoice (B2B)");
    }
}

// A click on a counter's tab hands the keys to that counter: Esc on the retail counter
// clears its search and puts the cursor there, however the counter was reached.
void TestBillingPage::escWorksAfterClickingASubTab()
{
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    // The shell must be the active window, or QApplication::focusWidget stays null and the key
    // presses below reach nothing.
    QApplication::setActiveWindow(shell.get());
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    tap(*shell, shellpage::billing);
    auto *page = qobject_cast<BillingPage *>(shell->currentPage());
    QVERIFY(page);
    // Clicking wholesale and then retail makes the retail counter current through a button click,
    // which is the path this test covers.
    QTest::mouseClick(page->subTabButton(1), Qt::LeftButton);
    QTest::mouseClick(page->subTabButton(0), Qt::LeftButton);
    auto *retail = qobject_cast<RetailCounterPage *>(page->currentCounter());
    QVERIFY(retail);
    retail->searchField()->setText(QStringLiteral("dolo"));
    QWidget *focused = QApplication::focusWidget();
    // Focus must have left the clicked tab button; otherwise Esc would go to the button and not to
    // the counter.
    QVERIFY(focused && focused != page->subTabButton(0));
    QTest::keyClick(focused, Qt::Key_Escape);
    QCOMPARE(retail->searchField()->text(), QString());
    QCOMPARE(QApplication::focusWidget(), retail->searchField());
}

void TestBillingPage::subTabsKeepEachCounter()
{
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    tap(*shell, shellpage::billing);
    auto *page = qobject_cast<BillingPage *>(shell->currentPage());
    QVERIFY(page);
    // Kept so the pointer comparison after the round trip proves the same counter widget is
    // reused, not rebuilt.
    QWidget *retail = page->currentCounter();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    // Both categories requests must arrive before the request log is cleared, or a late one would
    // be counted against the sub-tab clicks below.
    QVERIFY(waitUntil([&] { return fixture.count("/settings/categories") == 2; }));
    fixture.server.clearRequests();

    QTest::mouseClick(page->subTabButton(1), Qt::LeftButton);
    QCOMPARE(page->subTab(), 1);
    QCOMPARE(page->currentCounter()->objectName(), "wholesaleCounter");
    QVERIFY(page->subTabButton(1)->isChecked());
    QVERIFY(!page->subTabButton(0)->isChecked());
    QWidget *wholesale = page->currentCounter();

    // Another page and back: the same page, on the same counter.
    tap(*shell, shellpage::purchaseEntry);
    tap(*shell, shellpage::billing);
    // Returning to billing shows the very same page object, still on the wholesale counter chosen
    // before leaving.
    QCOMPARE(shell->currentPage(), page);
    QCOMPARE(page->currentCounter(), wholesale);
    QTest::mouseClick(page->subTabButton(0), Qt::LeftButton);
    QCOMPARE(page->currentCounter(), retail);

    // A sub-tab loads nothing; only the tap on the billing entry loaded the lookups.
    QVERIFY(waitUntil([&] { return fixture.count("/settings/categories") == 1; }));
    // All replies must settle before the total is counted, so the count covers every request made
    // since the log was cleared.
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    QCOMPARE(fixture.server.requests().size(), 7);
}

void TestBillingPage::onlyTheCounterOnShowSetsTheLeastWidth()
{
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    tap(*shell, shellpage::billing);
    auto *page = qobject_cast<BillingPage *>(shell->currentPage());
    QVERIFY(page);
    QWidget *retail = page->currentCounter();
    // The stack that holds both counters; its minimum width is what the page lays out against.
    auto *counters = page->findChild<QWidget *>(QStringLiteral("billingCounters"));
    QVERIFY(counters);
    QTest::mouseClick(page->subTabButton(1), Qt::LeftButton);
    QWidget *wholesale = page->currentCounter();
    QVERIFY(retail != wholesale);
    // While wholesale is shown, the container's least width equals the wholesale counter's, not
    // the wider of the two.
    QCOMPARE(counters->minimumSizeHint().width(), wholesale->minimumSizeHint().width());

    QTest::mouseClick(page->subTabButton(0), Qt::LeftButton);
    QCOMPARE(page->currentCounter(), retail);
    // Guards the check below: if retail were not narrower, matching its width would not show that
    // the hidden wholesale counter is left out.
    QVERIFY2(retail->minimumSizeHint().width() < wholesale->minimumSizeHint().width(),
             "the retail counter is no narrower than the wholesale one: nothing to show here");
    QCOMPARE(counters->minimumSizeHint().width(), retail->minimumSizeHint().width());
}

// Bills the server refused or never answered before this sign-in are told above the
// counter; by keys alone, the refused one is listed (F8) and, once a question that
// names it is answered, reopened on the counter, and the notices dismissed (Shift+F8);
// a sign-out with it on the counter asks first. The window keeps its size.
// The rows this computer cannot read or trust are listed in the same dialog as the
// refused bills, below them and apart: where each stands, its figure only where its
// invoice can be read, why it cannot be read, its reference; none is offered to reopen.
void TestBillingPage::unreadBillsAreListedBesideTheRefused()
{
    ShellFixture fixture(QStringLiteral("pharmacy"));
    const QByteArray invoice = ravisInvoice;
    const QString ref = QStringLiteral("5f3c2a10-0000-4000-8000-000000000001");
    // The queue is read from the fixture's container before the shell opens, so the page finds
    // these rows when it first loads.
    auto &queue = fixture.container().read(offlineSyncQueueServiceProvider);
    queueRefusedBill(queue, ref);
    // Writes rows straight into the table, past the service, so a row can hold text the service
    // would never have written.
    const auto insertRow = [&](const QString &key, const QString &text, const QString &status) {
        await(fixture.env.db().run([&](QSqlDatabase &db) {
            sql::insert(db, QStringLiteral("offline_sync_queue"),
                        {{"sync_type", OfflineSyncQueueService::invoiceCreate},
                         {"request_key", key},
                         {"payload_json", text},
                         {"status", status},
                         {"created_at", "2026-12-14T10:00:00.000Z"}});
        }));
    };
    // A pending row whose payload is not JSON at all, so neither its amount nor its invoice can be
    // read.
    insertRow("garbled-row", "garbage not json", OfflineSyncQueueService::pendingStatus);
    // A well-formed bill whose client reference is "another-bill" but which is kept under the key
    // "carried-row". That mismatch is the reason shown for it below, while its amount can still be
    // read.
    insertRow("carried-row", QString::fromUtf8(BillingRepository::queuedBillText("another-bill", invoice, 7)),
              OfflineSyncQueueService::failedStatus);

    auto shell = fixture.openShell();
    // Same size as the next test's counter screen, so the notice bar and dialog are laid out at
    // that size.
    shell->resize(1366, 768);
    QApplication::setActiveWindow(shell.get());
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    tap(*shell, shellpage::billing);
    auto *page = qobject_cast<BillingPage *>(shell->currentPage());
    QVERIFY(page);
    BillStandingBar *bar = page->standingBar();
    QVERIFY(waitUntil([&] { return bar->isVisible() && bar->refusedButton()->isVisible(); }));
    // One refused bill and the two unreadable rows are counted apart in the button's accessible
    // name.
    QCOMPARE(bar->refusedButton()->accessibleName(), "Refused Bills (1) · could not be read (2) [F8]");

    // F8 is sent to whatever widget holds focus, so focus is placed inside the counter first.
    page->currentCounter()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    RefusedBillsDialog *dialog = nullptr;
    // The dialog opens as a modal after the key event, so it is polled for rather than expected at
    // once.
    QVERIFY(waitUntil([&] {
        dialog = qobject_cast<RefusedBillsDialog *>(QApplication::activeModalWidget());
        return dialog != nullptr;
    }));
    // The refused table holds only the refused bill. The unreadable rows appear only in the
    // separate table.
    QCOMPARE(dialog->table()->model()->rowCount(), 1);
    QTableView *unread = dialog->unreadTable();
    QVERIFY(unread->isVisible());
    QCOMPARE(unread->accessibleName(), "Bills that could not be read on this computer");
    const QAbstractItemModel *rows = unread->model();
    QCOMPARE(rows->rowCount(), 2);
    // Reads the accessible text, which carries a labelled form of each cell such as "Reference:
    // …", rather than the display text.
    const auto cell = [&](int row, int column) {
        return rows->index(row, column).data(Qt::AccessibleTextRole).toString();
    };
    QCOMPARE(cell(0, 4), "Reference: garbled-row");
    QCOMPARE(cell(0, 1), "Where it stands: Never sent: it cannot go to the server as it is");
    QCOMPARE(cell(0, 2), "Amount: not readable");
    // Only the opening is fixed; the parse detail in the brackets is left unchecked.
    QVERIFY2(cell(0, 3).startsWith("Why unread: a queued bill could not be read ("), qPrintable(cell(0, 3)));
    QCOMPARE(cell(1, 4), "Reference: carried-row");
    QCOMPARE(cell(1, 1), "Where it stands: Not to be sent again");
    // The carried row's amount is readable because its invoice is valid: 20 at 5 is 100, and 12
    // percent GST on that gives 112.00.
    QCOMPARE(cell(1, 2), "Amount: ₹112.00");
    QCOMPARE(cell(1, 3), "Why unread: a queued bill's client reference is not the one its row is kept under");
    // No cell of an unreadable row may call it refused, keeping the two kinds of row apart.
    for (int row = 0; row < rows->rowCount(); ++row) {
        for (int column = 0; column < rows->columnCount(); ++column)
            QVERIFY(!cell(row, column).contains("refused", Qt::CaseInsensitive));
    }
    QCOMPARE(dialog->table()->model()->index(0, 4).data(Qt::AccessibleTextRole).toString(),
             "Reason: Insufficient stock");
    // Closes the modal so nothing is left waiting when the fixture tears the shell down.
    dialog->reject();
}

void TestBillingPage::refusedBillReopensByKeys()
{
    ShellFixture fixture(QStringLiteral("pharmacy"));
    const QByteArray invoice = ravisInvoice;
    const QString ref = QStringLiteral("5f3c2a10-0000-4000-8000-000000000001");
    auto &queue = fixture.container().read(offlineSyncQueueServiceProvider);
    queueRefusedBill(queue, ref);
    // And one whose answer never came, still waiting.
    const QString waitingRef = QStringLiteral("5f3c2a10-0000-4000-8000-000000000002");
    // A second bill left in the unconfirmed status, standing for one whose answer never came.
    await(queue.enqueueText(BillingRepository::queuedBillText(waitingRef, invoice, 7), waitingRef,
                            OfflineSyncQueueService::unconfirmedStatus));

    auto shell = fixture.openShell();
    // A counter PC's screen.
    shell->resize(1366, 768);
    QApplication::setActiveWindow(shell.get());
    QVERIFY(ShellFixture::lookupsLoaded(*shell));
    tap(*shell, shellpage::billing);
    auto *page = qobject_cast<BillingPage *>(shell->currentPage());
    QVERIFY(page);
    // Kept to check later that neither the dialogs nor dismissing the notices resized the window.
    const QSize window(1366, 768);
    BillStandingBar *bar = page->standingBar();
    QVERIFY(waitUntil([&] { return bar->isVisible() && bar->refusedButton()->isVisible(); }));
    // With no unreadable rows, the button's name carries no "could not be read" part.
    QCOMPARE(bar->refusedButton()->accessibleName(), "Refused Bills (1) [F8]");
    // The refused notice comes first and the waiting one last, both with the bill's figure and
    // customer.
    QCOMPARE(bar->shownTexts().size(), 2);
    QVERIFY2(
        bar->shownTexts().last().startsWith("Still waiting for the server: bill of ₹112.00 for Ravi Kumar, "),
        qPrintable(bar->shownTexts().last()));
    QVERIFY2(bar->shownTexts().first().startsWith("Refused by the server: bill of ₹112.00 for Ravi Kumar, "),
             qPrintable(bar->shownTexts().first()));
    QVERIFY(bar->shownTexts().first().contains(" — Insufficient stock."));

    page->currentCounter()->setFocus(Qt::OtherFocusReason);
    QWidget *focused = QApplication::focusWidget();
    // The F8 press must start from inside the billing page, where the page's shortcut applies.
    QVERIFY(focused && page->isAncestorOf(focused));
    QTest::keyClick(focused, Qt::Key_F8);
    RefusedBillsDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] {
        dialog = qobject_cast<RefusedBillsDialog *>(QApplication::activeModalWidget());
        return dialog != nullptr;
    }));
    // The dialog hands focus to its table, so the Enter presses below act on the selected row.
    QVERIFY(waitUntil([&] { return QApplication::focusWidget() == dialog->table(); }));
    QCOMPARE(dialog->table()->model()->rowCount(), 1);
    QCOMPARE(dialog->table()->model()->index(0, 4).data(Qt::AccessibleTextRole).toString(),
             "Reason: Insufficient stock");
    // Opening the list has done the refused bill's notice's work.
    QCOMPARE(bar->shownTexts().size(), 1);
    QVERIFY(bar->shownTexts().first().startsWith("Still waiting"));
    // Enter on the row asks first, naming the bill, and a second Enter reopens nothing.
    const auto askToReopen = [&] {
        QTest::keyClick(dialog->table(), Qt::Key_Return);
        return waitForDialog(shell.get(), "reopenRefusedBillQuestion");
    };
    // A QPointer, because the question may be deleted once answered, and the wait below must not
    // touch a dangling pointer.
    QPointer<QDialog> question = askToReopen();
    QVERIFY(question);
    const QString asked = question->findChild<QLabel *>("alertMessage")->text();
    // The question shows the reference's leading group, here the first 8 characters of the ref.
    QVERIFY2(asked.startsWith("The bill of ₹112.00 for Ravi Kumar, ")
                 && asked.contains(" (ref 5f3c2a10) goes back "
                                   "on the retail counter"),
             qPrintable(asked));
    // The question starts on the No button, so a careless Enter keeps the bill listed.
    QVERIFY(waitUntil([] { return focusedName() == "reopenRefusedBillNo"; }));
    QCOMPARE(QApplication::focusWidget()->accessibleName(), "Keep it listed");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The keys come back to the page once the question is gone.
    QVERIFY(waitUntil([&] {
        return (!question || !question->isVisible()) && !QApplication::activeModalWidget()
               && page->isAncestorOf(QApplication::focusWidget());
    }));
    RetailCounterState &retail = shell->session().retailCounter();
    // Answering No put nothing on the counter, and the on-disk statuses below are unchanged.
    QVERIFY(retail.fields().cartLines.isEmpty());
    QCOMPARE(bar->refusedButton()->accessibleName(), "Refused Bills (1) [F8]");
    // Statuses listed in queue order: the refused bill, then the waiting one.
    QCOMPARE(queueStatuses(fixture.env.db()), (QStringList{"failed", "unconfirmed"}));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QVERIFY(waitUntil([&] {
        dialog = qobject_cast<RefusedBillsDialog *>(QApplication::activeModalWidget());
        return dialog && QApplication::focusWidget() == dialog->table();
    }));
    question = askToReopen();
    QVERIFY(question);
    QVERIFY(waitUntil([] { return focusedName() == "reopenRefusedBillNo"; }));
    // Shift+Tab from No lands on Reopen, so Reopen comes before No in the tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), "Reopen on counter");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !QApplication::activeModalWidget(); }));

    // Reopening fills the counter asynchronously, hence the wait for its single line.
    QVERIFY(waitUntil([&] { return retail.fields().cartLines.size() == 1; }));
    QCOMPARE(retail.fields().cartLines.first().stockQuantity(), ExactAmount(20));
    // At the price it was billed at, whatever the cached batch says.
    QCOMPARE(roundToPaisa(retail.fields().cartLines.first().lineTotal()), ExactAmount(112));
    // The counter's patient is the invoice's customerId, 11.
    QCOMPARE(retail.fields().patientId, std::optional<qint64>(11));
    QVERIFY(waitUntil([&] { return !bar->refusedButton()->isVisible(); }));
    // On disk the refused bill moves from failed to reopened, while the waiting one stays
    // unconfirmed.
    QCOMPARE(queueStatuses(fixture.env.db()), (QStringList{"reopened", "unconfirmed"}));
    // Before the sale is saved, the counter names the refused bill it settles.
    QVERIFY(page->settlesLine()->isVisible());
    const QString settles = page->settlesLine()->text();
    QVERIFY2(settles.startsWith("This sale settles the refused bill of ₹112.00 for Ravi Kumar, ")
                 && settles.endsWith(" (ref 5f3c2a10) once it is saved."),
             qPrintable(settles));
    // Plain text, so a customer name in the line is shown as typed and never read as markup.
    QCOMPARE(page->settlesLine()->textFormat(), Qt::PlainText);
    // The waiting bill's notice stays until the clerk dismisses it.
    QVERIFY(bar->isVisible());
    // Shift+F8 dismisses the remaining waiting notice, and with it the bar goes away.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8, Qt::ShiftModifier);
    QVERIFY(!bar->isVisible());
    QCOMPARE(shell->size(), window);

    // A sign-out asks first, naming the bill on the counter, and opens on staying.
    fixture.server.setReply("POST", api("/auth/logout"), FakeReply::json(200, QJsonObject{}));
    QTest::mouseClick(shell->sidebar()->signOutButton(), Qt::LeftButton);
    QDialog *ask = waitForDialog(shell.get(), "signOutPendingDialog");
    QVERIFY(ask);
    QCOMPARE(ask->accessibleName(), "Sign out with a reopened bill not billed?");
    const QString told = ask->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(told.contains("The refused bill of ₹112.00 for Ravi Kumar, ")
                 && told.contains(" (ref 5f3c2a10) is reopened on the counter and not billed yet."),
             qPrintable(told));
    // The prompt starts on the stay button, so Enter keeps the session and the reopened bill.
    QVERIFY(waitUntil([] { return focusedName() == "staySignedInButton"; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !ask->isVisible(); }));
    QVERIFY(fixture.container().read(authStateProvider).state().isLoggedIn());
    QCOMPARE(retail.fields().cartLines.size(), 1);
    QCOMPARE(shell->size(), window);

    // Its line removed, the counter holds it no more: listed, and refused again on disk.
    retail.removeLine(retail.fields().cartLines.first().key);
    QVERIFY(!page->settlesLine()->isVisible());
    QVERIFY(bar->refusedButton()->isVisible());
    QCOMPARE(bar->refusedButton()->accessibleName(), "Refused Bills (1) [F8]");
    // The status returns from reopened to failed after the removal, so it is polled for.
    QVERIFY(waitUntil([&] {
        return queueStatuses(fixture.env.db()) == QStringList{"failed", "unconfirmed"};
    }));
}

TESSARO_TEST(TestBillingPage)
#include "tst_billing_page.moc"
