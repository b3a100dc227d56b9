/*
 * Builds and runs the customer console's dialogs: the credit-limit editor, the payment form, the
 * payment receipt and a frameless "loading invoice" notice. Each show…Dialog coroutine creates its
 * dialog, waits for it through awaitDialogOutcome, reads its result and defers its deletion; a
 * QPointer lets it return nothing when the dialog was destroyed during the wait. The payment
 * dialog either hands the filled payment back to its caller or, given a sender, sends it itself
 * while every control is locked. The local helpers give the dialogs one shared look for captions,
 * buttons and amount fields.
 */
#include "features/customer_console/customer_dialogs.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/parties/dialog_save.h"
#include "features/parties/party_form_field.h"
#include "features/parties/party_widgets.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/theme/app_theme.h"
#include "shared/utils/json_read.h"
#include "shared/utils/rupee_format.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

namespace {

// Bold caption above each group of the payment form. The theme colour is written into the style
// sheet once, when the label is made.
QLabel *sectionTitle(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 700; color: %1; padding: 4px 0 6px 0;")
                             .arg(theme::textPrimary.name()));
    return label;
}

// Outlined secondary button whose accessible name is its caption. Auto-default is off so that
// keyboard focus never makes it the dialog's Enter target; the dialogs set their Enter key through
// useFormEnterKeys.
QPushButton *plainButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid %1;"
                                         " border-radius: 8px; padding: 8px 18px; color: %2; }")
                              .arg(theme::border.name(), theme::textPrimary.name()));
    return button;
}

// Primary button in the theme's main colour. It is built like plainButton, with auto-default off
// for the same Enter-key reason.
QPushButton *filledButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                         " border-radius: 8px; padding: 9px 20px; font-weight: 600; }")
                              .arg(theme::primary.name()));
    return button;
}

// Maps a payment mode's value to the icon shown beside it in the mode list. "cash", "online" and
// "card" have their own icons; "bank_transfer" and any other value fall through to Business.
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

// The input-method hint only asks on-screen keyboards for numeric input; it does not reject
// anything typed. Checking stays with each field's check function.
PartyFieldOptions amountOptions()
{
    PartyFieldOptions options;
    options.hints = Qt::ImhFormattedNumbersOnly;
    return options;
}

} // namespace

// Opens with the current limit filled in and the editor focused, so the clerk edits the existing
// value rather than retyping it.
CreditLimitDialog::CreditLimitDialog(double currentLimit, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("creditLimitDialog"));
    setWindowTitle(QStringLiteral("Update credit limit"));
    setAccessibleName(QStringLiteral("Update credit limit"));
    setMaximumWidth(400);
    setMinimumWidth(360);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(
        makePartyDialogHeader(LineIcon::Dashboard, QStringLiteral("Update credit limit"), QString(), this));
    auto *body = new QVBoxLayout;
    body->setContentsMargins(22, 16, 22, 4);
    body->setSpacing(12);
    auto *explanation = plainLabel(
        QStringLiteral("Set the maximum amount of outstanding credit this customer is allowed to hold."),
        this);
    explanation->setObjectName(QStringLiteral("creditLimitExplanation"));
    explanation->setWordWrap(true);
    body->addWidget(explanation);
    PartyFieldOptions options = amountOptions();
    // checkCreditLimit rejects blank and malformed text, so submit() only accepts text that passes
    // it.
    options.check = checkCreditLimit;
    _limitCtrl = new PartyFormField(LineIcon::Payments, QStringLiteral("Credit limit (INR)"),
                                    QStringLiteral("creditLimitInput"), options, this);
    _limitCtrl->setText(amountText(currentLimit));
    body->addWidget(_limitCtrl);
    outer->addLayout(body);
    outer->addWidget(partyRule(this));
    QPushButton *cancel = plainButton(QStringLiteral("Cancel"), QStringLiteral("creditLimitCancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton *update = filledButton(QStringLiteral("Update"), QStringLiteral("creditLimitUpdate"), this);
    connect(update, &QPushButton::clicked, this, &CreditLimitDialog::submit);
    outer->addLayout(partyDialogButtonRow({cancel, update}));
    useFormEnterKeys(this, update);
    _limitCtrl->editor()->setFocus(Qt::OtherFocusReason);
}

// On an invalid entry it returns with the dialog still open and the field showing its problem.
// Otherwise it stores the parsed number as the result and closes with Accepted.
void CreditLimitDialog::submit()
{
    if (!_limitCtrl->validate())
        return;
    _result = json::parseNumber(_limitCtrl->text());
    accept();
}

// Without a sender, the filled payment is handed back to the caller unsent. With one, the dialog
// sends it itself and closes only on success, so a failed send leaves the form open for another
// try.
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

    // With nothing to pay against, only a message and a Close button are built. None of the form's
    // inputs exist in this case, which is why submit() returns at once on an empty list.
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
        QPushButton *close = plainButton(QStringLiteral("Close"), QStringLiteral("paymentClose"), this);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        outer->addLayout(partyDialogButtonRow({close}));
        close->setFocus(Qt::OtherFocusReason);
        return;
    }

    const PartyFormBody formBody = makePartyFormBody(this);
    QScrollArea *scroll = formBody.scroll;
    QWidget *content = formBody.content;
    QVBoxLayout *form = formBody.form;

    form->addWidget(sectionTitle(QStringLiteral("Select outstanding invoice *"), content));
    _invoiceBox = new QComboBox(content);
    _invoiceBox->setObjectName(QStringLiteral("paymentInvoiceInput"));
    _invoiceBox->setAccessibleName(QStringLiteral("Select outstanding invoice"));
    // Combo entries follow _pendingInvoices in order, so a combo index is also an index into that
    // list.
    for (const LedgerTimelineItem &entry : _pendingInvoices)
        _invoiceBox->addItem(pendingInvoiceLabel(entry));
    form->addWidget(_invoiceBox);
    form->addSpacing(14);

    form->addWidget(sectionTitle(QStringLiteral("Payment Mode *"), content));
    _modeBox = new QComboBox(content);
    _modeBox->setObjectName(QStringLiteral("paymentModeInput"));
    _modeBox->setAccessibleName(QStringLiteral("Payment Mode"));
    // Each entry carries the mode's value as item data beside its label. _paymentMode takes the
    // value, e.g. "online" rather than "Online / UPI".
    for (const auto &[value, label] : customerPaymentModes())
        _modeBox->addItem(lineIconAsIcon(modeIcon(value), theme::textMuted), label, value);
    connect(_modeBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { _paymentMode = _modeBox->itemData(index).toString(); });
    form->addWidget(_modeBox);
    form->addSpacing(14);

    auto *pair = new QHBoxLayout;
    pair->setSpacing(14);
    PartyFieldOptions amount = amountOptions();
    // The limit is read from _selectedInvoice each time the field is validated, so it follows the
    // invoice chosen at that moment. With no invoice selected the limit is 0, and every positive
    // amount is refused.
    amount.check = [this](const QString &text) {
        return checkPaymentAmount(text, _selectedInvoice ? _selectedInvoice->amount : 0.0);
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
    // The scroll area asks for the form's full height up to 520 pixels. For example, a form
    // wanting 700 pixels gets 520 and scrolls, while one wanting 400 shows whole.
    scroll->setMinimumHeight(qMin(content->sizeHint().height(), 520));
    outer->addWidget(scroll, 1);

    outer->addWidget(partyRule(this));
    _cancel = plainButton(QStringLiteral("Cancel"), QStringLiteral("paymentCancel"), this);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    _submit = filledButton(QStringLiteral("Submit Payment"), QStringLiteral("paymentSubmit"), this);
    connect(_submit, &QPushButton::clicked, this, &RecordPaymentDialog::submit);
    outer->addLayout(partyDialogButtonRow({_cancel, _submit}));
    useFormEnterKeys(this, _submit);

    // Called by hand because filling the combo already left index 0 current before the signal was
    // connected, so no change signal will come for the first invoice. _amountCtrl must exist by
    // now, since selectInvoice writes to it.
    selectInvoice(0);
    connect(_invoiceBox, &QComboBox::currentIndexChanged, this, &RecordPaymentDialog::selectInvoice);
    _invoiceBox->setFocus(Qt::OtherFocusReason);
}

// An index outside the list, such as -1 from a combo that has been emptied, clears the selection.
// submit() then refuses to send.
void RecordPaymentDialog::selectInvoice(int index)
{
    if (index < 0 || index >= _pendingInvoices.size()) {
        _selectedInvoice.reset();
        return;
    }
    _selectedInvoice = _pendingInvoices.at(index);
    // Another invoice drops whatever was typed: its own amount is what is owed.
    _amountCtrl->setText(amountText(_selectedInvoice->amount));
}

// Order of checks: nothing to pay or a send already running, then the amount field, then an
// invoice. Only then is the payment built.
QCoro::Task<void> RecordPaymentDialog::submit()
{
    // _saving stops a second Enter or click from starting a second send while the first is still
    // running.
    if (_pendingInvoices.isEmpty() || _saving)
        co_return;
    if (!_amountCtrl->validate())
        co_return;
    if (!_selectedInvoice) {
        NoticeBar::show(this, QStringLiteral("Please select an invoice to record payment against."),
                        NoticeKind::Error);
        co_return;
    }
    const QJsonObject map = customerPaymentMap(_selectedInvoice->id, _amountCtrl->text(), _paymentMode,
                                               _referenceCtrl->text(), _notesCtrl->text());
    // The description pairs the request with a readable amount, e.g. "The payment of " followed by
    // the rupee-formatted amount. It is read from the built map, not from the raw text.
    const CustomerPayment payment{map, QStringLiteral("The payment of ")
                                           + formatRupee(map.value(QStringLiteral("amount")).toDouble())};
    // No sender: the caller gets the payment as the result and does the sending itself.
    if (!_send) {
        _result = payment;
        accept();
        co_return;
    }
    // saveFromDialog drives setSaving around the send and publishes a failure under the given
    // title. The send runs through a QPointer and a copied sender, so it does not rely on `this`
    // once it resumes.
    co_await saveFromDialog(
        this, [this](bool saving) { setSaving(saving); },
        [self = QPointer<RecordPaymentDialog>(this), send = _send, payment] {
            return sendPayment(self, send, payment);
        },
        QStringLiteral("Failed to record payment"));
}

// A static coroutine: after the await, the dialog may already be gone. It is touched only through
// the QPointer, and the payment is stored only when it was booked.
QCoro::Task<bool> RecordPaymentDialog::sendPayment(QPointer<RecordPaymentDialog> self,
                                                   CustomerPaymentSender send, CustomerPayment payment)
{
    const bool sent = co_await send(payment);
    // Before the dialog closes: whoever waits for it reads the payment then.
    if (sent && self)
        self->_result = std::move(payment);
    co_return sent;
}

// Locks every input and both buttons for the length of a send and relabels Submit to show
// progress. reject() reads _saving to refuse closing meanwhile.
void RecordPaymentDialog::setSaving(bool saving)
{
    _saving = saving;
    markDialogWorkUnderWay(this, saving);
    _cancel->setEnabled(!saving);
    _submit->setEnabled(!saving);
    const QString text = saving ? QStringLiteral("Recording payment…") : QStringLiteral("Submit Payment");
    _submit->setText(text);
    _submit->setAccessibleName(text);
    for (QWidget *input :
         std::initializer_list<QWidget *>{_invoiceBox, _modeBox, _amountCtrl, _referenceCtrl, _notesCtrl})
        input->setEnabled(!saving);
}

// Escape and Cancel both reach here. While a send runs, the dialog stays open so that its outcome
// can still land in it.
void RecordPaymentDialog::reject()
{
    if (!_saving)
        QDialog::reject();
}

// A read-only summary of one booked payment. Values that come from records are set as plain text,
// so any markup in a name or note shows literally.
PaymentReceiptDialog::PaymentReceiptDialog(PaymentReceipt receipt, QWidget *parent)
    : QDialog(parent)
    , _receipt(std::move(receipt))
{
    setObjectName(QStringLiteral("paymentReceiptDialog"));
    setWindowTitle(QStringLiteral("Payment Receipt"));
    setAccessibleName(QStringLiteral("Payment Receipt"));
    setFixedWidth(400);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QFrame *band = partyGradientBand(QStringLiteral("receiptHeader"), this);
    auto *bandColumn = new QVBoxLayout(band);
    bandColumn->setContentsMargins(22, 20, 22, 20);
    bandColumn->setSpacing(6);
    auto *check = plainLabel(band);
    check->setPixmap(lineIconPixmap(LineIcon::Check, 48, Qt::white, devicePixelRatioF()));
    bandColumn->addWidget(check, 0, Qt::AlignHCenter);
    auto *caption = plainLabel(QStringLiteral("PAYMENT RECEIVED"), band);
    caption->setObjectName(QStringLiteral("receiptCaption"));
    caption->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); font-size: 11px; font-weight: 700;"
                                          " letter-spacing: 2px;"));
    bandColumn->addWidget(caption, 0, Qt::AlignHCenter);
    // Shows the rupee sign followed by the amount formatted by amountText.
    auto *amount = plainLabel(QStringLiteral("₹") + amountText(_receipt.amount), band);
    amount->setObjectName(QStringLiteral("receiptAmount"));
    amount->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-weight: 800;"));
    bandColumn->addWidget(amount, 0, Qt::AlignHCenter);
    outer->addWidget(band);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(22, 16, 22, 8);
    body->setSpacing(8);
    auto addRow = [&](const QString &label, const QString &value, const QString &name) {
        auto *row = new QHBoxLayout;
        auto *left = plainLabel(label, this);
        left->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
        row->addWidget(left);
        row->addStretch(1);
        auto *right = plainLabel(value, this);
        right->setObjectName(name);
        right->setTextFormat(Qt::PlainText);
        right->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
        row->addWidget(right);
        body->addLayout(row);
    };
    // The receipt number is the payment id behind a fixed prefix, e.g. id 42 shows as "REC-#42".
    addRow(QStringLiteral("Receipt Number"), QStringLiteral("REC-#") + QString::number(_receipt.paymentId),
           QStringLiteral("receiptNumber"));
    addRow(QStringLiteral("Date & Time"), _receipt.dateText, QStringLiteral("receiptDate"));
    // The stored mode value is shown upper-cased, e.g. "bank_transfer" becomes "BANK_TRANSFER".
    addRow(QStringLiteral("Payment Mode"), _receipt.mode.toUpper(), QStringLiteral("receiptMode"));
    // An empty reference is shown as "Direct Settlement" rather than left blank.
    addRow(QStringLiteral("Reference No"),
           _receipt.referenceNo.isEmpty() ? QStringLiteral("Direct Settlement") : _receipt.referenceNo,
           QStringLiteral("receiptReference"));
    if (!_receipt.notes.isEmpty())
        addRow(QStringLiteral("Notes"), _receipt.notes, QStringLiteral("receiptNotes"));
    body->addWidget(partyRule(this));
    auto *title = plainLabel(QStringLiteral("CUSTOMER DETAILS"), this);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 700; letter-spacing: 1px;")
                             .arg(theme::textMuted.name()));
    body->addWidget(title);
    // The headline is the shop name, or the customer's own name when no shop name is set; the
    // proprietor line below always shows the customer's name.
    auto *shop = plainLabel(_receipt.shopName.isEmpty() ? _receipt.customerName : _receipt.shopName, this);
    shop->setObjectName(QStringLiteral("receiptShop"));
    shop->setTextFormat(Qt::PlainText);
    shop->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
    body->addWidget(shop);
    auto *proprietor = plainLabel(QStringLiteral("Proprietor: ") + _receipt.customerName, this);
    proprietor->setObjectName(QStringLiteral("receiptProprietor"));
    proprietor->setTextFormat(Qt::PlainText);
    body->addWidget(proprietor);
    if (!_receipt.phone.isEmpty()) {
        auto *phone = plainLabel(QStringLiteral("Phone: ") + _receipt.phone, this);
        phone->setObjectName(QStringLiteral("receiptPhone"));
        phone->setTextFormat(Qt::PlainText);
        body->addWidget(phone);
    }
    outer->addLayout(body);
    outer->addWidget(partyRule(this));
    QPushButton *close = filledButton(QStringLiteral("Close"), QStringLiteral("receiptClose"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    outer->addLayout(partyDialogButtonRow({close}));
}

// A small frameless notice with a busy bar, shown while an invoice is fetched. It has no buttons;
// it goes away only through finish() or its owner.
InvoiceWaitingDialog::InvoiceWaitingDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("invoiceWaitingDialog"));
    setAccessibleName(QStringLiteral("Loading invoice"));
    setWindowFlag(Qt::FramelessWindowHint);
    // Opaque, with words: without a compositor a see-through window shows as a black
    // bar that says nothing.
    setStyleSheet(QStringLiteral("QDialog#invoiceWaitingDialog { background: %1; border: 1px solid %2; }")
                      .arg(theme::surface.name(), theme::border.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 18);
    column->setSpacing(10);
    auto *words = plainLabel(QStringLiteral("Loading invoice…"), this);
    words->setObjectName(QStringLiteral("invoiceWaitingText"));
    words->setAccessibleName(words->text());
    words->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
    column->addWidget(words, 0, Qt::AlignCenter);
    auto *ring = new QProgressBar(this);
    ring->setObjectName(QStringLiteral("invoiceWaitingRing"));
    ring->setAccessibleName(QStringLiteral("Loading"));
    // A range of 0 to 0 makes QProgressBar show an endless busy animation instead of a percentage.
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setFixedSize(160, 8);
    column->addWidget(ring, 0, Qt::AlignCenter);
}

// open() shows it window-modal without blocking the caller. WA_DeleteOnClose lets it delete itself
// once it is closed, so the caller keeps only a pointer it uses to close it.
InvoiceWaitingDialog *InvoiceWaitingDialog::showOver(QWidget *parent)
{
    auto *dialog = new InvoiceWaitingDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Ends the wait by closing the notice with Accepted.
void InvoiceWaitingDialog::finish()
{
    QDialog::done(QDialog::Accepted);
}

// Returns nothing when the dialog was destroyed during the wait. Otherwise it returns the dialog's
// result, which is set only by a valid Update, and defers deletion to the event loop after copying
// the result out.
QCoro::Task<std::optional<double>> showCreditLimitDialog(QWidget *parent, double currentLimit)
{
    QPointer<CreditLimitDialog> dialog = new CreditLimitDialog(currentLimit, parent);
    co_await awaitDialogOutcome(dialog);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<double> result = dialog->result();
    dialog->deleteLater();
    co_return result;
}

// Same pattern as the credit-limit dialog. When a sender is given, the payment it returns is set
// only after the send reported success.
QCoro::Task<std::optional<CustomerPayment>> showRecordPaymentDialog(QWidget *parent,
                                                                    QList<LedgerTimelineItem> pendingInvoices,
                                                                    CustomerPaymentSender send)
{
    QPointer<RecordPaymentDialog> dialog =
        new RecordPaymentDialog(std::move(pendingInvoices), parent, std::move(send));
    co_await awaitDialogOutcome(dialog);
    if (!dialog)
        co_return std::nullopt;
    std::optional<CustomerPayment> result = dialog->result();
    dialog->deleteLater();
    co_return result;
}

// No result to read; the receipt closes only through its Close button or the usual dialog keys.
QCoro::Task<void> showPaymentReceiptDialog(QWidget *parent, PaymentReceipt receipt)
{
    QPointer<PaymentReceiptDialog> dialog = new PaymentReceiptDialog(std::move(receipt), parent);
    co_await awaitDialogOutcome(dialog);
    if (dialog)
        dialog->deleteLater();
}

} // namespace tessaro
