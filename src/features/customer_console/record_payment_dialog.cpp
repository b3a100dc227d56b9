/*
 * Builds and runs the dialog in which a clerk records a customer's payment against one pending
 * invoice. With no pending invoices it shows only a notice and a Close button; otherwise it shows
 * a form with the invoice list, the payment mode, the amount, a reference and notes. selectInvoice
 * keeps the chosen invoice, its detail line and the prefilled amount in step with the invoice
 * list. submit checks the form, builds the JSON body, and either keeps the payment as the result
 * or sends it through saveFromDialog, while setSaving locks the form. showRecordPaymentDialog
 * waits for the close and hands back the kept payment, if there is one.
 */
#include "features/customer_console/record_payment_dialog.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/iso_date_time.h"
#include "features/customer_console/console_dialog_parts.h"
#include "features/parties/party_widgets.h"
#include "features/customer_console/customer_console_logic.h"
#include "features/parties/dialog_save.h"
#include "features/parties/party_form_field.h"
#include "features/parties/payment.h"
#include "core/network/kept_body.h"
#include "features/parties/party_widgets.h"
#include "shared/theme/app_theme.h"
#include "base/rupee_format.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/elided_combo_box.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

namespace {

QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700; color: %1; padding: 4px 0 6px 0;")
                             .arg(theme::textPrimary.name()));
    return label;
}

// Cash, online and card each have their own icon; any other mode value falls back to the business
// icon.
LineIcon modeIcon(const QString &mode)
{
    if (mode == QLatin1String("cash"))
        return LineIcon::Wallet;
    if (mode == QLatin1String("online"))
        return LineIcon::QrCode;
    if (mode == QLatin1String("card"))
        return LineIcon::Payments;
    return LineIcon::Business;
}

} // namespace

RecordPaymentDialog::RecordPaymentDialog(QList<LedgerTimelineItem> pendingInvoices, QWidget *parent,
                                         CustomerPaymentSender send)
    : QDialog(parent)
    , _pendingInvoices(std::move(pendingInvoices))
    , _send(std::move(send))
{
    setObjectName(QStringLiteral("recordPaymentDialog"));
    setWindowTitle(QStringLiteral("Record customer payment"));
    setAccessibleName(QStringLiteral("Record customer payment"));
    setMaximumWidth(520);
    setMinimumWidth(480);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makePartyDialogHeader(LineIcon::Payments, QStringLiteral("Record customer payment"),
                                           QStringLiteral("Post a manual payment transaction to ledger"),
                                           this));

    // The constructor returns here before any form widget is built, so submit tests for the empty
    // list before it touches a field.
    if (_pendingInvoices.isEmpty()) {
        auto *body = new QVBoxLayout;
        body->setContentsMargins(22, 28, 22, 20);
        body->setSpacing(10);
        auto *icon = plainLabel(this);
        icon->setPixmap(lineIconPixmap(LineIcon::Check, 40, theme::primary, devicePixelRatioF()));
        body->addWidget(icon, 0, Qt::AlignHCenter);
        auto *none = plainLabel(QStringLiteral("No pending invoices for this customer."), this);
        none->setObjectName(QStringLiteral("noPendingInvoices"));
        none->setAlignment(Qt::AlignCenter);
        body->addWidget(none);
        outer->addLayout(body);
        outer->addWidget(partyRule(this));
        QPushButton *close =
            outlinedDialogButton(QStringLiteral("Close"), QStringLiteral("paymentClose"), this);
        // Close rejects the dialog, so no payment is kept and the caller gets none.
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        outer->addLayout(partyDialogButtonRow({close}));
        close->setFocus(Qt::OtherFocusReason);
        return;
    }

    const PartyFormBody formBody = makePartyFormBody(this);
    QScrollArea *scroll = formBody.scroll;
    QWidget *content = formBody.content;
    QVBoxLayout *form = formBody.form;

    QLabel *invoiceTitle = sectionTitle(QStringLiteral("Select outstanding invoice *"), content);
    form->addWidget(invoiceTitle);
    _invoiceBox = new ElidedComboBox(content);
    invoiceTitle->setBuddy(_invoiceBox);
    _invoiceBox->setObjectName(QStringLiteral("paymentInvoiceInput"));
    _invoiceBox->setAccessibleName(QStringLiteral("Select outstanding invoice"));
    // A long invoice line never widens the form past the dialog: the box takes the
    // form's width and ends the line in an ellipsis (whole in its tooltip), its list
    // opens as wide as the longest line, and the chosen invoice's sum and date are
    // spelt out whole beneath it.
    _invoiceBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box holds at least 24 characters of width and otherwise takes the form's width, so a
    // long line is elided rather than widening the dialog.
    _invoiceBox->setMinimumContentsLength(24);
    int widest = 0;
    for (const LedgerTimelineItem &entry : _pendingInvoices) {
        const QString line = pendingInvoiceLabel(entry);
        _invoiceBox->addItem(line);
        widest = std::max(widest, _invoiceBox->fontMetrics().horizontalAdvance(line));
    }
    // The drop-down list opens as wide as the widest line, plus two average characters for its
    // margins.
    _invoiceBox->view()->setMinimumWidth(widest + 2 * _invoiceBox->fontMetrics().averageCharWidth());
    form->addWidget(_invoiceBox);
    _invoiceDetail = plainLabel(content);
    _invoiceDetail->setObjectName(QStringLiteral("paymentInvoiceDetail"));
    _invoiceDetail->setWordWrap(true);
    _invoiceDetail->setStyleSheet(
        QStringLiteral("font-size: 12px; color: %1; padding-top: 4px;").arg(theme::textMuted.name()));
    form->addWidget(_invoiceDetail);
    form->addSpacing(14);

    QLabel *modeTitle = sectionTitle(QStringLiteral("Payment Mode *"), content);
    form->addWidget(modeTitle);
    _modeBox = new QComboBox(content);
    modeTitle->setBuddy(_modeBox);
    _modeBox->setObjectName(QStringLiteral("paymentModeInput"));
    _modeBox->setAccessibleName(QStringLiteral("Payment Mode"));
    for (const auto &[value, label] : customerPaymentModes())
        _modeBox->addItem(lineIconAsIcon(modeIcon(value), theme::textMuted), label, value);
    // Connected after the items are added, so the selection made when the first item goes in does
    // not reach this lambda; only later changes set _paymentMode.
    connect(_modeBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { _paymentMode = _modeBox->itemData(index).toString(); });
    form->addWidget(_modeBox);
    form->addSpacing(14);

    auto *pair = new QHBoxLayout;
    pair->setSpacing(14);
    PartyFieldOptions amount = amountFieldOptions();
    amount.check = [this](const QString &text) {
        // The check reads the selected invoice each time it runs; with none selected, the amount
        // is compared against a default ExactAmount.
        return checkPaymentAmount(text, _selectedInvoice ? _selectedInvoice->amount : ExactAmount());
    };
    _amountCtrl = new PartyFormField(LineIcon::Payments, QStringLiteral("Received amount (INR) *"),
                                     QStringLiteral("paymentAmountInput"), amount, content);
    pair->addWidget(_amountCtrl, 1);
    _referenceCtrl = new PartyFormField(LineIcon::Receipt, QStringLiteral("Reference / Txn ID"),
                                        QStringLiteral("paymentReferenceInput"), {}, content);
    pair->addWidget(_referenceCtrl, 1);
    form->addLayout(pair);
    PartyFieldOptions notes;
    notes.lines = 2;
    _notesCtrl = new PartyFormField(LineIcon::Document, QStringLiteral("Payment notes"),
                                    QStringLiteral("paymentNotesInput"), notes, content);
    form->addWidget(_notesCtrl);
    form->addStretch(1);
    // The dialog's own white shows through; the form scrolls only on a short window.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The scroll area is as tall as the form, up to 520 px, so the form scrolls only when its
    // content is taller than that or the window is short.
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 520));
    outer->addWidget(scroll, 1);

    outer->addWidget(partyRule(this));
    _cancel = outlinedDialogButton(QStringLiteral("Cancel"), QStringLiteral("paymentCancel"), this);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    _submit = filledDialogButton(QStringLiteral("Submit Payment"), QStringLiteral("paymentSubmit"), this);
    connect(_submit, &QPushButton::clicked, this, &RecordPaymentDialog::submit);
    outer->addLayout(partyDialogButtonRow({_cancel, _submit}));
    useFormEnterKeys(this, _submit);

    // Called directly, and before the signal is connected, so the first invoice fills the detail
    // line and the amount once. It must follow the creation of _invoiceDetail and _amountCtrl,
    // because it writes to both.
    selectInvoice(0);
    connect(_invoiceBox, &QComboBox::currentIndexChanged, this, &RecordPaymentDialog::selectInvoice);
    _invoiceBox->setFocus(Qt::OtherFocusReason);
}

void RecordPaymentDialog::selectInvoice(int index)
{
    // An index of -1, as on an emptied list, clears the selection so that submit refuses to go on.
    if (index < 0 || index >= _pendingInvoices.size()) {
        _selectedInvoice.reset();
        return;
    }
    _selectedInvoice = _pendingInvoices.at(index);
    _invoiceDetail->setText(
        QStringLiteral("Pending: ₹%1 · billed %2")
            .arg(amountText(_selectedInvoice->amount), localDateText(_selectedInvoice->date)));
    // Another invoice drops whatever was typed: its own amount is what is owed.
    _amountCtrl->setText(amountText(_selectedInvoice->amount));
}

QCoro::Task<void> RecordPaymentDialog::submit()
{
    // _saving turns away a second click or Enter while a send is still under way.
    if (_pendingInvoices.isEmpty() || _saving)
        co_return;
    if (!_amountCtrl->validate())
        co_return;
    if (!_selectedInvoice) {
        NoticeBar::show(this, QStringLiteral("Please select an invoice to record payment against."),
                        NoticeKind::Error);
        co_return;
    }
    // The body carries the typed amount text, not the invoice's pending amount, along with the
    // mode last chosen.
    const QByteArray body = customerPaymentBody(_selectedInvoice->id, _amountCtrl->text(), _paymentMode,
                                                _referenceCtrl->text(), _notesCtrl->text());
    // The description takes its figure from the body itself, so the message shown if the reply is
    // lost names the amount that was actually sent.
    const CustomerPayment payment{body, QStringLiteral("The payment of ")
                                            + formatRupee(Payment::amountOf(keptBody(body)))};
    // Without a sender nothing is sent here; the payment becomes the result and the dialog
    // accepts, leaving the caller to send it.
    if (!_send) {
        _result = payment;
        accept();
        co_return;
    }
    co_await saveFromDialog(
        this, [this](bool saving) { setSaving(saving); },
        [self = QPointer<RecordPaymentDialog>(this), send = _send, payment] {
            return sendPayment(self, send, payment);
        },
        QStringLiteral("Failed to record payment"));
}

QCoro::Task<bool> RecordPaymentDialog::sendPayment(QPointer<RecordPaymentDialog> self,
                                                   CustomerPaymentSender send, CustomerPayment payment)
{
    // The dialog may be gone once the send returns, so self is checked before the result is
    // stored.
    const bool sent = co_await send(payment);
    // Before the dialog closes: whoever waits for it reads the payment then.
    if (sent && self)
        self->_result = std::move(payment);
    co_return sent;
}

void RecordPaymentDialog::setSaving(bool saving)
{
    _saving = saving;
    markDialogWorkUnderWay(this, saving);
    _cancel->setEnabled(!saving);
    _submit->setEnabled(!saving);
    const QString text = saving ? QStringLiteral("Recording payment…") : QStringLiteral("Submit Payment");
    _submit->setText(text);
    _submit->setAccessibleName(text);
    // Every input is locked while a send is in progress, so the form cannot change beneath the
    // request that was sent.
    for (QWidget *input :
         std::initializer_list<QWidget *>{_invoiceBox, _modeBox, _amountCtrl, _referenceCtrl, _notesCtrl})
        input->setEnabled(!saving);
}

void RecordPaymentDialog::reject()
{
    // Escape and Cancel do nothing while saving, so the dialog cannot close in the middle of a
    // send.
    if (!_saving)
        QDialog::reject();
}

QCoro::Task<std::optional<CustomerPayment>> showRecordPaymentDialog(QWidget *parent,
                                                                    QList<LedgerTimelineItem> pendingInvoices,
                                                                    CustomerPaymentSender send)
{
    // A QPointer, because the dialog may be deleted with its parent during the wait; the caller
    // then gets no payment.
    QPointer<RecordPaymentDialog> dialog =
        new RecordPaymentDialog(std::move(pendingInvoices), parent, std::move(send));
    co_await awaitDialogOutcome(dialog);
    if (!dialog)
        co_return std::nullopt;
    // The payment kept by submit or sendPayment is read out before deletion is scheduled; it is
    // empty after a cancel or a failed send.
    std::optional<CustomerPayment> result = dialog->result();
    dialog->deleteLater();
    co_return result;
}

} // namespace tessaro
