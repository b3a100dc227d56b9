#include "features/counters/reopened_bills.h"

#include "base/app_error.h"
#include "base/assign_changed.h"
#include "base/debug_log.h"
#include "core/state/session_source.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/medicine/medicine_local_repository.h"
#include "features/refused_bills/bill_standing_state.h"
#include "features/refused_bills/sale_medicines.h"
#include "features/retail_counter/reopened_sale.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/retail_counter/retail_sale.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_invoice.h"

namespace tessaro {

namespace {

// Not tied to the counters' owner: the session's end writes through it as the owner goes.
// A move that cannot be written leaves the row "reopened", which is listed all the same.
QCoro::Task<void> giveBackOnDisk(std::shared_ptr<OfflineSyncQueueService> queue, QStringList references)
{
    try {
        co_await queue->giveBackReopened(references);
    } catch (...) {
        debugLine(QStringLiteral("DEBUG: A reopened bill could not be given back on disk; it is listed "
                                 "all the same: ")
                  + currentExceptionText(std::current_exception()));
    }
}

} // namespace

ReopenedBills::ReopenedBills(ProviderContainer &container, BillStandingState &standing,
                             RetailCounterState &retail, WholesaleCounterState &wholesale, QObject *parent)
    : QObject(parent)
    , _container(container)
    , _standing(&standing)
    , _retail(&retail)
    , _wholesale(&wholesale)
{
    QPointer<ReopenedBills> self(this);
    standing.setOnCounters([self] { return self ? self->onCounters() : QStringList(); });
    connect(&retail, &RetailCounterState::changed, this, &ReopenedBills::countersChanged);
    connect(&wholesale, &WholesaleCounterState::changed, this, &ReopenedBills::countersChanged);
}

ReopenedBills::~ReopenedBills()
{
    QStringList references = _held.keys();
    if (_arriving)
        references << *_arriving;
    // Nothing is told as the session goes: the screens that would show it go with it.
    if (!references.isEmpty())
        giveBackOnDisk(_container.readShared(offlineSyncQueueServiceProvider), references);
}

QStringList ReopenedBills::onCounters() const
{
    // A bill whose lines are on their way is listed no more: it is not offered twice.
    QStringList references;
    if (_arriving)
        references << *_arriving;
    if (_retail)
        references << _retail->reopenedBills();
    if (_wholesale) {
        if (const std::optional<QString> reference = _wholesale->reopenedBill())
            references << *reference;
    }
    return references;
}

void ReopenedBills::countersChanged()
{
    const QStringList held = onCounters();
    QStringList left;
    for (auto it = _held.begin(); it != _held.end();) {
        if (held.contains(it.key())) {
            ++it;
        } else {
            left << it.key();
            it = _held.erase(it);
        }
    }
    // A sale that sent the lines has settled the bill as its row was written: the move
    // back to "failed" finds it settled and leaves it so.
    if (!left.isEmpty())
        giveBack(left);
    if (_standing)
        _standing->countersChanged();
    if (assignChanged(_told, told()))
        emit changed();
}

ReopenedBills::Told ReopenedBills::told() const
{
    QStringList held = _held.keys();
    held.sort();
    return {held, settledByRetailSale(), settledByWholesaleInvoice()};
}

QCoro::Task<void> ReopenedBills::giveBack(QStringList references)
{
    QPointer<ReopenedBills> self(this);
    co_await giveBackOnDisk(_container.readShared(offlineSyncQueueServiceProvider), references);
    if (self && _standing)
        co_await _standing->reload();
}

QCoro::Task<RefusedBillReopen> ReopenedBills::reopen(QString reference)
{
    QPointer<ReopenedBills> self(this);
    if (!_standing || !_retail || !_wholesale || _arriving)
        co_return RefusedBillReopen::gone;
    const std::optional<QueuedSale> sale = _standing->refusedBill(reference);
    if (!sale)
        co_return RefusedBillReopen::gone;
    // Asked before anything is written: a bill that cannot go on its counter stays as it is.
    const bool saving =
        sale->wholesale ? _wholesale->fields().b2bSubmitting : _retail->fields().posSubmitting;
    if (saving)
        co_return RefusedBillReopen::counterSaving;
    const bool busy = sale->wholesale ? _wholesale->holdsAnInvoice() : !_retail->fields().cartLines.isEmpty();
    if (busy)
        co_return RefusedBillReopen::counterBusy;
    const qint64 tenant = _container.read(sessionSourceProvider).state().tenantId.value_or(0);
    const QList<MedicineItem> medicines =
        co_await saleMedicines(_container.readShared(medicineLocalRepositoryProvider), tenant, *sale);
    if (!self || !_standing || _arriving)
        co_return RefusedBillReopen::gone;
    // Marked first: a reopened row not on a counter is listed all the same, so the bill is
    // never lost between the disk and the counter.
    _arriving = reference;
    const bool marked = co_await _standing->markReopened(reference);
    if (!self)
        co_return RefusedBillReopen::gone;
    if (!marked) {
        _arriving.reset();
        if (_standing)
            _standing->countersChanged();
        if (!_standing || !_standing->refusedBill(reference))
            co_return RefusedBillReopen::gone;
        co_return RefusedBillReopen::notWritten;
    }
    bool reopened = false;
    if (sale->wholesale && _wholesale)
        reopened = co_await _wholesale->reopenInvoice(*sale, medicines);
    else if (_retail)
        reopened = _retail->reopenBill(reopenedSaleLines(*sale, medicines), sale->customerId, reference);
    if (!self)
        co_return RefusedBillReopen::gone;
    _arriving.reset();
    _held.insert(reference, *sale);
    // Lines thrown away while they came, or none taken: the bill goes back at once.
    countersChanged();
    co_return reopened ? RefusedBillReopen::reopened : RefusedBillReopen::counterBusy;
}

std::optional<QueuedSale> ReopenedBills::heldBill(const std::optional<QString> &reference) const
{
    if (!reference || !_held.contains(*reference))
        return std::nullopt;
    return _held.value(*reference);
}

std::optional<QueuedSale> ReopenedBills::settledByRetailSale() const
{
    return _retail ? heldBill(reopenedBillOf(validPosBillLines(_retail->fields().cartLines))) : std::nullopt;
}

std::optional<QueuedSale> ReopenedBills::settledByWholesaleInvoice() const
{
    return _wholesale ? heldBill(wholesaleReopenedBill(_wholesale->fields())) : std::nullopt;
}

} // namespace tessaro
