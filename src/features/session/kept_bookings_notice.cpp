#include "features/session/kept_bookings_notice.h"

#include <memory>

#include <QObject>

#include "core/state/booking_actions.h"
#include "shared/session/page_host.h"

namespace tessaro {

namespace {

// Long enough to be read while the clerk's customer waits: it is the one word of a
// booking the server may have taken.
constexpr int keptNoticeMs = 12000;

} // namespace

void tellKeptBookings(ProviderContainer &container, PageHost &host, QObject *context)
{
    const std::shared_ptr<BookingActions> bookings = container.readShared(bookingActionsProvider);
    const auto tell = [weak = std::weak_ptr<BookingActions>(bookings), &host] {
        const std::shared_ptr<BookingActions> held = weak.lock();
        if (!held)
            return;
        for (const PendingBooking &booking : held->takeUntold())
            host.showNotice(booking.keptNotice(), ShellNotice::Plain, keptNoticeMs);
    };
    QObject::connect(bookings.get(), &BookingActions::untoldChanged, context, tell);
    tell();
}

} // namespace tessaro
