#include "core/state/kept_versus_typed.h"

namespace tessaro {

KeptVersusTyped KeptVersusTyped::of(const PendingBooking &kept, const QString &typedDescription,
                                    const QJsonValue &typedBody)
{
    KeptVersusTyped question;
    question.kept = kept;
    // The same body is the same booking, whatever its words say now: sending the kept one
    // books what is on screen.
    if (!typedBody.isUndefined() && typedBody != kept.body)
        question.typed = typedDescription;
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
    return typed ? QStringLiteral("A booking is kept unconfirmed")
                 : QStringLiteral("Not confirmed by the server");
}

QString KeptVersusTyped::question() const
{
    if (unread) {
        QString text =
            QStringLiteral("The bookings kept on this computer could not be read (") + *unread
            + QStringLiteral("), so it is not known whether one of these waits unconfirmed. "
                             "Sending now could book it twice: nothing is sent until they are read.");
        if (typed && !typed->isEmpty())
            text += QStringLiteral("\n\nOn screen, not sent: ") + *typed + QLatin1Char('.');
        return text;
    }
    if (!typed)
        return kept.question();
    return QStringLiteral("Kept: ") + kept.question() + QStringLiteral("\n\nOn screen, not sent: ") + *typed
           + QStringLiteral(".\n\nOnly the kept one can go now, under its first key, so that it is booked "
                            "once. What is on screen stays there, to be sent on its own once the kept one "
                            "is settled.");
}

QString KeptVersusTyped::sendAgainLabel() const
{
    return typed ? QStringLiteral("Send the kept one again") : QStringLiteral("Send it again");
}

} // namespace tessaro
