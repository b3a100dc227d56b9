/*
 * Writes one sale item's figures into its JSON text in sorted key order, the percent going twice
 * (as discountPercent and as a PERCENT discountValue), then closes the item's object.
 */
#include "features/billing/sale_item_text.h"

namespace tessaro {

void writeSaleItemFigures(JsonTextWriter &writer, const SaleItemFigures &item)
{
    writer.key("discountPercent");
    writer.figure(item.discountPercent);
    writer.key("discountType");
    writer.value("PERCENT");
    writer.key("discountValue");
    writer.figure(item.discountPercent);
    writer.key("gstRate");
    writer.figure(item.gstRate);
    writer.key("medicineId");
    writer.whole(item.medicineId);
    writer.key("quantity");
    writer.figure(item.quantity);
    writer.key("unitPrice");
    writer.figure(item.unitPrice);
    writer.endObject();
}

} // namespace tessaro
