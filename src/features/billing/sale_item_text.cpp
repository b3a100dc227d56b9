#include "features/billing/sale_item_text.h"

#include <cmath>

#include "base/app_error.h"

namespace tessaro {

std::optional<ExactAmount> gstRateOf(double cataloguePercent)
{
    if (!std::isfinite(cataloguePercent))
        return std::nullopt;
    return ExactAmount::fromNumber(cataloguePercent);
}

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
    // A rate no JSON number carries would go as null, a rate of nothing: the bill is
    // refused instead.
    if (!item.gstRate)
        throw AppError(QStringLiteral("The bill holds a number that JSON cannot carry."));
    writer.figure(*item.gstRate);
    writer.key("medicineId"_L1);
    writer.whole(item.medicineId);
    writer.key("quantity"_L1);
    writer.figure(item.quantity);
    writer.key("unitPrice"_L1);
    writer.figure(item.unitPrice);
    writer.endObject();
}

} // namespace tessaro
