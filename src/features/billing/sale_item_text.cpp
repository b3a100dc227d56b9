#include "features/billing/sale_item_text.h"

#include <cmath>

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
    // The rate as the decimal the server wrote it; one JSON cannot carry goes as null and
    // is noted by the writer (allFinite()), so that the bill is refused.
    if (std::isfinite(item.gstRate))
        writer.figure(ExactAmount::fromNumber(item.gstRate));
    else
        writer.value(item.gstRate);
    writer.key("medicineId"_L1);
    writer.whole(item.medicineId);
    writer.key("quantity"_L1);
    writer.figure(item.quantity);
    writer.key("unitPrice"_L1);
    writer.figure(item.unitPrice);
    writer.endObject();
}

} // namespace tessaro
