/*
 * Drives one try of a named action. start() marks it running and hands out its idempotency key,
 * the caller's send runs with that key, and finish() settles the key by how the try ended. Only a
 * NoAnswer outcome keeps the key, so the next start of the same action reuses it.
 */
#include "core/state/booking_actions.h"

#include <QPointer>

#include "core/network/api_error.h"
#include "core/network/idempotency_key.h"

namespace tessaro {

std::optional<QByteArray> BookingActions::start(const QString &action)
{
    // A second start while the action runs gets no key, so run() returns false without sending
    // anything.
    if (_running.contains(action))
        return std::nullopt;
    _running.insert(action);
    auto key = _keys.find(action);
    if (key == _keys.end())
        key = _keys.insert(action, newIdempotencyKey());
    const QByteArray sent = *key;
    emit runningChanged(action);
    return sent;
}

BookingActions::Outcome BookingActions::outcomeOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        // An ApiException that carries a reply counts as Refused; one without a reply counts as
        // NoAnswer.
        return error.hasReply() ? Outcome::Refused : Outcome::NoAnswer;
    } catch (...) {
        // Anything else failed before the request went out or on reading a 2xx reply:
        // either way the key has done its work.
        return Outcome::Refused;
    }
}

void BookingActions::finish(const QString &action, Outcome outcome)
{
    if (outcome != Outcome::NoAnswer)
        _keys.remove(action);
    if (_running.remove(action))
        emit runningChanged(action);
    if (outcome == Outcome::Booked)
        emit booked(action);
}

QCoro::Task<bool> BookingActions::run(QString action, std::function<QCoro::Task<void>(QByteArray key)> send)
{
    const std::optional<QByteArray> key = start(action);
    if (!key)
        co_return false;
    // The coroutine may resume after this object is gone; the QPointer keeps finish() from
    // touching freed state, while the failure still reaches the caller.
    QPointer<BookingActions> self(this);
    std::exception_ptr failure;
    try {
        co_await send(*key);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        finish(action, failure ? outcomeOf(failure) : Outcome::Booked);
    // The failure is rethrown only after finish(), so the key is already kept or dropped when the
    // caller sees the error.
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}

} // namespace tessaro
