#include "features/counters/refused_bill_reopen.h"

#include <QPointer>

#include "core/state/session_source.h"
#include "core/storage/local_db.h"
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
    const qint64 tenant = container.read(sessionSourceProvider).state().tenantId.value_or(0);
    const QList<MedicineItem> medicines =
        co_await saleMedicines(container.readShared(localDbProvider), tenant, *sale);
    if (!self)
        co_return RefusedBillReopen::gone;
    const bool reopened = sale->wholesale
                              ? co_await wholesale.reopenInvoice(*sale, medicines)
                              : retail.reopenBill(reopenedSaleLines(*sale, medicines), sale->customerId);
    if (!self)
        co_return RefusedBillReopen::gone;
    if (!reopened)
        co_return RefusedBillReopen::counterBusy;
    // Its lines are on the counter now: the old row never goes again, and the counter
    // bills them as a new sale under a key of its own.
    co_await standing.markReopened(reference);
    co_return RefusedBillReopen::reopened;
}

} // namespace tessaro
