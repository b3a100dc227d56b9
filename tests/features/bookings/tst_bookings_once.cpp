#include <functional>
#include <memory>

#include <QComboBox>
#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include "core/bookings/booking_actions.h"
#include "core/sync/booking_journal.h"
#include "features/auth/auth_state_notifier.h"
#include "features/customer_console/customer_console.h"
#include "features/customer_console/credit_limit_dialog.h"
#include "features/customer_console/invoice_waiting_dialog.h"
#include "features/customer_console/payment_receipt_dialog.h"
#include "features/customer_console/record_payment_dialog.h"
#include "features/customers/customer_screen.h"
#include "features/customer_console/customer_console_state.h"
#include "features/doctors/doctors_state.h"
#include "features/suppliers/suppliers_state.h"
#include "features/customers/customer_view.h"
#include "features/doctors/doctor_tab.h"
#include "features/suppliers/supplier_form_dialog.h"
#include "features/suppliers/supplier_settlement_dialog.h"
#include "features/online_orders/online_orders_notifier.h"
#include "features/online_orders/online_orders_screen.h"
#include "features/online_orders/order_card.h"
#include "features/online_orders/order_card_list.h"
#include "features/online_orders/tst_online_orders_fixture.h"
#include "features/medicine_stock/delete_batch_dialog.h"
#include "features/partner_orders/create_request_dialog.h"
#include "features/partner_orders/partner_order_rules.h"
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
#include "features/session/shell_state.h"
#include "shared/session/page_index.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/offline_queue_fixtures.h"
#include "support/own_answer_rows.h"
#include "support/pending_booking_answer.h"
#include "support/second_copy_answers.h"
#include "support/test_registry.h"
#include "support/two_hundred_answers.h"

// Every action that books money or moves stock, driven through its screen the way a
// clerk does it, against a server that loses the first attempt, loses the reply until
// the clerk tries again, answers 502 after it committed, is slow while the clerk presses
// twice or tries to close the dialog, or answers 2xx with a body nobody can read; and a
// clerk who cancels the failed dialog and starts the same booking again, or edits its
// figures first; and a program killed while the server commits, started again on the same
// file. What counts is what the server received: how many requests, under how many keys,
// with which bodies. The server books each key once.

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
    // A 2xx of the server's that answers another request, not this one.
    virtual FakeReply anotherRecordReply() const { return supplierRecordReply(); }
    // The dialog that stays open while the request runs, when the action has one.
    virtual QDialog *busyDialog() const { return nullptr; }
    // The clerk gives up on a failed try: the dialog closed with its Cancel.
    virtual void cancel() {}
    // The clerk changes the figures of the failed booking before trying again; false when
    // it has none.
    virtual bool edit() { return false; }
    // The last text the screen showed the clerk about the booking.
    virtual QString said() const { return _heard; }
    // The screen says a kept booking went in place of the figures on screen, which are
    // still there, not sent. Actions that do not keep them say they saved it.
    virtual bool showsKeptSentInstead() { return showsSaved(); }
    // The clerk sends what is on screen, from wherever the screen is now.
    virtual void pressOnScreen() { press(); }
    // The clerk's figure, in rupees, on screen from the next press on (or, for what the
    // server reports owed, from open()); false when the action has none.
    virtual bool typeFigure(const QString &) { return false; }
    // What the clerk was told of the last booking the server took.
    virtual QString toldBooked() const { return said(); }

protected:
    // From now on, every notice shown in the window of `window` is heard.
    void hearNotices(QWidget *window)
    {
        NoticeBar::show(window, QStringLiteral("ready"), NoticeKind::Neutral, 1);
        QObject::connect(NoticeBar::of(window), &NoticeBar::noticeShown, NoticeBar::of(window),
                         [this](const QString &text) { _heard = text; });
    }

    QString _heard;
};

// Every text a parties state publishes for the clerk, heard before its page, which
// clears each text as soon as it has shown it.
template <typename State> class StateWords
{
public:
    void listen(State *state)
    {
        _state = state;
        QObject::connect(state, &State::changed, &_listening, [this] {
            if (_state->fields().message)
                _said = *_state->fields().message;
            if (_state->fields().error)
                _said = *_state->fields().error;
        });
    }
    const QString &said() const { return _said; }
    bool idle() const { return !_state->fields().isSubmitting; }

private:
    // Ends the listening with the driver; the state outlives it.
    QObject _listening;
    State *_state = nullptr;
    QString _said;
};

// The words that tell a kept booking went in place of the figures on screen.
bool toldKeptInstead(const QString &text)
{
    return text.contains(QStringLiteral("That was the booking kept from "))
           && text.contains(QStringLiteral("Not sent, still on screen: "));
}

// The words of a booking that the server may have taken without saying so, waiting to be
// sent again.
bool toldUnconfirmed(const QString &text)
{
    return text.contains(QStringLiteral(" is not confirmed ("))
           && text.endsWith(QStringLiteral("It is kept, and goes again under its first key at the next try, "
                                           "which asks about it first: do not enter it again."));
}

// The text of the notice on show over `widget`'s window, if any.
QString noticeOver(QWidget *widget)
{
    NoticeBar *bar = widget ? NoticeBar::of(widget) : nullptr;
    return bar && bar->isShowingNotice() ? bar->currentText() : QString();
}

// The dialog of type `Dialog` on show under `root`, if any.
template <typename Dialog> Dialog *shownDialog(const QWidget *root)
{
    for (Dialog *found : root->findChildren<Dialog *>()) {
        if (found->isVisible())
            return found;
    }
    return nullptr;
}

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
    bool edit() override { return _state->edit(0, PurchaseLineField::quantity, QStringLiteral("4")); }
    bool showsSaved() override
    {
        return lastNotice().startsWith("Purchase saved") && !_state->fields().saving;
    }
    bool showsFailed() override
    {
        return (lastNotice().startsWith("Purchase failed") || toldUnconfirmed(lastNotice()))
               && !_state->fields().saving;
    }
    QString said() const override { return lastNotice(); }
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
    void open(ShellFixture &fixture) override
    {
        _words.listen(&fixture.container().read(customerConsoleStateProvider));
        _page = openCustomerConsole(fixture);
    }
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
        if (!_typed.isEmpty() && amount()->text() != _typed) {
            amount()->selectAll();
            QTest::keyClicks(amount(), _typed);
        }
        dialog()->findChild<QPushButton *>("paymentSubmit")->click();
    }
    bool typeFigure(const QString &figure) override
    {
        _typed = figure;
        return true;
    }
    bool showsSaved() override { return _dialogsOpened > 0 && !dialog() && !submitting(); }
    bool showsFailed() override { return dialog() && !dialog()->isSaving() && !submitting(); }
    bool showsKeptSentInstead() override
    {
        return showsFailed() && toldKeptInstead(_words.said()) && _words.idle()
               && (_typed.isEmpty() || amount()->text() == _typed);
    }
    QString said() const override { return noticeOver(dialog()); }
    QString toldBooked() const override { return _words.said(); }
    QDialog *busyDialog() const override { return dialog(); }
    void cancel() override { dialog()->findChild<QPushButton *>("paymentCancel")->click(); }
    bool edit() override
    {
        auto *amount = dialog()->findChild<QLineEdit *>("paymentAmountInput");
        amount->selectAll();
        QTest::keyClicks(amount, "1000");
        return true;
    }

private:
    // The console's button is off while a payment is on its way.
    bool submitting() const
    {
        CustomerConsole *shown = console();
        return shown && !shown->findChild<QPushButton *>("recordPaymentButton")->isEnabled();
    }
    CustomerConsole *console() const { return consoleOf(_page.get()); }
    RecordPaymentDialog *dialog() const { return shownDialog<RecordPaymentDialog>(_page.get()); }
    QLineEdit *amount() const { return dialog()->findChild<QLineEdit *>("paymentAmountInput"); }

    QString _typed;
    StateWords<CustomerConsoleState> _words;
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
        _console = &fixture.container().read(customerConsoleStateProvider);
        QObject::connect(_console, &CustomerConsoleState::changed, &_listening, [this] {
            if (_console->fields().message)
                _said = *_console->fields().message;
            if (_console->fields().error)
                _said = *_console->fields().error;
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
        QVERIFY(waitUntil([&] { return (dialog = shownDialog<CreditLimitDialog>(_page.get())) != nullptr; }));
        typeAndUpdate(dialog);
    }
    // The limit not sent is back on screen in its dialog: "Update" there.
    void pressOnScreen() override
    {
        if (CreditLimitDialog *dialog = shownDialog<CreditLimitDialog>(_page.get()))
            typeAndUpdate(dialog);
        else
            press();
    }
    bool showsKeptSentInstead() override
    {
        CreditLimitDialog *dialog = shownDialog<CreditLimitDialog>(_page.get());
        return toldKeptInstead(_said) && idle() && dialog
               && dialog->findChild<QLineEdit *>("creditLimitInput")->text() == _onScreen;
    }
    // The limit typed last, as its field shows it.
    void setOnScreen(const QString &text) { _onScreen = text; }

private:
    void typeAndUpdate(CreditLimitDialog *dialog)
    {
        if (!_typed.isEmpty()) {
            auto *limit = dialog->findChild<QLineEdit *>("creditLimitInput");
            limit->selectAll();
            QTest::keyClicks(limit, _typed);
        }
        dialog->findChild<QPushButton *>("creditLimitUpdate")->click();
    }

public:
    bool edit() override
    {
        _typed = QStringLiteral("60000");
        _onScreen = QStringLiteral("60000.00");
        return true;
    }
    bool typeFigure(const QString &figure) override
    {
        _typed = figure;
        _onScreen = figure + QStringLiteral(".00");
        return true;
    }
    bool showsSaved() override
    {
        return _said.startsWith("Credit limit set to ₹") && !toldKeptInstead(_said) && idle();
    }
    bool showsFailed() override
    {
        return (_said.startsWith("Failed to update credit limit") || toldUnconfirmed(_said)) && idle();
    }
    QString said() const override { return _said; }

private:
    bool idle() const { return !_console->fields().isSubmitting; }

    // Ends the listening with the driver; the state outlives it.
    QObject _listening;
    std::unique_ptr<CustomerScreen> _page;
    CustomerConsoleState *_console = nullptr;
    QString _said;
    QString _typed;
    QString _onScreen;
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
        // What the tab reloads once a payment is booked.
        fixture.server.setReply("GET", api("/suppliers"),
                                dataReply(QJsonArray{QJsonObject{{"id", 6}, {"name", "Medline"}}}));
        fixture.server.setReply("GET", api("/suppliers/6/payments"), dataReply(QJsonArray{}));
        _suppliers = fixture.container().readShared(suppliersStateProvider);
        _words.listen(_suppliers.get());
        _medline = medline;
        reopen();
    }
    void press() override
    {
        if (_dialog->result() == QDialog::Rejected && !_dialog->isVisible())
            reopen();
        if (_dialog->isVisible()) {
            if (!_typed.isEmpty() && amount()->text() != _typed) {
                amount()->selectAll();
                QTest::keyClicks(amount(), _typed);
            }
            _dialog->findChild<QPushButton *>("supplierDialogPrimary")->click();
        }
    }
    bool typeFigure(const QString &figure) override
    {
        _typed = figure;
        return true;
    }
    bool showsSaved() override { return !_dialog->isVisible() && _dialog->result() == QDialog::Accepted; }
    bool showsFailed() override { return _dialog->isVisible() && !_dialog->isSaving(); }
    bool showsKeptSentInstead() override
    {
        return showsFailed() && toldKeptInstead(_words.said()) && _words.idle()
               && (_typed.isEmpty() || amount()->text() == _typed);
    }
    QString said() const override { return noticeOver(_dialog.get()); }
    QString toldBooked() const override { return _words.said(); }
    QDialog *busyDialog() const override { return _dialog->isVisible() ? _dialog.get() : nullptr; }
    void cancel() override { _dialog->findChild<QPushButton *>("supplierDialogCancel")->click(); }
    bool edit() override
    {
        auto *amount = _dialog->findChild<QLineEdit *>("settlementAmountInput");
        amount->selectAll();
        QTest::keyClicks(amount, "120");
        return true;
    }

private:
    QLineEdit *amount() const { return _dialog->findChild<QLineEdit *>("settlementAmountInput"); }
    void reopen()
    {
        _dialog = std::make_unique<SupplierSettlementDialog>(_suppliers, _medline, &_window);
        _window.show();
        _dialog->show();
    }

    QWidget _window;
    QString _typed;
    StateWords<SuppliersState> _words;
    std::shared_ptr<SuppliersState> _suppliers;
    SupplierModel _medline;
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
    // Another order, moved to the same status.
    FakeReply anotherRecordReply() const override
    {
        return dataReply(tessaro::test::orders::order(18, QStringLiteral("ACCEPTED")));
    }
    QString said() const override { return _said; }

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
                                                         {"outstandingCommissions", _outstanding},
                                                         {"settledCommissions", 25},
                                                         {"recordCount", 1}}},
                                 {"records", QJsonArray{}}};
        fixture.server.setReply("GET", api("/doctors/commissions"), dataReply(report));
        // Heard before the tab, which clears each text as soon as it has shown it.
        _doctors = &fixture.container().read(doctorsStateProvider);
        QObject::connect(_doctors, &DoctorsState::changed, &_listening, [this] {
            if (_doctors->fields().message)
                _said = *_doctors->fields().message;
            if (_doctors->fields().error)
                _said = *_doctors->fields().error;
        });
        _tab = std::make_unique<DoctorTab>(fixture.container(), [] {
            return QDateTime(QDate(2025, 3, 5), QTime(10, 0), QTimeZone("Asia/Kolkata"));
        });
        _tab->resize(1366, 700);
        _tab->show();
        QVERIFY(waitUntil(
            [&] { return _doctors->fields().selectedCommissions().has_value() && settle()->isVisible(); }));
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
        return _said.startsWith("Doctor commissions ") && _said.contains(" cleared/settled")
               && !toldKeptInstead(_said) && idle();
    }
    // The commission owed stays on show, to be settled on its own.
    bool showsKeptSentInstead() override
    {
        return toldKeptInstead(_said) && idle() && settle()->isVisible() && settle()->isEnabled();
    }
    bool typeFigure(const QString &figure) override
    {
        _outstanding = figure.toDouble();
        return true;
    }
    bool showsFailed() override
    {
        return (_said.startsWith("Failed to settle commissions") || toldUnconfirmed(_said)) && idle();
    }
    QString said() const override { return _said; }

private:
    QPushButton *settle() const { return _tab->findChild<QPushButton *>("settleOutstandingButton"); }
    bool idle() const { return !_doctors->fields().isSubmitting; }

    QObject _listening;
    std::unique_ptr<DoctorTab> _tab;
    DoctorsState *_doctors = nullptr;
    QString _said;
    double _outstanding = 40;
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
        _container = &fixture.container();
        _medicine = amoxil;
        _batch = batch;
        reopen();
    }
    // The batch offers "Return" again once its dialog has gone.
    void press() override
    {
        if (!_dialog)
            reopen();
        if (_dialog && _dialog->isVisible())
            QTest::mouseClick(_dialog->findChild<QPushButton *>("confirmReturnButton"), Qt::LeftButton);
    }
    bool showsSaved() override { return _said.startsWith("Return") && (!_dialog || !_dialog->isVisible()); }
    // The quantity as edited stays in the dialog.
    bool showsKeptSentInstead() override
    {
        return _said.startsWith("Return") && toldKeptInstead(_said) && _dialog && _dialog->isVisible()
               && !_dialog->isBusy()
               && _dialog->findChild<QLineEdit *>("returnQuantityField")->text() == QLatin1String("7");
    }
    bool showsFailed() override
    {
        return (_said.startsWith("Failed to process return") || toldUnconfirmed(_said)) && _dialog
               && !_dialog->isBusy();
    }
    QString said() const override { return _said; }
    FakeReply savedReply() const override { return FakeReply::json(201, QJsonObject{{"success", true}}); }
    // The medicine's batch list, as a cache in front of the server may hand it out.
    FakeReply anotherRecordReply() const override { return dataReply(QJsonArray{_batch}); }
    QDialog *busyDialog() const override { return _dialog; }
    void cancel() override
    {
        QTest::mouseClick(_dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !_dialog; }));
    }
    bool edit() override
    {
        _dialog->findChild<QLineEdit *>("returnQuantityField")->setText(QStringLiteral("7"));
        return true;
    }

private:
    void reopen()
    {
        _dialog = showSupplierReturnDialog(&_host, *_container, _medicine, _batch, [] {});
        QVERIFY(_dialog);
        _dialog->findChild<QLineEdit *>("returnQuantityField")->setText(QStringLiteral("5"));
    }

    ProviderContainer *_container = nullptr;
    MedicineItem _medicine;
    QJsonObject _batch;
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
    bool showsFailed() override
    {
        return (_lastNotice.startsWith("Failed to cancel return") || toldUnconfirmed(_lastNotice)) && idle();
    }
    QString said() const override { return _lastNotice; }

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

// The shell on the partner orders page, with the server's partners and requests.
std::unique_ptr<ShellScreen> openPartnerOrders(ShellFixture &fixture, const QJsonArray &partners,
                                               const QJsonArray &outgoing, const QJsonArray &incoming)
{
    const QString base = QStringLiteral("/purchases/b2b-orders");
    fixture.server.setReply("GET", api(base + "/partners"), dataReply(partners));
    fixture.server.setReply("GET", api(base + "/partners/pending"), dataReply(QJsonArray{}));
    fixture.server.setReply("GET", api(base + "/outgoing"), dataReply(outgoing));
    fixture.server.setReply("GET", api(base + "/incoming"), dataReply(incoming));
    std::unique_ptr<ShellScreen> shell = fixture.openShell();
    shell->state().onNavItemTapped(shellpage::b2bOrders);
    return shell;
}

// A partner order moved on from its details dialog: the distributor approves, rejects,
// invoices, dispatches or delivers it, the retailer confirms its receipt. After a
// failure the clerk closes the dialog and opens the order again.
template <b2b::RequestAction Action> class PartnerActionDriver : public ActionDriver
{
public:
    QByteArray method() const override { return b2b::actionMethod(Action); }
    QString path() const override { return api(b2b::actionPath(201, Action)); }
    void open(ShellFixture &fixture) override
    {
        const bool retailer = Action == b2b::RequestAction::ConfirmReceipt;
        _shell = openPartnerOrders(fixture, {}, retailer ? QJsonArray{request()} : QJsonArray{},
                                   retailer ? QJsonArray{} : QJsonArray{request()});
        _page = qobject_cast<PartnerOrdersPage *>(_shell->currentPage());
        QVERIFY(_page);
        QVERIFY(ShellFixture::lookupsLoaded(*_shell));
        // The dialog maps the line to a medicine of the list it opens with.
        QVERIFY(waitUntil(
            [&] { return !fixture.container().read(medicineListProvider).state().items.isEmpty(); }));
        _shell->session().partnerOrders().setPanel(retailer ? b2b::retailerPanel : b2b::distributorPanel);
        hearNotices(_shell.get());
    }
    // The clerk closes whatever dialog is up and opens the order again: while its action
    // runs it must not be offered a second time, after a failure it is tried again.
    // Quantities the clerk edited are pressed from the dialog that holds them.
    void press() override
    {
        if (RequestDetailsDialog *shown = dialog(); shown && !_edited)
            shown->close();
        if (!dialog()) {
            _page->showB2BRequestDetailsDialog(request());
            QVERIFY(waitForDialog(_shell.get(), "requestDetailsDialog"));
            _dialogsOpened++;
        }
        QTest::mouseClick(dialog()->button(Action), Qt::LeftButton);
    }
    bool showsSaved() override { return _dialogsOpened > 0 && !dialog() && !running(); }
    // Its failure shows as the dialog offering the action again.
    bool showsFailed() override { return dialog() && !dialog()->isBusy() && !running(); }
    // The quantities as edited stay in the dialog.
    bool showsKeptSentInstead() override
    {
        return showsFailed() && toldKeptInstead(said())
               && dialog()->approvedField(0)->text() == QLatin1String("6");
    }
    QDialog *busyDialog() const override { return dialog(); }
    void cancel() override
    {
        QTest::mouseClick(dialog()->actionButtons().first(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !dialog(); }));
    }
    bool edit() override
    {
        if (Action != b2b::RequestAction::Approve)
            return false;
        QLineEdit *approved = dialog()->approvedField(0);
        approved->selectAll();
        QTest::keyClicks(approved, "6");
        _edited = true;
        return true;
    }

private:
    RequestDetailsDialog *dialog() const { return shownDialog<RequestDetailsDialog>(_shell.get()); }
    bool running() const
    {
        return _shell->state()
            .container()
            .read(partnerOrdersRepositoryProvider)
            .requestActions()
            .isRunning(PartnerOrdersRepository::actionName(201));
    }
    static QString status()
    {
        switch (Action) {
        case b2b::RequestAction::Approve:
        case b2b::RequestAction::Reject:
            return QStringLiteral("PENDING");
        case b2b::RequestAction::Invoice:
            return QStringLiteral("APPROVED");
        case b2b::RequestAction::Dispatch:
            return QStringLiteral("INVOICED");
        case b2b::RequestAction::Deliver:
            return QStringLiteral("DISPATCHED");
        case b2b::RequestAction::ConfirmReceipt:
            return QStringLiteral("DELIVERED");
        }
        return {};
    }
    static QJsonObject request()
    {
        return {{"id", 201},
                {"requestNumber", "REQ-201"},
                {"status", status()},
                {"requestedAt", "2026-12-14T09:30:00.000Z"},
                {"supplier", QJsonObject{{"name", "Apex Pharma"}}},
                {"retailer", QJsonObject{{"name", "Rao Medicals"}}},
                {"items", QJsonArray{QJsonObject{{"id", 1},
                                                 {"medicineName", "Dolo 650"},
                                                 {"requestedQty", 10},
                                                 {"approvedQty", 10},
                                                 {"medicineId", 1}}}}};
    }

    std::unique_ptr<ShellScreen> _shell;
    PartnerOrdersPage *_page = nullptr;
    int _dialogsOpened = 0;
    bool _edited = false;
};

// "Create Purchase Request" to a partner, from the page's "New Request".
class PartnerCreateDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "POST"; }
    QString path() const override { return api("/purchases/b2b-orders"); }
    void open(ShellFixture &fixture) override
    {
        const QJsonObject apex{{"id", 9}, {"name", "Apex Pharma"}, {"code", "DIST-9"}, {"connectionId", 500}};
        _shell = openPartnerOrders(fixture, {apex}, {}, {});
        _page = qobject_cast<PartnerOrdersPage *>(_shell->currentPage());
        QVERIFY(_page);
        QVERIFY(
            waitUntil([&] { return _shell->session().partnerOrders().fields().b2bPartners.size() == 1; }));
        hearNotices(_shell.get());
    }
    void press() override
    {
        if (!dialog()) {
            QTest::mouseClick(_page->newRequestButton(), Qt::LeftButton);
            QVERIFY(waitForDialog(_shell.get(), "createRequestDialog"));
            QTest::keyClicks(dialog()->findChild<QLineEdit *>("lineName0"), "Dolo 650");
            _dialogsOpened++;
        }
        QTest::mouseClick(dialog()->submitButton(), Qt::LeftButton);
    }
    bool showsSaved() override { return _dialogsOpened > 0 && !dialog(); }
    bool showsFailed() override { return dialog() && !dialog()->isBusy(); }
    // The lines as edited stay in the dialog.
    bool showsKeptSentInstead() override
    {
        return showsFailed() && toldKeptInstead(said())
               && dialog()->findChild<QLineEdit *>("lineQty0")->text() == QLatin1String("25");
    }
    QDialog *busyDialog() const override { return dialog(); }
    void cancel() override
    {
        QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !dialog(); }));
    }
    bool edit() override
    {
        QLineEdit *quantity = dialog()->findChild<QLineEdit *>("lineQty0");
        quantity->selectAll();
        QTest::keyClicks(quantity, "25");
        return true;
    }

private:
    CreateRequestDialog *dialog() const { return shownDialog<CreateRequestDialog>(_shell.get()); }

    std::unique_ptr<ShellScreen> _shell;
    PartnerOrdersPage *_page = nullptr;
    int _dialogsOpened = 0;
};

// "Delete Expired Batch" from a batch of the stock page.
class BatchDeleteDriver : public ActionDriver
{
public:
    QByteArray method() const override { return "DELETE"; }
    QString path() const override { return api("/medicines/2/batches/23"); }
    void open(ShellFixture &fixture) override
    {
        _shell = fixture.openShell();
        MedicineItem azee;
        azee.id = 2;
        azee.medicineName = QStringLiteral("Azee");
        _medicine = azee;
        hearNotices(_shell.get());
    }
    void press() override
    {
        if (!_dialog) {
            _dialog =
                new DeleteBatchDialog(_shell->session().medicineStock(), _medicine,
                                      QJsonObject{{"id", 23}, {"batchNumber", "AZ-EXP"}}, 23, _shell.get());
            _dialog->setAttribute(Qt::WA_DeleteOnClose);
            _dialog->show();
            _dialogsOpened++;
        }
        QTest::mouseClick(_dialog->deleteButton(), Qt::LeftButton);
    }
    bool showsSaved() override { return _dialogsOpened > 0 && !_dialog; }
    bool showsFailed() override { return _dialog && _dialog->deleteButton()->isEnabled(); }
    QDialog *busyDialog() const override { return _dialog; }
    void cancel() override
    {
        QTest::mouseClick(_dialog->cancelButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !_dialog; }));
    }
    FakeReply savedReply() const override { return dataReply(QJsonObject{}); }

private:
    std::unique_ptr<ShellScreen> _shell;
    MedicineItem _medicine;
    QPointer<DeleteBatchDialog> _dialog;
    int _dialogsOpened = 0;
};

enum class Fault {
    FirstAttemptDropped,
    ReplyLostThenRetried,
    DoublePress,
    OddSuccess,
    BadGatewayAfterCommit,
    DismissedWhileRunning,
    CancelledAndStartedAgain,
    EditedAfterNoAnswer,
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

int distinctBodies(const RecordedRequests &requests)
{
    QSet<QByteArray> bodies;
    for (const RecordedRequest &request : requests)
        bodies.insert(request.body);
    return int(bodies.size());
}

// What the server received, for a failure's message.
QString receivedText(const FakeHttpServer &server)
{
    QStringList lines;
    for (const RecordedRequest &request : server.requests())
        lines << QString::fromLatin1(request.method) + ' ' + request.path + ' '
                     + QString::fromLatin1(request.header("idempotency-key"));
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

// Escape, the window's close and a click on the window beneath: the ways a clerk tries
// to put a dialog away.
void tryToDismiss(QDialog *dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    if (QWidget *beneath = dialog->parentWidget())
        QTest::mouseClick(beneath->window(), Qt::LeftButton, {}, QPoint(2, 2));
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
    void unconfirmedIsNotToldAsFailed_data();
    void unconfirmedIsNotToldAsFailed();
    void checkFirstThenDrop_data();
    void checkFirstThenDrop();
    void killedDuringItsRequest_data();
    void killedDuringItsRequest();
    void keptFigureBesideTheTypedOne_data();
    void keptFigureBesideTheTypedOne();
    void equalFiguresAfterARestart_data();
    void equalFiguresAfterARestart();
    void copyAfterTheCommitMeetsAnAnswer_data();
    void copyAfterTheCommitMeetsAnAnswer();
    void onlyItsOwnAnswerBooks_data();
    void onlyItsOwnAnswerBooks();
    void twoHundredBooksOnlyItsOwnAnswer_data();
    void twoHundredBooksOnlyItsOwnAnswer();
};

namespace {

// Whether a dialog stays open while the request runs, and whether the clerk can change
// the booking's figures after a try.
struct Action
{
    const char *name;
    DriverFactory driver;
    bool dialog;
    bool figures;
    // It sends figures of its own, so that a second one may be another booking; a
    // deletion or a cancel can only be the kept one.
    bool another = true;
};

// Every action that books money or moves stock.
QList<Action> everyAction()
{
    using enum b2b::RequestAction;
    return {
        {"purchase", make<PurchaseDriver>(), false, true},
        {"customer payment", make<CustomerPaymentDriver>(), true, true},
        {"credit limit", make<CreditLimitDriver>(), false, true},
        {"supplier payment", make<SupplierSettlementDriver>(), true, true},
        {"doctor settlement", make<DoctorSettlementDriver>(), false, false},
        {"supplier return", make<SupplierReturnDriver>(), true, true},
        {"cancel return", make<CancelReturnDriver>(), false, false, false},
        {"partner order create", make<PartnerCreateDriver>(), true, true},
        {"partner order approve", make<PartnerActionDriver<Approve>>(), true, true},
        {"partner order reject", make<PartnerActionDriver<Reject>>(), true, false},
        {"partner order invoice", make<PartnerActionDriver<Invoice>>(), true, false},
        {"partner order dispatch", make<PartnerActionDriver<Dispatch>>(), true, false},
        {"partner order deliver", make<PartnerActionDriver<Deliver>>(), true, false},
        {"partner order receive", make<PartnerActionDriver<ConfirmReceipt>>(), true, false},
        {"online order status", make<OnlineOrderStatusDriver>(), false, false},
        {"batch delete", make<BatchDeleteDriver>(), true, false, false},
    };
}

// A write with its own answer, and the answer to another write of the same kind: the same
// envelope, naming another party, figure or invoice.
struct OwnAnswer
{
    const char *name;
    DriverFactory driver;
    QJsonObject own;
    QJsonObject another;
};

QList<OwnAnswer> ownAnswers()
{
    const auto reply = [](const QJsonObject &data) { return QJsonObject{{"success", true}, {"data", data}}; };
    const auto purchase = [](const char *invoice) {
        return QJsonObject{
            {"success", true},
            {"message", "Purchase saved"},
            {"data", QJsonObject{{"purchaseInvoiceNo", invoice}, {"lineCount", 1}, {"grandTotal", 33.6}}}};
    };
    return {
        {"purchase", make<PurchaseDriver>(), purchase("SUP-9"), purchase("SUP-8")},
        // The amount as a decimal text, as some servers write their figures.
        {"customer payment", make<CustomerPaymentDriver>(), reply({{"customerId", 1}, {"amount", "1250.00"}}),
         reply({{"customerId", 2}, {"amount", 1250}})},
        {"credit limit", make<CreditLimitDriver>(), reply({{"id", 1}, {"creditLimit", 50000}}),
         reply({{"id", 1}, {"creditLimit", 7000}})},
        {"supplier payment", make<SupplierSettlementDriver>(), reply({{"supplierId", 6}, {"amount", 500}}),
         reply({{"supplierId", 6}, {"amount", 499.99}})},
        {"doctor settlement", make<DoctorSettlementDriver>(), reply({{"doctorId", 4}}),
         reply({{"doctorId", 5}})},
    };
}

// The client started on the database file `dbFile` (again, after a kill), signed in to
// the business the fixture signs in to.
void startOn(ShellFixture &fixture, const QString &dbFile)
{
    fixture.restartOn(dbFile);
    fixture.env.container().overrideValue<Connectivity>(connectivityProvider, fixture.network);
    AuthSession session = TestEnvironment::sampleSession();
    session.businessType = QStringLiteral("pharmacy");
    session.role = QStringLiteral("tenant_admin");
    fixture.signIn(session);
}

// The client started on a database file of its own in `folder`, to be started again on
// it; the file's path.
QString startOnAFile(ShellFixture &fixture, const QTemporaryDir &folder)
{
    const QString dbFile = folder.filePath(QStringLiteral("tessaro.db"));
    startOn(fixture, dbFile);
    return dbFile;
}

// The bookings the database file keeps, by key.
QStringList keptBookingKeys(LocalDb &db)
{
    QStringList keys;
    for (const sql::Row &row : queueRows(db)) {
        if (row.value("sync_type").toString() == QLatin1String("booking"))
            keys << row.value("request_key").toString();
    }
    return keys;
}

// A booking the program was killed in the middle of: the server committed it and never
// answered (kill -9). Started again on the same file, the client holds it pending, and
// the action's screen is open anew with the same figures. The server books each key
// once: `booked` holds each key it heard, with the body it booked under it.
struct KilledInFlight
{
    void start(const DriverFactory &driver)
    {
        const QString dbFile = startOnAFile(fixture, folder);
        action = driver();
        action->open(fixture);
        if (QTest::currentTestFailed())
            return;
        fixture.server.setHandler(action->method(), action->path(), [this](const RecordedRequest &request) {
            booked.insert(request.header("idempotency-key"), request.body);
            return restarted ? action->savedReply() : FakeReply::silence();
        });
        action->press();
        QVERIFY2(waitUntil([&] { return booked.size() == 1; }), qPrintable(receivedText(fixture.server)));
        key = booked.begin().key();
        QCOMPARE(keptBookingKeys(fixture.env.db()), QStringList{QString::fromUtf8(key)});

        // kill -9: nothing of this run goes on.
        action.reset();
        startOn(fixture, dbFile);
        restarted = true;
        action = driver();
        action->open(fixture);
        if (QTest::currentTestFailed())
            return;
        const BookingActions &bookings = fixture.container().read(bookingActionsProvider);
        QVERIFY(waitUntil([&] { return bookings.pendingBookings().size() == 1; }));
        QCOMPARE(bookings.pendingBookings().first().key, key);
    }

    QTemporaryDir folder;
    ShellFixture fixture;
    std::unique_ptr<ActionDriver> action;
    QHash<QByteArray, QByteArray> booked;
    // The key of the booking kept.
    QByteArray key;
    bool restarted = false;
};

} // namespace

void TestBookingsOnce::bookedOnce_data()
{
    QTest::addColumn<DriverFactory>("driver");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("requests");
    const QList<Action> actions = everyAction();
    for (const Action &action : actions) {
        const char *name = action.name;
        const DriverFactory &driver = action.driver;
        // Qt sends the request again by itself once the connection drops (or the clerk does).
        QTest::addRow("%s, first attempt dropped", name) << driver << Fault::FirstAttemptDropped << 2;
        // Qt's own second attempt is lost too; then the clerk starts it again.
        QTest::addRow("%s, reply lost then retried", name) << driver << Fault::ReplyLostThenRetried << 3;
        QTest::addRow("%s, 502 after the commit", name) << driver << Fault::BadGatewayAfterCommit << 2;
        QTest::addRow("%s, double press", name) << driver << Fault::DoublePress << 1;
        // A 2xx that is not the server's answer says nothing of the booking.
        QTest::addRow("%s, 2xx of unexpected shape", name) << driver << Fault::OddSuccess << 2;
        if (action.dialog) {
            QTest::addRow("%s, dismissed while it runs", name) << driver << Fault::DismissedWhileRunning << 1;
            QTest::addRow("%s, cancelled and started again", name)
                << driver << Fault::CancelledAndStartedAgain << 3;
        }
        if (action.figures)
            QTest::addRow("%s, edited after no answer", name) << driver << Fault::EditedAfterNoAnswer << 3;
    }
}

// The server books each key once: however often it hears one, one booking; any other
// key is a second booking. Every row ends with exactly one key and, where the clerk
// edited the figures, the figures first sent.
void TestBookingsOnce::bookedOnce()
{
    QFETCH(DriverFactory, driver);
    QFETCH(Fault, fault);
    QFETCH(int, requests);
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
        case Fault::CancelledAndStartedAgain:
        case Fault::EditedAfterNoAnswer:
            return lost ? FakeReply::drop() : action->savedReply();
        case Fault::BadGatewayAfterCommit:
            return received == 1 ? FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}})
                                 : action->savedReply();
        case Fault::DoublePress:
        case Fault::DismissedWhileRunning:
            return action->savedReply().heldBy(gate);
        case Fault::OddSuccess:
            break;
        }
        return received == 1 ? FakeReply::text(200, "<html>saved</html>") : action->savedReply();
    });

    // The clerk starts the booking again: the screen first tells of the one that got no
    // answer, and "Send it again" sends that one.
    const auto sendAgain = [&] {
        lost = false;
        action->press();
        QVERIFY2(answerPendingBooking("sendAgainButton"), qPrintable(receivedText(fixture.server)));
    };

    action->press();
    switch (fault) {
    case Fault::ReplyLostThenRetried:
    case Fault::BadGatewayAfterCommit:
    case Fault::OddSuccess:
        QVERIFY2(waitUntil([&] { return action->showsFailed(); }), qPrintable(receivedText(fixture.server)));
        sendAgain();
        break;
    case Fault::CancelledAndStartedAgain:
        QVERIFY2(waitUntil([&] { return action->showsFailed(); }), qPrintable(receivedText(fixture.server)));
        action->cancel();
        sendAgain();
        break;
    case Fault::EditedAfterNoAnswer:
        QVERIFY2(waitUntil([&] { return action->showsFailed(); }), qPrintable(receivedText(fixture.server)));
        QVERIFY(action->edit());
        sendAgain();
        break;
    case Fault::DoublePress:
        QVERIFY(waitUntil([&] { return received == 1; }));
        action->press();
        gate->open();
        break;
    case Fault::DismissedWhileRunning: {
        QVERIFY(waitUntil([&] { return received == 1; }));
        QPointer<QDialog> dialog = action->busyDialog();
        QVERIFY(dialog);
        tryToDismiss(dialog);
        QVERIFY(dialog && dialog->isVisible());
        // A second start is nothing while the first runs.
        action->press();
        gate->open();
        break;
    }
    case Fault::FirstAttemptDropped:
        // Qt sends it again by itself when the connection closes before the reply; when
        // the reset reaches it while it still writes, it reports the failure instead,
        // and the clerk sends it again. Either way: two requests under one key.
        QVERIFY2(waitUntil([&] { return action->showsSaved() || action->showsFailed(); }),
                 qPrintable(receivedText(fixture.server)));
        if (action->showsFailed())
            sendAgain();
        break;
    }
    if (QTest::currentTestFailed())
        return;
    // Figures edited on screen never go in place of the kept ones: those went, and the
    // edited ones stay on screen, not sent.
    QVERIFY2(waitUntil([&] {
                 return fault == Fault::EditedAfterNoAnswer ? action->showsKeptSentInstead()
                                                            : action->showsSaved();
             }),
             qPrintable(receivedText(fixture.server)));
    // A late second request would have been sent before the reply came.
    const RecordedRequests sent = fixture.server.requestsTo(action->method(), action->path());
    QCOMPARE(sent.size(), requests);
    QCOMPARE(distinctKeys(sent), 1);
    QCOMPARE(distinctBodies(sent), 1);
    QVERIFY(everyOneHasAKey(sent));
    // Booked: nothing is left to ask about when signing out.
    QVERIFY(fixture.container().read(bookingActionsProvider).pendingBookings().isEmpty());
}

void TestBookingsOnce::unconfirmedIsNotToldAsFailed_data()
{
    QTest::addColumn<DriverFactory>("driver");
    // What the clerk knows the booking as.
    QTest::addColumn<QString>("booking");
    using enum b2b::RequestAction;
    QTest::newRow("purchase") << make<PurchaseDriver>() << "The purchase SUP-9 from Apex Traders of ₹33.60";
    QTest::newRow("customer payment") << make<CustomerPaymentDriver>() << "The payment of ₹1,250.00";
    QTest::newRow("credit limit") << make<CreditLimitDriver>() << "The credit limit of ₹50,000.00";
    QTest::newRow("supplier payment")
        << make<SupplierSettlementDriver>() << "The payment of ₹500.00 to Medline";
    QTest::newRow("doctor settlement")
        << make<DoctorSettlementDriver>()
        << "The settlement of ₹40.00 of doctor commissions from 2025-03-05 to 2025-03-05";
    QTest::newRow("supplier return") << make<SupplierReturnDriver>() << "The return of 5 of Amoxil 500";
    QTest::newRow("cancel return") << make<CancelReturnDriver>() << "The cancel of return 1";
    QTest::newRow("partner order create")
        << make<PartnerCreateDriver>() << "The purchase request of 1 line(s) to partner 9: Dolo 650 × 10.0";
    QTest::newRow("partner order approve")
        << make<PartnerActionDriver<Approve>>() << "“Approve / Respond” for request 201: Dolo 650 × 10.0";
    QTest::newRow("partner order reject")
        << make<PartnerActionDriver<Reject>>() << "“Reject Order” for request 201";
    QTest::newRow("partner order receive") << make<PartnerActionDriver<ConfirmReceipt>>()
                                           << "“Confirm Receipt & Auto Stock Entry” for request 201";
    QTest::newRow("online order status")
        << make<OnlineOrderStatusDriver>() << "The change of order 17 to ACCEPTED";
    QTest::newRow("batch delete") << make<BatchDeleteDriver>() << "The deletion of a batch of Azee";
}

// The server booked it and a gateway answered 502: the screen says that it is not
// confirmed and kept, in those words, and nowhere that it failed.
void TestBookingsOnce::unconfirmedIsNotToldAsFailed()
{
    QFETCH(DriverFactory, driver);
    QFETCH(QString, booking);
    ShellFixture fixture;
    std::unique_ptr<ActionDriver> action = driver();
    action->open(fixture);
    if (QTest::currentTestFailed())
        return;
    int committed = 0;
    fixture.server.setHandler(action->method(), action->path(), [&](const RecordedRequest &) {
        ++committed;
        return FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}});
    });
    action->press();
    const QString words =
        booking
        + QStringLiteral(" is not confirmed (HTTP 502): the server may have recorded it. It is "
                         "kept, and goes again under its first key at the next try, which asks about it "
                         "first: do not enter it again.");
    QVERIFY2(waitUntil([&] { return action->said() == words && action->showsFailed(); }),
             qPrintable(action->said()));
    QVERIFY(!action->said().contains(QStringLiteral("fail"), Qt::CaseInsensitive));
    QCOMPARE(committed, 1);
    QCOMPARE(fixture.container().read(bookingActionsProvider).pendingBookings().size(), 1);
}

void TestBookingsOnce::checkFirstThenDrop_data()
{
    QTest::addColumn<bool>("onServer");
    // What the clerk is told the server shows.
    QTest::addColumn<QString>("found");
    QTest::newRow("on the server") << true
                                   << ": it is on the server, unless that is another payment of the same figure. "
                                      "Sent again under its first key, it is not booked a second time.";
    QTest::newRow("not yet") << false << ": it is not on the server yet.";
}

// "Check first" sends nothing: it reads the customer's ledger on the server and asks
// again, telling what it found; once checked, the pending payment may be dropped, and
// the payment sent next is a new booking.
void TestBookingsOnce::checkFirstThenDrop()
{
    QFETCH(bool, onServer);
    QFETCH(QString, found);
    ShellFixture fixture;
    CustomerPaymentDriver action;
    action.open(fixture);
    bool lost = true;
    const QString path = action.path();
    fixture.server.setHandler("POST", path, [&](const RecordedRequest &) {
        return lost ? FakeReply::drop() : action.savedReply();
    });
    const auto posts = [&] { return fixture.server.requestsTo("POST", path); };
    action.press();
    QVERIFY(waitUntil([&] { return action.showsFailed(); }));
    action.cancel();
    // The ledger as the server holds it now: with the payment, dated today, or without.
    QJsonArray timeline{
        QJsonObject{{"id", 6}, {"type", "invoice"}, {"amount", 1250}, {"date", "2025-03-04T20:07:00Z"}}};
    if (onServer)
        timeline.append(QJsonObject{{"id", 9},
                                    {"type", "payment"},
                                    {"amount", posts().first().json().toObject().value("amount")},
                                    {"date", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
    fixture.server.setReply(
        "GET", api("/customers/1/ledger"),
        dataReply(QJsonObject{{"summary", QJsonObject{{"creditLimit", 50000}}}, {"timeline", timeline}}));

    action.press();
    QDialog *asked = pendingBookingPrompt();
    QVERIFY(asked);
    // Every answer offered says what it does.
    for (const char *told :
         {"\nCheck first: nothing is sent; the server is asked whether it holds the kept one",
          "\nThe same one: only the kept one goes", "\nAnother one: the kept one goes",
          "\nNot now: nothing is sent and nothing is forgotten"})
        QVERIFY2(asked->accessibleName().contains(QString::fromUtf8(told)),
                 qPrintable(asked->accessibleName()));
    QTest::mouseClick(asked->findChild<QPushButton *>("checkFirstButton"), Qt::LeftButton);
    // Asked again, with what the server shows.
    QDialog *checked = nullptr;
    QVERIFY(waitUntil([&] {
        checked = pendingBookingPrompt(0);
        return checked && checked->accessibleName().contains("Checked on the server: its ledger shows ");
    }));
    const QString words = checked->accessibleName();
    QVERIFY2(words.contains(onServer ? "Checked on the server: its ledger shows a payment of ₹"
                                     : "Checked on the server: its ledger shows no payment of ₹"),
             qPrintable(words));
    QVERIFY2(words.contains(found + "\n"), qPrintable(words));
    QVERIFY2(words.contains("\nDrop it: the kept one is forgotten on this computer and never sent again"),
             qPrintable(words));
    // It opens on the safe answer still.
    QVERIFY(waitUntil([] {
        return QApplication::focusWidget()
               && QApplication::focusWidget()->objectName() == QLatin1String("notNowButton");
    }));
    QCOMPARE(posts().size(), 2);

    QVERIFY(answerPendingBooking("dropPendingButton"));
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);
    QVERIFY(waitUntil([&] { return bookings.pendingBookings().isEmpty() && action.showsFailed(); }));
    QCOMPARE(posts().size(), 2);

    lost = false;
    action.press();
    QVERIFY(waitUntil([&] { return action.showsSaved(); }));
    QCOMPARE(posts().size(), 3);
    QCOMPARE(distinctKeys(posts()), 2);
}

void TestBookingsOnce::killedDuringItsRequest_data()
{
    QTest::addColumn<DriverFactory>("driver");
    for (const Action &action : everyAction())
        QTest::newRow(action.name) << action.driver;
}

// The program is killed while the server commits the booking and before it answers.
// Started again on the same file, the client holds the booking pending under its first
// key; the next press asks first, and "Send it again" sends the first body under that
// key: the server, which books each key once, holds it once.
void TestBookingsOnce::killedDuringItsRequest()
{
    QFETCH(DriverFactory, driver);
    KilledInFlight killed;
    killed.start(driver);
    if (QTest::currentTestFailed())
        return;
    ShellFixture &fixture = killed.fixture;
    ActionDriver &action = *killed.action;
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);

    action.press();
    QVERIFY2(answerPendingBooking("sendAgainButton"), qPrintable(receivedText(fixture.server)));
    QVERIFY2(waitUntil([&] { return action.showsSaved(); }), qPrintable(receivedText(fixture.server)));
    const RecordedRequests sent = fixture.server.requestsTo(action.method(), action.path());
    QCOMPARE(sent.size(), 2);
    QCOMPARE(distinctKeys(sent), 1);
    QCOMPARE(distinctBodies(sent), 1);
    QCOMPARE(killed.booked.size(), 1);
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(waitUntil([&] { return keptBookingKeys(fixture.env.db()).isEmpty(); }));
}

void TestBookingsOnce::keptFigureBesideTheTypedOne_data()
{
    QTest::addColumn<DriverFactory>("driver");
    QTest::addColumn<QString>("action");
    // The booking a crash left kept, unconfirmed.
    QTest::addColumn<QJsonObject>("keptBody");
    QTest::addColumn<QString>("kept");
    // What the clerk has on screen after the restart, as the question names it.
    QTest::addColumn<QString>("typed");
    // The field of the body that carries the clerk's figure, and its value on the wire.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("typedValue");
    // What the clerk reads once each is booked.
    QTest::addColumn<QString>("keptBooked");
    QTest::addColumn<QString>("typedBooked");
    QTest::newRow("customer payment")
        << make<CustomerPaymentDriver>() << "customer-payment/1"
        << QJsonObject{{"invoiceId", 6}, {"amount", 300}, {"paymentMode", "cash"}} << "The payment of ₹300.00"
        << "The payment of ₹500.00"
        << "amount" << QJsonValue(500) << "Payment of ₹300.00 recorded. "
        << "Payment of ₹500.00 recorded.";
    QTest::newRow("supplier payment")
        << make<SupplierSettlementDriver>() << "supplier-payment/6"
        << QJsonObject{{"amount", 300}, {"paymentMode", "cash"}} << "The payment of ₹300.00 to Medline"
        << "The payment of ₹500.00 to Medline"
        << "amount" << QJsonValue(500) << "Payment of ₹300.00 recorded. "
        << "Payment of ₹500.00 recorded.";
    QTest::newRow("credit limit") << make<CreditLimitDriver>() << "credit-limit/1"
                                  << QJsonObject{{"creditLimit", 300}} << "The credit limit of ₹300.00"
                                  << "The credit limit of ₹500.00"
                                  << "creditLimit" << QJsonValue(500) << "Credit limit set to ₹300.00. "
                                  << "Credit limit set to ₹500.00.";
    QTest::newRow("doctor settlement")
        << make<DoctorSettlementDriver>() << "doctor-settle/4"
        << QJsonObject{{"startDate", "2025-03-01"}, {"endDate", "2025-03-01"}}
        << "The settlement of ₹300.00 of doctor commissions from 2025-03-01 to 2025-03-01"
        << "The settlement of ₹500.00 of doctor commissions from 2025-03-05 to 2025-03-05"
        << "startDate" << QJsonValue("2025-03-05")
        << "Doctor commissions from 2025-03-01 to 2025-03-01 cleared/settled. "
        << "Doctor commissions of ₹500.00 from 2025-03-05 to 2025-03-05 cleared/settled.";
}

// A ₹300 booking was killed in flight; after the restart the clerk has ₹500 on screen.
// The question shows both; "The same one" sends the ₹300 under its first key
// and the ₹500 stays on screen, not sent; sent then on its own it is a new booking. The
// server, which books each key once, holds each figure once, and every message names
// the figure booked.
void TestBookingsOnce::keptFigureBesideTheTypedOne()
{
    QFETCH(DriverFactory, driver);
    QFETCH(QString, action);
    QFETCH(QJsonObject, keptBody);
    QFETCH(QString, kept);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QJsonValue, typedValue);
    QFETCH(QString, keptBooked);
    QFETCH(QString, typedBooked);
    QTemporaryDir folder;
    ShellFixture fixture;
    const QString dbFile = startOnAFile(fixture, folder);
    // Keys are UUIDs; a payment's is sent as one.
    const QByteArray keptKey = "3f2c1a9e-0b7d-4e51-9a63-2d8f5b4c7e10";
    const QDateTime sentAt(QDate(2025, 3, 4), QTime(14, 2));
    await(fixture.container()
              .read(bookingJournalProvider)
              .write(PendingBooking{action, kept, keptBody, keptKey, sentAt, false},
                     fixture.container().read(authStateProvider).state().tenantId, false));
    // The program stops with it kept, and starts again.
    startOn(fixture, dbFile);
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);
    QVERIFY(waitUntil([&] { return bookings.pendingBookings().size() == 1; }));

    std::unique_ptr<ActionDriver> clerk = driver();
    QVERIFY(clerk->typeFigure(QStringLiteral("500")));
    clerk->open(fixture);
    if (QTest::currentTestFailed())
        return;
    QHash<QByteArray, QJsonValue> booked;
    fixture.server.setHandler(clerk->method(), clerk->path(), [&](const RecordedRequest &request) {
        booked.insert(request.header("idempotency-key"), request.json());
        return clerk->savedReply();
    });

    clerk->press();
    QDialog *prompt = pendingBookingPrompt();
    QVERIFY(prompt);
    const QString asked = prompt->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(asked.contains(kept + " sent at 14:02 ")
                 && asked.contains("On screen, not sent: " + typed + "."),
             qPrintable(asked));
    QCOMPARE(prompt->accessibleName(), asked);
    // It opens on "Not now": a quick Enter sends neither figure.
    QVERIFY(prompt->focusWidget());
    QCOMPARE(prompt->focusWidget()->objectName(), QStringLiteral("notNowButton"));
    QCOMPARE(prompt->findChild<QPushButton *>("sendAgainButton")->text(), QStringLiteral("The same one"));
    QVERIFY(answerPendingBooking("sendAgainButton"));
    QVERIFY2(waitUntil([&] { return clerk->showsKeptSentInstead(); }), qPrintable(clerk->toldBooked()));
    RecordedRequests sent = fixture.server.requestsTo(clerk->method(), clerk->path());
    QVERIFY2(sent.size() == 1, qPrintable(receivedText(fixture.server) + " / " + clerk->toldBooked()));
    QCOMPARE(sent.first().header("idempotency-key"), keptKey);
    QCOMPARE(sent.first().json(), QJsonValue(keptBody));
    const QString keptTold = clerk->toldBooked();
    QVERIFY2(keptTold.startsWith(
                 keptBooked + "That was the booking kept from 14:02, sent again under its first key: " + kept
                 + ". Not sent, still on screen: " + typed + "; it goes on its own when sent now."),
             qPrintable(keptTold));
    QVERIFY(!keptTold.contains("successfully"));
    QVERIFY(bookings.pendingBookings().isEmpty());

    // Now on its own: nothing to ask, a new key.
    clerk->pressOnScreen();
    QVERIFY2(waitUntil([&] { return clerk->showsSaved(); }), qPrintable(clerk->toldBooked()));
    sent = fixture.server.requestsTo(clerk->method(), clerk->path());
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(1).header("idempotency-key") != keptKey);
    QCOMPARE(sent.at(1).json().toObject().value(field), typedValue);
    QCOMPARE(clerk->toldBooked(), typedBooked);
    QCOMPARE(booked.size(), 2);
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(waitUntil([&] { return keptBookingKeys(fixture.env.db()).isEmpty(); }));
}

void TestBookingsOnce::equalFiguresAfterARestart_data()
{
    QTest::addColumn<DriverFactory>("driver");
    // The clerk's answer, by its button.
    QTest::addColumn<QString>("answer");
    // The keys the server holds booked at the end: the kept one's, booked by the press
    // the program was killed in, and any new one.
    QTest::addColumn<int>("keys");
    for (const Action &action : everyAction()) {
        if (!action.another)
            continue;
        QTest::addRow("%s, the same one", action.name) << action.driver << "sendAgainButton" << 1;
        QTest::addRow("%s, another one", action.name) << action.driver << "anotherOneButton" << 2;
        QTest::addRow("%s, not now", action.name) << action.driver << "notNowButton" << 1;
    }
}

// The program is killed while the server commits a booking; started again, the clerk
// enters the same figures and presses. Equal figures are no proof of the same booking (a
// second ₹300 in cash looks just like the first): the question shows both and opens on
// "Not now". "The same one" sends the kept one alone, under its key; "Another one" the
// kept one, then the one on screen under a new key; "Not now" nothing. The server, which
// books each key once, holds one booking, two, or none from this press.
void TestBookingsOnce::equalFiguresAfterARestart()
{
    QFETCH(DriverFactory, driver);
    QFETCH(QString, answer);
    QFETCH(int, keys);
    KilledInFlight killed;
    killed.start(driver);
    if (QTest::currentTestFailed())
        return;
    ShellFixture &fixture = killed.fixture;
    ActionDriver &action = *killed.action;
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);
    const PendingBooking kept = bookings.pendingBookings().first();
    const QByteArray keptBody = killed.booked.value(killed.key);
    const qsizetype before = fixture.server.requestsTo(action.method(), action.path()).size();

    action.press();
    QDialog *prompt = pendingBookingPrompt();
    QVERIFY(prompt);
    const QString asked = prompt->accessibleName();
    QVERIFY2(asked.contains("Kept: " + kept.description + " sent at "), qPrintable(asked));
    QVERIFY2(asked.contains("On screen, not sent: "), qPrintable(asked));
    QVERIFY2(asked.contains(" (the same figures)."), qPrintable(asked));
    QVERIFY(prompt->focusWidget());
    QCOMPARE(prompt->focusWidget()->objectName(), QStringLiteral("notNowButton"));
    QCOMPARE(prompt->findChild<QPushButton *>("sendAgainButton")->text(), QStringLiteral("The same one"));
    QCOMPARE(prompt->findChild<QPushButton *>("anotherOneButton")->text(), QStringLiteral("Another one"));
    QVERIFY(answerPendingBooking(qPrintable(answer)));
    // The press has ended: all it sent has been heard.
    QVERIFY2(waitUntil([&] { return !bookings.isRunning(kept.action); }),
             qPrintable(receivedText(fixture.server)));
    const RecordedRequests sent = fixture.server.requestsTo(action.method(), action.path()).mid(before);
    if (!sent.isEmpty()) {
        QVERIFY2(waitUntil([&] { return action.showsSaved(); }),
                 qPrintable(receivedText(fixture.server) + " / " + action.said()));
        QVERIFY2(action.toldBooked().contains("kept from " + kept.sentAt.toString("HH:mm")),
                 qPrintable(action.toldBooked()));
        QCOMPARE(sent.first().header("idempotency-key"), killed.key);
        QCOMPARE(sent.first().body, keptBody);
    }
    // The kept one was booked by the press the program was killed in.
    QCOMPARE(int(killed.booked.size()), keys);
    QCOMPARE(int(sent.size()), answer == "notNowButton" ? 0 : keys);
    if (keys > 1) {
        QVERIFY(sent.at(1).header("idempotency-key") != killed.key);
        // The same figures; a body that carries its key carries the new one.
        const auto figures = [](QJsonObject body) {
            body.remove(QStringLiteral("idempotencyKey"));
            return body;
        };
        QCOMPARE(figures(sent.at(1).json().toObject()), figures(QJsonDocument::fromJson(keptBody).object()));
    }
    // Left kept only when the clerk said "Not now".
    QCOMPARE(bookings.pendingBookings().size(), answer == "notNowButton" ? 1 : 0);
    if (answer != "notNowButton")
        QVERIFY(waitUntil([&] { return keptBookingKeys(fixture.env.db()).isEmpty(); }));
}

void TestBookingsOnce::copyAfterTheCommitMeetsAnAnswer_data()
{
    QTest::addColumn<DriverFactory>("driver");
    QTest::addColumn<FakeReply>("answer");
    QTest::addColumn<int>("status");
    const QList<Action> actions = everyAction();
    for (const Action &action : actions) {
        for (const CopyAnswer &answer : copyAnswers())
            QTest::addRow("%s, %s", action.name, answer.name)
                << action.driver << answer.reply << answer.status;
    }
}

// The server books the first copy and the connection drops; the copy Qt sends by itself
// meets an answer that says nothing of the booking. It is told as kept, never as failed,
// and goes again under its first key when the clerk tries again: one booking.
void TestBookingsOnce::copyAfterTheCommitMeetsAnAnswer()
{
    QFETCH(DriverFactory, driver);
    QFETCH(FakeReply, answer);
    QFETCH(int, status);
    ShellFixture fixture;
    serveGatewayPage(fixture.server);
    // A 401 renews the session, and the copy goes once more under the same key.
    fixture.server.setReply("POST", api("/auth/refresh"),
                            dataReply(QJsonObject{{"accessToken", "renewed-token"}}));
    std::unique_ptr<ActionDriver> action = driver();
    action->open(fixture);
    if (QTest::currentTestFailed())
        return;
    QSet<QByteArray> booked;
    int answered = 0;
    bool heal = false;
    fixture.server.setHandler(action->method(), action->path(), [&](const RecordedRequest &request) {
        const QByteArray key = request.header("idempotency-key");
        if (!booked.contains(key)) {
            booked.insert(key);
            return FakeReply::drop();
        }
        if (heal)
            return action->savedReply();
        ++answered;
        return answer;
    });

    action->press();
    QVERIFY2(waitUntil([&] { return answered > 0 || action->showsFailed(); }),
             qPrintable(receivedText(fixture.server)));
    // When the reset reached Qt while it still wrote, it reported the failure instead of
    // sending a copy: the clerk's next try sends it, and meets the answer.
    if (answered == 0) {
        QVERIFY(waitUntil([&] { return action->showsFailed(); }));
        action->press();
        QVERIFY2(answerPendingBooking("sendAgainButton"), qPrintable(receivedText(fixture.server)));
    }
    const QString heard = QStringLiteral(" is not confirmed (HTTP %1): ").arg(status);
    QVERIFY2(waitUntil([&] { return action->said().contains(heard) && action->showsFailed(); }),
             qPrintable(action->said() + " / " + receivedText(fixture.server)));
    QVERIFY(answered > 0);
    QVERIFY2(toldUnconfirmed(action->said()), qPrintable(action->said()));
    QVERIFY(!action->said().contains(QStringLiteral("fail"), Qt::CaseInsensitive));
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);
    QCOMPARE(bookings.pendingBookings().size(), 1);

    heal = true;
    action->press();
    QVERIFY2(answerPendingBooking("sendAgainButton"), qPrintable(receivedText(fixture.server)));
    QVERIFY2(waitUntil([&] { return action->showsSaved(); }), qPrintable(receivedText(fixture.server)));
    QCOMPARE(booked.size(), 1);
    const RecordedRequests sent = fixture.server.requestsTo(action->method(), action->path());
    QCOMPARE(distinctKeys(sent), 1);
    QCOMPARE(distinctBodies(sent), 1);
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(fixture.server.requestsTo("GET", gatewayPagePath).isEmpty());
}

void TestBookingsOnce::onlyItsOwnAnswerBooks_data()
{
    QTest::addColumn<DriverFactory>("driver");
    QTest::addColumn<TwoHundred>("answer");
    // The server booked a first copy and the connection dropped: the answer meets the
    // copy Qt sends by itself. Otherwise a gateway answers the only copy, never forwarded.
    QTest::addColumn<bool>("secondCopy");
    // The writes of the stock, the returns, the partner orders and the online orders.
    const QSet<QString> checked{"supplier return",        "cancel return",         "partner order create",
                                "partner order approve",  "partner order reject",  "partner order invoice",
                                "partner order dispatch", "partner order deliver", "partner order receive",
                                "online order status",    "batch delete"};
    const QList<Action> actions = everyAction();
    for (const Action &action : actions) {
        if (!checked.contains(QLatin1String(action.name)))
            continue;
        for (const TwoHundredCase &answer : twoHundredCases()) {
            QTest::addRow("%s, only copy, %s", action.name, answer.name)
                << action.driver << answer.kind << false;
            QTest::addRow("%s, second copy, %s", action.name, answer.name)
                << action.driver << answer.kind << true;
        }
    }
}

// A 200 books a write only when it is that write's own answer. Any other leaves it
// unknown: the clerk reads that it is kept (with the server's words when it gave some),
// never that it was done; it is kept on disk and goes again under its key, to be booked
// once.
void TestBookingsOnce::onlyItsOwnAnswerBooks()
{
    QFETCH(DriverFactory, driver);
    QFETCH(TwoHundred, answer);
    QFETCH(bool, secondCopy);
    ShellFixture fixture;
    std::unique_ptr<ActionDriver> action = driver();
    action->open(fixture);
    if (QTest::currentTestFailed())
        return;
    const FakeReply reply = twoHundredReply(answer, action->savedReply(), action->anotherRecordReply());
    // The keys the server booked, each once.
    QSet<QByteArray> booked;
    int answered = 0;
    bool heal = false;
    fixture.server.setHandler(action->method(), action->path(), [&](const RecordedRequest &request) {
        const QByteArray key = request.header("idempotency-key");
        if (heal) {
            booked.insert(key);
            return action->savedReply();
        }
        if (secondCopy && !booked.contains(key)) {
            booked.insert(key);
            return FakeReply::drop();
        }
        ++answered;
        if (answer == TwoHundred::itsOwn)
            booked.insert(key);
        return reply;
    });

    action->press();
    QVERIFY2(waitUntil([&] { return answered > 0 || action->showsFailed(); }),
             qPrintable(receivedText(fixture.server)));
    // When the reset reached Qt while it still wrote, it reported the failure instead of
    // sending a copy: the clerk's next try sends it, and meets the answer.
    if (answered == 0 && secondCopy) {
        action->press();
        QVERIFY2(answerPendingBooking("sendAgainButton"), qPrintable(receivedText(fixture.server)));
    }
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);
    if (answer == TwoHundred::itsOwn) {
        QVERIFY2(waitUntil([&] { return action->showsSaved(); }),
                 qPrintable(action->said() + " / " + receivedText(fixture.server)));
        QCOMPARE(booked.size(), 1);
        QVERIFY(bookings.pendingBookings().isEmpty());
        QVERIFY(waitUntil([&] { return keptBookingKeys(fixture.env.db()).isEmpty(); }));
        return;
    }
    QVERIFY2(waitUntil([&] { return toldUnconfirmed(action->said()) && action->showsFailed(); }),
             qPrintable(action->said() + " / " + receivedText(fixture.server)));
    QVERIFY(answered > 0);
    QVERIFY(!action->showsSaved());
    QVERIFY(!action->said().contains(QStringLiteral("fail"), Qt::CaseInsensitive));
    // The server's own words, quoted, wherever the notice puts them.
    if (saysGatewayWords(answer))
        QVERIFY2(action->said().contains(QStringLiteral("\u201C") + gatewayWords + QStringLiteral("\u201D")),
                 qPrintable(action->said()));
    QCOMPARE(booked.size(), secondCopy ? 1 : 0);
    QCOMPARE(bookings.pendingBookings().size(), 1);
    const QByteArray key = bookings.pendingBookings().first().key;
    QCOMPARE(keptBookingKeys(fixture.env.db()), QStringList{QString::fromUtf8(key)});

    heal = true;
    action->press();
    QVERIFY2(answerPendingBooking("sendAgainButton"), qPrintable(receivedText(fixture.server)));
    QVERIFY2(waitUntil([&] { return action->showsSaved(); }), qPrintable(receivedText(fixture.server)));
    QCOMPARE(booked.size(), 1);
    QCOMPARE(booked, QSet<QByteArray>{key});
    const RecordedRequests sent = fixture.server.requestsTo(action->method(), action->path());
    QCOMPARE(distinctKeys(sent), 1);
    QCOMPARE(distinctBodies(sent), 1);
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(waitUntil([&] { return keptBookingKeys(fixture.env.db()).isEmpty(); }));
}

void TestBookingsOnce::twoHundredBooksOnlyItsOwnAnswer_data()
{
    QTest::addColumn<DriverFactory>("driver");
    addAnswerColumns();
    for (const OwnAnswer &write : ownAnswers()) {
        addAnswerRows(write.name, write.own, write.another, [&](const QByteArray &row) -> QTestData & {
            return QTest::newRow(row.constData()) << write.driver;
        });
    }
}

// A 2xx books a write only when it is that write's own answer. Any other one, the
// server's "success": false among them, leaves it unknown: the clerk reads that it is not
// confirmed and kept, with the server's words, never that it failed or was done; it is
// kept on disk, and goes again under its key; the server books it once.
void TestBookingsOnce::twoHundredBooksOnlyItsOwnAnswer()
{
    QFETCH(DriverFactory, driver);
    QFETCH(QJsonObject, answer);
    QFETCH(QJsonObject, own);
    QFETCH(QString, words);
    QFETCH(bool, books);
    QFETCH(bool, secondCopy);
    ShellFixture fixture;
    std::unique_ptr<ActionDriver> action = driver();
    action->open(fixture);
    if (QTest::currentTestFailed())
        return;
    QSet<QByteArray> heard;
    QSet<QByteArray> booked;
    int answered = 0;
    bool heal = false;
    fixture.server.setHandler(action->method(), action->path(), [&](const RecordedRequest &request) {
        const QByteArray key = request.header("idempotency-key");
        if (secondCopy && !heard.contains(key)) {
            heard.insert(key);
            return FakeReply::drop();
        }
        heard.insert(key);
        if (books || heal) {
            booked.insert(key);
            return FakeReply::json(200, own);
        }
        ++answered;
        return FakeReply::json(200, answer);
    });

    action->press();
    QVERIFY2(waitUntil([&] { return answered > 0 || !booked.isEmpty() || action->showsFailed(); }),
             qPrintable(receivedText(fixture.server)));
    // When the cut reached Qt while it still wrote, it reported the failure instead of
    // sending a copy: the clerk's next try sends it, and meets the answer.
    if (answered == 0 && booked.isEmpty()) {
        action->press();
        QVERIFY2(answerPendingBooking("sendAgainButton"), qPrintable(receivedText(fixture.server)));
    }
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);
    if (!books) {
        QVERIFY2(waitUntil([&] {
                     return action->said().contains(" is not confirmed (HTTP 200") && action->showsFailed();
                 }),
                 qPrintable(action->said() + " / " + receivedText(fixture.server)));
        const QString said = action->said();
        QVERIFY2(toldUnconfirmed(said), qPrintable(said));
        QVERIFY2(words.isEmpty() || said.contains(words), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("fail"), Qt::CaseInsensitive), qPrintable(said));
        QVERIFY(!action->showsSaved());
        QVERIFY(booked.isEmpty());
        const QByteArray key =
            fixture.server.requestsTo(action->method(), action->path()).last().header("idempotency-key");
        QCOMPARE(keptBookingKeys(fixture.env.db()), QStringList{QString::fromUtf8(key)});
        QCOMPARE(bookings.pendingBookings().size(), 1);

        heal = true;
        action->press();
        QVERIFY2(answerPendingBooking("sendAgainButton"), qPrintable(receivedText(fixture.server)));
    }
    QVERIFY2(waitUntil([&] { return action->showsSaved(); }),
             qPrintable(action->said() + " / " + receivedText(fixture.server)));
    QCOMPARE(booked.size(), 1);
    QCOMPARE(distinctKeys(fixture.server.requestsTo(action->method(), action->path())), 1);
    QVERIFY(bookings.pendingBookings().isEmpty());
    QVERIFY(waitUntil([&] { return keptBookingKeys(fixture.env.db()).isEmpty(); }));
}

TESSARO_TEST(TestBookingsOnce)
#include "tst_bookings_once.moc"
