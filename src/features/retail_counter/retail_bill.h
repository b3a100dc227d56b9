#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/billing/lookup_item.h"
#include "features/retail_counter/pos_cart_line.h"

namespace tessaro {

struct RetailCounterFields;

// The footer figures of a retail bill, each a sum over every line whatever its
// quantity or price; exact and unrounded. The footer, the checkout's Payable, the body
// sent, a held bill and the notices all take the bill's total from here and round it
// once where they show it.
struct PosTotals
{
    ExactAmount valueOfGoods;
    ExactAmount discount;
    // An amount of tax, though the footer labels it "GST%".
    ExactAmount tax;
    ExactAmount total;
    // What the goods would cost at their printed MRP with tax.
    ExactAmount mrpValue;
    // MRP value less the amount billed: what the customer saves.
    ExactAmount balance;
};

PosTotals posTotals(const QList<PosCartLine> &lines);

// The first cell of the bill whose text is no figure, named with its medicine
// ("Paracetamol 500: Disc % must be a number: "12,5" is not one."); a bill with one is
// not sent, as it would bill something other than what was typed.
std::optional<QString> unreadableFigure(const QList<PosCartLine> &lines);

// Puts one batch of a medicine on the bill: one strip more on its line when the batch
// is already there (two absent batch ids are the same batch), else a new empty line at
// the end. Gives the key of the line.
qint64 addToBill(QList<PosCartLine> &lines, const MedicineItem &medicine);

// Starts a new bill: no lines, no doctor, address, registration number or search, and
// the walk-in customer (of any type) as patient when the customers have one.
void clearPosBill(RetailCounterFields &retail, const QList<LookupItem> &customers);

} // namespace tessaro
