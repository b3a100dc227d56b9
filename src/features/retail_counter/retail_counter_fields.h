#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/retail_counter/held_bill.h"
#include "features/retail_counter/pos_cart_line.h"

namespace tessaro {

// The retail counter's bill: its lines, the header fields and the medicine search. The
// Patient field is reset to the walk-in customer by every load of the lookups.
struct RetailCounterFields
{
    std::optional<qint64> patientId;
    QString patientText;
    // The bill, in the order its lines were added.
    QList<PosCartLine> cartLines;
    // A sale is being saved: the bill button and keys do nothing meanwhile.
    bool posSubmitting = false;
    // The chosen doctor; a doctor's name typed without choosing one leaves it absent.
    std::optional<qint64> doctorId;
    QString doctorText;
    // Free text, kept with a held bill and not sent with the sale.
    QString addressText;
    // The prescription or registration number the schedule checks ask for.
    QString regNoText;
    QString searchText;
    // Parked bills, in the order they were held.
    QList<HeldBill> heldBills;
};

} // namespace tessaro
