/*
 * Asks the wholesale counter's questions as ShellAlertDialogs opened over the host widget; each
 * dialog deletes itself on close and is awaited through awaitAnswerOver, which yields the answer
 * as a bool. The object is a child of the host, so it goes away with it. The constructor registers
 * it as the state's prompts, and the destructor withdraws it.
 */
#include "features/wholesale_counter/wholesale_counter_dialogs.h"

#include <QPushButton>
#include <QWidget>

#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/shell_alert_dialog.h"

namespace tessaro {

WholesaleCounterDialogs::WholesaleCounterDialogs(WholesaleCounterState &state, QWidget *host)
    : QObject(host)
    , _state(state)
    , _host(host)
{
    // From here on the state sends its rate, credit and preview questions to this object.
    _state.setPrompts(this);
}

WholesaleCounterDialogs::~WholesaleCounterDialogs()
{
    // Clears the registration only if it is still this object, so a newer prompts object set in
    // the meantime stays registered.
    if (_state.prompts() == this)
        _state.setPrompts(nullptr);
}

QCoro::Task<bool> WholesaleCounterDialogs::confirmRateAboveMrp(QString message)
{
    auto *dialog = new ShellAlertDialog(LineIcon::Shield, theme::error, QStringLiteral("Rate Above MRP"),
                                        message, _host);
    dialog->setObjectName(QStringLiteral("rateAboveMrpDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // "Correct the Rate" closes the dialog as Rejected and "Bill Anyway" as Accepted; the safe
    // answer is the correcting one.
    QPushButton *correct = dialog->addButton(QStringLiteral("Correct the Rate"),
                                             QStringLiteral("correctRateButton"), QDialog::Rejected, true);
    dialog->addButton(QStringLiteral("Bill Anyway"), QStringLiteral("billAboveMrpButton"), QDialog::Accepted);
    dialog->setSafeAnswer(correct);
    return awaitAnswerOver(_host, dialog);
}

QCoro::Task<bool> WholesaleCounterDialogs::approveCreditOverride(QString title, QString message,
                                                                 bool mayApprove)
{
    auto *dialog = new ShellAlertDialog(LineIcon::Shield, theme::error, title, message, _host);
    dialog->setObjectName(QStringLiteral("creditLimitDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel Sale"), QStringLiteral("cancelSaleButton"),
                                            QDialog::Rejected);
    QPushButton *approve = dialog->addButton(
        QStringLiteral("Approve Override"), QStringLiteral("approveOverrideButton"), QDialog::Accepted, true);
    // Only an administrator may let an invoice past the limit; others can only cancel.
    approve->setEnabled(mayApprove);
    // The disabled style is appended to the button's own style sheet, so its enabled look stays
    // and a barred approval reads as greyed out.
    approve->setStyleSheet(
        approve->styleSheet()
        + QStringLiteral("QPushButton:disabled { background: %1; color: %2; border-color: %1; }")
              .arg(theme::disabledFill.name(), theme::disabledText.name()));
    // F9 and a quick Enter must not let a bill past the limit.
    dialog->setSafeAnswer(cancel);
    return awaitAnswerOver(_host, dialog);
}

QCoro::Task<void> WholesaleCounterDialogs::showPrintPreview(SalesReceiptPreviewFields preview)
{
    // The preview opens through the state's container, over the same host as the other dialogs.
    return openSalesPreviewOver(_state.container(), _host, std::move(preview));
}

} // namespace tessaro
