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

// What the question says as the clerk leaves one way or the other: what waits goes
// nowhere until someone of this business is signed in here again, which after a close
// is only once the client is started again.
struct LeavingWords
{
    QString go;
    QString goName;
    QString stay;
    QString stayName;
    QString dialogName;
    QString keptBookings;
    QString uncounted;
    // With the count as %1.
    QString waiting;
    // After "The refused bill of <bill>".
    QString reopened;
};

LeavingWords leavingWords(Leaving leaving)
{
    if (leaving == Leaving::Close) {
        return {
            QStringLiteral("Close"),
            QStringLiteral("closeAnywayButton"),
            QStringLiteral("Keep working"),
            QStringLiteral("keepWorkingButton"),
            QStringLiteral("closePendingDialog"),
            QStringLiteral(
                "They are kept on this computer: when the client is next started here with anyone of "
                "this business signed in, it asks about each of them before it is sent again."),
            QStringLiteral(
                "\u2022 The bills waiting for the server could not be counted on this computer: some "
                "may be waiting. Whatever is kept stays on this computer, and nothing of it is sent "
                "while the client is closed. It is sent again by itself, and booked once, when the "
                "client is next started here with anyone of this business signed in and it can be "
                "read. Do not bill a sale again before then, here or on another computer."),
            QStringLiteral(
                "\u2022 %1 bill(s) not yet confirmed by the server stay on this computer, and none "
                "is sent while the client is closed. They are sent again by themselves, and booked "
                "once, when the client is next started here with anyone of this business signed "
                "in. Do not bill them again on another computer."),
            QStringLiteral(
                " is reopened on the counter and not billed yet. Its lines leave the counter as the "
                "client closes; the bill is back on Refused Bills [F8] when the client is next "
                "started here."),
        };
    }
    return {
        QStringLiteral("Sign out"),
        QStringLiteral("signOutAnywayButton"),
        QStringLiteral("Stay signed in"),
        QStringLiteral("staySignedInButton"),
        QStringLiteral("signOutPendingDialog"),
        QStringLiteral(
            "They are kept on this computer: the next sign-in of this business here asks about each "
            "of them before it is sent again."),
        QStringLiteral(
            "\u2022 The bills waiting for the server could not be counted on this computer: some may "
            "be waiting. Whatever is kept stays on this computer, and is sent again by itself, and "
            "booked once, when anyone of this business is signed in here and it can be read. Do not "
            "bill a sale again before then."),
        QStringLiteral(
            "\u2022 %1 bill(s) not yet confirmed by the server are kept on this computer. They are "
            "sent again by themselves, and booked once, when anyone of this business is signed in "
            "here."),
        QStringLiteral(
            " is reopened on the counter and not billed yet. Its lines leave the counter; the bill "
            "goes back to Refused Bills [F8] for the next sign-in."),
    };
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

QDialog *leavingQuestion(QWidget *parent, Leaving leaving, const WaitingWork &work)
{
    if (work.isEmpty())
        return nullptr;
    const LeavingWords words = leavingWords(leaving);
    QStringList named;
    for (const PendingBooking &booking : std::as_const(work.pending))
        named << QStringLiteral("\u2022 ") + booking.question();
    QString message = named.join(QLatin1Char('\n'));
    if (!work.pending.isEmpty())
        message += QStringLiteral("\n\n") + words.keptBookings;
    // The bills stay safe either way; the clerk is told they are still on their way.
    if (!work.waitingBills) {
        if (!message.isEmpty())
            message += QStringLiteral("\n\n");
        message += words.uncounted;
    } else if (*work.waitingBills > 0) {
        if (!message.isEmpty())
            message += QStringLiteral("\n\n");
        message += words.waiting.arg(*work.waitingBills);
    }
    // The counter's lines go; the bill itself stays listed.
    for (const QString &bill : std::as_const(work.reopenedBills)) {
        if (!message.isEmpty())
            message += QStringLiteral("\n\n");
        message += QStringLiteral("\u2022 The refused bill of ") + bill + words.reopened;
    }
    const QString title =
        words.go
        + (!work.reopenedBills.isEmpty() ? QStringLiteral(" with a reopened bill not billed?")
           : work.pending.isEmpty()      ? QStringLiteral(" with bills waiting?")
                                         : QStringLiteral(" with bookings unanswered?"));
    auto *dialog = new ShellAlertDialog(LineIcon::Warning, theme::warning, title, message, parent);
    dialog->setObjectName(words.dialogName);
    dialog->setAccessibleName(title);
    dialog->addButton(words.go, words.goName, QDialog::Accepted);
    QPushButton *stay = dialog->addButton(words.stay, words.stayName, QDialog::Rejected, true);
    dialog->setSafeAnswer(stay);
    return dialog;
}

} // namespace tessaro
