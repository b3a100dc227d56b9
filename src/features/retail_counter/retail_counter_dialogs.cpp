/*
 * Carries out the retail counter's prompts and the dialogs the clerk opens, each over the host
 * widget. The constructor makes this object the state's prompts, and the destructor unhooks it
 * only if it is still the registered one. Dialogs are created with delete-on-close and opened
 * without blocking; their answers arrive through `finished` handlers, or through coroutines that
 * await them. After a dialog closes, the keys are handed back to the host. Saving a doctor runs as
 * a coroutine that holds the dialog only through a QPointer.
 */
#include "features/retail_counter/retail_counter_dialogs.h"

#include <QPushButton>
#include <QWidget>

#include "base/app_error.h"
#include "core/bookings/booking_actions.h"
#include "features/doctors/register_doctor_dialog.h"
#include "features/retail_counter/held_bills_dialog.h"
#include "features/retail_counter/pos_checkout_dialog.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/shell_alert_dialog.h"

namespace tessaro {

namespace {

// How long the held-bill notice stays up, in milliseconds.
constexpr int heldNoticeMs = 3000;

} // namespace

RetailCounterDialogs::RetailCounterDialogs(RetailCounterState &state, QWidget *host)
    : QObject(host)
    , _state(state)
    , _host(host)
{
    // From here on the state puts its questions to this object.
    _state.setPrompts(this);
}

RetailCounterDialogs::~RetailCounterDialogs()
{
    // A newer prompts object may have taken over since; it is left in place.
    if (_state.prompts() == this)
        _state.setPrompts(nullptr);
}

void RetailCounterDialogs::showScheduleNeeds(DrugSchedule schedule, const QString &medicineName,
                                             bool doctorGiven, bool regNoGiven)
{
    auto *dialog = new ScheduleDialog(schedule, medicineName, doctorGiven, regNoGiven, _host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        // Only an accepted answer moves the focus. A rejected one leaves it where it is.
        if (result == QDialog::Accepted)
            emit scheduleFieldWanted(dialog->focusTarget());
    });
    dialog->open();
}

QCoro::Task<std::optional<PosCheckoutConfirm>>
RetailCounterDialogs::confirmCheckout(QList<PosReceiptLine> lines, RetailCheckoutAmounts amounts)
{
    // The host may be destroyed while the checkout is open, so after the await it is reached only
    // through this guard.
    QPointer<QWidget> host(_host);
    const std::optional<PosCheckoutConfirm> confirm = co_await showPosCheckoutDialog(
        _host, std::move(lines), amounts.shownGrandTotal(), amounts.shownSubtotal(), amounts.shownTax());
    if (host)
        giveKeysBack(host);
    co_return confirm;
}

QCoro::Task<void> RetailCounterDialogs::showPrintPreview(SalesReceiptPreviewFields preview)
{
    // Hands back the opener's task directly, without awaiting it here.
    return openSalesPreviewOver(_state.container(), _host, std::move(preview));
}

QCoro::Task<bool> RetailCounterDialogs::confirmRecall(qsizetype lineCount, QString label)
{
    auto *dialog =
        new ShellAlertDialog(LineIcon::Receipt, theme::warning, QStringLiteral("Recall Held Bill"),
                             QStringLiteral("Current bill has %1 item(s). Discard and recall \"%2\"?")
                                 .arg(QString::number(lineCount), label),
                             _host);
    dialog->setObjectName(QStringLiteral("recallHeldBillDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancel =
        dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("recallCancelButton"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Yes, Recall"), QStringLiteral("recallConfirmButton"), QDialog::Accepted,
                      true);
    // Recalling throws the bill on the counter away.
    dialog->setSafeAnswer(cancel);
    // The answer is awaited over the host.
    return awaitAnswerOver(_host, dialog);
}

void RetailCounterDialogs::showAddDoctorDialog()
{
    auto *dialog = new RegisterDoctorDialog(_host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // Each save request starts its own save. The dialog stays open until a save succeeds.
    connect(dialog, &RegisterDoctorDialog::saveRequested, this,
            [this, dialog](const QByteArray &body) { saveDoctor(dialog, body); });
    // Whether the dialog is accepted or cancelled, the keys go back to the counter.
    connect(dialog, &QDialog::finished, this, [this] { giveKeysBack(_host); });
    dialog->open();
}

QCoro::Task<void> RetailCounterDialogs::saveDoctor(QPointer<RegisterDoctorDialog> dialog, QByteArray body)
{
    // The state outlives this counter; the dialog may go with it or be cancelled.
    try {
        co_await _state.registerDoctor(std::move(body));
    } catch (...) {
        // The exception is taken while still inside the catch block, where current_exception()
        // still holds it.
        const std::exception_ptr failure = std::current_exception();
        // A doctor the server may have registered without saying so is not told as failed.
        const QString error = BookingActions::unconfirmedText(failure).value_or(
            QStringLiteral("Failed to add doctor: ") + currentExceptionText(failure));
        if (dialog) {
            // The dialog is made usable again for another try, with the error shown over it.
            dialog->setSaving(false);
            NoticeBar::show(dialog, error, NoticeKind::Error);
        }
        // A failed save leaves the dialog open.
        co_return;
    }
    // A dialog cancelled during the save is gone already; nothing else is closed.
    if (dialog)
        dialog->accept();
}

void RetailCounterDialogs::showHeldNotice(const QString &label)
{
    // The notice's action can fire after the state is gone; the guard turns it into a no-op then.
    QPointer<RetailCounterState> state(&_state);
    NoticeBar::show(_host, QStringLiteral("\"%1\" held. Press HELD to recall it.").arg(label),
                    NoticeKind::Success, heldNoticeMs,
                    NoticeAction{QStringLiteral("RECALL"), [state] {
                                     // The last held bill is the newest one. If another bill was
                                     // held after this one, RECALL brings back that later bill
                                     // instead.
                                     if (state && !state->fields().heldBills.isEmpty())
                                         state->recallHeldBill(state->fields().heldBills.last().key);
                                 }});
}

void RetailCounterDialogs::showHeldBillsDialog()
{
    auto *dialog = new HeldBillsDialog(_state.fields().heldBills, _host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        giveKeysBack(_host);
        // A dialog closed without a choice changes nothing.
        const std::optional<HeldBillsDialog::Chosen> chosen = dialog->chosen();
        if (!chosen)
            return;
        // Any choice other than Delete is a recall.
        if (chosen->choice == HeldBillsDialog::Choice::Delete)
            _state.deleteHeldBill(chosen->key);
        else
            _state.recallHeldBill(chosen->key);
    });
    dialog->open();
}

} // namespace tessaro
