#include <functional>
#include <memory>

#include <QComboBox>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include "features/customer_console/customer_console.h"
#include "features/customer_console/customer_dialogs.h"
#include "features/customers/customer_screen.h"
#include "features/parties/customer_state_notifier.h"
#include "features/customers/customer_view.h"
#include "features/doctors/doctor_tab.h"
#include "features/suppliers/supplier_dialogs.h"
#include "features/online_orders/online_orders_notifier.h"
#include "features/online_orders/online_orders_screen.h"
#include "features/online_orders/order_card.h"
#include "features/online_orders/order_card_list.h"
#include "features/online_orders/tst_online_orders_fixture.h"
#include "features/partner_orders/partner_orders_page.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/partner_orders/partner_orders_repository.h"
#include "features/partner_orders/request_details_dialog.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "features/purchase_returns/purchase_returns_screen.h"
#include "features/purchase_returns/return_fixtures.h"
#include "features/purchase_returns/returns_notifier.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "features/shell/erp_shell_screen_state.h"
#include "features/shell/shell_nav_item.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/test_registry.h"

// Every action that books money or moves stock, driven through its screen the way a
// clerk does it, against a server that loses the first attempt, loses the reply until
// the clerk tries again, is slow while the clerk presses twice, or answers 2xx with a
// body nobody can read. What counts is what the server received: how many requests,
// under how many keys.

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// The UI of one action on its screen, as a clerk sees and uses it.
class ActionDriver
{
public:
    virtual ~ActionDriver() = default;
    virtual QByteArray method() const = 0;
    // As the server sees it, "/api/v1/...".
    virtual QString path() const = 0;
    // The screen, open and loaded, with everything the action needs filled in.
    virtual void open(ShellFixture &fixture) = 0;
    // The clerk's press of the action, from wherever the screen is now.
    virtual void press() = 0;
    // The screen says the server took it.
    virtual bool showsSaved() = 0;
    // The screen says it failed, and waits for the clerk to try again.
    virtual bool showsFailed() = 0;
    virtual FakeReply savedReply() const { return FakeReply::json(200, QJsonObject{{"success", true}}); }
};

void sendKey(QWidget *target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

class PurchaseDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "POST"; }
    QString path() const override { return api("/purchases"); }
    void open(ShellFixture &fixture) override
    {
        _lookups = std::make_unique<SharedLookups>(fixture.container());
        _state = std::make_unique<PurchaseEntryState>(fixture.container(), *_lookups, _host);
        _page = std::make_unique<PurchaseEntryPage>(*_state);
        _page->resize(1366, 768);
        _page->show();
        PurchaseEntryState &entry = *_state;
        entry.setSupplierName(QStringLiteral("Apex Traders"));
        entry.setInvoiceNumber(QStringLiteral("SUP-9"));
        entry.replaceLines({tessaro::test::purchase::line("Azee 500", "3", "10", "12")});
    }
    void press() override { sendKey(_page.get(), Qt::Key_F9); }
    bool showsSaved() override
    {
        return lastNotice().startsWith("Purchase saved") && !_state->fields().saving;
    }
    bool showsFailed() override
    {
        return lastNotice().startsWith("Purchase failed") && !_state->fields().saving;
    }
    FakeReply savedReply() const override
    {
        return FakeReply::json(
            201, QJsonObject{{"message", "Purchase saved"}, {"data", QJsonObject{{"lineCount", 1}}}});
    }

private:
    QString lastNotice() const { return _host.notices.isEmpty() ? QString() : _host.notices.last(); }

    tessaro::test::RecordingPageHost _host;
    std::unique_ptr<SharedLookups> _lookups;
    std::unique_ptr<PurchaseEntryState> _state;
    std::unique_ptr<PurchaseEntryPage> _page;
};

CustomerConsole *consoleOf(QWidget *page)
{
    auto *pane = page->findChild<QStackedWidget *>("customerRightPane");
    return pane ? qobject_cast<CustomerConsole *>(pane->currentWidget()) : nullptr;
}

// The Customers page on a wholesale customer's console, with one pending invoice.
std::unique_ptr<CustomerScreen> openCustomerConsole(ShellFixture &fixture)
{
    fixture.server.setReply(
        "GET", api("/customers"),
        dataReply(QJsonArray{QJsonObject{
            {"id", 1}, {"name", "Kiran"}, {"customerType", "wholesale"}, {"creditLimit", 50000}}}));
    const QJsonObject ledger{
        {"summary", QJsonObject{{"outstandingBalance", 1250}, {"creditLimit", 50000}}},
        {"timeline",
         QJsonArray{QJsonObject{
             {"id", 6}, {"type", "invoice"}, {"amount", 1250}, {"date", "2025-03-04T20:07:00Z"}}}}};
    fixture.server.setReply("GET", api("/customers/1/ledger"), dataReply(ledger));
    auto page = std::make_unique<CustomerScreen>(fixture.container());
    page->selectTab(customertab::distributor);
    page->resize(1366, 768);
    page->show();
    waitUntil([&] { return consoleOf(page.get()) && consoleOf(page.get())->timeline(); });
    return page;
}

// "Record Payment" on a customer's console, then "Submit Payment" in its dialog.
class CustomerPaymentDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "POST"; }
    QString path() const override { return api("/customers/1/payments"); }
    void open(ShellFixture &fixture) override { _page = openCustomerConsole(fixture); }
    void press() override
    {
        if (!dialog()) {
            auto *record = console()->findChild<QPushButton *>("recordPaymentButton");
            if (!record->isEnabled())
                return;
            record->click();
            QVERIFY(waitUntil([&] { return dialog() != nullptr; }));
            _dialogsOpened++;
        }
        dialog()->findChild<QPushButton *>("paymentSubmit")->click();
    }
    bool showsSaved() override { return _dialogsOpened > 0 && !dialog() && !submitting(); }
    bool showsFailed() override { return dialog() && !dialog()->isSaving() && !submitting(); }

private:
    // The console's button is off while a payment is on its way.
    bool submitting() const
    {
        CustomerConsole *shown = console();
        return shown && !shown->findChild<QPushButton *>("recordPaymentButton")->isEnabled();
    }
    CustomerConsole *console() const { return consoleOf(_page.get()); }
    RecordPaymentDialog *dialog() const
    {
        for (RecordPaymentDialog *found : _page->findChildren<RecordPaymentDialog *>()) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }

    std::unique_ptr<CustomerScreen> _page;
    int _dialogsOpened = 0;
};

// "Update Credit Limit" on the console, then "Update" with the limit it shows. The
// dialog closes at once; the page tells how it went.
class CreditLimitDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "PUT"; }
    QString path() const override { return api("/customers/1/credit-limit"); }
    void open(ShellFixture &fixture) override
    {
        // Heard before the page, which clears each text as soon as it has shown it.
        _notifier = &fixture.container().read(customerStateProvider);
        QObject::connect(_notifier, &CustomerStateNotifier::changed, &_listening, [this] {
            if (_notifier->state().message)
                _said = *_notifier->state().message;
            if (_notifier->state().error)
                _said = *_notifier->state().error;
        });
        _page = openCustomerConsole(fixture);
    }
    void press() override
    {
        auto *update = consoleOf(_page.get())->findChild<QPushButton *>("updateCreditLimitButton");
        if (!update->isEnabled())
            return;
        update->click();
        CreditLimitDialog *dialog = nullptr;
        QVERIFY(waitUntil([&] {
            for (CreditLimitDialog *found : _page->findChildren<CreditLimitDialog *>())
                dialog = found->isVisible() ? found : dialog;
            return dialog != nullptr;
        }));
        dialog->findChild<QPushButton *>("creditLimitUpdate")->click();
    }
    bool showsSaved() override { return _said == "Credit limit updated successfully." && idle(); }
    bool showsFailed() override { return _said.startsWith("Failed to update credit limit") && idle(); }

private:
    bool idle() const { return !_notifier->state().isSubmitting; }

    // Ends the listening with the driver; the notifier outlives it.
    QObject _listening;
    std::unique_ptr<CustomerScreen> _page;
    CustomerStateNotifier *_notifier = nullptr;
    QString _said;
};

// "Record Payment / Settlement" for a supplier: the dialog stays open until the
// server took the payment.
class SupplierSettlementDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "POST"; }
    QString path() const override { return api("/suppliers/6/payments"); }
    void open(ShellFixture &fixture) override
    {
        SupplierModel medline;
        medline.id = 6;
        medline.name = QStringLiteral("Medline");
        medline.outstandingBalance = 500;
        _dialog = std::make_unique<SupplierSettlementDialog>(
            fixture.container().readShared(customerStateProvider), medline);
        _dialog->show();
    }
    void press() override
    {
        if (_dialog->isVisible())
            _dialog->findChild<QPushButton *>("supplierDialogPrimary")->click();
    }
    bool showsSaved() override { return !_dialog->isVisible() && _dialog->result() == QDialog::Accepted; }
    bool showsFailed() override { return _dialog->isVisible() && !_dialog->isSaving(); }

private:
    std::unique_ptr<SupplierSettlementDialog> _dialog;
};

// "Accept Order" on an online order's card. Until the server took it the card stays,
// and pressing it again is the same change.
class OnlineOrderStatusDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "PUT"; }
    QString path() const override { return api("/online-orders/17/status"); }
    void open(ShellFixture &fixture) override
    {
        fixture.server.setHandler("GET", api("/online-orders"), [this](const RecordedRequest &request) {
            const bool placed = request.queryValue("status") == "PLACED" && !_accepted;
            return dataReply(placed ? QJsonArray{order()} : QJsonArray{});
        });
        _page = new OnlineOrdersScreen(fixture.container(), &_window);
        _window.resize(1366, 768);
        _page->resize(_window.size());
        _window.show();
        NoticeBar::show(&_window, QStringLiteral("ready"));
        NoticeBar *bar = NoticeBar::of(&_window);
        bar->dismissCurrent();
        QObject::connect(bar, &NoticeBar::noticeShown, &_window,
                         [this](const QString &text) { _said = text; });
        QVERIFY(waitUntil([&] { return !_page->notifier().state().loading && !cards().isEmpty(); }));
    }
    void press() override
    {
        if (cards().isEmpty())
            return;
        QTest::mouseClick(cards().first()->actionButtons().at(1), Qt::LeftButton);
    }
    bool showsSaved() override
    {
        _accepted = _accepted || _said.startsWith("Order status updated");
        return _said.startsWith("Order status updated") && !_page->notifier().state().loading;
    }
    bool showsFailed() override
    {
        return !_said.isEmpty() && !_said.startsWith("Order status updated")
               && !_page->notifier().state().loading;
    }
    FakeReply savedReply() const override { return dataReply(order("ACCEPTED")); }

private:
    QList<OrderCard *> cards() const { return _page->findChild<OrderCardList *>()->builtCards(); }
    static QJsonObject order(const QString &status = QStringLiteral("PLACED"))
    {
        return tessaro::test::orders::order(17, status);
    }

    QWidget _window;
    OnlineOrdersScreen *_page = nullptr;
    QString _said;
    bool _accepted = false;
};

// "Settle Outstanding" on a doctor's commissions, then "Settle & Clear".
class DoctorSettlementDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "POST"; }
    QString path() const override { return api("/doctors/4/settle"); }
    void open(ShellFixture &fixture) override
    {
        fixture.server.setReply(
            "GET", api("/doctors"),
            dataReply(QJsonArray{QJsonObject{{"id", 4}, {"name", "Dr Rao"}, {"commissionRate", 5}}}));
        const QJsonObject report{{"summary", QJsonObject{{"totalSales", 1000},
                                                         {"outstandingCommissions", 40},
                                                         {"settledCommissions", 25},
                                                         {"recordCount", 1}}},
                                 {"records", QJsonArray{}}};
        fixture.server.setReply("GET", api("/doctors/commissions"), dataReply(report));
        // Heard before the tab, which clears each text as soon as it has shown it.
        _notifier = &fixture.container().read(customerStateProvider);
        QObject::connect(_notifier, &CustomerStateNotifier::changed, &_listening, [this] {
            if (_notifier->state().message)
                _said = *_notifier->state().message;
            if (_notifier->state().error)
                _said = *_notifier->state().error;
        });
        _tab = std::make_unique<DoctorTab>(fixture.container(), [] {
            return QDateTime(QDate(2025, 3, 5), QTime(10, 0), QTimeZone("Asia/Kolkata"));
        });
        _tab->resize(1366, 700);
        _tab->show();
        QVERIFY(waitUntil(
            [&] { return _notifier->state().selectedCommissions().has_value() && settle()->isVisible(); }));
    }
    void press() override
    {
        if (!settle()->isEnabled())
            return;
        settle()->click();
        QMessageBox *box = nullptr;
        QVERIFY(waitUntil(
            [&] { return (box = _tab->findChild<QMessageBox *>("confirmSettlementDialog")) != nullptr; }));
        box->findChild<QPushButton *>("settleConfirm")->click();
    }
    bool showsSaved() override
    {
        return _said == "Doctor commissions cleared/settled successfully." && idle();
    }
    bool showsFailed() override { return _said.startsWith("Failed to settle commissions") && idle(); }

private:
    QPushButton *settle() const { return _tab->findChild<QPushButton *>("settleOutstandingButton"); }
    bool idle() const { return !_notifier->state().isSubmitting; }

    QObject _listening;
    std::unique_ptr<DoctorTab> _tab;
    CustomerStateNotifier *_notifier = nullptr;
    QString _said;
};

// "Return" of a batch to its supplier: the dialog stays open after a failure, and
// "Confirm Return" there is the same return.
class SupplierReturnDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "POST"; }
    QString path() const override { return api("/medicines/8/returns"); }
    void open(ShellFixture &fixture) override
    {
        _host.resize(1366, 768);
        _host.show();
        NoticeBar::show(&_host, QStringLiteral("ready"), NoticeKind::Neutral, 1);
        QObject::connect(NoticeBar::of(&_host), &NoticeBar::noticeShown, &_host,
                         [this](const QString &text) { _said = text; });
        MedicineItem amoxil;
        amoxil.id = 8;
        amoxil.medicineName = QStringLiteral("Amoxil 500");
        const QJsonObject batch{
            {"id", 41}, {"batchNumber", "AMX-22"}, {"supplierId", 3}, {"availableQty", 20}};
        _dialog = showSupplierReturnDialog(&_host, fixture.container(), amoxil, batch, [] {});
        QVERIFY(_dialog);
        _dialog->findChild<QLineEdit *>("returnQuantityField")->setText(QStringLiteral("5"));
    }
    void press() override
    {
        if (_dialog && _dialog->isVisible())
            QTest::mouseClick(_dialog->findChild<QPushButton *>("confirmReturnButton"), Qt::LeftButton);
    }
    bool showsSaved() override { return _said.startsWith("Return") && (!_dialog || !_dialog->isVisible()); }
    bool showsFailed() override { return _said.startsWith("Failed to process return") && !_dialog->isBusy(); }
    FakeReply savedReply() const override { return FakeReply::json(201, QJsonObject{{"success", true}}); }

private:
    QWidget _host;
    QPointer<SupplierReturnDialog> _dialog;
    QString _said;
};

// "Cancel Return" on a row of the returns list, then "Yes, Cancel Return".
class CancelReturnDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "PUT"; }
    QString path() const override { return api("/purchase-returns/1/cancel"); }
    void open(ShellFixture &fixture) override
    {
        fixture.server.setReply("GET", api("/purchase-returns"),
                                FakeReply::json(200, tessaro::test::returns::listReply(
                                                         {tessaro::test::returns::returnJson(1)}, 1)));
        fixture.server.setReply("GET", api("/purchase-returns/summary"), dataReply(QJsonObject{}));
        _window = std::make_unique<QWidget>();
        _window->resize(1366, 768);
        _page = new PurchaseReturnsScreen(fixture.container(), _window.get());
        _page->resize(_window->size());
        _window->show();
        watchNotices();
        QVERIFY(waitUntil([&] { return !_page->notifier().state().loading && cancelButton(); }));
    }
    void press() override
    {
        QToolButton *cancel = cancelButton();
        if (!cancel->isEnabled())
            return;
        QTest::mouseClick(cancel, Qt::LeftButton);
        QDialog *confirm = nullptr;
        QVERIFY(waitUntil([&] {
            return (confirm = _page->findChild<QDialog *>("cancelReturnDialog")) && confirm->isVisible();
        }));
        QTest::mouseClick(confirm->findChild<QPushButton *>("yesCancelButton"), Qt::LeftButton);
    }
    bool showsSaved() override { return _lastNotice.endsWith("cancelled and stock restored.") && idle(); }
    bool showsFailed() override { return _lastNotice.startsWith("Failed to cancel return") && idle(); }

private:
    void watchNotices()
    {
        NoticeBar::show(_window.get(), "ready", NoticeKind::Neutral, 1);
        QObject::connect(NoticeBar::of(_window.get()), &NoticeBar::noticeShown, _window.get(),
                         [this](const QString &text, NoticeKind) { _lastNotice = text; });
    }
    bool idle() const { return _page->notifier().state().cancelling.isEmpty(); }
    QToolButton *cancelButton() const { return _page->findChild<QToolButton *>("cancelReturnButton"); }

    std::unique_ptr<QWidget> _window;
    PurchaseReturnsScreen *_page = nullptr;
    QString _lastNotice;
};

// The distributor invoices an approved order from its details dialog; after a failure
// the clerk closes the dialog and opens the order again.
class PartnerInvoiceDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "POST"; }
    QString path() const override { return api("/purchases/b2b-orders/201/invoice"); }
    void open(ShellFixture &fixture) override
    {
        const QString base = QStringLiteral("/purchases/b2b-orders");
        fixture.server.setReply("GET", api(base + "/partners"), dataReply(QJsonArray{}));
        fixture.server.setReply("GET", api(base + "/partners/pending"), dataReply(QJsonArray{}));
        fixture.server.setReply("GET", api(base + "/outgoing"), dataReply(QJsonArray{}));
        fixture.server.setReply("GET", api(base + "/incoming"), dataReply(QJsonArray{_request}));
        _shell = fixture.openShell();
        _shell->state().onNavItemTapped(shellpage::b2bOrders);
        _page = qobject_cast<PartnerOrdersPage *>(_shell->currentPage());
        QVERIFY(_page);
        QVERIFY(ShellFixture::lookupsLoaded(*_shell));
        _shell->partnerOrders().fields.b2bPanel = 1;
    }
    // The clerk closes whatever dialog is up and opens the order again: while its action
    // runs it must not be offered a second time, after a failure it is tried again.
    void press() override
    {
        if (RequestDetailsDialog *shown = dialog())
            shown->close();
        _page->showB2BRequestDetailsDialog(_request);
        QVERIFY(waitForDialog(_shell.get(), "requestDetailsDialog"));
        _dialogsOpened++;
        QTest::mouseClick(dialog()->button(b2b::RequestAction::Invoice), Qt::LeftButton);
    }
    bool showsSaved() override { return _dialogsOpened > 0 && !dialog() && !running(); }
    // Its failure shows as the dialog offering the action again.
    bool showsFailed() override { return dialog() && !dialog()->isBusy() && !running(); }

private:
    RequestDetailsDialog *dialog() const
    {
        for (auto *found : _shell->findChildren<RequestDetailsDialog *>()) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }
    bool running() const
    {
        return _shell->state()
            .container()
            .read(partnerOrdersRepositoryProvider)
            .requestActions()
            .isRunning(PartnerOrdersRepository::actionName(201, b2b::RequestAction::Invoice));
    }

    const QJsonObject _request{
        {"id", 201},
        {"requestNumber", "REQ-201"},
        {"status", "APPROVED"},
        {"requestedAt", "2026-12-14T09:30:00.000Z"},
        {"supplier", QJsonObject{{"name", "Apex Pharma"}}},
        {"retailer", QJsonObject{{"name", "Rao Medicals"}}},
        {"items", QJsonArray{QJsonObject{{"id", 1}, {"medicineName", "Dolo 650"}, {"requestedQty", 10}}}}};
    std::unique_ptr<ErpShellScreen> _shell;
    PartnerOrdersPage *_page = nullptr;
    int _dialogsOpened = 0;
};

enum class Fault {
    FirstAttemptDropped,
    ReplyLostThenRetried,
    DoublePress,
    OddSuccess,
};

using DriverFactory = std::function<std::unique_ptr<ActionDriver>()>;

template <typename Driver> DriverFactory make()
{
    return [] { return std::make_unique<Driver>(); };
}

int distinctKeys(const RecordedRequests &requests)
{
    QSet<QByteArray> keys;
    for (const RecordedRequest &request : requests)
        keys.insert(request.header("idempotency-key"));
    return int(keys.size());
}

// What the server received, for a failure's message.
QString receivedText(const FakeHttpServer &server)
{
    QStringList lines;
    for (const RecordedRequest &request : server.requests())
        lines << QString::fromLatin1(request.method) + ' ' + request.path;
    return lines.join(QStringLiteral(", "));
}

bool everyOneHasAKey(const RecordedRequests &requests)
{
    for (const RecordedRequest &request : requests) {
        if (request.header("idempotency-key").isEmpty())
            return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(DriverFactory)
Q_DECLARE_METATYPE(Fault)

class TestBookingsOnce : public QObject
{
    Q_OBJECT

private slots:
    void bookedOnce_data();
    void bookedOnce();
};

void TestBookingsOnce::bookedOnce_data()
{
    QTest::addColumn<DriverFactory>("driver");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("keys");
    const QList<std::pair<const char *, DriverFactory>> actions{
        {"purchase", make<PurchaseDriver>()},
        {"customer payment", make<CustomerPaymentDriver>()},
        {"credit limit", make<CreditLimitDriver>()},
        {"supplier settlement", make<SupplierSettlementDriver>()},
        {"doctor settlement", make<DoctorSettlementDriver>()},
        {"supplier return", make<SupplierReturnDriver>()},
        {"cancel return", make<CancelReturnDriver>()},
        {"partner order invoice", make<PartnerInvoiceDriver>()},
        {"online order status", make<OnlineOrderStatusDriver>()},
    };
    for (const auto &[name, driver] : actions) {
        // Qt sends the request again by itself once the connection drops.
        QTest::addRow("%s, first attempt dropped", name) << driver << Fault::FirstAttemptDropped << 2 << 1;
        // Qt's own second attempt is lost too; then the clerk tries again.
        QTest::addRow("%s, reply lost then retried", name) << driver << Fault::ReplyLostThenRetried << 3 << 1;
        QTest::addRow("%s, double press", name) << driver << Fault::DoublePress << 1 << 1;
        QTest::addRow("%s, 2xx of unexpected shape", name) << driver << Fault::OddSuccess << 1 << 1;
    }
}

void TestBookingsOnce::bookedOnce()
{
    QFETCH(DriverFactory, driver);
    QFETCH(Fault, fault);
    QFETCH(int, requests);
    QFETCH(int, keys);
    ShellFixture fixture;
    std::unique_ptr<ActionDriver> action = driver();
    action->open(fixture);
    if (QTest::currentTestFailed())
        return;

    int received = 0;
    bool lost = true;
    auto gate = std::make_shared<FakeReplyGate>();
    fixture.server.setHandler(action->method(), action->path(), [&](const RecordedRequest &) {
        ++received;
        switch (fault) {
        case Fault::FirstAttemptDropped:
            return received == 1 ? FakeReply::drop() : action->savedReply();
        case Fault::ReplyLostThenRetried:
            return lost ? FakeReply::drop() : action->savedReply();
        case Fault::DoublePress:
            return action->savedReply().heldBy(gate);
        case Fault::OddSuccess:
            break;
        }
        return FakeReply::text(200, "<html>saved</html>");
    });

    action->press();
    if (fault == Fault::ReplyLostThenRetried) {
        QVERIFY2(waitUntil([&] { return action->showsFailed(); }), qPrintable(receivedText(fixture.server)));
        lost = false;
        action->press();
    } else if (fault == Fault::DoublePress) {
        QVERIFY(waitUntil([&] { return received == 1; }));
        action->press();
        gate->open();
    }
    QVERIFY2(waitUntil([&] { return action->showsSaved(); }), qPrintable(receivedText(fixture.server)));
    // A late second request would have been sent before the reply came.
    const RecordedRequests sent = fixture.server.requestsTo(action->method(), action->path());
    QCOMPARE(sent.size(), requests);
    QCOMPARE(distinctKeys(sent), keys);
    QVERIFY(everyOneHasAKey(sent));
}

TESSARO_TEST(TestBookingsOnce)
#include "tst_bookings_once.moc"
