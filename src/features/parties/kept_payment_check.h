#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "core/bookings/booking_actions.h"

namespace tessaro {

// What "Check first" tells of a payment kept unconfirmed, from the payments the server
// lists for its party now. The server lists no idempotency key, so a payment of the kept
// figure made since the day it was sent is the sign that it holds it; another one of the
// same figure looks the same, and the words say so.
class KeptPaymentCheck
{
public:
    struct Listed
    {
        ExactAmount amount;
        QDateTime at;
    };

    // `where` names the list as the clerk knows it ("its ledger").
    static QString finding(const PendingBooking &kept, const QList<Listed> &listed, const QString &where);
};

} // namespace tessaro
