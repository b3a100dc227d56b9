#include "base/exact_sum.h"

#include <numeric>

namespace tessaro {

namespace {

constexpr qint64 limit = qint64(1) << 62;
constexpr __int128 sumLimit = __int128(1) << 125;

} // namespace

ExactSum &ExactSum::operator+=(const ExactAmount &amount)
{
    const qint64 n = amount._numerator;
    const qint64 d = amount._denominator;
    if (!amount._big && qAbs(n) < limit && d < limit) {
        qint64 denominator = _denominator;
        __int128 numerator = _numerator;
        bool fits = true;
        if (denominator % d != 0) {
            // The least common multiple of the denominators, the sum so far brought to it.
            const qint64 factor = d / std::gcd(denominator, d);
            fits = !__builtin_mul_overflow(denominator, factor, &denominator)
                   && !__builtin_mul_overflow(numerator, __int128(factor), &numerator);
        }
        const qint64 scale = denominator / d;
        // Factors under 2^62 make a term under 2^124, and a sum under 2^125 stays under
        // 2^126 with it: no overflow to test for on the way.
        if (fits && scale < limit && numerator < sumLimit && numerator > -sumLimit) {
            _numerator = numerator + __int128(n) * scale;
            _denominator = denominator;
            return *this;
        }
    }
    _rest += amount;
    return *this;
}

ExactAmount ExactSum::value() const
{
    return ExactAmount::fromWide(_numerator, static_cast<unsigned __int128>(_denominator)) + _rest;
}

} // namespace tessaro
