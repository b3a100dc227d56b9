#include "core/bookings/booking_actions.h"

#include <algorithm>

#include <QPointer>

#include <qcoro/qcorofuture.h>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "base/iso_date_time.h"
#include "core/bookings/kept_versus_typed.h"
#include "core/bookings/unconfirmed_booking.h"
#include "core/network/answer_verdict.h"
#include "core/network/api_error.h"
#include "core/network/idempotency_key.h"

namespace tessaro {

namespace {

// Notes on `held` what the try that left it pending heard: its question names it.
void heardOn(PendingBooking &held, std::exception_ptr failure)
{
    held.heard = PendingBooking::Heard::NoReply;
    held.status = 0;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        if (error.status()) {
            held.heard = PendingBooking::Heard::Reply;
            held.status = *error.status();
        }
    } catch (...) {
        // Something failed on its way or on reading its answer: what came is not known.
        held.heard = PendingBooking::Heard::Unknown;
    }
}

// What a try that got no usable answer heard, for the clerk: its status, and the
// server's own words on a 2xx that is not the write's answer ("success": false); or why
// an answer could not be used.
QString answerText(const ApiException &error)
{
    if (!error.status()) {
        if (error.kind() == ApiException::Kind::BadResponse && error.description())
            return *error.description();
        return QStringLiteral("no answer");
    }
    QString answer = QStringLiteral("HTTP ") + QString::number(*error.status());
    if (*error.status() >= 200 && *error.status() <= 299) {
        if (const std::optional<QString> said = error.serverMessage(); said && !said->isEmpty())
            answer += QStringLiteral(", the server said: \u201C") + *said + QStringLiteral("\u201D");
    }
    return answer;
}

} // namespace

const Provider<BookingActions> bookingActionsProvider("bookingActionsProvider", [](ProviderContainer &) {
    return std::make_shared<BookingActions>();
});

QString PendingBooking::question() const
{
    if (!unreadable.isEmpty())
        return QStringLiteral("A booking kept on this computer since ") + localTimeText(sentAt)
               + QStringLiteral(" cannot be read: ") + unreadable
               + QStringLiteral(". It was sent without an answer; the server may have recorded it.");
    const QString sent = description + QStringLiteral(" sent at ") + localTimeText(sentAt);
    switch (heard) {
    case Heard::NoReply:
        return sent + QStringLiteral(" got no answer; the server may have recorded it.");
    case Heard::Reply:
        // Something answered (a gateway's 502, a busy server's 503), but not whether
        // the server took it.
        return sent + QStringLiteral(" was answered HTTP ") + QString::number(status)
               + QStringLiteral(", which does not tell whether the server recorded it; it may have.");
    case Heard::Unknown:
        break;
    }
    return sent + QStringLiteral(" is not confirmed; the server may have recorded it.");
}

QString PendingBooking::keptNotice() const
{
    if (!unreadable.isEmpty())
        return question()
               + QStringLiteral(" It stays on this computer and is never sent again by itself: look at the "
                                "party's ledger before entering anything of that time again.");
    return question()
           + QStringLiteral(" It is kept, and goes again under its first key at the next try, which asks "
                            "about it first: do not enter it again.");
}

BookingActions::~BookingActions()
{
    // A booking waiting for the load goes on with nothing more to wait for.
    endRestoring();
}

std::optional<PendingBooking> BookingActions::pending(const QString &action) const
{
    const auto found = std::find_if(_pending.cbegin(), _pending.cend(),
                                    [&action](const PendingBooking &held) { return held.action == action; });
    if (found == _pending.cend())
        return std::nullopt;
    return *found;
}

QList<PendingBooking> BookingActions::pendingBookings() const
{
    QList<PendingBooking> all = _pending;
    std::stable_sort(all.begin(), all.end(),
                     [](const PendingBooking &a, const PendingBooking &b) { return a.sentAt < b.sentAt; });
    return all;
}

qsizetype BookingActions::indexUnder(const QByteArray &key) const
{
    const auto found = std::find_if(_pending.cbegin(), _pending.cend(),
                                    [&key](const PendingBooking &held) { return held.key == key; });
    return found == _pending.cend() ? -1 : qsizetype(found - _pending.cbegin());
}

PendingBooking *BookingActions::keptUnder(const QByteArray &key)
{
    const qsizetype at = indexUnder(key);
    return at < 0 ? nullptr : &_pending[at];
}

BookingActions::Outcome BookingActions::outcomeOf(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        switch (verdictOf(Answer::of(error))) {
        case Verdict::booked:
            return Outcome::Booked;
        case Verdict::refused:
            return Outcome::Refused;
        case Verdict::unknown:
        case Verdict::neverSent:
            // Kept as it was: a booking has no other road to the server.
            break;
        }
        return Outcome::NoAnswer;
    } catch (...) {
        // Anything else may have failed after the request went out, on reading its 2xx:
        // the server may hold it, so only the same key may follow.
        return Outcome::NoAnswer;
    }
}

std::optional<QString> BookingActions::unconfirmedText(std::exception_ptr failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        // A booking kept to be sent again is never told as failed, whatever the answer
        // to its second copy was.
        if (!dynamic_cast<const UnconfirmedBooking *>(&error) && outcomeOf(failure) != Outcome::NoAnswer)
            return std::nullopt;
        // A read that got no answer changed nothing.
        if (!sendsAgainUnasked(error.request().method))
            return std::nullopt;
        const QString answer = answerText(error);
        const auto *kept = dynamic_cast<const UnconfirmedBooking *>(&error);
        if (kept && !kept->unsettledBecause().isEmpty())
            return QStringLiteral(
                       "%1 was refused by the server (%2), but its record on this computer could not "
                       "be cleared (%3). It is kept, and goes again under its first key at the next try, "
                       "which asks about it first: do not enter it again.")
                .arg(kept->bookingDescription(), error.serverMessage().value_or(answer),
                     kept->unsettledBecause());
        if (kept)
            return QStringLiteral("%1 is not confirmed (%2): the server may have recorded it. It is kept, "
                                  "and goes again under its first key at the next try, which asks about "
                                  "it first: do not enter it again.")
                .arg(kept->bookingDescription(), answer);
        return QStringLiteral("Not confirmed (%1): the server may have done it. Check before trying again.")
            .arg(answer);
    } catch (...) {
    }
    return std::nullopt;
}

QCoro::Task<bool> BookingActions::run(Booking booking, Sender send)
{
    const QString action = booking.action;
    if (_running.contains(action))
        co_return false;
    // Running from here on: a second press while the clerk is asked does nothing.
    _running.insert(action);
    emit runningChanged(action);
    QPointer<BookingActions> self(this);
    const auto stop = [self, action] {
        if (self && self->_running.remove(action))
            emit self->runningChanged(action);
    };

    // The booking belongs to the session it was started in.
    const quint64 session = _session;
    if (!_restored.isFinished()) {
        const QFuture<void> restored = _restored;
        co_await restored;
        if (!self)
            co_return false;
        if (session != _session) {
            stop();
            co_return false;
        }
    }
    // Whether this action has a kept booking is unknown: nothing goes under a new key
    // until the kept ones are read.
    while (_unread && !pending(action)) {
        const Prompt prompt = _prompt;
        const PendingChoice choice =
            prompt ? co_await prompt(KeptVersusTyped::unreadable(*_unread, booking.description))
                   : PendingChoice::Leave;
        if (!self)
            co_return false;
        if (choice != PendingChoice::ReadAgain || session != _session) {
            stop();
            co_return false;
        }
        co_await readAgain();
        if (!self)
            co_return false;
        if (session != _session) {
            stop();
            co_return false;
        }
    }
    QByteArray key;
    QJsonValue body = booking.body;
    QString description = booking.description;
    bool again = false;
    // The clerk said the figures on screen are another booking: they go under a new key
    // once the kept one is booked.
    bool thenTyped = false;
    if (std::optional<PendingBooking> waiting = pending(action)) {
        PendingChoice choice = PendingChoice::Leave;
        PendingBooking *still = nullptr;
        // Asked again once "Check first" has found what the server shows of it.
        for (;;) {
            const Prompt prompt = _prompt;
            choice = prompt ? co_await prompt(KeptVersusTyped::of(*waiting, booking.description, booking.body,
                                                                  bool(booking.check)))
                            : PendingChoice::SendAgain;
            if (!self)
                co_return false;
            // The session may have ended while the clerk was asked, or the server checked.
            still = session == _session ? keptUnder(waiting->key) : nullptr;
            if (!still) {
                stop();
                co_return false;
            }
            // What a check found stays with the booking, for the next press to tell too.
            still->checked = waiting->checked;
            still->found = waiting->found;
            if (choice != PendingChoice::CheckFirst || !booking.check)
                break;
            waiting->checked = true;
            waiting->found = co_await checkOnServer(booking.check, *waiting);
            if (!self)
                co_return false;
            if (session != _session) {
                stop();
                co_return false;
            }
        }
        switch (choice) {
        case PendingChoice::AnotherOne:
            // Only figures of their own can be another booking.
            if (booking.body.isUndefined()) {
                stop();
                co_return false;
            }
            thenTyped = true;
            [[fallthrough]];
        case PendingChoice::SendAgain:
            still->anotherWaits = thenTyped;
            key = still->key;
            body = still->body;
            description = still->description;
            again = true;
            break;
        case PendingChoice::CheckFirst:
            // Nothing to ask the server: the caller reloads the subject for the clerk.
            still->checked = true;
            stop();
            co_return false;
        case PendingChoice::Drop:
            stop();
            drop(waiting->key);
            co_return false;
        case PendingChoice::Leave:
        case PendingChoice::ReadAgain:
            stop();
            co_return false;
        }
    } else {
        key = newIdempotencyKey();
    }

    if (thenTyped) {
        // A kept one that is not booked now (refused, or its answer unknown again) throws,
        // and the one on screen does not go: it could be the kept one after all.
        const std::optional<Outcome> kept = co_await sendOne(
            PendingBooking{action, description, body, key, {}, false}, again, session, send, false);
        if (!self)
            co_return kept.has_value();
        if (!kept) {
            stop();
            co_return false;
        }
        // Another kept booking of the subject stands before them: the figures on screen
        // could be that one, so they wait for the next press, which asks about it.
        if (pending(action)) {
            stop();
            co_return true;
        }
        key = newIdempotencyKey();
        body = booking.body;
        description = booking.description;
        again = false;
    }
    const std::optional<Outcome> outcome = co_await sendOne(
        PendingBooking{action, description, body, key, {}, false}, again, session, std::move(send), true);
    if (!outcome && self)
        stop();
    co_return outcome.has_value() || thenTyped;
}

QCoro::Task<std::optional<BookingActions::Outcome>>
BookingActions::sendOne(PendingBooking attempt, bool again, quint64 session, Sender send, bool last)
{
    QPointer<BookingActions> self(this);
    const QString action = attempt.action;
    const QByteArray key = attempt.key;
    const QString description = attempt.description;
    const QJsonValue body = attempt.body;
    const QDateTime sentAt = QDateTime::currentDateTime();
    if (const std::shared_ptr<BookingStore> store = _store) {
        // Written before it leaves: a crash while it travels forgets nothing the server
        // may take. What cannot be written is not sent; the clerk's figures stay.
        attempt.sentAt = sentAt;
        try {
            co_await store->write(attempt, _tenant, again);
        } catch (...) {
            if (self && _running.remove(action))
                emit runningChanged(action);
            throw;
        }
        if (!self)
            co_return std::nullopt;
        // Signed out meanwhile, or another business signed in: nothing goes out under
        // another session, and the row waits for its own business's next one.
        if (session != _session)
            co_return std::nullopt;
    }

    std::exception_ptr failure;
    try {
        co_await send(key, body);
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<QString> kept;
    std::optional<QString> unsettled;
    Outcome outcome = failure ? outcomeOf(failure) : Outcome::Booked;
    if (self) {
        // Settled on disk before in memory: a refused booking whose record cannot be
        // cleared stays kept where it is, and is not also offered to be booked anew.
        if (outcome != Outcome::NoAnswer) {
            if (const std::shared_ptr<BookingStore> store = _store)
                unsettled = co_await removeFrom(store, key);
            if (!self) {
                if (failure)
                    std::rethrow_exception(failure);
                co_return outcome;
            }
            if (unsettled && outcome == Outcome::Refused)
                outcome = Outcome::NoAnswer;
        }
        if (outcome == Outcome::NoAnswer && session == _session) {
            // Under its own key: another one of the action, loaded back for a session that
            // began while this one travelled, stays beside it.
            PendingBooking *held = keptUnder(key);
            if (!held) {
                _pending.append(PendingBooking{action, description, body, key, {}, false});
                held = &_pending.last();
            }
            held->sentAt = sentAt;
            heardOn(*held, failure);
            kept = held->description;
            emit pendingChanged();
        }
        // Still running when the one on screen goes next: nothing else starts between.
        finish(action, key, outcome, last || failure != nullptr);
    }
    if (kept) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &error) {
            UnconfirmedBooking held(error, *kept);
            if (unsettled)
                held.setUnsettledBecause(*unsettled);
            throw held;
        } catch (...) {
            // Kept all the same: told as not confirmed, with why, never as failed.
            const ApiException unread(ApiException::Kind::BadResponse, ApiRequest{}, std::nullopt,
                                      QJsonValue(QJsonValue::Null),
                                      QStringLiteral("its answer could not be used: ")
                                          + currentExceptionText(std::current_exception()));
            throw UnconfirmedBooking(unread, *kept);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return outcome;
}

QCoro::Task<bool> BookingActions::run(QString action, QString description,
                                      std::function<QCoro::Task<void>(QByteArray key)> send)
{
    return run(Booking{std::move(action), std::move(description), QJsonValue(QJsonValue::Undefined)},
               [send = std::move(send)](QByteArray key, QJsonValue) { return send(std::move(key)); });
}

QCoro::Task<QString> BookingActions::checkOnServer(Check check, PendingBooking kept)
{
    try {
        co_return co_await check(std::move(kept));
    } catch (...) {
        co_return QStringLiteral("the server could not be asked (")
            + currentExceptionText(std::current_exception())
            + QStringLiteral("), so it is not known whether it holds it.");
    }
}

void BookingActions::finish(const QString &action, const QByteArray &key, Outcome outcome, bool ends)
{
    if (outcome != Outcome::NoAnswer) {
        // Only this booking: the action may be pending under other keys as well.
        if (const qsizetype at = indexUnder(key); at >= 0) {
            _pending.removeAt(at);
            emit pendingChanged();
        }
    }
    if (ends && _running.remove(action))
        emit runningChanged(action);
    if (outcome == Outcome::Booked)
        emit booked(action);
}

QCoro::Task<std::optional<QString>> BookingActions::removeFrom(std::shared_ptr<BookingStore> store,
                                                               QByteArray key)
{
    try {
        co_await store->remove(key);
    } catch (...) {
        const QString problem = currentExceptionText(std::current_exception());
        debugLine(QStringLiteral("DEBUG: A settled booking stays kept: ") + problem);
        co_return problem;
    }
    co_return std::nullopt;
}

void BookingActions::forget(QByteArray key)
{
    if (_store)
        forgetIn(_store, std::move(key));
}

QCoro::Task<void> BookingActions::forgetIn(std::shared_ptr<BookingStore> store, QByteArray key)
{
    // A failure is logged there: the booking is then asked about again by a later
    // session, which is safe.
    co_await removeFrom(std::move(store), std::move(key));
}

void BookingActions::drop(const QByteArray &key)
{
    const qsizetype at = indexUnder(key);
    if (at < 0)
        return;
    forget(key);
    _pending.removeAt(at);
    emit pendingChanged();
}

void BookingActions::begin(std::optional<qint64> tenantId)
{
    clear();
    _tenant = tenantId;
    if (!_store)
        return;
    _restoring = std::make_unique<QPromise<void>>();
    _restored = _restoring->future();
    _restoring->start();
    restore(_session, tenantId);
}

QCoro::Task<void> BookingActions::restore(quint64 session, std::optional<qint64> tenantId)
{
    QPointer<BookingActions> self(this);
    const std::shared_ptr<BookingStore> store = _store;
    QList<PendingBooking> kept;
    std::optional<QString> unread;
    try {
        kept = co_await store->unanswered(tenantId);
    } catch (...) {
        unread = currentExceptionText(std::current_exception());
        debugLine(QStringLiteral("DEBUG: Kept bookings could not be read: ") + *unread);
    }
    if (!self || session != _session)
        co_return;
    // Not read is not "none kept": every action asks until they are.
    _unread = unread;
    endRestoring();
    if (unread)
        emit untoldChanged();
    hold(kept);
}

QCoro::Task<void> BookingActions::readAgain()
{
    QPointer<BookingActions> self(this);
    const std::shared_ptr<BookingStore> store = _store;
    const quint64 session = _session;
    if (!store)
        co_return;
    QList<PendingBooking> kept;
    try {
        kept = co_await store->unanswered(_tenant);
    } catch (...) {
        const QString reason = currentExceptionText(std::current_exception());
        if (self && session == _session)
            _unread = reason;
        co_return;
    }
    if (!self || session != _session)
        co_return;
    _unread.reset();
    emit untoldChanged();
    hold(kept);
}

void BookingActions::hold(const QList<PendingBooking> &kept)
{
    QList<PendingBooking> told;
    for (const PendingBooking &booking : kept) {
        if (keptUnder(booking.key))
            continue;
        _pending.append(booking);
        told.append(booking);
    }
    if (told.isEmpty())
        return;
    _untold.append(told);
    emit pendingChanged();
    emit untoldChanged();
}

void BookingActions::endRestoring()
{
    if (!_restoring)
        return;
    _restoring->finish();
    _restoring.reset();
}

void BookingActions::clear()
{
    ++_session;
    _tenant.reset();
    _untold.clear();
    _unread.reset();
    // Nothing of the session ended is loaded back any more.
    endRestoring();
    if (_pending.isEmpty())
        return;
    _pending.clear();
    emit pendingChanged();
}

} // namespace tessaro
