#pragma once

#include <optional>

#include <QJsonValue>
#include <QList>
#include <QString>

#include "core/bookings/booking_actions.h"

namespace tessaro {

// What the clerk is asked when a subject is pressed while a booking of it waits with its
// answer unknown: the kept booking as it went (its figures, time and what its last try
// heard), and what is on screen now, even when the figures are the same: only the clerk
// knows whether they are one booking or two. The kept booking is the only one that may
// go under its key; the figures on screen never go in its place, and go under a new key
// only once the kept one is booked, when the clerk says they are another one. When the
// kept bookings could not be read, nothing is known of this subject's, and the question
// says so instead.
struct KeptVersusTyped
{
    // The booking kept for the subject; empty while what is kept could not be read.
    PendingBooking kept;
    // What is on screen ("The payment of ₹500.00"); none when the subject has no figures
    // of its own (a deletion, a cancel): then it can only be the kept one.
    std::optional<QString> typed;
    // The figures on screen are those of the kept booking.
    bool sameFigures = false;
    // Why the kept bookings could not be read: whether this subject has one is unknown.
    std::optional<QString> unread;
    // "Check first" asks the server about the kept booking and tells what it found;
    // without, it reloads the subject for the clerk to look at.
    bool checkable = false;

    // One answer the question offers, and what it does, as the question tells it.
    struct Answer
    {
        PendingChoice choice;
        QString label;
        // The button's object name.
        QString name;
        QString does;
    };

    // The question about `kept`, pressed with `typedDescription` and `typedBody` on
    // screen. A body left undefined is no figures of its own: nothing to set beside it.
    static KeptVersusTyped of(const PendingBooking &kept, const QString &typedDescription,
                              const QJsonValue &typedBody, bool checkable = false);
    // The question while the kept bookings could not be read, for `reason`.
    static KeptVersusTyped unreadable(const QString &reason, const QString &typedDescription);

    QString title() const;
    // Both figures, each as the clerk knows it, what "Check first" found when it was
    // asked, and what each answer offered does.
    QString question() const;
    // Every answer offered, in the order shown, the safe one ("Not now", Leave) last.
    QList<Answer> answers() const;
    // The answer that sends the kept booking again under its key, and nothing else.
    QString sendAgainLabel() const;
    // Whether "Another one" is offered: the figures on screen may be a booking of their own.
    bool offersAnother() const { return typed.has_value() && !unread; }
};

} // namespace tessaro
