#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/retail_counter/pos_cart_line.h"

namespace tessaro {

// A retail bill parked to serve the next customer, kept in memory only until it is
// recalled or deleted, or the user signs out. It owns its lines.
struct HeldBill
{
    // The trimmed Patient text when held, or "Bill #" and a number.
    QString label;
    QList<PosCartLine> lines;
    std::optional<qint64> patientId;
    std::optional<qint64> doctorId;
    QString patientText;
    QString doctorText;
    QString addressText;
    QString regNoText;
};

} // namespace tessaro
