#include "features/retail_counter/reopened_sale.h"

namespace tessaro {

QList<PosCartLine> reopenedSaleLines(const QueuedSale &sale, const QList<MedicineItem> &medicines)
{
    QList<PosCartLine> lines;
    for (qsizetype i = 0; i < sale.items.size() && i < medicines.size(); ++i) {
        const QueuedSaleItem &item = sale.items.at(i);
        PosCartLine line(medicines.at(i));
        const ExactAmount pack(line.medicine.packSize());
        // At the price it was billed at: the cache's batch may be priced otherwise, or
        // not at all, and the bill comes back as it was, for the clerk to correct. The
        // strip's price is the posted price of a tablet (the exact quotient the counter
        // sent) times the pack.
        if (item.unitPrice > 0)
            line.medicine.salePrice = item.unitPrice * pack;
        const ExactAmount &quantity = item.quantity;
        line.strips = (quantity / pack).floor();
        line.tabs = quantity - line.strips * pack;
        line.stripsText = line.strips > 0 ? line.strips.decimalText(3) : QString();
        line.tabsText = line.tabs > 0 ? line.tabs.decimalText(3) : QString();
        line.gstPercent = item.gstRate;
        line.discountText = item.discountPercent.decimalText();
        lines.append(line);
    }
    return lines;
}

} // namespace tessaro
