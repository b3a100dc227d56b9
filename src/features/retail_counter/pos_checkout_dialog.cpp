/*
 * Shows a checkout dialog with the payable total, a one-line summary, three payment-type segments
 * and Cancel and Save buttons, all worked from the lines and amounts passed in, which it never
 * works out again. The buttons take no focus: the dialog keeps it and filters its children's key
 * presses, so Escape cancels, Enter confirms and 1, 2 and 3 pick cash, online and account wherever
 * the click last landed. Confirming stores a PosCheckoutConfirm holding the chosen mode with the
 * lines and amounts exactly as received. A _closing flag lets only the first close go through.
 * showPosCheckoutDialog runs the dialog as a coroutine and yields the confirmation, or none after
 * Cancel or if the dialog is destroyed while it waits.
 */
#include "features/retail_counter/pos_checkout_dialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/line_icon.h"
#include "base/rupee_format.h"

namespace tessaro {

namespace {

// Amounts are shown in the plain rupee format from rupee_format.
QString inr(const ExactAmount &amount)
{
    return formatPlainAmount(amount);
}

struct Segment
{
    PosPaymentMode mode;
    QString label;
    LineIcon icon;
};

const QList<Segment> &segments()
{
    // The order here gives both the order of _segments and the index selectPaymentMode matches
    // against; keys 1 to 3 in handleKey follow the same order.
    static const QList<Segment> all{
        {PosPaymentMode::cash, QStringLiteral("Cash"), LineIcon::Payments},
        {PosPaymentMode::online, QStringLiteral("Online"), LineIcon::QrCode},
        {PosPaymentMode::account, QStringLiteral("Account"), LineIcon::Wallet},
    };
    return all;
}

QLabel *plainLabel(const QString &text, const QString &objectName, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    label->setStyleSheet(style);
    return label;
}

QPushButton *dialogButton(const QString &text, const QString &objectName, bool primary, QWidget *parent)
{
    // A lone "&" would mark a mnemonic and vanish from the label ("Save & print bill").
    auto *button = new QPushButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setCursor(Qt::PointingHandCursor);
    // The dialog's own keys decide what Enter does; no button is a default.
    button->setAutoDefault(false);
    // The button never takes the keyboard focus, so Enter and Escape keep going to the dialog's
    // own key handling.
    button->setFocusPolicy(Qt::NoFocus);
    const QString background = primary ? theme::primary.name() : theme::surface.name();
    const QString text_ = primary ? QStringLiteral("white") : theme::textPrimary.name();
    const QString border = primary ? theme::primary.name() : theme::border.name();
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                         " border-radius: 8px; padding: 10px 18px; font-weight: 600; }")
                              .arg(background, text_, border));
    return button;
}

} // namespace

// The amounts are stored as given; the dialog shows them and passes them back on confirmation
// without working anything out.
PosCheckoutDialog::PosCheckoutDialog(QList<PosReceiptLine> lines, ExactAmount grandTotal,
                                     ExactAmount subtotal, ExactAmount tax, QWidget *parent)
    : QDialog(parent)
    , _lines(std::move(lines))
    , _grandTotal(grandTotal)
    , _subtotal(subtotal)
    , _tax(tax)
{
    setObjectName(QStringLiteral("posCheckoutDialog"));
    setWindowTitle(QStringLiteral("Complete sale"));
    setAccessibleName(QStringLiteral("Complete sale"));
    setMaximumWidth(480);
    setMinimumWidth(420);
    // The dialog itself can hold the focus, which showEvent gives it, since none of its buttons
    // take focus.
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::Payments, 30, theme::primary, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Payments"));
    titleRow->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(plainLabel(
        QStringLiteral("Complete sale"), QStringLiteral("checkoutTitle"),
        QStringLiteral("font-size: 18px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()),
        this));
    titles->addWidget(plainLabel(
        QStringLiteral("Choose payment type, then save & print"), QStringLiteral("checkoutSubtitle"),
        QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()), this));
    titleRow->addLayout(titles, 1);
    layout->addLayout(titleRow);

    auto *payable =
        plainLabel(QStringLiteral("Payable: ") + inr(_grandTotal), QStringLiteral("checkoutPayable"),
                   QStringLiteral("font-size: 28px; font-weight: 800; color: %1; padding: 8px 0;")
                       .arg(theme::textStrong.name()),
                   this);
    payable->setAlignment(Qt::AlignCenter);
    layout->addWidget(payable);

    // The count is of bill lines, not of strips or tablets.
    const QString summary = QStringLiteral("Subtotal ") + inr(_subtotal) + QStringLiteral(" · Tax ")
                            + inr(_tax) + QStringLiteral(" · ") + QString::number(_lines.size())
                            + QStringLiteral(" item(s)");
    auto *summaryLabel =
        plainLabel(summary, QStringLiteral("checkoutSummary"),
                   QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()), this);
    summaryLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(summaryLabel);

    layout->addSpacing(6);
    layout->addWidget(plainLabel(
        QStringLiteral("Payment type"), QStringLiteral("checkoutPaymentTypeLabel"),
        QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(theme::textPrimary.name()),
        this));
    auto *segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(0);
    // The group keeps the segments exclusive, and selectPaymentMode also sets each check
    // explicitly.
    auto *group = new QButtonGroup(this);
    for (const Segment &segment : segments()) {
        auto *button = new QPushButton(lineIconAsIcon(segment.icon, theme::textPrimary), segment.label, this);
        button->setObjectName(QStringLiteral("paymentSegment_") + posPaymentModeName(segment.mode));
        button->setAccessibleName(segment.label);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(18, 18));
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                             " padding: 10px 14px; font-weight: 600; }"
                                             "QPushButton:checked { background: %4; color: white;"
                                             " border-color: %4; }")
                                  .arg(theme::surface.name(), theme::textPrimary.name(), theme::border.name(),
                                       theme::primary.name()));
        group->addButton(button);
        const PosPaymentMode mode = segment.mode;
        // Clicks go through selectPaymentMode, so the stored mode, the checked segment and the
        // account note stay in step.
        connect(button, &QPushButton::clicked, this, [this, mode] { selectPaymentMode(mode); });
        segmentRow->addWidget(button, 1);
        _segments.append(button);
    }
    layout->addLayout(segmentRow);

    _accountNote = plainLabel(
        QStringLiteral("Bill will be saved on customer account (credit). Payment can be collected later."),
        QStringLiteral("checkoutAccountNote"),
        QStringLiteral("font-size: 12px; color: %1; background: #fff7ed; border-radius: 6px; padding: 8px;")
            .arg(theme::warning.name()),
        this);
    _accountNote->setWordWrap(true);
    layout->addWidget(_accountNote);

    layout->addSpacing(6);
    auto *buttons = new QHBoxLayout;
    auto *cancel = dialogButton(QStringLiteral("Cancel"), QStringLiteral("checkoutCancel"), false, this);
    connect(cancel, &QPushButton::clicked, this, &PosCheckoutDialog::cancelAndClose);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto *save =
        dialogButton(QStringLiteral("Save & print bill"), QStringLiteral("checkoutSave"), true, this);
    save->setIcon(lineIconAsIcon(LineIcon::Check, Qt::white));
    connect(save, &QPushButton::clicked, this, &PosCheckoutDialog::confirmAndClose);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    // Keys pressed while a child has the focus (a click moves it there) still belong to
    // the dialog.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    // Called last because it touches _accountNote and the segments; it starts on cash with the
    // note hidden.
    selectPaymentMode(PosPaymentMode::cash);
}

void PosCheckoutDialog::selectPaymentMode(PosPaymentMode mode)
{
    _paymentMode = mode;
    for (qsizetype i = 0; i < _segments.size(); ++i)
        _segments[i]->setChecked(segments()[i].mode == mode);
    _accountNote->setVisible(mode == PosPaymentMode::account);
    // Showing or hiding the account note changes the dialog's height, so its size is fitted again.
    adjustSize();
}

void PosCheckoutDialog::confirmAndClose()
{
    // Only the first close counts: a second Enter or click after accepting or rejecting, or one
    // while the dialog is not shown, does nothing.
    if (_closing || !isVisible())
        return;
    _closing = true;
    // A snapshot of what was shown, so the sale posts the same amounts the customer saw.
    _confirmation = PosCheckoutConfirm{_paymentMode, _lines, _subtotal, _tax, _grandTotal};
    accept();
}

void PosCheckoutDialog::cancelAndClose()
{
    if (_closing || !isVisible())
        return;
    _closing = true;
    reject();
}

bool PosCheckoutDialog::handleKey(QKeyEvent *event)
{
    // Auto-repeat is swallowed, so holding Enter, Escape or a digit acts once and the repeats go
    // nowhere.
    if (event->isAutoRepeat())
        return true;
    switch (event->key()) {
    case Qt::Key_Escape:
        cancelAndClose();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmAndClose();
        return true;
    case Qt::Key_1:
        selectPaymentMode(PosPaymentMode::cash);
        return true;
    case Qt::Key_2:
        selectPaymentMode(PosPaymentMode::online);
        return true;
    case Qt::Key_3:
        selectPaymentMode(PosPaymentMode::account);
        return true;
    default:
        // Other keys return false, so the child they were meant for, or the parent, still gets
        // them.
        return false;
    }
}

void PosCheckoutDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape and Enter never reach QDialog's own handling, which would close the dialog a
    // second way.
    if (!handleKey(event))
        event->ignore();
}

bool PosCheckoutDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed only on the children that existed when the constructor ran; a
    // handled key is stopped here, and any other key continues to the child.
    if (event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void PosCheckoutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the dialog so its key handling works from the start, since no button can take
    // the focus.
    setFocus(Qt::OtherFocusReason);
}

QCoro::Task<std::optional<PosCheckoutConfirm>> showPosCheckoutDialog(QWidget *parent,
                                                                     QList<PosReceiptLine> lines,
                                                                     ExactAmount grandTotal,
                                                                     ExactAmount subtotal, ExactAmount tax)
{
    QPointer<PosCheckoutDialog> dialog =
        new PosCheckoutDialog(std::move(lines), grandTotal, subtotal, tax, parent);
    // The dialog is not deleted when it closes, so its confirmation can still be read after the
    // wait.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    co_await awaitDialogOutcome(dialog);
    // The QPointer is null if the dialog was destroyed during the wait, for example with its
    // parent; there is then nothing to read.
    if (!dialog)
        co_return std::nullopt;
    std::optional<PosCheckoutConfirm> confirmation = dialog->confirmation();
    // Deleted later rather than at once, so events still queued for the dialog are handled first.
    dialog->deleteLater();
    co_return confirmation;
}

} // namespace tessaro
