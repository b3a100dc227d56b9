/*
 * Holds the Purchase Returns list state and changes it only by copying ReturnsState, editing the
 * copy and passing it to setState. load fetches the returns for the chosen date range and status,
 * and applies the reply under the generation counter's ticket. The two filter setters store the
 * new filter first and then load. cancel runs the server call through the session's
 * BookingActions, marks the id in cancelling while it runs, and reloads afterwards. fetchDetail
 * reads one return. Errors from any of these go to the state's single error field.
 */
#include "features/purchase_returns/returns_notifier.h"

#include <QPointer>

#include "base/app_error.h"
#include "core/network/server_words.h"
#include "features/purchase_returns/purchase_return_repository.h"

namespace tessaro {

ReturnsNotifier::ReturnsNotifier(PurchaseReturnRepository &repository, BookingActions &bookings,
                                 QObject *parent)
    : StateHolder<ReturnsState>(ReturnsState{})
    , _repository(repository)
    , _bookings(bookings)
{
    setParent(parent);
    load();
}

QCoro::Task<void> ReturnsNotifier::load()
{
    QPointer<ReturnsNotifier> self(this);
    // The ticket is taken before the first await, so a load started later always holds a newer
    // ticket than this one.
    const GenerationCounter::Ticket ticket = _loads.next();
    ReturnsState next = state();
    next.loading = true;
    // The old error is cleared at the start, so a load that succeeds leaves no error on show.
    next.error.reset();
    setState(next);

    // The filters are captured before the await so stillChosen can compare them with the state
    // once the reply comes. For example, the status is "Pending" when asked, and the user clears
    // it while waiting. stillChosen is then false, so the rows are dropped, but loading is still
    // cleared if this ticket is current.
    const std::optional<QString> status = state().statusFilter;
    const std::optional<DateRange> range = state().dateRange;
    const auto stillChosen = [&] { return state().statusFilter == status && state().dateRange == range; };
    std::optional<QDate> start;
    std::optional<QDate> end;
    // With no range, both bounds stay empty and the repository is asked without dates.
    if (range) {
        start = range->start;
        end = range->end;
    }
    try {
        PurchaseReturnListResult result = co_await _repository.listReturns(start, end, status);
        if (!self)
            co_return;
        // The state is read again after the await because the setters or setCancelling may have
        // changed it meanwhile. Writing back the copy taken earlier would undo those changes.
        next = state();
        // stillChosen comes first, so tryApply is called only for a reply whose filters still
        // match.
        if (stillChosen() && _loads.tryApply(ticket)) {
            next.records = std::move(result.records);
            next.total = result.total;
        }
        // loading is cleared even when the rows were dropped, but only by the current ticket. An
        // older reply that lands late leaves the newer load's progress showing.
        if (_loads.isCurrent(ticket))
            next.loading = false;
        setState(next);
    } catch (const std::exception &error) {
        // A failure of a stale load is ignored entirely, so it cannot put an error over a newer
        // load's result.
        if (!self || !_loads.isCurrent(ticket))
            co_return;
        next = state();
        next.loading = false;
        next.error = errorText(error);
        setState(next);
    }
}

QCoro::Task<void> ReturnsNotifier::setDateRange(std::optional<DateRange> range)
{
    ReturnsState next = state();
    next.dateRange = range;
    setState(next);
    co_await load();
}

QCoro::Task<void> ReturnsNotifier::setStatus(std::optional<QString> status)
{
    ReturnsState next = state();
    next.statusFilter = status;
    setState(next);
    co_await load();
}

QCoro::Task<ReturnsNotifier::CancelOutcome> ReturnsNotifier::cancel(qint64 id)
{
    QPointer<ReturnsNotifier> self(this);
    // The key is per return. Id 42 gives "return-cancel/42", so two cancels of one return are a
    // single action while different returns can cancel side by side.
    const QString action = QStringLiteral("return-cancel/%1").arg(id);
    // A second call while one runs gets the default outcome: not cancelled and no failure, so
    // nothing is shown.
    if (_bookings.isRunning(action))
        co_return CancelOutcome{};
    setCancelling(id, true);
    // The lambda captures a repository pointer and the id, not this.
    PurchaseReturnRepository *repository = &_repository;
    try {
        const bool sent = co_await _bookings.run(
            action, QStringLiteral("The cancel of return %1").arg(id),
            [repository, id](QByteArray key) { return repository->cancelReturn(id, key); });
        // Not sent: the flag is cleared and the list reloads, and the outcome is the default one.
        if (!sent) {
            if (self) {
                setCancelling(id, false);
                co_await load();
            }
            co_return CancelOutcome{};
        }
    } catch (...) {
        // catch (...) also turns non-std exceptions into text. The exception_ptr lets
        // BookingActions say whether the send's fate is unknown.
        const std::exception_ptr error = std::current_exception();
        std::optional<QString> unconfirmed = BookingActions::unconfirmedText(error);
        if (unconfirmed)
            unconfirmed = server_words::toldWith(*unconfirmed, error);
        if (self) {
            setCancelling(id, false);
            // The error on show is the unconfirmed text when there is one. Otherwise it is the
            // exception's text, while the returned failure then carries a fixed retry message.
            publishError(unconfirmed.value_or(currentExceptionText(error)));
        }
        co_return CancelOutcome{false, unconfirmed.value_or(QStringLiteral("Failed to cancel return. Please try again."))};
    }
    // A cancel that succeeded is still reported as cancelled after the notifier is gone, but
    // nothing reloads.
    if (!self)
        co_return CancelOutcome{true, std::nullopt};
    setCancelling(id, false);
    co_await load();
    co_return CancelOutcome{true, std::nullopt};
}

void ReturnsNotifier::setCancelling(qint64 id, bool cancelling)
{
    ReturnsState next = state();
    // removeAll before append keeps each id at most once. Cancelling [3] followed by
    // setCancelling(3, true) stays [3], and setCancelling(3, false) leaves [].
    next.cancelling.removeAll(id);
    if (cancelling)
        next.cancelling.append(id);
    setState(next);
}

QCoro::Task<std::optional<PurchaseReturn>> ReturnsNotifier::fetchDetail(qint64 id)
{
    QPointer<ReturnsNotifier> self(this);
    try {
        co_return co_await _repository.getReturn(id);
    } catch (const std::exception &error) {
        // The error is published only while the notifier lives. The empty result is returned
        // either way.
        if (self)
            publishError(errorText(error));
        co_return std::nullopt;
    }
}

void ReturnsNotifier::publishError(const QString &text)
{
    ReturnsState next = state();
    next.error = text;
    setState(next);
}

} // namespace tessaro
