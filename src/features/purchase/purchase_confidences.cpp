/*
 * Keeps one import confidence per readable line field in a fixed array of seven doubles. columns()
 * ties each slot to its field and JSON key. find() searches that table, at() turns a missing field
 * into an exception, and read()/write() move all seven values to and from JSON using the same
 * table.
 */
#include "features/purchase/purchase_confidences.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/json_read.h"

namespace tessaro {

// The position of each entry here decides which element of values belongs to which field.
const std::array<PurchaseConfidences::Column, PurchaseConfidences::count> &PurchaseConfidences::columns()
{
    // The keys are made once, not for each of thousands of imported items.
    static const std::array<Column, count> all{{
        {PurchaseLineField::medicineName, QStringLiteral("medicineNameConfidence")},
        {PurchaseLineField::quantity, QStringLiteral("quantityConfidence")},
        {PurchaseLineField::purchasePrice, QStringLiteral("purchasePriceConfidence")},
        {PurchaseLineField::mrp, QStringLiteral("mrpConfidence")},
        {PurchaseLineField::gstPercent, QStringLiteral("gstPercentConfidence")},
        {PurchaseLineField::batchNumber, QStringLiteral("batchNumberConfidence")},
        {PurchaseLineField::expiryDate, QStringLiteral("expiryDateConfidence")},
    }};
    return all;
}

const Confidence *PurchaseConfidences::find(PurchaseLineField field) const
{
    for (int i = 0; i < count; ++i) {
        // The table has seven entries, so a linear scan is cheap. A field not in the table falls
        // through to nullptr.
        if (columns()[i].field == field)
            return &values[i];
    }
    return nullptr;
}

Confidence *PurchaseConfidences::find(PurchaseLineField field)
{
    // The non-const overload reuses the const search. Casting away const is valid here because
    // *this is itself non-const, so the returned slot may be written.
    return const_cast<Confidence *>(std::as_const(*this).find(field));
}

Confidence PurchaseConfidences::at(PurchaseLineField field) const
{
    if (const Confidence *value = find(field))
        return *value;
    throw std::out_of_range("No import reads this field with a confidence");
}

Confidence &PurchaseConfidences::at(PurchaseLineField field)
{
    if (Confidence *value = find(field))
        return *value;
    throw std::out_of_range("No import reads this field with a confidence");
}

bool PurchaseConfidences::anyBelow(Confidence limit) const
{
    // The comparison is strict: with limit 70, a value of exactly 70 does not count, while 69.5
    // does.
    return std::any_of(values.cbegin(), values.cend(), [limit](Confidence value) { return value < limit; });
}

void PurchaseConfidences::setAll(Confidence value)
{
    values.fill(value);
}

void PurchaseConfidences::read(const QJsonObject &json)
{
    for (int i = 0; i < count; ++i) {
        // Only present numeric keys overwrite a value. Reading a partial object therefore layers
        // over the current values instead of resetting them to full.
        if (const auto value = json::optionalDouble(json, columns()[i].jsonKey))
            values[i] = *value;
    }
}

void PurchaseConfidences::write(QJsonObject &json) const
{
    for (int i = 0; i < count; ++i)
        json.insert(columns()[i].jsonKey, values[i]);
}

} // namespace tessaro
