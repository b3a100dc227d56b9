#pragma once

#include <optional>

#include <QList>
#include <QStringList>

#include "core/bookings/booking_actions.h"

namespace tessaro {

// What a signed-in session leaves waiting on this computer: the clerk is asked about it
// before a sign-out and before the window closes, in the same words.
struct WaitingWork
{
    // The session's bookings that got no answer, named to the clerk.
    QList<PendingBooking> pending;
    // The business's bills still waiting for the server; none when they could not be
    // counted, which is never taken as none waiting.
    std::optional<int> waitingBills = 0;
    // The refused bills reopened on a counter and not billed yet, as the clerk knows each.
    QStringList reopenedBills;

    bool isEmpty() const { return pending.isEmpty() && waitingBills == 0 && reopenedBills.isEmpty(); }
};

} // namespace tessaro
