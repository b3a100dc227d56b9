#pragma once

#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/state/booking_actions.h"

class QWidget;

namespace tessaro {

// Asks the clerk, over the window in front, what to do with a booking that got no
// answer and is being started again: "Send it again" (the same key and body), "Check
// first" (the caller reloads what it is about) and, once checked, "Drop it". It opens
// on "Not now", which, as Escape does, does nothing now: a quick Enter neither books
// nor drops.
QCoro::Task<PendingChoice> askAboutPendingBooking(PendingBooking pending);

// Whether signing out may go on: asks first when bookings are pending and names each,
// when `waitingBills` bills of this business still wait on this computer for the
// server, or when refused bills reopened on a counter are not billed yet (each told as
// "₹112.00 for ... (ref 1a2b3c4d)"). True at once when there is none of these.
QCoro::Task<bool> confirmSignOutWithPendingBookings(QWidget *parent, QList<PendingBooking> pending,
                                                    int waitingBills = 0, QStringList reopenedBills = {});

} // namespace tessaro
