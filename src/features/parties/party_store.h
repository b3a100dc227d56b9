#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "base/rupee_format.h"
#include "core/bookings/booking_actions.h"
#include "core/bookings/sent_figures.h"
#include "core/state/generation_counter.h"
#include "features/parties/party_error_text.h"
#include "features/parties/payment.h"

namespace tessaro {

namespace detail {
// The T of a QCoro::Task<T>.
template <typename T> struct TaskValue;
template <typename T> struct TaskValue<QCoro::Task<T>>
{
    using type = T;
};
} // namespace detail

// The values of one parties tab and the one shape of every operation on them, for the
// state object that holds it: `Fields` has `isSubmitting`, `message` and `error`, which
// last one publication. Each operation checks after its reply that the owner still lives
// and the session is the same before publishing anything, and a publication that
// changes nothing announces nothing.
template <typename Fields> class PartyStore
{
public:
    // `changed` announces a new value of the owner's fields.
    PartyStore(QObject *owner, std::function<void()> changed)
        : _owner(owner)
        , _changed(std::move(changed))
    {}

    const Fields &fields() const { return _fields; }

    void publish(Fields fields)
    {
        if (fields == _fields)
            return;
        _fields = std::move(fields);
        _changed();
    }

    // The current fields with the two texts cleared, as every plain publication has them.
    Fields next() const
    {
        Fields fields = _fields;
        fields.message.reset();
        fields.error.reset();
        return fields;
    }

    // Another user or tenant signed in, or nobody is: the replies of operations started
    // before are dropped, and the fields start afresh.
    void resetSession()
    {
        ++_epoch;
        publish(Fields{});
    }

    quint64 epoch() const { return _epoch; }
    bool sameSession(quint64 epoch) const { return epoch == _epoch; }

    // What `co_await call()` hands back.
    template <typename Call> using CallResult = typename detail::TaskValue<std::invoke_result_t<Call>>::type;

    // A list load: takes a ticket from `loads` and raises `loading` while it runs; the
    // newest applied reply wins, and only the newest started one lowers the flag. The
    // applied result, or nothing when failed or dropped.
    template <typename Call, typename Apply>
    QCoro::Task<std::optional<CallResult<Call>>> load(GenerationCounter &loads, bool Fields::*loading,
                                                      QString failurePrefix, Call call, Apply apply)
    {
        QPointer<QObject> owner(_owner);
        const quint64 epoch = _epoch;
        const auto ticket = loads.next();
        Fields started = next();
        started.*loading = true;
        publish(std::move(started));
        CallResult<Call> result{};
        std::exception_ptr failure;
        try {
            result = co_await call();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!owner || !sameSession(epoch) || !loads.tryApply(ticket))
            co_return std::nullopt;
        Fields fields = next();
        fields.*loading = !loads.isCurrent(ticket);
        if (failure) {
            fields.error = partyErrorText(failurePrefix, failure);
            publish(std::move(fields));
            co_return std::nullopt;
        }
        apply(fields, std::as_const(result));
        publish(std::move(fields));
        co_return result;
    }

    // A load for one party: its reply is kept only while `selected` is still `partyId`.
    template <typename Call, typename Apply>
    QCoro::Task<> loadForSelected(std::optional<qint64> Fields::*selected, qint64 partyId,
                                  QString failurePrefix, Call call, Apply apply)
    {
        QPointer<QObject> owner(_owner);
        const quint64 epoch = _epoch;
        try {
            CallResult<Call> result = co_await call();
            if (!owner || !sameSession(epoch) || _fields.*selected != partyId)
                co_return;
            Fields fields = next();
            apply(fields, std::move(result));
            publish(std::move(fields));
        } catch (...) {
            if (!owner || !sameSession(epoch))
                co_return;
            Fields fields = next();
            fields.error = partyErrorText(failurePrefix, std::current_exception());
            publish(std::move(fields));
        }
    }

    // A changing operation: raises the submitting flag, publishes the failure (and
    // rethrows it when asked, so that a dialog stays open) or applies the outcome. True
    // when the outcome was published and the follow-up load may run. `retell`, when
    // given, tells the failure's text its way.
    enum class OnFailure {
        Publish,
        PublishAndRethrow,
    };
    template <typename Call, typename Apply>
    QCoro::Task<bool> submit(QString failurePrefix, OnFailure onFailure, Call call, Apply apply,
                             std::function<QString(QString)> retell = {})
    {
        QPointer<QObject> owner(_owner);
        const quint64 epoch = _epoch;
        Fields submitting = next();
        submitting.isSubmitting = true;
        publish(std::move(submitting));
        using Result = CallResult<Call>;
        std::conditional_t<std::is_void_v<Result>, bool, Result> result{};
        try {
            if constexpr (std::is_void_v<Result>)
                co_await call();
            else
                result = co_await call();
        } catch (...) {
            if (owner && sameSession(epoch)) {
                Fields failed = next();
                failed.isSubmitting = false;
                failed.error = partyErrorText(failurePrefix, std::current_exception());
                if (retell)
                    failed.error = retell(*failed.error);
                publish(std::move(failed));
            }
            if (onFailure == OnFailure::PublishAndRethrow)
                throw;
            co_return false;
        }
        if (!owner || !sameSession(epoch))
            co_return false;
        Fields fields = next();
        fields.isSubmitting = false;
        // An operation whose outcome does not need the reply's body takes the fields alone.
        if constexpr (std::is_invocable_v<Apply &, Fields &>)
            apply(fields);
        else
            apply(fields, std::as_const(result));
        publish(std::move(fields));
        co_return true;
    }

    // A payment booked under the session's key for `booking.action` (see
    // BookingActions), sent by `post` with its body and key. Rethrows after publishing
    // the failure, so that the payment dialog stays open.
    struct PaymentOutcome
    {
        // Its outcome was published: the follow-up load may run.
        bool done = false;
        // The server took the payment on screen; not when a kept one went in its place.
        bool sent = false;
    };
    // The body is the payment's JSON text (Payment::kept()), or one kept as an object.
    using PaymentPost = std::function<QCoro::Task<>(QJsonValue body, QUuid key)>;
    QCoro::Task<PaymentOutcome> bookPayment(std::shared_ptr<BookingActions> bookings,
                                            BookingActions::Booking booking, QString failurePrefix,
                                            PaymentPost post)
    {
        bool sent = false;
        const SentFigures figures(bookings, booking);
        const bool done = co_await submit(
            std::move(failurePrefix), OnFailure::PublishAndRethrow,
            [bookings, booking, post, figures] {
                return bookings->run(booking, figures.noting([post](QByteArray key, QJsonValue body) {
                    return post(body, QUuid::fromString(QString::fromLatin1(key)));
                }));
            },
            [&sent, figures](Fields &fields, bool booked) {
                // A kept payment sent in place of the one on screen leaves that one to be
                // sent: its dialog stays open with it.
                sent = booked && figures.typedSent();
                if (booked && figures.body())
                    fields.message = figures.told(QStringLiteral("Payment of ")
                                                  + formatRupee(Payment::amountOf(*figures.body()))
                                                  + QStringLiteral(" recorded"));
            },
            [figures](QString text) { return figures.toldWith(std::move(text)); });
        co_return PaymentOutcome{done, sent};
    }

private:
    QObject *_owner;
    std::function<void()> _changed;
    Fields _fields;
    quint64 _epoch = 0;
};

} // namespace tessaro
