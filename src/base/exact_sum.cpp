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

} // namespace

ExactSum &ExactSum::operator+=(const ExactAmount &amount)
{
    static_assert(sizeof(long) == sizeof(qint64), "the fast path reads GMP's limbs as 64-bit integers");
    const mpz_srcptr num = amount.value().get_num_mpz_t();
    const mpz_srcptr den = amount.value().get_den_mpz_t();
    if (mpz_fits_slong_p(num) && mpz_fits_slong_p(den)) {
        const qint64 n = mpz_get_si(num);
        const qint64 d = mpz_get_si(den);
        qint64 denominator = _denominator;
        __int128 numerator = _numerator;
        bool fits = true;
        if (denominator % d != 0) {
            // The least common multiple of the denominators, the sum so far brought to it.
            const qint64 factor = d / std::gcd(denominator, d);
            fits = !__builtin_mul_overflow(denominator, factor, &denominator)
                   && !__builtin_mul_overflow(numerator, __int128(factor), &numerator);
        }
        __int128 term = 0;
        if (fits && !__builtin_mul_overflow(__int128(n), __int128(denominator / d), &term)
            && !__builtin_add_overflow(numerator, term, &numerator)) {
            _numerator = numerator;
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
