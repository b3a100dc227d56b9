/*
 * Copies a request's failure whole and adds the description the clerk knows the booking by.
 */
#include "core/bookings/unconfirmed_booking.h"

namespace tessaro {

UnconfirmedBooking::UnconfirmedBooking(const ApiException &failure, QString description)
    : ApiException(failure)
    , _bookingDescription(std::move(description))
{}

} // namespace tessaro
