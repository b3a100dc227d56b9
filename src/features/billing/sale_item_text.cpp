#include "features/billing/sale_item_text.h"

namespace tessaro {

void writeSaleItemFigures(JsonTextWriter &writer, const SaleItemFigures &item)
{
    using namespace Qt::Literals::StringLiterals;
    writer.key("discountPercent"_L1);
    writer.figure(item.discountPercent);
    writer.key("discountType"_L1);
    writer.value("PERCENT"_L1);
    writer.key("discountValue"_L1);
    writer.figure(item.discountPercent);
    writer.key("gstRate"_L1);
    writer.figure(item.gstRate);
    writer.key("medicineId"_L1);
    writer.whole(item.medicineId);
    writer.key("quantity"_L1);
    writer.figure(item.quantity);
    writer.key("unitPrice"_L1);
    writer.figure(item.unitPrice);
    writer.endObject();
}

} // namespace tessaro
