#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/billing/lookup_item.h"
#include "features/retail_counter/pos_cart_line.h"

namespace tessaro {

struct RetailCounterFields;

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
    // Tells held bills apart while others are recalled or deleted. Unique within one run.
    qint64 key = 0;

    // Every line's taxable amount plus tax, whether or not the line could be billed.
    ExactAmount total() const;
};

// Parks the bill on the counter and starts a new one (the walk-in patient, no doctor,
// address, registration number or search). Gives the parked bill's label; none, and
// nothing changed, when the bill has no line.
std::optional<QString> holdPosBill(RetailCounterFields &retail, const QList<LookupItem> &customers);

// The held bill with that key, if it is still held.
const HeldBill *findHeldBill(const RetailCounterFields &retail, qint64 key);

// Puts the held bill back on the counter in place of the bill there (which is
// discarded) with its patient, doctor, address and registration number. False when it
// is no longer held.
bool recallHeldBill(RetailCounterFields &retail, qint64 key);

// Discards the held bill and its lines. False when it is no longer held.
bool deleteHeldBill(RetailCounterFields &retail, qint64 key);

} // namespace tessaro
