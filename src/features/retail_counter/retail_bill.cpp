/*
 * Works on the counter's cart lines: sums their amounts into the footer totals, finds the first
 * cell that is no figure, puts a medicine on the bill either by adding to its line or by appending
 * a new one, and resets the counter's fields for a new bill.
 */
#include "features/retail_counter/retail_bill.h"

#include <algorithm>

#include "base/exact_sum.h"
#include "features/billing/party_lookup.h"
#include "features/retail_counter/retail_counter_fields.h"

namespace tessaro {

PosTotals posTotals(const QList<PosCartLine> &lines)
{
    // Each sum is accumulated over every line and read out once at the end.
    ExactSum valueOfGoods, discount, tax, total, mrpValue;
    for (const PosCartLine &line : lines) {
        const PosCartLine::Amounts &amounts = line.amounts();
        valueOfGoods += amounts.base;
        discount += amounts.discount;
        tax += amounts.tax;
        total += amounts.total;
        mrpValue += line.mrpValue();
    }
    PosTotals totals;
    totals.valueOfGoods = valueOfGoods.value();
    totals.discount = discount.value();
    totals.tax = tax.value();
    totals.total = total.value();
    totals.mrpValue = mrpValue.value();
    // Derived from the two sums: an MRP value of 120.00 against a total of 100.00 gives 20.00, and
    // a bill above MRP gives a negative balance.
    totals.balance = totals.mrpValue - totals.total;
    return totals;
}

std::optional<QString> unreadableFigure(const QList<PosCartLine> &lines)
{
    for (const PosCartLine &line : lines) {
        // Only the first line with a problem is reported; its second part is the message shown.
        if (const auto problem = line.problem())
            return line.medicine.medicineName + QStringLiteral(": ") + problem->second;
    }
    return std::nullopt;
}

qint64 addToBill(QList<PosCartLine> &lines, const MedicineItem &medicine)
{
    const auto same = std::find_if(lines.begin(), lines.end(), [&](const PosCartLine &line) {
        // Both ids must match, so the same medicine from another batch gets a line of its own.
        return line.medicine.id == medicine.id && line.medicine.batchId == medicine.batchId;
    });
    if (same != lines.end()) {
        // The existing line keeps its place in the bill and its key.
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
    // With no walk-in customer the patient is emptied rather than left over from the last bill.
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
