/*
 * Asks for a customer's new credit limit in a form and hands it back through a coroutine. The
 * dialog pre-fills the field with the current limit, validates on Update with the credit-limit
 * check and stores the accepted amount; showCreditLimitDialog() awaits the dialog's close, reads
 * that stored amount and then schedules the dialog's deletion.
 */
#include "features/customer_console/credit_limit_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/customer_console/console_dialog_parts.h"
#include "features/parties/party_widgets.h"
#include "base/typed_number.h"
#include "base/rupee_format.h"
#include "features/customer_console/customer_payment_form.h"
#include "features/parties/party_form_field.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

CreditLimitDialog::CreditLimitDialog(const ExactAmount &currentLimit, QWidget *parent)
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
    PartyFieldOptions options = amountFieldOptions();
    // The shared amount options are kept and only the validation is swapped for the credit-limit
    // check.
    options.check = checkCreditLimit;
    _limitCtrl = new PartyFormField(LineIcon::Payments, QStringLiteral("Credit limit (INR)"),
                                    QStringLiteral("creditLimitInput"), options, this);
    _limitCtrl->setText(amountText(currentLimit));
    body->addWidget(_limitCtrl);
    outer->addLayout(body);
    outer->addWidget(partyRule(this));
    QPushButton *cancel =
        outlinedDialogButton(QStringLiteral("Cancel"), QStringLiteral("creditLimitCancel"), this);
    // Cancel rejects without touching _result, so a cancelled dialog reports no limit.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton *update =
        filledDialogButton(QStringLiteral("Update"), QStringLiteral("creditLimitUpdate"), this);
    connect(update, &QPushButton::clicked, this, &CreditLimitDialog::submit);
    outer->addLayout(partyDialogButtonRow({cancel, update}));
    useFormEnterKeys(this, update);
    _limitCtrl->editor()->setFocus(Qt::OtherFocusReason);
}

void CreditLimitDialog::submit()
{
    // An invalid entry leaves the dialog open with _result unchanged.
    if (!_limitCtrl->validate())
        return;
    // The check's own reading: the limit sent is the figure it accepted.
    _result = typedCreditLimit(_limitCtrl->text()).value;
    accept();
}

// currentLimit is taken by value so it lives in the coroutine frame across the await; a reference
// could dangle once the coroutine suspends.
QCoro::Task<std::optional<ExactAmount>> showCreditLimitDialog(QWidget *parent, ExactAmount currentLimit)
{
    // The QPointer goes null if the dialog is destroyed while awaited, for example along with its
    // parent, and the early return then reports no limit.
    QPointer<CreditLimitDialog> dialog = new CreditLimitDialog(currentLimit, parent);
    co_await awaitDialogOutcome(dialog);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<ExactAmount> result = dialog->result();
    // The result is copied out before the dialog is handed to deleteLater(), which destroys it on
    // a later pass of the event loop.
    dialog->deleteLater();
    co_return result;
}

} // namespace tessaro
