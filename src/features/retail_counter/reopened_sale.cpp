#include "features/retail_counter/reopened_sale.h"

#include <cmath>

#include "features/sales_documents/sales_document_format.h"

namespace tessaro {

QList<PosCartLine> reopenedSaleLines(const QueuedSale &sale, const QList<MedicineItem> &medicines)
{
    QList<PosCartLine> lines;
    for (qsizetype i = 0; i < sale.items.size() && i < medicines.size(); ++i) {
        const QueuedSaleItem &item = sale.items.at(i);
        PosCartLine line(medicines.at(i));
        const double pack = double(line.medicine.packSize());
        // At the price it was billed at: the cache's batch may be priced otherwise, or
        // not at all, and the bill comes back as it was, for the clerk to correct.
        if (item.unitPrice > 0)
            line.medicine.salePrice = item.unitPrice * pack;
        line.strips = std::floor(item.quantity / pack);
        line.tabs = item.quantity - line.strips * pack;
        line.stripsText = line.strips > 0 ? sales_documents::exactQuantityText(line.strips) : QString();
        line.tabsText = line.tabs > 0 ? sales_documents::exactQuantityText(line.tabs) : QString();
        line.gstPercent = item.gstRate;
        line.discountText = sales_documents::typedFigureText(item.discountPercent);
        lines.append(line);
    }
    return lines;
}

} // namespace tessaro
