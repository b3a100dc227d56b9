#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include "features/medicine/medicine_item.h"
#include "features/billing/queued_sale.h"

namespace tessaro {

class MedicineLocalRepository;

// The medicine batch of each item of `sale`, in item order, as the local medicine
// cache of `tenantId` holds it (read through its repository): its name, pack and current price and stock. An
// item whose batch the cache does not hold gets a stand-in that bills exactly as the item did: a pack of one
// tablet at the item's own price, with the item's quantity in stock, named by its medicine id for the clerk
// to correct. Never throws: when the cache cannot be read, every item stands in.
QCoro::Task<QList<MedicineItem>> saleMedicines(std::shared_ptr<MedicineLocalRepository> repository,
                                               qint64 tenantId, QueuedSale sale);

} // namespace tessaro
