#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/billing/lookup_item.h"
#include "features/retail_counter/pos_cart_line.h"

namespace tessaro {

struct RetailCounterFields;

// The footer figures of a retail bill, each a sum over every line whatever its
// quantity or price; unrounded.
struct PosTotals
{
    double valueOfGoods = 0;
    double discount = 0;
    // An amount of tax, though the footer labels it "GST%".
    double tax = 0;
    double total = 0;
    // What the goods would cost at their printed MRP with tax.
    double mrpValue = 0;
    // MRP value less the amount billed: what the customer saves.
    double balance = 0;
};

PosTotals posTotals(const QList<PosCartLine> &lines);

// Puts one batch of a medicine on the bill: one strip more on its line when the batch
// is already there (two absent batch ids are the same batch), else a new empty line at
// the end. Gives the key of the line.
qint64 addToBill(QList<PosCartLine> &lines, const MedicineItem &medicine);

// Starts a new bill: no lines, no doctor, address, registration number or search, and
// the walk-in customer (of any type) as patient when the customers have one.
void clearPosBill(RetailCounterFields &retail, const QList<LookupItem> &customers);

} // namespace tessaro
