/*
 * Moves a refused bill from the standing state back onto its counter, and lets the standing state
 * learn which reopened bills the counters hold. reopenRefusedBill looks the bill up, loads the
 * medicines of its lines for the session's tenant, and marks the row reopened. Only then does it
 * hand the lines to the wholesale or retail counter. After each await it checks that the standing
 * state still exists, and answers gone if not. joinReopenedBills gives the standing state a
 * callback listing the counters' reopened references and forwards their change signals to it.
 */
#include "features/counters/refused_bill_reopen.h"

#include <QPointer>

#include "core/state/session_source.h"
#include "features/medicine/medicine_local_repository.h"
#include "features/refused_bills/bill_standing_state.h"
#include "features/refused_bills/sale_medicines.h"
#include "features/retail_counter/reopened_sale.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/wholesale_counter/wholesale_counter_state.h"

namespace tessaro {

QCoro::Task<RefusedBillReopen> reopenRefusedBill(ProviderContainer &container, BillStandingState &standing,
                                                 RetailCounterState &retail, WholesaleCounterState &wholesale,
                                                 QString reference)
{
    QPointer<BillStandingState> self(&standing);
    const std::optional<QueuedSale> sale = standing.refusedBill(reference);
    if (!sale)
        co_return RefusedBillReopen::gone;
    // A session with no tenant reads as tenant 0.
    const qint64 tenant = container.read(sessionSourceProvider).state().tenantId.value_or(0);
    const QList<MedicineItem> medicines =
        co_await saleMedicines(container.readShared(medicineLocalRepositoryProvider), tenant, *sale);
    if (!self)
        co_return RefusedBillReopen::gone;
    // A reopened row not on a counter is listed all the same: marked first, the bill
    // is never lost between the disk and the counter.
    if (!co_await standing.markReopened(reference)) {
        if (!self || !standing.refusedBill(reference))
            co_return RefusedBillReopen::gone;
        co_return RefusedBillReopen::notWritten;
    }
    if (!self)
        co_return RefusedBillReopen::gone;
    // The wholesale counter is awaited; the retail counter takes its rebuilt lines at once, along
    // with the customer and the bill's reference.
    const bool reopened =
        sale->wholesale ? co_await wholesale.reopenInvoice(*sale, medicines)
                        : retail.reopenBill(reopenedSaleLines(*sale, medicines), sale->customerId, reference);
    if (!self)
        co_return RefusedBillReopen::gone;
    // A counter that refuses gives counterBusy; the row is already marked, so it stays listed.
    co_return reopened ? RefusedBillReopen::reopened : RefusedBillReopen::counterBusy;
}

void joinReopenedBills(BillStandingState &standing, RetailCounterState &retail,
                       WholesaleCounterState &wholesale)
{
    // Each counter is held through a QPointer, so the callback skips a counter that has been
    // destroyed.
    QPointer<RetailCounterState> retailCounter(&retail);
    QPointer<WholesaleCounterState> wholesaleCounter(&wholesale);
    standing.setOnCounters([retailCounter, wholesaleCounter] {
        // The retail counter can contribute several references; the wholesale counter at most one.
        QStringList references;
        if (retailCounter)
            references << retailCounter->reopenedBills();
        if (wholesaleCounter) {
            if (const std::optional<QString> reference = wholesaleCounter->reopenedBill())
                references << *reference;
        }
        return references;
    });
    // Any change on either counter makes the standing state ask the callback again.
    QObject::connect(&retail, &RetailCounterState::changed, &standing, &BillStandingState::countersChanged);
    QObject::connect(&wholesale, &WholesaleCounterState::changed, &standing,
                     &BillStandingState::countersChanged);
}

} // namespace tessaro
