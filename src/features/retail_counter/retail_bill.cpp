#include "features/retail_counter/retail_bill.h"

#include <algorithm>

#include "features/billing/party_lookup.h"
#include "features/retail_counter/retail_counter_fields.h"

namespace tessaro {

PosTotals posTotals(const QList<PosCartLine> &lines)
{
    PosTotals totals;
    for (const PosCartLine &line : lines) {
        const PosCartLine::Amounts &amounts = line.amounts();
        totals.valueOfGoods += amounts.base;
        totals.discount += amounts.discount;
        totals.tax += amounts.tax;
        totals.total += amounts.total;
        totals.mrpValue += line.mrpValue();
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
