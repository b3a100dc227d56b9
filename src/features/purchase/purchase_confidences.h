#pragma once

#include <array>

#include <QJsonObject>
#include <QString>

#include "features/purchase/purchase_line_field.h"

namespace tessaro {

// How sure an import was of a value it read, in percent: a reading's certainty, never
// money or a quantity, so it may well be binary floating point.
using Confidence = double;

namespace purchaseconfidence {
// Below this the line must be looked at (and so confirmed) before the entry is posted.
constexpr Confidence reviewBelow = 70;
// Nothing left to check.
constexpr Confidence full = 100;
} // namespace purchaseconfidence

// How sure an import was of each value it read, one confidence per field an import
// reads: the medicine name, quantity, purchase price, MRP, GST, batch and expiry. Each
// starts full, which leaves nothing to review.
struct PurchaseConfidences
{
    static constexpr int count = 7;

    // A field with a confidence and the key it goes by in JSON ("quantityConfidence").
    struct Column
    {
        PurchaseLineField field;
        QString jsonKey;
    };
    // The seven, in the order of `values`.
    static const std::array<Column, count> &columns();

    std::array<Confidence, count> values{purchaseconfidence::full, purchaseconfidence::full,
                                     purchaseconfidence::full, purchaseconfidence::full,
                                     purchaseconfidence::full, purchaseconfidence::full,
                                     purchaseconfidence::full};

    // The confidence of `field`'s value; none for a field that no import reads.
    const Confidence *find(PurchaseLineField field) const;
    Confidence *find(PurchaseLineField field);
    // The same for a field known to have one; throws std::out_of_range for another.
    Confidence at(PurchaseLineField field) const;
    Confidence &at(PurchaseLineField field);

    // Some confidence is below `limit`.
    bool anyBelow(Confidence limit) const;
    void setAll(Confidence value);

    // Each one read from its key of `json`; a missing key or null keeps the value, a
    // value that is not a number throws TypeError.
    void read(const QJsonObject &json);
    // Each one written under its key into `json`.
    void write(QJsonObject &json) const;

    bool operator==(const PurchaseConfidences &) const = default;
};

} // namespace tessaro
