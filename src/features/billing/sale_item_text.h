#pragma once

#include <optional>

#include "base/exact_amount.h"
#include "base/json_text_writer.h"

namespace tessaro {

// The figures of one item of a sale's body, from "discountPercent" on, in the keys'
// sorted order, and the end of the item's object: the retail and the wholesale counter
// write an item alike after its batch. The percent and quantity go as the decimals they
// are, the price of one unit as the quotient it is (JsonTextWriter::figure()), the GST
// rate as the decimal the server wrote.
struct SaleItemFigures
{
    ExactAmount discountPercent;
    // As the catalogue gave it (gstRateOf()); none for a rate no JSON number carries,
    // which refuses the bill.
    std::optional<ExactAmount> gstRate;
    qint64 medicineId = 0;
    ExactAmount quantity;
    ExactAmount unitPrice;
};

// The catalogue's GST percent as the decimal the server wrote; none for NaN or infinity.
std::optional<ExactAmount> gstRateOf(double cataloguePercent);

// Throws AppError for an item whose GST rate no JSON number carries.
void writeSaleItemFigures(JsonTextWriter &writer, const SaleItemFigures &item);

} // namespace tessaro
