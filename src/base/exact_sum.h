#pragma once

#include "base/exact_amount.h"

namespace tessaro {

// A running sum of exact amounts, as exact as adding ExactAmounts one by one, for
// footers that add every line of a long bill on each keystroke. Adding two GMP
// fractions reduces the result with two greatest common divisors each time; the lines
// of a bill share a few small denominators (packs, percents to two places), so the sum
// is kept here as a machine-integer numerator over the least common multiple of the
// denominators seen, which needs no reduction and no allocation. What does not fit in
// machine integers is added the slow way, so no amount is ever cut or rounded.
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
    mpq_class _rest;
};

} // namespace tessaro
