/*
 * Builds the read-only receipt of one recorded payment: a gradient band with a check mark, a
 * caption and the amount, then rows of receipt details, the customer's details and a Close button.
 * The receipt is moved into the dialog and kept, so receipt() gives back the data shown.
 * showPaymentReceiptDialog creates the dialog over the parent, waits on awaitDialogOutcome until
 * it closes, and then schedules its deletion if it still exists.
 */
#include "features/customer_console/payment_receipt_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/rupee_format.h"
#include "features/customer_console/console_dialog_parts.h"
#include "features/parties/party_widgets.h"
#include "features/parties/party_widgets.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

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
    // The amount text is prefixed with the rupee sign; amountText gives the figure itself.
    auto *amount = plainLabel(QStringLiteral("₹") + amountText(_receipt.amount), band);
    amount->setObjectName(QStringLiteral("receiptAmount"));
    amount->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-weight: 800;"));
    bandColumn->addWidget(amount, 0, Qt::AlignHCenter);
    outer->addWidget(band);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(22, 16, 22, 8);
    body->setSpacing(8);
    // A long reference or note wraps onto more lines at the right; the figures and
    // the date stay on one line, whole.
    auto addRow = [&](const QString &label, const QString &value, const QString &name, bool wraps = false) {
        auto *row = new QHBoxLayout;
        auto *left = plainLabel(label, this);
        left->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
        row->addWidget(left, 0, Qt::AlignTop);
        auto *right = plainLabel(value, this);
        right->setObjectName(name);
        // Plain text, so a reference or note that looks like markup is shown as typed rather than
        // read as rich text.
        right->setTextFormat(Qt::PlainText);
        right->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
        right->setAlignment(Qt::AlignRight | Qt::AlignTop);
        right->setWordWrap(wraps);
        row->addWidget(right, 1);
        body->addLayout(row);
    };
    // A payment id of 42 reads "REC-#42".
    addRow(QStringLiteral("Receipt Number"), QStringLiteral("REC-#") + QString::number(_receipt.paymentId),
           QStringLiteral("receiptNumber"));
    addRow(QStringLiteral("Date & Time"), _receipt.dateText, QStringLiteral("receiptDate"));
    // The mode is shown in capitals, so "cash" reads "CASH".
    addRow(QStringLiteral("Payment Mode"), _receipt.mode.toUpper(), QStringLiteral("receiptMode"));
    // An empty reference shows "Direct Settlement", so this row is never blank; a long one wraps.
    addRow(QStringLiteral("Reference No"),
           _receipt.referenceNo.isEmpty() ? QStringLiteral("Direct Settlement") : _receipt.referenceNo,
           QStringLiteral("receiptReference"), true);
    // The notes row appears only when there are notes, and the phone line below only when there is
    // a phone number.
    if (!_receipt.notes.isEmpty())
        addRow(QStringLiteral("Notes"), _receipt.notes, QStringLiteral("receiptNotes"), true);
    body->addWidget(partyRule(this));
    auto *title = plainLabel(QStringLiteral("CUSTOMER DETAILS"), this);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 700; letter-spacing: 1px;")
                             .arg(theme::textMuted.name()));
    body->addWidget(title);
    // With no shop name the customer's name takes its place, so this line is never empty, though
    // the proprietor line below then repeats the same name.
    auto *shop = plainLabel(_receipt.shopName.isEmpty() ? _receipt.customerName : _receipt.shopName, this);
    shop->setObjectName(QStringLiteral("receiptShop"));
    shop->setTextFormat(Qt::PlainText);
    shop->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 14px;"));
    // A long name wraps: the receipt shows whom it was made out to in full.
    shop->setWordWrap(true);
    body->addWidget(shop);
    auto *proprietor = plainLabel(QStringLiteral("Proprietor: ") + _receipt.customerName, this);
    proprietor->setObjectName(QStringLiteral("receiptProprietor"));
    proprietor->setTextFormat(Qt::PlainText);
    proprietor->setWordWrap(true);
    body->addWidget(proprietor);
    if (!_receipt.phone.isEmpty()) {
        auto *phone = plainLabel(QStringLiteral("Phone: ") + _receipt.phone, this);
        phone->setObjectName(QStringLiteral("receiptPhone"));
        phone->setTextFormat(Qt::PlainText);
        body->addWidget(phone);
    }
    outer->addLayout(body);
    outer->addWidget(partyRule(this));
    QPushButton *close = filledDialogButton(QStringLiteral("Close"), QStringLiteral("receiptClose"), this);
    // Close accepts the dialog; Escape rejects it. Either one ends the wait in
    // showPaymentReceiptDialog.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    outer->addLayout(partyDialogButtonRow({close}));
}

QCoro::Task<void> showPaymentReceiptDialog(QWidget *parent, PaymentReceipt receipt)
{
    // A QPointer, because the parent's deletion during the wait deletes the dialog too; the
    // pointer then reads null and is left alone.
    QPointer<PaymentReceiptDialog> dialog = new PaymentReceiptDialog(std::move(receipt), parent);
    co_await awaitDialogOutcome(dialog);
    // deleteLater rather than delete, since the dialog may still be inside the handling of its own
    // closing.
    if (dialog)
        dialog->deleteLater();
}

} // namespace tessaro
