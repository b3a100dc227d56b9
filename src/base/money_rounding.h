#pragma once

#include <QList>

#include "base/exact_amount.h"

namespace tessaro {

// The one rounding of money: an exact amount to the paisa, halves away from zero
// (41.305 gives 41.31 and -2.675 gives -2.68), judged on the exact value. Every figure
// a counter shows, sends or prints is rounded here, once, from its exact value.
ExactAmount roundToPaisa(const ExactAmount &amount);

// roundToPaisa() in whole paise (41.305 gives 4131).
qint64 paiseOf(const ExactAmount &amount);

// The parts of a sum each rounded to the paisa so that, printed one under the other,
// they add up to the sum rounded once: each part is rounded by roundToPaisa(), and the
// paise that rounding the parts apart loses or gains against the rounded sum are given
// to (or taken from) the parts whose rounding moved them furthest, one paisa each.
// Parts 0.004, 0.004 and 0.004 give 0.01, 0.00 and 0.00, adding to the 0.01 of 0.012.
// The parts are judged on their exact values and their exact sum.
QList<ExactAmount> roundedParts(const QList<ExactAmount> &parts);

// What a page's printed lines, each rounded once to the paisa, miss the server's total
// (rounded once) by: the Round Off a page prints under its lines so that they add up to
// the total printed beside them. Zero when they add up, and also when they miss it by
// more than rounding each line and the total can (half a paisa each): such a total is
// not the sum of these lines, and no round-off explains the difference.
ExactAmount roundOffOf(const ExactAmount &total, const QList<ExactAmount> &lines);

} // namespace tessaro
