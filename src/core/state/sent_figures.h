#pragma once

#include <memory>
#include <optional>

#include <QJsonValue>
#include <QString>

#include "core/state/booking_actions.h"

namespace tessaro {

// Which figures one press of a subject sent: those on screen, or, when a booking of the
// subject was kept unconfirmed and the clerk chose to send it again, the kept one in
// their place (BookingActions never sends figures on screen under a kept key). Whoever
// tells the outcome names the figure booked from this, and keeps on screen what did not
// go. Copies share one record.
class SentFigures
{
public:
    SentFigures(std::shared_ptr<BookingActions> bookings, BookingActions::Booking typed);

    // `send`, noting what it sends.
    BookingActions::Sender noting(BookingActions::Sender send) const;

    // Something went.
    bool anySent() const { return _record->body.has_value(); }
    // The figures on screen went (also as the kept booking, when its figures are the same).
    bool typedSent() const;
    // The body that went, if any.
    const std::optional<QJsonValue> &body() const { return _record->body; }
    // The kept booking that went in place of other figures on screen.
    const std::optional<PendingBooking> &keptInstead() const { return _record->keptInstead; }

    // What the clerk reads once the server took it: `booked` ("Payment of ₹300.00
    // recorded", told from body()) alone when the figures on screen went; else also that
    // it was the kept booking, and that the figures on screen were not sent and stay.
    QString told(const QString &booked) const;
    // `text` about a try that did not book, with the same account when the kept booking
    // went in place of the figures on screen.
    QString toldWith(const QString &text) const;

private:
    struct Record
    {
        std::optional<QJsonValue> body;
        std::optional<PendingBooking> keptInstead;
    };
    // Which went, which stays, and whether what stays may go now.
    QString keptNote() const;

    std::shared_ptr<BookingActions> _bookings;
    BookingActions::Booking _typed;
    std::shared_ptr<Record> _record = std::make_shared<Record>();
};

} // namespace tessaro
