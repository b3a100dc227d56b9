#pragma once

#include <memory>
#include <optional>

#include <QJsonValue>
#include <QString>

#include "core/bookings/booking_actions.h"

namespace tessaro {

// Which figures one press of a subject sent: those on screen; or, when a booking of the
// subject was kept unconfirmed, the kept one, which the clerk said is the same one, or,
// as "Another one", the kept one and then those on screen under a new key (BookingActions
// never sends figures on screen under a kept key). Whoever tells the outcome names each
// booking that went from this, and keeps on screen what did not go. Copies share one
// record.
class SentFigures
{
public:
    SentFigures(std::shared_ptr<BookingActions> bookings, BookingActions::Booking typed);

    // `send`, noting what it sends.
    BookingActions::Sender noting(BookingActions::Sender send) const;

    // Something went.
    bool anySent() const { return _record->body.has_value(); }
    // The figures on screen are done with: they went under a key of their own, or the clerk
    // said they are the kept booking that went, whose figures they are.
    bool typedSent() const;
    // The body that went last, if any: the one on screen once "Another one" sent both.
    const std::optional<QJsonValue> &body() const { return _record->body; }
    // The kept booking, when it went under its key.
    const std::optional<PendingBooking> &kept() const { return _record->kept; }
    // The kept booking that went in place of the figures on screen, which stay to be sent.
    std::optional<PendingBooking> keptInstead() const;

    // What the clerk reads once the server took it: `booked` ("Payment of ₹300.00
    // recorded", told from body()) alone when only the figures on screen went; else also
    // what became of the kept booking and of the one on screen: each one booked, and
    // each one not sent.
    QString told(const QString &booked) const;
    // `text` about a try, with the same account when the kept booking went.
    QString toldWith(const QString &text) const;

private:
    struct Record
    {
        std::optional<QJsonValue> body;
        std::optional<PendingBooking> kept;
        bool typedWent = false;
    };
    // Which went, which stays, and whether what stays may go now.
    QString keptNote() const;

    std::shared_ptr<BookingActions> _bookings;
    BookingActions::Booking _typed;
    std::shared_ptr<Record> _record = std::make_shared<Record>();
};

} // namespace tessaro
