/*
 * Drives the customer console on the distributor tab of the customer screen against a fake server.
 * It checks the figures, invoice reprints, the all-invoices flow, the payment and credit-limit
 * dialogs, the payment receipt and accessible names. ConsoleParts extends the shared parties
 * fixture: it replaces both preview openers in the container with recorders, so documents are
 * captured instead of shown, and it seeds one wholesale customer with a shop name and a credit
 * limit. open() serves a given ledger for customer 1, builds the page and waits until the console
 * and its timeline exist. Tests then add replies, act through the timeline or named buttons, and
 * wait on notices, dialogs, recorded requests or recorder contents.
 */
#include <atomic>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

#include "features/customer_console/combined_invoices_preview_opener.h"
#include "features/customer_console/customer_console.h"
#include "features/customer_console/credit_limit_dialog.h"
#include "features/customer_console/invoice_waiting_dialog.h"
#include "features/customer_console/payment_receipt_dialog.h"
#include "features/customer_console/record_payment_dialog.h"
#include "features/customers/customer_screen.h"
#include "features/customers/customer_view.h"
#include "features/customer_console/ledger_timeline.h"
#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "shared/documents/paint_watch.h"
#include "shared/widgets/notice_bar.h"
#include "support/exact_figures.h"
#include "support/recording_preview_opener.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "features/parties/parties_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

namespace {

// The all-invoices flow asks for this before any invoice, as the request order checked in
// allInvoicesOneAfterTheOther shows.
const QString companyPath = QStringLiteral("/api/v1/settings/company");

// One invoice; asked for by each reprint and by each bill in the all-invoices flow.
QString invoicePath(qint64 id)
{
    return QStringLiteral("/api/v1/invoices/%1").arg(id);
}

using RecordingReprints = RecordingSalesPreviewOpener;

// Records each combined PDF with its customer name, and separately the invoice numbers. Entry i of
// both lists comes from the same open call.
class RecordingCombined : public CombinedInvoicesPreviewOpener
{
public:
    QList<QPair<QByteArray, QString>> opened;
    QList<QStringList> numbers;

    void open(QWidget *, QByteArray pdfBytes, QString customerName, QStringList invoiceNumbers) override
    {
        opened.append({pdfBytes, customerName});
        numbers.append(invoiceNumbers);
    }
};

// Every entry gets the same date; the status key is added only when one is given, so callers can
// leave it out.
QJsonObject timelineEntry(qint64 id, const QString &type, double amount, const QString &status = QString())
{
    QJsonObject entry{{"id", id}, {"type", type}, {"amount", amount}, {"date", "2025-03-04T20:07:00Z"}};
    if (!status.isEmpty())
        entry.insert("status", status);
    return entry;
}

// availableCredit is derived as limit minus outstanding so the summary stays consistent: (1000,
// 1000) gives 0, and (1200.5, 1000) gives -200.5. The other summary figures are fixed.
QJsonObject ledgerOf(double outstanding, double limit, const QJsonArray &timeline)
{
    return QJsonObject{{"summary", QJsonObject{{"openingBalance", 200},
                                               {"totalSales", 5000},
                                               {"totalPaid", 3800},
                                               {"outstandingBalance", outstanding},
                                               {"creditLimit", limit},
                                               {"availableCredit", limit - outstanding}}},
                       {"timeline", timeline}};
}

// A complete invoice body. The customer's outstanding balance here is what a reprint shows as
// outstanding text, and the card payment mode becomes the online mode in the preview fields.
QJsonObject invoiceReply(const QString &number)
{
    return QJsonObject{
        {"invoiceNumber", number},
        {"invoiceType", "b2b_tax"},
        {"paymentMode", "card"},
        {"subtotalAmount", 1000},
        {"totalTaxAmount", 50},
        {"totalAmount", 1050},
        {"createdAt", "2025-03-04T10:00:00Z"},
        {"customer",
         QJsonObject{{"name", "Kiran"}, {"shopName", "Asha Medicals"}, {"outstandingBalance", 1250.5}}},
        {"items", QJsonArray{QJsonObject{
                      {"quantity", 20},
                      {"unitPrice", 50},
                      {"gstRate", 5},
                      {"lineTotal", 1050},
                      {"medicine", QJsonObject{{"medicineName", "Dolo 650"}, {"unitsPerPack", 10}}}}}}};
}

struct ConsoleParts : PartiesParts
{
    std::unique_ptr<CustomerScreen> page;
    // Shared between the container and the test, so the test reads whatever the console handed to
    // the recorder.
    std::shared_ptr<RecordingReprints> reprints = std::make_shared<RecordingReprints>();
    std::shared_ptr<RecordingCombined> combined = std::make_shared<RecordingCombined>();

    ConsoleParts()
    {
        // Overridden in the constructor, before any page exists, so the page that open() builds
        // receives the recorders.
        container().overrideValue<SalesReceiptPreviewOpener>(salesReceiptPreviewOpenerProvider, reprints);
        container().overrideValue<CombinedInvoicesPreviewOpener>(combinedInvoicesPreviewOpenerProvider,
                                                                 combined);
        QJsonObject kiran = customer(1, "Kiran", "wholesale");
        kiran.insert("shopName", "Asha Medicals");
        // The customer's own limit, kept different from the ledger limits the tests serve;
        // creditLimitIsSent relies on that difference.
        kiran.insert("creditLimit", 50000);
        customers = {kiran};
    }

    // Must be called before console() or openDialog(). Each call replaces the page and the served
    // ledger.
    void open(const QJsonObject &ledger)
    {
        server.setReply("GET", ledgerPath(1), data(ledger));
        page = std::make_unique<CustomerScreen>(container());
        page->selectTab(customertab::distributor);
        page->resize(1280, 800);
        page->show();
        // A failed wait returns only from open, so the calling test still carries on.
        QVERIFY(waitUntil([&] { return console() && console()->timeline(); }));
    }

    // Looked up afresh on each call because the right pane may swap its widget when state changes;
    // gives null when the pane shows something other than a console.
    CustomerConsole *console() const
    {
        auto *pane = page->findChild<QStackedWidget *>("customerRightPane");
        return qobject_cast<CustomerConsole *>(pane->currentWidget());
    }

    // Returns the first visible dialog of the type among the page's children, so dialogs that are
    // closed but not yet deleted are skipped.
    template <typename Dialog> Dialog *openDialog() const
    {
        for (Dialog *dialog : page->findChildren<Dialog *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Empty when the page has no notice bar or the bar is not showing a notice.
    QString notice() const
    {
        NoticeBar *bar = NoticeBar::of(page.get());
        return bar && bar->isShowingNotice() ? bar->currentText() : QString();
    }
};
using ConsoleFixture = Served<ConsoleParts>;

// Keeps only the paths, in the order the requests were recorded.
QStringList paths(const RecordedRequests &requests)
{
    QStringList found;
    for (const RecordedRequest &request : requests)
        found << request.path;
    return found;
}

} // namespace

class TestCustomerConsole : public QObject
{
    Q_OBJECT

private slots:
    void withinAndOverTheLimit();
    void noLedgerYet();
    void publicationThatChangesNothingKeepsTheConsole();
    void reprintPassesTheFields();
    void reprintFailureShowsANotice();
    void escOnTheWaitCancelsTheReprint();
    void allInvoicesOneAfterTheOther();
    void allInvoicesStopsOnAFailure();
    void allInvoicesOpensNothingOnceThePageIsLeft();
    void paymentIsSentWithItsKey();
    void creditLimitIsSent();
    void receiptOfAPaymentCard();
    void everyControlHasAnAccessibleName();
};

void TestCustomerConsole::withinAndOverTheLimit()
{
    ConsoleFixture f;
    f.open(ledgerOf(1000, 1000, {timelineEntry(7, "invoice", 1000)}));
    CustomerConsole *console = f.console();
    QCOMPARE(console->findChild<QLabel *>("outstandingAmount")->text(), "₹1000.00");
    QCOMPARE(console->findChild<QLabel *>("creditUsagePercent")->text(), "100%");
    QVERIFY(!console->findChild<QLabel *>("overLimitBadge"));
    QCOMPARE(console->findChild<QLabel *>("openingBalanceLine")->text(), "Opening balance: ₹200.00");
    QCOMPARE(console->findChild<QLabel *>("availableCredit")->text(), "Available: ₹0.00");
    QCOMPARE(console->findChild<QLabel *>("customerConsoleTitle")->text(), "Asha Medicals");
    QCOMPARE(console->findChild<QLabel *>("customerProprietor")->text(), "Proprietor: Kiran");
    QVERIFY(console->findChild<QPushButton *>("allInvoicesButton"));

    f.server.setReply("GET", ledgerPath(1),
                      data(ledgerOf(1200.5, 1000, {timelineEntry(7, "invoice", 1000)})));
    // The reload may rebuild the console, so f.console() is looked up again in every later check.
    f.consoleState().loadLedger(1);
    QVERIFY(waitUntil([&] { return f.console() && f.console()->findChild<QLabel *>("overLimitBadge"); }));
    QCOMPARE(f.console()->findChild<QLabel *>("overLimitBadge")->text(), "OVER CREDIT LIMIT");
    QCOMPARE(f.console()->findChild<QLabel *>("outstandingAmount")->text(), "₹1200.50");
    QVERIFY(!f.console()->findChild<QLabel *>("openingBalanceLine"));
}

// Built directly, with no fixture and no ledger. Every figure shows zero and there is neither a
// timeline nor an all-invoices button; the empty-state text appears instead, and an empty name
// gives an empty avatar.
void TestCustomerConsole::noLedgerYet()
{
    CustomerModel customer;
    customer.id = 3;
    customer.name = "";
    CustomerConsole console(customer, std::nullopt);
    for (const char *name : {"outstandingAmount", "creditLimitAmount", "totalSalesAmount", "totalPaidAmount"})
        QCOMPARE(console.findChild<QLabel *>(name)->text(), "₹0.00");
    QCOMPARE(console.findChild<QLabel *>("creditUsagePercent")->text(), "0%");
    QVERIFY(!console.findChild<QLabel *>("overLimitBadge"));
    QVERIFY(!console.findChild<QPushButton *>("allInvoicesButton"));
    QVERIFY(!console.timeline());
    QCOMPARE(console.findChild<QLabel *>("emptyLedgerText")->text(),
             "No ledger activity recorded for this customer.");
    QCOMPARE(console.findChild<QLabel *>("customerAvatar")->text(), "");
}

// clearMessages republishes state without touching the ledger. The console must stay the same
// widget; the QPointer also catches it being deleted.
void TestCustomerConsole::publicationThatChangesNothingKeepsTheConsole()
{
    ConsoleFixture f;
    f.open(ledgerOf(100, 1000, {timelineEntry(7, "invoice", 1050)}));
    QPointer<CustomerConsole> shown = f.console();
    f.consoleState().clearMessages();
    QCoreApplication::processEvents();
    QCOMPARE(f.console(), shown.data());
    QVERIFY(shown);
}

// Action 1 is the invoice, because entry 0 is the payment. The preview fields are built from the
// invoice reply and the selected customer.
void TestCustomerConsole::reprintPassesTheFields()
{
    ConsoleFixture f;
    f.open(ledgerOf(100, 1000, {timelineEntry(9, "payment", 50), timelineEntry(7, "invoice", 1050)}));
    f.server.setReply("GET", invoicePath(7), data(invoiceReply("INV-0007")));
    f.console()->timeline()->triggerAction(1);
    QVERIFY(waitUntil([&] { return f.reprints->opened.size() == 1; }));
    const SalesReceiptPreviewFields fields = f.reprints->opened.first();
    QCOMPARE(fields.invoiceId, 7);
    QCOMPARE(fields.invoiceNumber, "INV-0007");
    QCOMPARE(fields.paymentMode, PosPaymentMode::online);
    QCOMPARE(fields.items.size(), 1);
    QCOMPARE(fields.items.first().name, "Dolo 650");
    // Compared as an exact decimal, not as a double.
    QCOMPARE(fields.grandTotal, test::exact("1050"));
    QCOMPARE(fields.businessType, "pharmacy");
    QCOMPARE(fields.customerName, "Asha Medicals");
    // The invoice customer's balance, written without padding to two decimals.
    QCOMPARE(fields.outstandingText, "1250.5");
    // The waiting dialog is closed once the preview has opened.
    QVERIFY(!f.openDialog<InvoiceWaitingDialog>());
}

void TestCustomerConsole::reprintFailureShowsANotice()
{
    ConsoleFixture f;
    f.open(ledgerOf(100, 1000, {timelineEntry(7, "invoice", 1050)}));
    f.server.setReply("GET", invoicePath(7), refusal(404, "Invoice not found"));
    f.console()->timeline()->triggerAction(0);
    QVERIFY(waitUntil([&] { return !f.notice().isEmpty(); }));
    // The server's message follows a fixed prefix.
    QCOMPARE(f.notice(), "Failed to load invoice details: Invoice not found");
    QVERIFY(waitUntil([&] { return !f.openDialog<InvoiceWaitingDialog>(); }));
    QVERIFY(f.reprints->opened.isEmpty());
}

// A reply that is slow to come never holds the clerk: Esc puts the wait away and
// cancels that reprint, and the next one works.
void TestCustomerConsole::escOnTheWaitCancelsTheReprint()
{
    // Invoice 8 is held back by the gate while invoice 7 answers at once.
    ConsoleFixture f;
    f.open(ledgerOf(100, 1000, {timelineEntry(8, "invoice", 700), timelineEntry(7, "invoice", 1050)}));
    const auto gate = std::make_shared<FakeReplyGate>();
    f.server.setReply("GET", invoicePath(8), data(invoiceReply("INV-0008")).heldBy(gate));
    f.server.setReply("GET", invoicePath(7), data(invoiceReply("INV-0007")));
    f.console()->timeline()->triggerAction(0);
    InvoiceWaitingDialog *waiting = nullptr;
    QVERIFY(waitUntil([&] { return (waiting = f.openDialog<InvoiceWaitingDialog>()) != nullptr; }));
    // Escape is pressed only once the held request has reached the server, so the cancel hits an
    // in-flight reply.
    QVERIFY(waitUntil([&] { return f.server.delayedReplies() == 1; }));
    QTest::keyClick(waiting, Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !f.openDialog<InvoiceWaitingDialog>(); }));
    gate->open();
    // By the time invoice 7 is asked for, the late reply for 8 has been delivered; only one
    // preview, and that for 7, proves the late reply opened nothing.
    QVERIFY(waitUntil([&] { return f.server.delayedReplies() == 0; }));
    f.console()->timeline()->triggerAction(1);
    QVERIFY(waitUntil([&] { return !f.reprints->opened.isEmpty(); }));
    QCOMPARE(f.reprints->opened.size(), 1);
    QCOMPARE(f.reprints->opened.first().invoiceNumber, "INV-0007");
}

void TestCustomerConsole::allInvoicesOneAfterTheOther()
{
    ConsoleFixture f;
    // A paid invoice with its own number is still included; the payment entry between the invoices
    // is skipped.
    QJsonObject numbered = timelineEntry(5, "invoice", 500, "paid");
    numbered.insert("number", "INV-0005");
    f.open(
        ledgerOf(100, 1000, {numbered, timelineEntry(9, "payment", 50), timelineEntry(6, "invoice", 600)}));
    f.server.setReply("GET", companyPath, data(QJsonObject{{"name", "Morvane Pharma"}}));
    // The second reply is slow: the flow waits for it rather than asking in parallel.
    f.server.setReply("GET", invoicePath(5), data(invoiceReply("INV-0005")).after(150));
    // An empty reply for invoice 6 still yields a bill; it is named Invoice #6, as its card names
    // it, because its timeline entry has no number.
    f.server.setReply("GET", invoicePath(6), data(QJsonObject{}));
    f.server.clearRequests();
    // The document of every bill is made off the UI thread.
    std::atomic_int paintedOnUiThread = 0;
    std::atomic_int painted = 0;
    QThread *uiThread = QThread::currentThread();
    // The first callback counts every paint and also the paints made on the thread running the
    // test.
    documents::setPaintWatch({[&] {
                                  ++painted;
                                  if (QThread::currentThread() == uiThread)
                                      ++paintedOnUiThread;
                              },
                              {}});
    f.console()->findChild<QPushButton *>("allInvoicesButton")->click();
    // Allows up to 15 s, since the PDF is built off the UI thread and one reply is delayed.
    QVERIFY(waitUntil([&] { return f.combined->opened.size() == 1; }, 15000));
    // Clears the watch before the captured locals go out of scope.
    documents::setPaintWatch({});
    QVERIFY(painted > 0);
    QCOMPARE(paintedOnUiThread.load(), 0);
    // The exact order shows one request at a time: the company first, then the invoices in
    // timeline order.
    QCOMPARE(paths(f.server.requests()), (QStringList{companyPath, invoicePath(5), invoicePath(6)}));
    // The bytes begin with the PDF file header.
    QVERIFY(f.combined->opened.first().first.startsWith("%PDF"));
    // The proprietor's name, not the shop's.
    QCOMPARE(f.combined->opened.first().second, "Kiran");
    // The invoices it holds, named as their cards name them, for the print job's name.
    QCOMPARE(f.combined->numbers.first(), (QStringList{"INV-0005", "Invoice #6"}));
    QVERIFY(!f.openDialog<InvoiceWaitingDialog>());
}

// Invoice 6 fails, so invoice 7 is never asked for, nothing opens and a notice carries the
// server's message.
void TestCustomerConsole::allInvoicesStopsOnAFailure()
{
    ConsoleFixture f;
    f.open(ledgerOf(100, 1000,
                    {timelineEntry(5, "invoice", 500), timelineEntry(6, "invoice", 600),
                     timelineEntry(7, "invoice", 700)}));
    f.server.setReply("GET", companyPath, data(QJsonObject{{"name", "Morvane Pharma"}}));
    f.server.setReply("GET", invoicePath(5), data(invoiceReply("INV-0005")));
    f.server.setReply("GET", invoicePath(6), refusal(500, "Database down"));
    f.server.setReply("GET", invoicePath(7), data(invoiceReply("INV-0007")));
    f.server.clearRequests();
    f.console()->findChild<QPushButton *>("allInvoicesButton")->click();
    QVERIFY(waitUntil([&] { return !f.notice().isEmpty(); }));
    QCOMPARE(f.notice(), "Failed to compile all bills: Database down");
    QVERIFY(f.server.requestsTo("GET", invoicePath(7)).isEmpty());
    QVERIFY(f.combined->opened.isEmpty());
    QVERIFY(waitUntil([&] { return !f.openDialog<InvoiceWaitingDialog>(); }));
}

void TestCustomerConsole::allInvoicesOpensNothingOnceThePageIsLeft()
{
    ConsoleFixture f;
    f.open(ledgerOf(100, 1000, {timelineEntry(5, "invoice", 500), timelineEntry(6, "invoice", 600)}));
    f.server.setReply("GET", companyPath, data(QJsonObject{{"name", "Morvane Pharma"}}));
    const auto pageLeft = std::make_shared<FakeReplyGate>();
    f.server.setReply("GET", invoicePath(5), data(invoiceReply("INV-0005")).heldBy(pageLeft));
    f.server.setReply("GET", invoicePath(6), data(invoiceReply("INV-0006")));
    f.server.clearRequests();
    f.console()->findChild<QPushButton *>("allInvoicesButton")->click();
    // The two requests are the company and the held invoice 5, so the flow is mid-way when the
    // page is destroyed.
    QVERIFY(f.server.waitForRequests(2));
    f.page.reset();
    pageLeft->open();
    // Invoice 5 is answered after the page went: nothing opens, invoice 6 is never asked.
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QVERIFY(f.combined->opened.isEmpty());
    QVERIFY(f.server.requestsTo("GET", invoicePath(6)).isEmpty());
}

// Of three invoices, the one marked paid is left out of the picker, so two remain and the amount
// is prefilled from the first unpaid one, 1250.00.
void TestCustomerConsole::paymentIsSentWithItsKey()
{
    ConsoleFixture f;
    f.open(ledgerOf(1850, 50000,
                    {timelineEntry(5, "invoice", 600, "paid"), timelineEntry(6, "invoice", 1250),
                     timelineEntry(7, "invoice", 600)}));
    f.server.setReply("POST", customerPath(1) + "/payments",
                      data(QJsonObject{{"id", 57}, {"customerId", 1}, {"amount", 1250}}));
    f.console()->findChild<QPushButton *>("recordPaymentButton")->click();
    RecordPaymentDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] { return (dialog = f.openDialog<RecordPaymentDialog>()) != nullptr; }));
    QCOMPARE(dialog->findChild<QComboBox *>("paymentInvoiceInput")->count(), 2);
    QCOMPARE(dialog->findChild<QLineEdit *>("paymentAmountInput")->text(), "1250.00");
    // Index 3 of the mode picker is sent as bank_transfer.
    dialog->findChild<QComboBox *>("paymentModeInput")->setCurrentIndex(3);
    dialog->findChild<QPushButton *>("paymentSubmit")->click();
    QVERIFY(waitUntil([&] { return !f.server.requestsTo("POST", customerPath(1) + "/payments").isEmpty(); }));
    const RecordedRequest sent = f.server.requestsTo("POST", customerPath(1) + "/payments").last();
    const QJsonObject body = sent.json().toObject();
    QCOMPARE(body.value("invoiceId").toInteger(), 6);
    QCOMPARE(body.value("amount").toDouble(), 1250.0);
    QCOMPARE(body.value("paymentMode").toString(), "bank_transfer");
    // A reference left blank is sent as null, not as an empty string.
    QVERIFY(body.value("referenceNo").isNull());
    // The idempotency key must parse as a UUID of the random kind.
    const QUuid key = QUuid::fromString(QString::fromLatin1(sent.header("idempotency-key")));
    QVERIFY(!key.isNull());
    QCOMPARE(key.version(), QUuid::Random);
}

void TestCustomerConsole::creditLimitIsSent()
{
    ConsoleFixture f;
    f.open(ledgerOf(100, 1000, {timelineEntry(7, "invoice", 1050)}));
    f.server.setReply("PUT", customerPath(1) + "/credit-limit", data(QJsonObject{}));
    f.console()->findChild<QPushButton *>("updateCreditLimitButton")->click();
    CreditLimitDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] { return (dialog = f.openDialog<CreditLimitDialog>()) != nullptr; }));
    // The customer's own limit, not the ledger's.
    auto *input = dialog->findChild<QLineEdit *>("creditLimitInput");
    // The customer's own 50000 is shown rather than the ledger's 1000.
    QCOMPARE(input->text(), "50000.00");
    // Zero is accepted and sent as the number 0.
    input->setText("0");
    dialog->findChild<QPushButton *>("creditLimitUpdate")->click();
    QVERIFY(
        waitUntil([&] { return !f.server.requestsTo("PUT", customerPath(1) + "/credit-limit").isEmpty(); }));
    QCOMPARE(f.server.requestsTo("PUT", customerPath(1) + "/credit-limit")
                 .last()
                 .json()
                 .toObject()
                 .value("creditLimit"),
             QJsonValue(0.0));
}

// The receipt number is REC-# plus the payment id, and the mode is shown in capitals. With no
// reference the receipt shows a fixed settlement text, and absent notes and phone get no label at
// all.
void TestCustomerConsole::receiptOfAPaymentCard()
{
    ConsoleFixture f;
    QJsonObject payment = timelineEntry(57, "payment", 1500);
    payment.insert("mode", "bank_transfer");
    f.open(ledgerOf(100, 1000, {payment}));
    f.console()->timeline()->triggerAction(0);
    PaymentReceiptDialog *receipt = nullptr;
    QVERIFY(waitUntil([&] { return (receipt = f.openDialog<PaymentReceiptDialog>()) != nullptr; }));
    QCOMPARE(receipt->findChild<QLabel *>("receiptNumber")->text(), "REC-#57");
    QCOMPARE(receipt->findChild<QLabel *>("receiptMode")->text(), "BANK_TRANSFER");
    QCOMPARE(receipt->findChild<QLabel *>("receiptReference")->text(), "Direct Settlement");
    QVERIFY(!receipt->findChild<QLabel *>("receiptNotes"));
    QCOMPARE(receipt->findChild<QLabel *>("receiptShop")->text(), "Asha Medicals");
    QCOMPARE(receipt->findChild<QLabel *>("receiptProprietor")->text(), "Proprietor: Kiran");
    QVERIFY(!receipt->findChild<QLabel *>("receiptPhone"));
    receipt->findChild<QPushButton *>("receiptClose")->click();
    QVERIFY(waitUntil([&] { return !f.openDialog<PaymentReceiptDialog>(); }));
}

void TestCustomerConsole::everyControlHasAnAccessibleName()
{
    ConsoleFixture f;
    f.open(ledgerOf(100, 1000, {timelineEntry(7, "invoice", 1050)}));
    LedgerTimelineItem pending;
    pending.id = 7;
    pending.type = "invoice";
    pending.amount = 1050;
    // The dialogs are also built on their own, including an empty payment dialog and a default
    // receipt, so their empty states are checked too.
    RecordPaymentDialog payment({pending});
    RecordPaymentDialog empty({});
    CreditLimitDialog limit(10);
    PaymentReceiptDialog receipt(PaymentReceipt{});
    QList<QWidget *> roots{f.console(), &payment, &empty, &limit, &receipt};
    for (QWidget *root : roots) {
        for (QWidget *widget : root->findChildren<QWidget *>()) {
            // Only controls a user can operate are checked: buttons, line edits, drop-downs and
            // item views.
            if (!(qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
                  || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractItemView *>(widget)))
                continue;
            // The parts inside a drop-down or a line edit belong to it.
            bool inner = false;
            // Walks up to the root; any combo box or line edit found on the way marks the widget
            // as an inner part.
            for (QWidget *up = widget->parentWidget(); up && up != root; up = up->parentWidget())
                inner = inner || qobject_cast<QComboBox *>(up) || qobject_cast<QLineEdit *>(up);
            if (inner)
                continue;
            // The object name appears in the failure message to identify the unnamed control.
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        }
    }
}

TESSARO_TEST(TestCustomerConsole)
#include "tst_customer_console.moc"
