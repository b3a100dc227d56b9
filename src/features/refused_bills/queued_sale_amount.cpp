#include "features/refused_bills/queued_sale_amount.h"

#include "base/money_rounding.h"
#include "base/number_text.h"
#include "features/retail_counter/reopened_sale.h"
#include "features/retail_counter/retail_bill.h"
#include "features/wholesale_counter/wholesale_totals.h"

namespace tessaro {

double queuedSaleAmount(const QueuedSale &sale)
{
    // The counter's own sums of the lines as they were posted (single units at the
    // unit's price), rounded once, as its footer shows the bill.
    if (!sale.wholesale) {
        MedicineItem single;
        single.unitsPerPack = 1;
        return roundToPaisa(
            posTotals(reopenedSaleLines(sale, QList<MedicineItem>(sale.items.size(), single))).total);
    }
    B2BLines lines;
    for (const QueuedSaleItem &item : sale.items) {
        auto line = std::make_shared<B2BLineForm>();
        MedicineSearchItem unit;
        unit.id = item.medicineId;
        unit.unitsPerPack = 1;
        line->medicine = unit;
        line->batch = unit;
        line->qtyText = numberText(item.quantity);
        line->rateText = numberText(item.unitPrice);
        line->discountText = numberText(item.discountPercent);
        line->gstPercent = item.gstRate;
        lines.append(line);
    }
    return roundToPaisa(
        WholesaleTotals::of(lines, numberText(sale.discountAmount), numberText(sale.adjustmentAmount))
            .totalPayable);
}

} // namespace tessaro
