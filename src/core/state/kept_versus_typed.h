#pragma once

#include <optional>

#include <QJsonValue>
#include <QString>

#include "core/state/booking_actions.h"

namespace tessaro {

// What the clerk is asked when a subject is pressed while a booking of it waits with its
// answer unknown: the kept booking as it went (its figures and time), and what is on
// screen now. The kept booking is the only one that may go under its key; the figures
// on screen never go in its place, and never under a new key while the kept one may
// have been booked. When the kept bookings could not be read, nothing is known of this
// subject's, and the question says so instead.
struct KeptVersusTyped
{
    // The booking kept for the subject; empty while what is kept could not be read.
    PendingBooking kept;
    // What is on screen ("The payment of ₹500.00"), when it is not what the kept booking
    // sends; none when the figures are the same, or the subject has none of its own.
    std::optional<QString> typed;
    // Why the kept bookings could not be read: whether this subject has one is unknown.
    std::optional<QString> unread;

    // The question about `kept`, pressed with `typedDescription` and `typedBody` on
    // screen. A body left undefined is no figures of its own: nothing to set beside it.
    static KeptVersusTyped of(const PendingBooking &kept, const QString &typedDescription,
                              const QJsonValue &typedBody);
    // The question while the kept bookings could not be read, for `reason`.
    static KeptVersusTyped unreadable(const QString &reason, const QString &typedDescription);

    QString title() const;
    // Both figures, each as the clerk knows it, and what each answer does with them.
    QString question() const;
    // The answer that sends the kept booking again under its key.
    QString sendAgainLabel() const;
};

} // namespace tessaro
