#include "shared/widgets/pending_booking_prompt.h"

#include <memory>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/shell_alert_dialog.h"

namespace tessaro {

namespace {

// The window the clerk works in: a dialog open over a page, else the page's window.
QWidget *frontWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

QCoro::Task<PendingChoice> askAboutPendingBooking(KeptVersusTyped question)
{
    const QString words = question.question();
    QPointer<ShellAlertDialog> dialog =
        new ShellAlertDialog(LineIcon::Warning, theme::warning, question.title(), words, frontWindow());
    dialog->setObjectName(QStringLiteral("pendingBookingPrompt"));
    // Both figures, as the message shows them.
    dialog->setAccessibleName(words);
    auto choice = std::make_shared<PendingChoice>(PendingChoice::Leave);
    // The buttons are the answers the question tells of, so that none goes untold.
    // It opens on the answer that neither books nor drops anything, and forgets nothing
    // on screen: "The same one" cannot book the kept one twice, but it drops a second
    // payment that only looks like the first; "Another one" books two; "Drop it" forgets a
    // booking the server may hold. A quick Enter leaves both figures as they are, to be
    // answered later.
    QPushButton *later = nullptr;
    for (const KeptVersusTyped::Answer &answer : question.answers()) {
        if (answer.choice == PendingChoice::Leave) {
            later = dialog->addButton(answer.label, answer.name, QDialog::Rejected, true);
            continue;
        }
        QPushButton *button = dialog->addButton(answer.label, answer.name, QDialog::Accepted, false);
        QObject::connect(button, &QPushButton::pressed, dialog,
                         [choice, picked = answer.choice] { *choice = picked; });
    }
    dialog->setSafeAnswer(later);
    const int outcome = co_await awaitDialogOutcome(dialog);
    if (dialog)
        dialog->deleteLater();
    co_return outcome == QDialog::Accepted ? *choice : PendingChoice::Leave;
}

QCoro::Task<bool> confirmSignOutWithPendingBookings(QWidget *parent, QList<PendingBooking> pending,
                                                    std::optional<int> waitingBills,
                                                    QStringList reopenedBills)
{
    if (pending.isEmpty() && waitingBills && *waitingBills <= 0 && reopenedBills.isEmpty())
        co_return true;
    QStringList named;
    for (const PendingBooking &booking : std::as_const(pending))
        named << QStringLiteral("\u2022 ") + booking.question();
    QString message = named.join(QLatin1Char('\n'));
    if (!pending.isEmpty())
        message +=
            QStringLiteral("\n\nThey are kept on this computer: the next sign-in of this business here "
                           "asks about each of them before it is sent again.");
    // The bills stay safe through a sign-out; the clerk is told they are still on their way.
    if (!waitingBills) {
        if (!message.isEmpty())
            message += QStringLiteral("\n\n");
        message += QStringLiteral("\u2022 The bills waiting for the server could not be counted on this "
                                  "computer: some may be waiting. Whatever is kept stays on this computer, "
                                  "and is sent again by itself, and booked once, when anyone of this "
                                  "business is signed in here and it can be read. Do not bill a sale again "
                                  "before then.");
    } else if (*waitingBills > 0) {
        if (!message.isEmpty())
            message += QStringLiteral("\n\n");
        message +=
            QStringLiteral("\u2022 %1 bill(s) not yet confirmed by the server are kept on this computer. "
                           "They are sent again by themselves, and booked once, when anyone of this "
                           "business is signed in here.")
                .arg(*waitingBills);
    }
    // The counter's lines go with the session; the bill itself stays listed.
    for (const QString &bill : std::as_const(reopenedBills)) {
        if (!message.isEmpty())
            message += QStringLiteral("\n\n");
        message +=
            QStringLiteral("\u2022 The refused bill of ") + bill
            + QStringLiteral(" is reopened on the counter and not billed yet. Its lines leave the "
                             "counter; the bill goes back to Refused Bills [F8] for the next sign-in.");
    }
    const QString title = !reopenedBills.isEmpty()
                              ? QStringLiteral("Sign out with a reopened bill not billed?")
                          : pending.isEmpty() ? QStringLiteral("Sign out with bills waiting?")
                                              : QStringLiteral("Sign out with bookings unanswered?");
    QPointer<ShellAlertDialog> dialog =
        new ShellAlertDialog(LineIcon::Warning, theme::warning, title, message, parent);
    dialog->setObjectName(QStringLiteral("signOutPendingDialog"));
    dialog->setAccessibleName(title);
    dialog->addButton(QStringLiteral("Sign out"), QStringLiteral("signOutAnywayButton"), QDialog::Accepted);
    QPushButton *stay = dialog->addButton(QStringLiteral("Stay signed in"),
                                          QStringLiteral("staySignedInButton"), QDialog::Rejected, true);
    dialog->setSafeAnswer(stay);
    const int outcome = co_await awaitDialogOutcome(dialog);
    if (dialog)
        dialog->deleteLater();
    co_return outcome == QDialog::Accepted;
}

} // namespace tessaro
