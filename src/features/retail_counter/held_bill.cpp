/*
 * Moves bills between the counter and its held list. holdPosBill copies the cart and its patient
 * fields into a HeldBill with a fresh key and then clears the counter; recallHeldBill moves one
 * back; deleteHeldBill drops one. Bills are found by key with a linear search, never by position,
 * so a key stays valid while other bills leave the list. Keys come from one counter shared by the
 * whole process.
 */
#include "features/retail_counter/held_bill.h"

#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_counter_fields.h"

namespace tessaro {

namespace {

// Starts at 0 and only counts up for the run, so the first key is 1 and no two holds share a key.
qint64 lastHeldKey = 0;

qsizetype indexOf(const RetailCounterFields &retail, qint64 key)
{
    for (qsizetype i = 0; i < retail.heldBills.size(); ++i) {
        if (retail.heldBills[i].key == key)
            return i;
    }
    return -1;
}

} // namespace

ExactAmount HeldBill::total() const
{
    return posTotals(lines).total;
}

std::optional<QString> holdPosBill(RetailCounterFields &retail, const QList<LookupItem> &customers)
{
    // An empty cart is never held, so the list holds no empty bills.
    if (retail.cartLines.isEmpty())
        return std::nullopt;
    HeldBill held;
    held.label = retail.patientText.trimmed();
    // Not unique: after a recall or a delete the next one may take a number in use.
    if (held.label.isEmpty())
        held.label = QStringLiteral("Bill #%1").arg(retail.heldBills.size() + 1);
    held.lines = retail.cartLines;
    held.patientId = retail.patientId;
    held.doctorId = retail.doctorId;
    held.patientText = retail.patientText;
    held.doctorText = retail.doctorText;
    held.addressText = retail.addressText;
    held.regNoText = retail.regNoText;
    held.key = ++lastHeldKey;
    // The label is copied before the move, because held may be left empty by it.
    const QString label = held.label;
    retail.heldBills.append(std::move(held));
    // The counter is cleared only after the copy has been stored in the list.
    clearPosBill(retail, customers);
    return label;
}

const HeldBill *findHeldBill(const RetailCounterFields &retail, qint64 key)
{
    const qsizetype index = indexOf(retail, key);
    return index < 0 ? nullptr : &retail.heldBills[index];
}

bool recallHeldBill(RetailCounterFields &retail, qint64 key)
{
    const qsizetype index = indexOf(retail, key);
    if (index < 0)
        return false;
    // takeAt removes the bill from the list before its fields are applied, so a recalled bill is
    // no longer held. The counter's current lines are replaced, not merged.
    HeldBill held = retail.heldBills.takeAt(index);
    retail.cartLines = std::move(held.lines);
    retail.patientId = held.patientId;
    retail.doctorId = held.doctorId;
    retail.patientText = held.patientText;
    retail.doctorText = held.doctorText;
    retail.addressText = held.addressText;
    retail.regNoText = held.regNoText;
    return true;
}

bool deleteHeldBill(RetailCounterFields &retail, qint64 key)
{
    const qsizetype index = indexOf(retail, key);
    if (index < 0)
        return false;
    retail.heldBills.removeAt(index);
    return true;
}

} // namespace tessaro
