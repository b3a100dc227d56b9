#pragma once

#include "base/exact_amount.h"

namespace tessaro {

// A running sum of exact amounts, as exact as adding ExactAmounts one by one, for
// footers that add every line of a long bill on each keystroke. The lines of a bill
// share a few small denominators (packs, percents to two places), so the sum is kept
// here as a 128-bit numerator over the least common multiple of the denominators seen,
// which needs no reduction on each line. What does not fit is added as an ExactAmount,
// so no amount is ever cut or rounded.
class ExactSum
{
public:
    ExactSum &operator+=(const ExactAmount &amount);
    ExactAmount value() const;

private:
    // The sum of the amounts that fitted: _numerator / _denominator.
    __int128 _numerator = 0;
    qint64 _denominator = 1;
    // The sum of those that did not.
    ExactAmount _rest;
};

} // namespace tessaro
