#include "base/exact_sum.h"

#include <numeric>

namespace tessaro {

namespace {

// An __int128 as a GMP integer, through its magnitude's two 64-bit halves.
mpz_class bigInteger(__int128 value)
{
    const unsigned __int128 magnitude = value < 0 ? -static_cast<unsigned __int128>(value) : value;
    mpz_class result(static_cast<unsigned long>(magnitude >> 64));
    result <<= 64;
    result += static_cast<unsigned long>(magnitude & ~0UL);
    return value < 0 ? mpz_class(-result) : result;
}

constexpr qint64 limit = qint64(1) << 62;
constexpr __int128 sumLimit = __int128(1) << 125;

// Whether a GMP integer fits in 63 bits, read from its limbs without a call.
bool smallInteger(mpz_srcptr value, qint64 &out)
{
    static_assert(sizeof(mp_limb_t) == sizeof(qint64), "one limb holds a 64-bit integer");
    const int size = value->_mp_size;
    if (size == 0) {
        out = 0;
        return true;
    }
    if ((size != 1 && size != -1) || value->_mp_d[0] >= mp_limb_t(limit))
        return false;
    out = size > 0 ? qint64(value->_mp_d[0]) : -qint64(value->_mp_d[0]);
    return true;
}

} // namespace

ExactSum &ExactSum::operator+=(const ExactAmount &amount)
{
    qint64 n = 0;
    qint64 d = 1;
    if (smallInteger(amount.value().get_num_mpz_t(), n) && smallInteger(amount.value().get_den_mpz_t(), d)) {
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
        if (fits && qAbs(n) < limit && scale < limit && numerator < sumLimit && numerator > -sumLimit) {
            _numerator = numerator + __int128(n) * scale;
            _denominator = denominator;
            return *this;
        }
    }
    _rest += amount.value();
    return *this;
}

ExactAmount ExactSum::value() const
{
    mpq_class sum(bigInteger(_numerator), mpz_class(static_cast<long>(_denominator)));
    sum.canonicalize();
    sum += _rest;
    return ExactAmount(std::move(sum));
}

} // namespace tessaro
