#pragma once

#include "base/exact_amount.h"
#include "base/json_text_writer.h"

namespace tessaro {

// The figures of one item of a sale's body, from "discountPercent" on, in the keys'
// sorted order, and the end of the item's object: the retail and the wholesale counter
// write an item alike after its batch. The percent and quantity go as the decimals they
// are, the price of one unit as the quotient it is (JsonTextWriter::figure()), the GST
// rate as the decimal the catalogue gave.
struct SaleItemFigures
{
    ExactAmount discountPercent;
    ExactAmount gstRate;
    qint64 medicineId = 0;
    ExactAmount quantity;
    ExactAmount unitPrice;
};

void writeSaleItemFigures(JsonTextWriter &writer, const SaleItemFigures &item);

} // namespace tessaro
