#pragma once

#include <QList>

#include "features/medicine/medicine_item.h"
#include "features/billing/queued_sale.h"
#include "features/retail_counter/pos_cart_line.h"

namespace tessaro {

// The lines of a refused retail sale back on the counter, one per item, each with the
// batch `medicines` gives for it (in item order): its quantity as whole strips and loose
// tablets of that batch's pack, its price, discount and GST as the sale had them. The
// quantities stand as they were billed, even past the stock: the clerk corrects them.
QList<PosCartLine> reopenedSaleLines(const QueuedSale &sale, const QList<MedicineItem> &medicines);

} // namespace tessaro
