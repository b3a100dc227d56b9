#include "features/retail_counter/retail_sale_flow.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "shared/theme/app_theme.h"
#include "features/billing/billing_repository.h"
#include "features/billing/party_lookup.h"
#include "features/doctors/register_doctor_dialog.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/retail_counter/held_bill.h"
#include "features/retail_counter/held_bills_dialog.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_sale.h"
#include "features/settings/settings_repository.h"
#include "features/lookups/shared_lookups.h"
#include "features/retail_counter/retail_counter_state.h"
#include "shared/session/page_host.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "shared/utils/app_error.h"
#include "shared/utils/debug_log.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/notice_bar.h"

namespace tessaro {

namespace {

constexpr int heldNoticeMs = 3000;

// Optional texts of the print preview: trimmed, absent when empty.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

RetailSaleFlow &RetailSaleFlow::of(RetailCounterState &state)
{
    auto *flow = state.findChild<RetailSaleFlow *>(QString(), Qt::FindDirectChildrenOnly);
    return flow ? *flow : *new RetailSaleFlow(state);
}

RetailSaleFlow::RetailSaleFlow(RetailCounterState &state)
    : QObject(&state)
    , _state(state)
{}

void RetailSaleFlow::setDialogHost(QWidget *host)
{
    _host = host;
}

QWidget *RetailSaleFlow::dialogHost() const
{
    // The counter that asked may have left the screen; the window stays.
    return _host ? _host.data() : QApplication::activeWindow();
}

void RetailSaleFlow::showMessage(const QString &text)
{
    _state.host().showMessage(text);
}

// ---------------------------------------------------------------- patient and doctor

QList<LookupItem> RetailSaleFlow::patientOptions(const QString &text) const
{
    return party_lookup::patientOptions(_state.lookups().fields().customers, text);
}

QList<LookupItem> RetailSaleFlow::doctorOptions(const QString &text) const
{
    return party_lookup::doctorOptions(_state.lookups().fields().doctors, text);
}

void RetailSaleFlow::choosePatient(const LookupItem &customer)
{
    _state.fields.patientId = customer.id;
    _state.fields.patientText = party_lookup::cleanLabel(customer.name);
    _state.rebuild();
}

void RetailSaleFlow::chooseDoctor(const LookupItem &doctor)
{
    _state.fields.doctorId = doctor.id;
    _state.fields.doctorText = party_lookup::cleanLabel(doctor.name);
    _state.rebuild();
}

void RetailSaleFlow::leavePatientField()
{
    RetailCounterFields &retail = _state.fields;
    const QList<LookupItem> &customers = _state.lookups().fields().customers;
    const QString text = retail.patientText.trimmed();
    if (text.isEmpty()) {
        retail.patientId.reset();
    } else if (const std::optional<LookupItem> chosen =
                   party_lookup::stillChosen(customers, retail.patientId, text)) {
        retail.patientText = party_lookup::cleanLabel(chosen->name);
    } else if (const std::optional<LookupItem> match = party_lookup::matchPatient(customers, text)) {
        retail.patientId = match->id;
        retail.patientText = party_lookup::cleanLabel(match->name);
    } else {
        // A name of nobody must not leave the sale on the account of the customer
        // chosen before: it goes to the walk-in customer, under the typed name.
        const std::optional<LookupItem> walkIn = party_lookup::walkInCustomer(customers);
        retail.patientId = walkIn ? std::optional<qint64>(walkIn->id) : std::nullopt;
    }
    _state.rebuild();
}

void RetailSaleFlow::leaveDoctorField()
{
    RetailCounterFields &retail = _state.fields;
    const QList<LookupItem> &doctors = _state.lookups().fields().doctors;
    const QString text = retail.doctorText.trimmed();
    if (text.isEmpty()) {
        retail.doctorId.reset();
    } else if (const std::optional<LookupItem> chosen =
                   party_lookup::stillChosen(doctors, retail.doctorId, text)) {
        retail.doctorText = party_lookup::cleanLabel(chosen->name);
    } else if (const std::optional<LookupItem> match = party_lookup::matchDoctor(doctors, text)) {
        retail.doctorId = match->id;
        retail.doctorText = party_lookup::cleanLabel(match->name);
    } else {
        // The typed name still counts as a doctor for the schedule checks.
        retail.doctorId.reset();
    }
    _state.rebuild();
}

void RetailSaleFlow::showAddDoctorDialog()
{
    auto *dialog = new RegisterDoctorDialog(dialogHost());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &RegisterDoctorDialog::saveRequested, this,
            [this, dialog](const QJsonObject &body) { saveDoctor(dialog, body); });
    connect(dialog, &QDialog::finished, this, [this] { giveKeysBack(dialogHost()); });
    dialog->open();
}

QCoro::Task<void> RetailSaleFlow::saveDoctor(QPointer<RegisterDoctorDialog> dialog, QJsonObject body)
{
    QPointer<RetailSaleFlow> self(this);
    const auto billing = _state.container().readShared(billingRepositoryProvider);
    DoctorModel doctor;
    try {
        doctor = co_await billing->saveDoctor(body);
    } catch (...) {
        const QString error = currentExceptionText(std::current_exception());
        if (dialog) {
            dialog->setSaving(false);
            NoticeBar::show(dialog, QStringLiteral("Failed to add doctor: ") + error, NoticeKind::Error);
        }
        co_return;
    }
    if (!self)
        co_return;
    // The new doctor is in the Doctor field's list from now on. The reload chooses the
    // walk-in customer again; the patient the clerk chose stays.
    const std::optional<qint64> patientId = _state.fields.patientId;
    const QString patientText = _state.fields.patientText;
    co_await _state.lookups().load();
    if (!self)
        co_return;
    _state.fields.patientId = patientId;
    _state.fields.patientText = patientText;
    _state.fields.doctorId = doctor.id;
    _state.fields.doctorText = doctor.label;
    _state.rebuild();
    // A dialog cancelled during the save is gone already; nothing else is closed.
    if (dialog)
        dialog->accept();
}

// ---------------------------------------------------------------- sale

QCoro::Task<void> RetailSaleFlow::openPosCheckout()
{
    QPointer<RetailSaleFlow> self(this);
    RetailCounterFields &retail = _state.fields;
    if (_checkingOut || retail.posSubmitting)
        co_return;
    const QList<PosCartLine> lines = validPosBillLines(retail.cartLines);
    if (lines.isEmpty()) {
        showMessage(QStringLiteral("Add medicines with valid sale price and quantity before checkout."));
        co_return;
    }
    // Taken now: the sale posts exactly the lines and amounts the checkout shows.
    const RetailCheckoutAmounts amounts = retailCheckoutAmounts(retail.cartLines);
    _checkingOut = true;
    const std::optional<PosCheckoutConfirm> confirm = co_await showPosCheckoutDialog(
        dialogHost(), posReceiptLines(lines), amounts.grandTotal, amounts.subtotal, amounts.tax);
    if (!self)
        co_return;
    _checkingOut = false;
    giveKeysBack(dialogHost());
    if (!confirm)
        co_return;
    co_await completePosSale(*confirm, lines);
}

QCoro::Task<void> RetailSaleFlow::completePosSale(PosCheckoutConfirm confirm, QList<PosCartLine> lines)
{
    QPointer<RetailSaleFlow> self(this);
    RetailCounterFields &retail = _state.fields;
    if (retail.posSubmitting)
        co_return;
    retail.posSubmitting = true;
    _state.rebuild();

    // What is sent and what is printed are taken together, before the request goes.
    const RetailSaleParties parties{_state.lookups().fields().branchId, retail.patientId, retail.doctorId};
    SalesReceiptPreviewFields preview;
    preview.paymentMode = confirm.paymentMode;
    preview.items = confirm.lines;
    preview.subtotal = confirm.subtotal;
    preview.tax = confirm.tax;
    preview.grandTotal = confirm.grandTotal;
    preview.businessType = QStringLiteral("pharmacy");
    preview.customerName = trimmedOrNone(retail.patientText);
    preview.doctorName = trimmedOrNone(retail.doctorText);
    const auto billing = _state.container().readShared(billingRepositoryProvider);
    const auto settings = _state.container().readShared(settingsRepositoryProvider);
    const auto opener = _state.container().readShared(salesReceiptPreviewOpenerProvider);

    try {
        // Written once: the request sends this text, and a queued bill keeps it.
        const BillingSubmitResult result =
            co_await billing->submitInvoiceText(retailSaleJson(parties, confirm.paymentMode, lines));
        if (!self)
            co_return;
        if (result.mode == BillingSubmitMode::failed) {
            // The bill stays as it is, to be corrected and billed again.
            showMessage(result.message);
        } else {
            // The bill is saved or queued whatever the settings say: a failed read (as
            // always when the server is away) prints nothing, and the sale still ends,
            // rather than leave a saved bill on the counter to be billed twice.
            bool print = false;
            try {
                print = (co_await settings->fetchInvoiceSettings()).autoPrintOnSave;
            } catch (...) {
                debugLine(QStringLiteral("DEBUG: Invoice settings unavailable after a saved bill: ")
                          + currentExceptionText(std::current_exception()));
            }
            if (!self)
                co_return;
            if (print) {
                preview.invoiceId = result.invoiceId;
                preview.invoiceNumber = result.invoiceNumber.value_or(QStringLiteral("QUEUED"));
                co_await opener->open(dialogHost(), preview);
                if (!self)
                    co_return;
                giveKeysBack(dialogHost());
            }
            showMessage(result.message);
            clearPosBill();
            _state.lookups().load();
            // The stock moved on the server; a queued bill has moved none yet. The
            // counter's own search holds stock from before the sale as well.
            if (result.mode == BillingSubmitMode::online) {
                _state.container().readShared(medicineListProvider)->refresh();
                _state.medicineSearch()->refresh();
            }
        }
    } catch (...) {
        // The bill could neither reach the server nor be queued: it stays on the counter.
        if (self)
            showMessage(QStringLiteral("Could not save bill: ")
                        + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    retail.posSubmitting = false;
    _state.rebuild();
    // The buttons were disabled while the sale ran, which took the focus off them.
    if (!retail.cartLines.isEmpty())
        emit cartFocusWanted();
}

void RetailSaleFlow::clearPosBill()
{
    tessaro::clearPosBill(_state.fields, _state.lookups().fields().customers);
    _state.rebuild();
    emit patientFocusWanted();
}

// ---------------------------------------------------------------- held bills

void RetailSaleFlow::holdPosBill()
{
    // The lines of a sale being saved are not parked.
    if (_state.fields.posSubmitting)
        return;
    const std::optional<QString> label =
        tessaro::holdPosBill(_state.fields, _state.lookups().fields().customers);
    if (!label)
        return;
    _state.rebuild();
    QPointer<RetailSaleFlow> self(this);
    NoticeBar::show(dialogHost(), QStringLiteral("\"%1\" held. Press HELD to recall it.").arg(*label),
                    NoticeKind::Success, heldNoticeMs,
                    NoticeAction{QStringLiteral("RECALL"), [self] {
                                     if (self && !self->_state.fields.heldBills.isEmpty())
                                         self->recallHeldBill(self->_state.fields.heldBills.last().key);
                                 }});
    emit patientFocusWanted();
}

void RetailSaleFlow::showHeldBillsDialog()
{
    auto *dialog = new HeldBillsDialog(_state.fields.heldBills, dialogHost());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        giveKeysBack(dialogHost());
        const std::optional<HeldBillsDialog::Chosen> chosen = dialog->chosen();
        if (!chosen)
            return;
        if (chosen->choice == HeldBillsDialog::Choice::Delete)
            deleteHeldBill(chosen->key);
        else
            recallHeldBill(chosen->key);
    });
    dialog->open();
}

QCoro::Task<void> RetailSaleFlow::recallHeldBill(qint64 key)
{
    QPointer<RetailSaleFlow> self(this);
    const HeldBill *held = findHeldBill(_state.fields, key);
    // The lines of a sale being saved are not replaced.
    if (!held || _state.fields.posSubmitting)
        co_return;
    const qsizetype lineCount = _state.fields.cartLines.size();
    if (lineCount == 0) {
        doRecallHeldBill(key);
        co_return;
    }
    auto *dialog =
        new ShellAlertDialog(LineIcon::Receipt, theme::warning, QStringLiteral("Recall Held Bill"),
                             QStringLiteral("Current bill has %1 item(s). Discard and recall \"%2\"?")
                                 .arg(QString::number(lineCount), held->label),
                             dialogHost());
    dialog->setObjectName(QStringLiteral("recallHeldBillDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancel =
        dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("recallCancelButton"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Yes, Recall"), QStringLiteral("recallConfirmButton"), QDialog::Accepted,
                      true);
    // Recalling throws the bill on the counter away.
    dialog->setSafeAnswer(cancel);
    const int outcome = co_await awaitDialogOutcome(dialog);
    if (!self)
        co_return;
    giveKeysBack(dialogHost());
    if (outcome == QDialog::Accepted && !_state.fields.posSubmitting)
        doRecallHeldBill(key);
}

void RetailSaleFlow::doRecallHeldBill(qint64 key)
{
    if (tessaro::recallHeldBill(_state.fields, key))
        _state.rebuild();
}

void RetailSaleFlow::deleteHeldBill(qint64 key)
{
    if (tessaro::deleteHeldBill(_state.fields, key))
        _state.rebuild();
}

} // namespace tessaro
