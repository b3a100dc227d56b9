/*
 * Builds the question put to the clerk when a subject is pressed while a booking of it waits
 * unconfirmed, or while the kept bookings could not be read. of() and unreadable() fill the
 * struct, and title(), question() and answers() render it. question() ends by listing every answer
 * that answers() offers with what it does, so the text and the buttons come from one list and
 * cannot disagree.
 */
#include "core/bookings/kept_versus_typed.h"

#include <QStringList>

namespace tessaro {

KeptVersusTyped KeptVersusTyped::of(const PendingBooking &kept, const QString &typedDescription,
                                    const QJsonValue &typedBody, bool checkable)
{
    KeptVersusTyped question;
    question.kept = kept;
    question.checkable = checkable;
    // Equal figures are not the same booking: a second ₹300 in cash looks just like the
    // first. Only the clerk knows which it is.
    if (!typedBody.isUndefined()) {
        // A body left undefined (a deletion, a cancel) leaves typed empty, so question() shows the
        // kept one alone and answers() offers neither "The same one" nor "Another one".
        question.typed = typedDescription;
        // The whole JSON values are compared; a match only adds "(the same figures)" to the text
        // and never picks an answer for the clerk.
        question.sameFigures = typedBody == kept.body;
    }
    return question;
}

KeptVersusTyped KeptVersusTyped::unreadable(const QString &reason, const QString &typedDescription)
{
    KeptVersusTyped question;
    question.unread = reason;
    question.typed = typedDescription;
    return question;
}

QString KeptVersusTyped::title() const
{
    if (unread)
        return QStringLiteral("Kept bookings not read");
    // The unread case wins over everything; otherwise figures on screen turn it into a choice
    // between one booking and two.
    return typed ? QStringLiteral("Is it the same booking?") : QStringLiteral("Not confirmed by the server");
}

QString KeptVersusTyped::question() const
{
    QString text;
    if (unread) {
        text = QStringLiteral("The bookings kept on this computer could not be read (") + *unread
               + QStringLiteral("), so it is not known whether one of these waits unconfirmed. "
                                "Sending now could book it twice: nothing is sent until they are read.");
        if (typed && !typed->isEmpty())
            text += QStringLiteral("\n\nOn screen, not sent: ") + *typed + QLatin1Char('.');
    } else if (!typed) {
        text = kept.question();
    } else {
        text = QStringLiteral("Kept: ") + kept.question() + QStringLiteral("\n\nOn screen, not sent: ")
               + *typed + (sameFigures ? QStringLiteral(" (the same figures).") : QStringLiteral("."));
    }
    // What "Check first" found is told only beside a kept booking that was read.
    if (!unread && !kept.found.isEmpty())
        text += QStringLiteral("\n\nChecked on the server: ") + kept.found;
    // Every answer offered is told, so that none is a guess.
    QStringList told;
    for (const Answer &answer : answers())
        told << answer.label + QStringLiteral(": ") + answer.does;
    return text + QStringLiteral("\n\n") + told.join(QLatin1Char('\n'));
}

QList<KeptVersusTyped::Answer> KeptVersusTyped::answers() const
{
    const Answer later{
        PendingChoice::Leave, QStringLiteral("Not now"), QStringLiteral("notNowButton"),
        QStringLiteral("nothing is sent and nothing is forgotten; the next press asks again.")};
    // With nothing read, nothing can be sent or dropped: only reading again or waiting is offered,
    // two answers in all.
    if (unread)
        return {{PendingChoice::ReadAgain, QStringLiteral("Read them again"),
                 QStringLiteral("readAgainButton"),
                 QStringLiteral("the kept bookings are read again, and this is asked again once they are.")},
                later};
    QList<Answer> offered;
    // Once the clerk has checked, "Drop it" takes the place of "Check first". For example, an
    // unchecked, checkable booking with figures on screen gets four answers: Check first, The same
    // one, Another one, Not now.
    if (kept.checked)
        offered.append({PendingChoice::Drop, QStringLiteral("Drop it"), QStringLiteral("dropPendingButton"),
                        QStringLiteral("the kept one is forgotten on this computer and never sent again; "
                                       "choose it only when the server shows it is not recorded.")});
    else if (checkable)
        offered.append({PendingChoice::CheckFirst, QStringLiteral("Check first"),
                        QStringLiteral("checkFirstButton"),
                        QStringLiteral("nothing is sent; the server is asked whether it holds the kept one, "
                                       "and you are told what it shows before you choose.")});
    else
        offered.append({PendingChoice::CheckFirst, QStringLiteral("Check first"),
                        QStringLiteral("checkFirstButton"),
                        QStringLiteral("nothing is sent; what it is about is loaded again from the server "
                                       "for you to look at, and the next press offers to drop it.")});
    if (typed) {
        offered.append({PendingChoice::SendAgain, sendAgainLabel(), QStringLiteral("sendAgainButton"),
                        QStringLiteral("only the kept one goes, under its first key; what is on screen is "
                                       "not sent.")});
        // Past the unread return this holds whenever typed is set.
        if (offersAnother())
            offered.append({PendingChoice::AnotherOne, QStringLiteral("Another one"),
                            QStringLiteral("anotherOneButton"),
                            QStringLiteral("the kept one goes under its first key, then, once it is booked, "
                                           "the one on screen under a new key.")});
    } else {
        offered.append({PendingChoice::SendAgain, sendAgainLabel(), QStringLiteral("sendAgainButton"),
                        QStringLiteral("the kept one goes again under its first key; the server records it "
                                       "once, however often it went.")});
    }
    offered.append(later);
    return offered;
}

QString KeptVersusTyped::sendAgainLabel() const
{
    // The label names the kept one as "the same" only when figures on screen stand beside it to
    // compare.
    return typed ? QStringLiteral("The same one") : QStringLiteral("Send it again");
}

} // namespace tessaro
