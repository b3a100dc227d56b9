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

} // namespace tessaro
