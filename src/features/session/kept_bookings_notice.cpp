/*
 * Tells the bill standing state about each kept booking that the booking actions hand over as
 * untold, and later about the server's answer to each. One shared Told record links the two
 * connected handlers: the untold handler files each readable booking under its action, and the
 * booked handler takes it back out to report it as booked. Both handlers hold only a weak pointer
 * to the bookings and a guarded pointer to the standing, so they do nothing once either is gone.
 */
#include "features/session/kept_bookings_notice.h"

#include <memory>

#include <QHash>
#include <QObject>
#include <QPointer>

#include "base/iso_date_time.h"
#include "core/bookings/booking_actions.h"
#include "features/refused_bills/bill_standing_state.h"

namespace tessaro {

namespace {

// The notice of kept bookings that could not be read: one, whatever the reason.
const QString unreadReference = QStringLiteral("kept-bookings-unread");

// What became of the bookings told, until each one's answer is told too.
struct Told
{
    // Filled by the untold handler and emptied by the booked handler; an action never filed is
    // absent, so take() yields a default booking whose empty key tells nothing.
    QHash<QString, PendingBooking> byAction;
    // Set while the unread notice is up, so the "read now" notice follows only an earlier unread
    // one.
    bool unread = false;
};

// The booking's description, then " sent at ", then its send time in local time.
QString keptFrom(const PendingBooking &booking)
{
    return booking.description + QStringLiteral(" sent at ") + localTimeText(booking.sentAt);
}

} // namespace

void tellKeptBookings(ProviderContainer &container, BillStandingState &standing, QObject *context)
{
    const std::shared_ptr<BookingActions> bookings = container.readShared(bookingActionsProvider);
    // The handlers hold this weak pointer rather than the shared one, so the connections do not
    // keep the bookings alive.
    const std::weak_ptr<BookingActions> weak = bookings;
    const QPointer<BillStandingState> where(&standing);
    const auto told = std::make_shared<Told>();
    using Standing = BillStandingState::Standing;
    const auto tell = [weak, where, told] {
        const std::shared_ptr<BookingActions> held = weak.lock();
        if (!held || !where)
            return;
        for (const PendingBooking &booking : held->takeUntold()) {
            // One this computer cannot read names no subject, and no answer ever settles it.
            if (!booking.unreadable.isEmpty()) {
                where->tellBooking(QString::fromLatin1(booking.key), Standing::unread, booking.keptNotice());
                // Not filed under its action: no booked answer is expected for it.
                continue;
            }
            told->byAction.insert(booking.action, booking);
            where->tellBooking(QString::fromLatin1(booking.key), Standing::waiting, booking.keptNotice());
        }
        if (const std::optional<QString> &unread = held->unreadReason()) {
            told->unread = true;
            where->tellBooking(
                unreadReference, Standing::refused,
                QStringLiteral("The bookings kept on this computer could not be read (") + *unread
                    + QStringLiteral("). Until they are, every payment, limit or other booking asks "
                                     "before it is sent, so that none is booked twice."));
        } else if (told->unread) {
            told->unread = false;
            where->tellBooking(
                unreadReference, Standing::booked,
                QStringLiteral("The bookings kept on this computer are read now; each one still "
                               "unconfirmed is told here."));
        }
    };
    // Bound to `context`, so this connection and the next one are dropped once `context` is
    // destroyed.
    QObject::connect(bookings.get(), &BookingActions::untoldChanged, context, tell);
    QObject::connect(bookings.get(), &BookingActions::booked, context, [where, told](const QString &action) {
        const PendingBooking booking = told->byAction.take(action);
        if (where && !booking.key.isEmpty())
            where->tellBooking(QString::fromLatin1(booking.key), Standing::booked,
                               QStringLiteral("Booked by the server: ") + keptFrom(booking)
                                   + QStringLiteral(". Do not book it again."));
    });
    // Bookings already untold before the connections were made are told now.
    tell();
}

} // namespace tessaro
