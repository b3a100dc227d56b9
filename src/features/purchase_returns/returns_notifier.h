#pragma once

#include <optional>

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/bookings/booking_actions.h"
#include "core/state/generation_counter.h"
#include "core/state/state_holder.h"
#include "features/purchase_returns/purchase_return.h"
#include "features/purchase_returns/return_labels.h"

namespace tessaro {

class PurchaseReturnRepository;

// What the Purchase Returns page shows of the list: the rows of the last load that was
// applied, the server's count, the filters and the one error on show.
struct ReturnsState
{
    QList<PurchaseReturn> records;
    qint64 total = 0;
    bool loading = false;
    std::optional<QString> error;
    std::optional<QString> statusFilter;
    std::optional<DateRange> dateRange;
    // Returns whose cancel is on its way: their "Cancel Return" does nothing meanwhile.
    QList<qint64> cancelling;

    bool operator==(const ReturnsState &other) const = default;
};

// The state holder of the Purchase Returns page: built with the page, which it starts
// loading at once, and dropped with it, so every visit starts without filters.
//
// Loads may overlap (two filter changes in a row). A reply is applied only when no
// newer reply was applied before it and the filters it was asked with are still the
// chosen ones, so the rows never belong to a filter the user left; the progress ends
// with the newest load alone.
class ReturnsNotifier : public StateHolder<ReturnsState>
{
    Q_OBJECT

public:
    // `bookings` are the session's: a cancel outlives the page that started it.
    ReturnsNotifier(PurchaseReturnRepository &repository, BookingActions &bookings,
                    QObject *parent = nullptr);

    QCoro::Task<void> load();
    QCoro::Task<void> setDateRange(std::optional<DateRange> range);
    QCoro::Task<void> setStatus(std::optional<QString> status);
    struct CancelOutcome
    {
        // The server cancelled it; the list then reloads with the same filters.
        bool cancelled = false;
        // What the clerk reads of a cancel that went out and was not cancelled: refused,
        // or not confirmed. It is the error on show too, and nothing reloads.
        std::optional<QString> failure;
    };
    // One cancel of a return is one action: nothing at once while it runs, and a retry
    // after a lost reply sends the same key. Not sent (the clerk looks first): the list
    // reloads.
    QCoro::Task<CancelOutcome> cancel(qint64 id);
    // The full return, or none when it cannot be read (the error is then on show).
    QCoro::Task<std::optional<PurchaseReturn>> fetchDetail(qint64 id);

private:
    void publishError(const QString &text);
    void setCancelling(qint64 id, bool cancelling);

    PurchaseReturnRepository &_repository;
    GenerationCounter _loads;
    BookingActions &_bookings;
};

} // namespace tessaro
