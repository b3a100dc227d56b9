#include "features/online_orders/online_orders_notifier.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>

#include "base/app_error.h"
#include "core/bookings/booking_actions.h"
#include "core/bookings/sent_figures.h"
#include "core/network/server_words.h"
#include "features/online_orders/online_orders_repository.h"
#include "features/online_orders/order_status_rules.h"

namespace tessaro {

namespace {

// The order it answers with is not used: the queue is read again after the change.
QCoro::Task<void> sendStatus(std::shared_ptr<OnlineOrdersRepository> repository, qint64 id, QString status,
                             QByteArray key)
{
    co_await repository->updateOrderStatus(id, status, key);
}

} // namespace

OnlineOrdersNotifier::OnlineOrdersNotifier(std::shared_ptr<OnlineOrdersRepository> repository,
                                           std::shared_ptr<BookingActions> bookings, QObject *parent)
    : QObject(parent)
    , _repository(std::move(repository))
    , _bookings(std::move(bookings))
{}

QCoro::Task<QList<OnlineOrder>> OnlineOrdersNotifier::fetchQueue(QStringList statusFilter)
{
    // Held by the task, so that a page closed meanwhile does not take it away.
    const std::shared_ptr<OnlineOrdersRepository> repository = _repository;
    if (statusFilter.isEmpty())
        co_return co_await repository->fetchOrders(QString());
    QList<OnlineOrder> merged;
    QSet<qint64> listed;
    for (const QString &status : statusFilter) {
        const QList<OnlineOrder> orders = co_await repository->fetchOrders(status);
        // A server that already answers one status with its neighbours must not list
        // an order twice.
        for (const OnlineOrder &order : orders) {
            if (!listed.contains(order.id)) {
                listed.insert(order.id);
                merged.append(order);
            }
        }
    }
    co_return merged;
}

QCoro::Task<void> OnlineOrdersNotifier::loadOrders(QStringList statusFilter)
{
    const Ticket ticket = _runs.next();
    OnlineOrdersState next = _state;
    next.loading = true;
    next.error.reset();
    publish(std::move(next));

    QPointer<OnlineOrdersNotifier> self(this);
    std::optional<QList<OnlineOrder>> orders;
    std::optional<QString> error;
    try {
        orders = co_await fetchQueue(statusFilter);
    } catch (...) {
        error = currentExceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    if (error && !_runs.isCurrent(ticket))
        error.reset();
    finish(ticket, std::move(orders), std::move(error), std::nullopt);
}

QCoro::Task<bool> OnlineOrdersNotifier::updateStatus(qint64 id, QString newStatus, QStringList statusFilter)
{
    const Ticket ticket = _runs.next();
    OnlineOrdersState next = _state;
    next.loading = true;
    next.error.reset();
    next.message.reset();
    publish(std::move(next));

    QPointer<OnlineOrdersNotifier> self(this);
    const std::shared_ptr<OnlineOrdersRepository> repository = _repository;
    std::optional<QList<OnlineOrder>> orders;
    std::optional<QString> error;
    bool sent = false;
    // The order is the subject, not the status chosen: while a change of it waits for its
    // answer, any other change of it asks about that one first, and the status that went
    // out may be that one instead of the one pressed.
    const BookingActions::Booking booking{
        QStringLiteral("online-order/") + QString::number(id),
        QStringLiteral("The change of order %1 to %2").arg(QString::number(id), newStatus),
        QJsonObject{{QStringLiteral("status"), newStatus}}};
    const std::shared_ptr<BookingActions> bookings = _bookings;
    const SentFigures figures(bookings, booking);
    try {
        sent =
            co_await bookings->run(booking, figures.noting([repository, id](QByteArray key, QJsonValue body) {
                return sendStatus(repository, id, body.toObject().value(QStringLiteral("status")).toString(),
                                  key);
            }));
        // Nothing else of the page may be touched once it has gone.
        if (!self)
            co_return false;
        orders = co_await fetchQueue(statusFilter);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        error = figures.toldWith(server_words::toldWith(
            BookingActions::unconfirmedText(failure).value_or(currentExceptionText(failure)), failure));
    }
    if (!self)
        co_return false;
    // Not sent (the clerk chose to look first): the queue reloaded is what there is to see.
    const bool saved = sent && !error.has_value();
    std::optional<QString> message;
    if (saved && figures.kept() && figures.body()) {
        // A kept change that went is named by the status it set, beside the one pressed.
        message = figures.told(QStringLiteral("Order status updated to ")
                               + figures.body()->toObject().value(QStringLiteral("status")).toString());
    } else if (saved) {
        message = statusUpdatedMessage(newStatus);
    }
    finish(ticket, std::move(orders), std::move(error), std::move(message));
    co_return saved;
}

void OnlineOrdersNotifier::clearFeedback()
{
    OnlineOrdersState next = _state;
    next.error.reset();
    next.message.reset();
    publish(std::move(next));
}

void OnlineOrdersNotifier::finish(Ticket ticket, std::optional<QList<OnlineOrder>> orders,
                                  std::optional<QString> error, std::optional<QString> message)
{
    OnlineOrdersState next = _state;
    if (orders && ticket > _appliedTicket) {
        next.orders = std::move(*orders);
        _appliedTicket = ticket;
    }
    if (_runs.isCurrent(ticket))
        next.loading = false;
    if (error)
        next.error = std::move(error);
    if (message)
        next.message = std::move(message);
    publish(std::move(next));
}

void OnlineOrdersNotifier::publish(OnlineOrdersState state)
{
    if (state == _state)
        return;
    _state = std::move(state);
    emit changed();
}

} // namespace tessaro
