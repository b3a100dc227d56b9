#include "core/bookings/sent_figures.h"

#include "base/iso_date_time.h"

namespace tessaro {

SentFigures::SentFigures(std::shared_ptr<BookingActions> bookings, BookingActions::Booking typed)
    : _bookings(std::move(bookings))
    , _typed(std::move(typed))
{}

BookingActions::Sender SentFigures::noting(BookingActions::Sender send) const
{
    return [send = std::move(send), record = _record, weak = std::weak_ptr<BookingActions>(_bookings),
            typed = _typed](QByteArray key, QJsonValue body) {
        record->body = body;
        // Sent under the kept key: the kept one, whatever its figures. Any other key is
        // the figures on screen, as a booking of their own.
        const std::shared_ptr<BookingActions> bookings = weak.lock();
        const std::optional<PendingBooking> kept = bookings ? bookings->pending(typed.action) : std::nullopt;
        if (kept && kept->key == key)
            record->kept = kept;
        else
            record->typedWent = true;
        return send(std::move(key), std::move(body));
    };
}

bool SentFigures::typedSent() const
{
    if (!anySent())
        return false;
    if (_record->typedWent || !_record->kept)
        return true;
    // The clerk said the one on screen is the kept one: with the same figures, it is done.
    return !_record->kept->anotherWaits && _record->kept->body == _typed.body;
}

std::optional<PendingBooking> SentFigures::keptInstead() const
{
    if (!_record->kept || typedSent())
        return std::nullopt;
    return _record->kept;
}

QString SentFigures::keptNote() const
{
    const PendingBooking &kept = *_record->kept;
    const QString from = localTimeText(kept.sentAt);
    // Another one went after it: the kept one was booked first.
    if (_record->typedWent)
        return QStringLiteral("The booking kept from ") + from
               + QStringLiteral(" went first, under its first key, and was recorded: ") + kept.description
               + QStringLiteral("; the one on screen went after it, under a new key: ") + _typed.description
               + QLatin1Char('.');
    const QString went = QStringLiteral("That was the booking kept from ") + from
                         + QStringLiteral(", sent again under its first key: ") + kept.description;
    if (typedSent())
        return went + QStringLiteral(". The one on screen was not sent: you said it is the same one.");
    const std::optional<PendingBooking> still = _bookings ? _bookings->pending(_typed.action) : std::nullopt;
    // Settled, the kept one no longer stands before what is on screen; another one kept
    // of the subject does, and is asked about first.
    const bool settled = !still;
    QString note = went + QStringLiteral(". Not sent, still on screen: ") + _typed.description
                   + (settled ? QStringLiteral("; it goes on its own when sent now.")
                              : QStringLiteral("; it goes on its own once the kept one is settled."));
    if (kept.anotherWaits)
        note += QStringLiteral(" It was not sent as another one: that goes only once the kept one is booked.");
    return note;
}

QString SentFigures::told(const QString &booked) const
{
    if (!_record->kept)
        return booked + QLatin1Char('.');
    return booked + QStringLiteral(". ") + keptNote();
}

QString SentFigures::toldWith(const QString &text) const
{
    if (!_record->kept)
        return text;
    const bool ended = text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!'));
    return text + (ended ? QStringLiteral(" ") : QStringLiteral(". ")) + keptNote();
}

} // namespace tessaro
