#pragma once

#include <array>

#include <QJsonObject>
#include <QString>

#include "features/purchase/purchase_line_field.h"

namespace tessaro {

// How sure an import was of a value it read, in percent.
namespace purchaseconfidence {
// Below this the line must be looked at (and so confirmed) before the entry is posted.
constexpr double reviewBelow = 70;
// Nothing left to check.
constexpr double full = 100;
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

    std::array<double, count> values{purchaseconfidence::full, purchaseconfidence::full,
                                     purchaseconfidence::full, purchaseconfidence::full,
                                     purchaseconfidence::full, purchaseconfidence::full,
                                     purchaseconfidence::full};

    // The confidence of `field`'s value; none for a field that no import reads.
    const double *find(PurchaseLineField field) const;
    double *find(PurchaseLineField field);
    // The same for a field known to have one; throws std::out_of_range for another.
    double at(PurchaseLineField field) const;
    double &at(PurchaseLineField field);

    // Some confidence is below `limit`.
    bool anyBelow(double limit) const;
    void setAll(double value);

    // Each one read from its key of `json`; a missing key or null keeps the value, a
    // value that is not a number throws TypeError.
    void read(const QJsonObject &json);
    // Each one written under its key into `json`.
    void write(QJsonObject &json) const;

    bool operator==(const PurchaseConfidences &) const = default;
};

} // namespace tessaro
