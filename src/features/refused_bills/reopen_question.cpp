#include "features/refused_bills/reopen_question.h"

#include <QPointer>
#include <QPushButton>

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/shell_alert_dialog.h"

namespace tessaro {

QCoro::Task<bool> askToReopen(QWidget *host, const QString &billText, const QString &counter)
{
    const QString message = QStringLiteral("The bill of ") + billText + QStringLiteral(" goes back on the ")
                            + counter
                            + QStringLiteral(" counter, to be corrected and billed as a new sale.\n\n"
                                             "It stays in Refused Bills [F8] until that sale is saved; "
                                             "nothing is sent now.");
    QPointer<ShellAlertDialog> question = new ShellAlertDialog(
        LineIcon::Warning, theme::warning, QStringLiteral("Reopen this refused bill?"), message, host);
    question->setObjectName(QStringLiteral("reopenRefusedBillQuestion"));
    question->addButton(QStringLiteral("Reopen on counter"), QStringLiteral("reopenRefusedBillYes"),
                        QDialog::Accepted);
    QPushButton *keep = question->addButton(QStringLiteral("Keep it listed"),
                                            QStringLiteral("reopenRefusedBillNo"), QDialog::Rejected, true);
    question->setSafeAnswer(keep);
    const bool yes = co_await awaitAnswerOver(host, question);
    if (question)
        question->deleteLater();
    co_return yes;
}

} // namespace tessaro
