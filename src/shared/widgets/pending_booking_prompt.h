#pragma once

#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/bookings/booking_actions.h"
#include "core/bookings/kept_versus_typed.h"
#include "shared/session/waiting_work.h"

class QDialog;
class QWidget;

namespace tessaro {

// Asks the clerk, over the window in front, what to do with a booking whose answer is
// unknown and that is being started again, showing it beside the figures on screen, equal
// or not: "The same one" (the kept key and body, never the figures on screen), "Another
// one" (the kept one, then those on screen under a new key), "Check first" (the server is
// asked about it, or the caller reloads what it is about) and, once checked, "Drop it"; for
// a subject with no figures of its own, "Send it again"; while the kept bookings could not
// be read, "Read them again". The question tells what each answer does. It opens on "Not
// now", which, as Escape does, does nothing now: a quick Enter neither books nor drops.
QCoro::Task<PendingChoice> askAboutPendingBooking(KeptVersusTyped question);

// How the clerk leaves what waits on this computer: signing out (the client stays, on
// the sign-in screen) or closing the window (the client ends).
enum class Leaving {
    SignOut,
    Close,
};

// The question whether signing out, or closing the window, may go on, made over `parent`
// and not yet opened; accepted, the clerk leaves. It is asked when bookings are pending
// and names each, when bills of this business still wait on this computer for the
// server, or when refused bills reopened on a counter are not billed yet (each told as
// "₹112.00 for ... (ref 1a2b3c4d)"), saying what becomes of each as the clerk leaves that
// way. None when there is none of these. No count (the waiting bills could not be
// counted) is never taken as none: the clerk is told so, and asked as if bills wait. The
// question opens on staying.
QDialog *leavingQuestion(QWidget *parent, Leaving leaving, const WaitingWork &work);

} // namespace tessaro
