#include "features/retail_counter/retail_bill.h"

#include <algorithm>

#include "features/billing/party_lookup.h"
#include "features/retail_counter/retail_counter_fields.h"

namespace tessaro {

PosTotals posTotals(const QList<PosCartLine> &lines)
{
    PosTotals totals;
    for (const PosCartLine &line : lines) {
        totals.valueOfGoods += line.baseTotal();
        totals.discount += line.discountAmount();
        totals.tax += line.taxAmount();
        totals.total += line.lineTotal();
        const MedicineItem &medicine = line.medicine;
        // The printed MRP whenever the batch has one, even 0; else the sale price.
        const double mrp = medicine.mrp ? *medicine.mrp : std::max(0.0, medicine.salePrice.value_or(0));
        totals.mrpValue +=
            mrp * (1 + line.gstPercent / 100) * (line.strips + line.tabs / double(medicine.packSize()));
    }
    totals.balance = totals.mrpValue - totals.total;
    return totals;
}

qint64 addToBill(QList<PosCartLine> &lines, const MedicineItem &medicine)
{
    const auto same = std::find_if(lines.begin(), lines.end(), [&](const PosCartLine &line) {
        return line.medicine.id == medicine.id && line.medicine.batchId == medicine.batchId;
    });
    if (same != lines.end()) {
        same->addOneStrip();
        return same->key;
    }
    lines.append(PosCartLine(medicine));
    return lines.last().key;
}

void clearPosBill(RetailCounterFields &retail, const QList<LookupItem> &customers)
{
    retail.cartLines.clear();
    const std::optional<LookupItem> walkIn = party_lookup::walkInCustomer(customers);
    if (!walkIn) {
        retail.patientId.reset();
        retail.patientText.clear();
    } else {
        retail.patientId = walkIn->id;
        // The label without its phone part.
        retail.patientText = party_lookup::cleanLabel(walkIn->name);
    }
    retail.doctorId.reset();
    retail.doctorText.clear();
    retail.addressText.clear();
    retail.regNoText.clear();
    retail.searchText.clear();
}

} // namespace tessaro
