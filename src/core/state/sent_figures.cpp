/*
 * Records, for one press, which body a BookingActions send actually carried. noting() wraps the
 * caller's sender, so each call writes its body into the shared Record. The same call checks
 * whether that body went under the key of the booking kept pending for the action. told() and
 * toldWith() then build the clerk's message from the record, adding keptNote() only when the kept
 * booking went in place of the figures on screen.
 */
#include "core/state/sent_figures.h"

namespace tessaro {

SentFigures::SentFigures(std::shared_ptr<BookingActions> bookings, BookingActions::Booking typed)
    : _bookings(std::move(bookings))
    , _typed(std::move(typed))
{}

BookingActions::Sender SentFigures::noting(BookingActions::Sender send) const
{
    // The lambda shares the record, so every copy of this SentFigures sees what was sent. It holds
    // BookingActions only weakly and so never keeps it alive.
    return [send = std::move(send), record = _record, weak = std::weak_ptr<BookingActions>(_bookings),
            typed = _typed](QByteArray key, QJsonValue body) {
        record->body = body;
        // Cleared on every call, so a later try replaces what an earlier one noted.
        record->keptInstead.reset();
        // Sent under the kept key with other figures than those on screen: the kept one.
        if (const std::shared_ptr<BookingActions> bookings = weak.lock()) {
            const std::optional<PendingBooking> kept = bookings->pending(typed.action);
            // Example: screen body {amount:500}, kept body {amount:300} under key K. A send under
            // K with {amount:300} notes the kept booking. When both bodies are equal, nothing is
            // noted and typedSent() stays true.
            if (kept && kept->key == key && body != typed.body)
                record->keptInstead = kept;
        }
        return send(std::move(key), std::move(body));
    };
}

bool SentFigures::typedSent() const
{
    return anySent() && !_record->keptInstead;
}

QString SentFigures::keptNote() const
{
    // Called only when keptInstead is set; told() and toldWith() check that first.
    const PendingBooking &kept = *_record->keptInstead;
    const std::optional<PendingBooking> still = _bookings ? _bookings->pending(_typed.action) : std::nullopt;
    // Settled, the kept one no longer stands before what is on screen.
    const bool settled = !still || still->key != kept.key;
    return QStringLiteral("That was the booking kept from ") + kept.sentAt.toString(QStringLiteral("HH:mm"))
           + QStringLiteral(", sent again under its first key: ") + kept.description
           + QStringLiteral(". Not sent, still on screen: ") + _typed.description
           + (settled ? QStringLiteral("; it goes on its own when sent now.")
                      : QStringLiteral("; it goes on its own once the kept one is settled."));
}

QString SentFigures::told(const QString &booked) const
{
    if (!_record->keptInstead)
        return booked + QLatin1Char('.');
    return booked + QStringLiteral(". ") + keptNote();
}

QString SentFigures::toldWith(const QString &text) const
{
    if (!_record->keptInstead)
        return text;
    // Avoids a doubled stop: "Refused." gets a space before the note, "Refused" gets ". ".
    const bool ended = text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!'));
    return text + (ended ? QStringLiteral(" ") : QStringLiteral(". ")) + keptNote();
}

} // namespace tessaro
