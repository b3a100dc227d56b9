#pragma once

#include <QString>

#include "core/network/api_error.h"

namespace tessaro {

// A booking's request that ended with no answer telling whether the server took it,
// while the booking waits to be sent again (see BookingActions). It is the request's own
// failure, status and reply unchanged, with what the clerk knows the booking as, so that
// whoever shows it can say what is kept.
class UnconfirmedBooking : public ApiException
{
public:
    UnconfirmedBooking(const ApiException &failure, QString description);

    // "The payment of ₹250.00".
    const QString &bookingDescription() const { return _bookingDescription; }
    // Why a booking the server refused is kept all the same: its record on this computer
    // could not be cleared. Empty for a booking whose answer is unknown.
    const QString &unsettledBecause() const { return _unsettledBecause; }
    void setUnsettledBecause(QString problem) { _unsettledBecause = std::move(problem); }

private:
    QString _bookingDescription;
    QString _unsettledBecause;
};

} // namespace tessaro
