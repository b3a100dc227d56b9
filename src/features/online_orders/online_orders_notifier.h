#pragma once

#include <exception>
#include <memory>
#include <optional>

#include <QList>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/bookings/booking_actions.h"
#include "core/state/generation_counter.h"
#include "features/online_orders/online_orders_state.h"

namespace tessaro {

class OnlineOrdersRepository;

// The state of the online orders page; it lives as long as the page.
//
// Loads and status changes may overlap (quick tab switches, "Refresh queue" during a
// change): a list older than the one on show is never applied, and loading ends when
// the newest run has finished. The failure of a load that a newer one already replaced
// is not news and is dropped; the outcome of a status change is always reported.
class OnlineOrdersNotifier : public QObject
{
    Q_OBJECT

public:
    // `bookings` are the session's: a status change outlives the page that sent it.
    OnlineOrdersNotifier(std::shared_ptr<OnlineOrdersRepository> repository,
                         std::shared_ptr<BookingActions> bookings, QObject *parent = nullptr);

    const OnlineOrdersState &state() const { return _state; }

    // Loads the orders of the given statuses, one request each, merged in that order;
    // no status at all loads every order.
    QCoro::Task<void> loadOrders(QStringList statusFilter);
    // Sends the change and reloads the list of `statusFilter`; true when both worked.
    QCoro::Task<bool> updateStatus(qint64 id, QString newStatus, QStringList statusFilter);
    // The page has shown the error or message.
    void clearFeedback();

signals:
    void changed();

private:
    using Ticket = GenerationCounter::Ticket;

    QCoro::Task<QList<OnlineOrder>> fetchQueue(QStringList statusFilter);
    void finish(Ticket ticket, std::optional<QList<OnlineOrder>> orders, std::optional<QString> error,
                std::optional<QString> message);
    void publish(OnlineOrdersState state);

    std::shared_ptr<OnlineOrdersRepository> _repository;
    // One change of an order's status is one action: its key is kept across retries.
    std::shared_ptr<BookingActions> _bookings;
    GenerationCounter _runs;
    // The run whose list is on show.
    Ticket _appliedTicket = 0;
    OnlineOrdersState _state;
};

} // namespace tessaro
