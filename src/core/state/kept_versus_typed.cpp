/*
 * Builds the text the clerk sees when a subject is pressed while a booking of it is kept
 * unconfirmed. of() pairs the kept booking with what is on screen, and unreadable() records only
 * why the kept bookings could not be read. title(), question() and sendAgainLabel() then pick
 * their wording by which optionals are set: unread is checked first, then whether typed is
 * present.
 */
#include "core/state/kept_versus_typed.h"

namespace tessaro {

KeptVersusTyped KeptVersusTyped::of(const PendingBooking &kept, const QString &typedDescription,
                                    const QJsonValue &typedBody)
{
    KeptVersusTyped question;
    question.kept = kept;
    // Equal figures are not the same booking: a second ₹300 in cash looks just like the
    // first. Only the clerk knows which it is.
    if (!typedBody.isUndefined()) {
        question.typed = typedDescription;
        // typed is set whenever a body is given; sameFigures compares the JSON values and only
        // adds "(the same figures)" to the wording.
        question.sameFigures = typedBody == kept.body;
    }
    return question;
}

KeptVersusTyped KeptVersusTyped::unreadable(const QString &reason, const QString &typedDescription)
{
    KeptVersusTyped question;
    question.unread = reason;
    // kept stays default-built here; question() returns before reading it whenever unread is set.
    question.typed = typedDescription;
    return question;
}

QString KeptVersusTyped::title() const
{
    if (unread)
        return QStringLiteral("Kept bookings not read");
    return typed ? QStringLiteral("Is it the same booking?") : QStringLiteral("Not confirmed by the server");
}

QString KeptVersusTyped::question() const
{
    if (unread) {
        QString text =
            QStringLiteral("The bookings kept on this computer could not be read (") + *unread
            + QStringLiteral("), so it is not known whether one of these waits unconfirmed. "
                             "Sending now could book it twice: nothing is sent until they are read.");
        // An empty description adds no "On screen" line.
        if (typed && !typed->isEmpty())
            text += QStringLiteral("\n\nOn screen, not sent: ") + *typed + QLatin1Char('.');
        return text;
    }
    // With no figures of its own on screen, the question is just the kept booking's own text.
    if (!typed)
        return kept.question();
    return QStringLiteral("Kept: ") + kept.question() + QStringLiteral("\n\nOn screen, not sent: ") + *typed
           + (sameFigures ? QStringLiteral(" (the same figures).") : QStringLiteral("."))
           + QStringLiteral("\n\nThe same one: only the kept one goes, under its first key; what is on screen "
                            "is not sent.\nAnother one: the kept one goes under its first key, then, once it "
                            "is booked, the one on screen under a new key.\nNot now: nothing is sent.");
}

QString KeptVersusTyped::sendAgainLabel() const
{
    // When typed figures stand beside the kept booking, the answer has to say which booking goes;
    // otherwise it simply sends again.
    return typed ? QStringLiteral("The same one") : QStringLiteral("Send it again");
}

} // namespace tessaro
