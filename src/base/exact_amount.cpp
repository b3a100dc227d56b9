#include "base/exact_amount.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

namespace tessaro {

namespace {

static_assert(sizeof(long) == sizeof(qint64), "GMP takes 64-bit whole numbers as long");

// Beyond this the exponent of a text makes numbers no amount ever is, and a power of ten
// of that size would take the memory of the machine.
constexpr long mostExponent = 400;

mpz_class powerOfTen(unsigned long exponent)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, exponent);
    return power;
}

// |value| × 10^places rounded to a whole number, halves away from zero.
mpz_class roundedScaled(const mpq_class &value, int places)
{
    mpz_class numerator = abs(value.get_num()) * powerOfTen((unsigned long)places);
    const mpz_class &denominator = value.get_den();
    // floor((2n + d) / 2d): n/d plus a half, rounded down.
    mpz_class rounded;
    mpz_class twice = 2 * numerator + denominator;
    mpz_class twiceDenominator = 2 * denominator;
    mpz_fdiv_q(rounded.get_mpz_t(), twice.get_mpz_t(), twiceDenominator.get_mpz_t());
    return rounded;
}

// Digits of a whole number with a point put `places` from the right ("12345", 2 gives
// "123.45"; "5", 3 gives "0.005").
std::string withPoint(std::string digits, int places)
{
    if (places <= 0)
        return digits;
    if (digits.size() <= std::size_t(places))
        digits.insert(0, std::size_t(places) + 1 - digits.size(), '0');
    digits.insert(digits.size() - std::size_t(places), 1, '.');
    return digits;
}

using Wide = __int128;
using UWide = unsigned __int128;

constexpr qint64 mostSmall = std::numeric_limits<qint64>::max();

// The powers of ten a 64-bit integer holds, 10^0 to 10^18.
constexpr quint64 tenTo[] = {1ULL,
                             10ULL,
                             100ULL,
                             1000ULL,
                             10000ULL,
                             100000ULL,
                             1000000ULL,
                             10000000ULL,
                             100000000ULL,
                             1000000000ULL,
                             10000000000ULL,
                             100000000000ULL,
                             1000000000000ULL,
                             10000000000000ULL,
                             100000000000000ULL,
                             1000000000000000ULL,
                             10000000000000000ULL,
                             100000000000000000ULL,
                             1000000000000000000ULL};
constexpr int mostSmallPlaces = 18;

quint64 magnitude(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

UWide magnitude(Wide value)
{
    return value < 0 ? UWide(0) - UWide(value) : UWide(value);
}

// Stein's binary greatest common divisor: shifts and subtractions, no division, which
// costs tens of cycles each on 64 bits.
quint64 gcd(quint64 a, quint64 b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    const int twos = std::countr_zero(a | b);
    a >>= std::countr_zero(a);
    do {
        b >>= std::countr_zero(b);
        if (a > b)
            std::swap(a, b);
        b -= a;
    } while (b != 0);
    return a << twos;
}

UWide wideGcd(UWide a, UWide b)
{
    while (b > std::numeric_limits<quint64>::max()) {
        a %= b;
        std::swap(a, b);
    }
    if (b == 0)
        return a;
    // One step brings both within 64 bits, where the division is the processor's own.
    a %= b;
    return gcd(quint64(a), quint64(b));
}

// A magnitude the small form holds (never the least qint64, whose negation overflows).
bool fitsSmall(UWide value)
{
    return value <= UWide(mostSmall);
}

// A whole number beyond 64 bits as a GMP integer, through its magnitude's two halves.
mpz_class bigInteger(Wide value)
{
    const UWide size = magnitude(value);
    mpz_class result(static_cast<unsigned long>(size >> 64));
    result <<= 64;
    result += static_cast<unsigned long>(size & ~0UL);
    return value < 0 ? mpz_class(-result) : result;
}

// Whether a GMP integer fits the small form, read from its limbs without a call.
bool smallInteger(mpz_srcptr value, qint64 &out)
{
    static_assert(sizeof(mp_limb_t) == sizeof(qint64), "one limb holds a 64-bit integer");
    const int size = value->_mp_size;
    if (size == 0) {
        out = 0;
        return true;
    }
    if ((size != 1 && size != -1) || value->_mp_d[0] > mp_limb_t(mostSmall))
        return false;
    out = size > 0 ? qint64(value->_mp_d[0]) : -qint64(value->_mp_d[0]);
    return true;
}

// The decimal digits of a whole number, written backwards to end before `end`.
char *digitsBefore(char *end, UWide number)
{
    do {
        *--end = char('0' + unsigned(number % 10));
        number /= 10;
    } while (number != 0);
    return end;
}

// |numerator / denominator| × 10^places rounded to a whole number, halves away from zero;
// places at most mostSmallPlaces.
UWide smallRoundedScaled(qint64 numerator, qint64 denominator, int places)
{
    const UWide scaled = UWide(magnitude(numerator)) * tenTo[places];
    const auto divisor = UWide(quint64(denominator));
    UWide rounded = scaled / divisor;
    if (2 * (scaled % divisor) >= divisor)
        ++rounded;
    return rounded;
}

// Digits of a rounded, scaled magnitude as fixedText() writes them, after `first`; returns
// the end.
char *writeFixed(char *first, bool negative, UWide rounded, int places)
{
    char digits[48];
    char *const end = digits + sizeof digits;
    char *at = digitsBefore(end, rounded);
    while (end - at <= places)
        *--at = '0';
    char *out = first;
    if (negative && rounded != 0)
        *out++ = '-';
    const long whole = long(end - at) - places;
    out = std::copy(at, at + whole, out);
    if (places > 0) {
        *out++ = '.';
        out = std::copy(at + whole, end, out);
    }
    return out;
}

} // namespace

ExactAmount::ExactAmount(int whole)
    : _numerator(whole)
{}

ExactAmount::ExactAmount(qint64 whole)
    : _numerator(whole)
{
    if (whole == std::numeric_limits<qint64>::min()) {
        _numerator = 0;
        _big = std::make_unique<mpq_class>(mpz_class(long(whole)));
    }
}

ExactAmount::ExactAmount(mpq_class value)
{
    value.canonicalize();
    *this = fromCanonical(std::move(value));
}

ExactAmount::ExactAmount(const ExactAmount &other)
    : _numerator(other._numerator)
    , _denominator(other._denominator)
    , _big(other._big ? std::make_unique<mpq_class>(*other._big) : nullptr)
{}

ExactAmount &ExactAmount::operator=(const ExactAmount &other)
{
    if (this != &other) {
        _numerator = other._numerator;
        _denominator = other._denominator;
        _big = other._big ? std::make_unique<mpq_class>(*other._big) : nullptr;
    }
    return *this;
}

ExactAmount::~ExactAmount() = default;

ExactAmount ExactAmount::fromCanonical(mpq_class value)
{
    ExactAmount amount;
    if (smallInteger(value.get_num_mpz_t(), amount._numerator)
        && smallInteger(value.get_den_mpz_t(), amount._denominator))
        return amount;
    amount._numerator = 0;
    amount._denominator = 1;
    amount._big = std::make_unique<mpq_class>(std::move(value));
    return amount;
}

ExactAmount ExactAmount::fromWide(Wide numerator, UWide denominator)
{
    const UWide common = wideGcd(magnitude(numerator), denominator);
    return fromLowestTerms(numerator / Wide(common), denominator / common);
}

ExactAmount ExactAmount::fromLowestTerms(Wide numerator, UWide denominator)
{
    if (fitsSmall(magnitude(numerator)) && fitsSmall(denominator)) {
        ExactAmount amount;
        amount._numerator = qint64(numerator);
        amount._denominator = qint64(denominator);
        return amount;
    }
    return fromCanonical(mpq_class(bigInteger(numerator), bigInteger(Wide(denominator))));
}

mpq_class ExactAmount::value() const
{
    if (_big)
        return *_big;
    mpq_class value;
    mpz_set_si(value.get_num_mpz_t(), long(_numerator));
    mpz_set_si(value.get_den_mpz_t(), long(_denominator));
    return value;
}

std::optional<ExactAmount> ExactAmount::fromDecimalText(std::string_view text)
{
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;
    const std::size_t wholeStart = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    const std::size_t wholeEnd = at;
    std::size_t fractionStart = at;
    std::size_t fractionEnd = at;
    if (at < text.size() && text[at] == '.') {
        fractionStart = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        fractionEnd = at;
    }
    if (wholeEnd == wholeStart && fractionEnd == fractionStart)
        return std::nullopt;
    long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const char *first = text.data() + at;
        if (at < text.size() && text[at] == '+')
            ++first;
        const char *last = text.data() + text.size();
        const auto [end, error] = std::from_chars(first, last, exponent);
        if (error != std::errc() || end == first || std::abs(exponent) > mostExponent)
            return std::nullopt;
        at = std::size_t(end - text.data());
    }
    if (at != text.size())
        return std::nullopt;

    const long shift = exponent - long(fractionEnd - fractionStart);
    // Up to 18 significant digits scaled by up to 10^18 are read without GMP.
    quint64 digitsValue = 0;
    int significant = 0;
    const auto readDigits = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (significant == 0 && text[i] == '0')
                continue;
            if (++significant <= mostSmallPlaces)
                digitsValue = digitsValue * 10 + quint64(text[i] - '0');
        }
    };
    readDigits(wholeStart, wholeEnd);
    readDigits(fractionStart, fractionEnd);
    if (significant <= mostSmallPlaces && std::abs(shift) <= mostSmallPlaces) {
        const Wide signedDigits = negative ? -Wide(digitsValue) : Wide(digitsValue);
        if (shift >= 0)
            return fromLowestTerms(signedDigits * Wide(tenTo[shift]), 1);
        return fromWide(signedDigits, tenTo[-shift]);
    }

    std::string digits(text.substr(wholeStart, wholeEnd - wholeStart));
    digits.append(text.substr(fractionStart, fractionEnd - fractionStart));
    mpz_class numerator(digits, 10);
    if (negative)
        numerator = -numerator;
    mpq_class value;
    if (shift >= 0)
        value = mpq_class(numerator * powerOfTen((unsigned long)shift));
    else
        value = mpq_class(numerator, powerOfTen((unsigned long)-shift));
    return ExactAmount(std::move(value));
}

ExactAmount ExactAmount::fromNumber(double number)
{
    if (!std::isfinite(number))
        return {};
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
    if (error != std::errc())
        return {};
    return fromDecimalText(std::string_view(buffer, std::size_t(end - buffer))).value_or(ExactAmount());
}

namespace {

// The fraction of the smallest denominator within [low, high], 0 <= low <= high.
mpq_class simplestBetween(const mpq_class &low, const mpq_class &high)
{
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), low.get_num_mpz_t(), low.get_den_mpz_t());
    if (mpq_class(whole) == low)
        return low;
    if (mpq_class(whole + 1) <= high)
        return mpq_class(whole + 1);
    // Both share the whole part: the simplest of the reciprocals of what is left.
    const mpq_class inner = simplestBetween(1 / (high - whole), 1 / (low - whole));
    return whole + 1 / inner;
}

} // namespace

ExactAmount ExactAmount::fromSentQuotient(double number)
{
    constexpr std::size_t maxWrittenDigits = 12;
    if (!std::isfinite(number))
        return {};
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    if (error != std::errc())
        return {};
    // "d.ddde±x": more than 12 digits are no price a server or a clerk wrote, but a
    // quotient at a double's precision, whose shortest text may be as short as 15
    // digits (5.44 / 21 is 0.259047619047619) or, below 1, fewer still.
    const std::string_view text(buffer, std::size_t(end - buffer));
    const std::size_t digits = text.find('e') - (text.find('.') == std::string_view::npos ? 0 : 1);
    if (digits <= maxWrittenDigits || number == 0)
        return fromNumber(number);
    // The quotient lies within half the double's gaps to its neighbours when the double
    // was the one nearest to it, and within half a unit of the seventeenth significant
    // digit more when the quotient went as seventeen digits of decimal text: the
    // simplest fraction that near is the quotient (a strip's price over a pack of a few
    // hundred units has a denominator far too small for two of them to fit in between).
    // The margin is taken a digit wider, for a text whose rounding carried into a new
    // leading digit (9.99...95 sent as 10.000...).
    const double magnitude = std::abs(number);
    const mpq_class value(magnitude);
    const mpq_class below(std::nextafter(magnitude, 0.0));
    const mpq_class above(std::nextafter(magnitude, std::numeric_limits<double>::infinity()));
    int exponent = 0;
    std::from_chars(text.data() + text.find('e') + 1 + (text[text.find('e') + 1] == '+' ? 1 : 0),
                    text.data() + text.size(), exponent);
    const long digitUnit = long(exponent) - 15;
    const mpq_class margin = digitUnit >= 0 ? mpq_class(powerOfTen((unsigned long)digitUnit))
                                            : mpq_class(1, powerOfTen((unsigned long)-digitUnit));
    mpq_class low = (value + below) / 2 - margin;
    if (low < 0)
        low = 0;
    mpq_class simplest = simplestBetween(low, (value + above) / 2 + margin);
    if (number < 0)
        simplest = -simplest;
    return ExactAmount(std::move(simplest));
}

ExactAmount ExactAmount::fraction(qint64 numerator, qint64 denominator)
{
    if (denominator == 0 || numerator == std::numeric_limits<qint64>::min()
        || denominator == std::numeric_limits<qint64>::min())
        return ExactAmount(mpq_class(mpz_class(long(numerator)), mpz_class(long(denominator))));
    if (denominator < 0)
        return fromWide(-Wide(numerator), UWide(-Wide(denominator)));
    return fromWide(numerator, UWide(denominator));
}

double ExactAmount::toDouble() const
{
    // Two whole numbers within a double's 53 bits are doubles as they are, and the
    // processor's division rounds their quotient correctly.
    constexpr quint64 exactInDouble = quint64(1) << 53;
    if (!_big && magnitude(_numerator) <= exactInDouble && quint64(_denominator) <= exactInDouble)
        return double(_numerator) / double(_denominator);
    // Otherwise the nearest double is read from decimal text by from_chars, which rounds
    // correctly: a decimal exactly, any other fraction from enough of its digits.
    const mpq_class exact = value();
    const std::optional<int> places = decimalPlaces();
    const int written = places ? *places : 40;
    std::string text = withPoint(roundedScaled(exact, written).get_str(), written);
    if (sign() < 0)
        text.insert(0, 1, '-');
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Beyond a double: infinity, with the amount's sign; below its least: zero.
    if (error == std::errc::result_out_of_range)
        return *this > 1 || *this < -1 ? sign() * std::numeric_limits<double>::infinity() : 0.0;
    return number;
}

QString ExactAmount::fixedText(int places) const
{
    if (!_big && places >= 0 && places <= mostSmallPlaces) {
        char text[64];
        const char *end =
            writeFixed(text, _numerator < 0, smallRoundedScaled(_numerator, _denominator, places), places);
        return QString::fromLatin1(text, qsizetype(end - text));
    }
    const mpz_class rounded = roundedScaled(value(), places);
    std::string text = withPoint(rounded.get_str(), places);
    if (sign() < 0 && rounded != 0)
        text.insert(0, 1, '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

int ExactAmount::smallDecimalText(char *text, int mostPlaces) const
{
    if (_big || mostPlaces < 0 || mostPlaces > mostSmallPlaces)
        return 0;
    const std::optional<int> places = decimalPlaces();
    const int shown = places ? std::min(*places, mostPlaces) : mostPlaces;
    char *end = writeFixed(text, _numerator < 0, smallRoundedScaled(_numerator, _denominator, shown), shown);
    if (shown > 0) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    return int(end - text);
}

QString ExactAmount::decimalText(int mostPlaces) const
{
    char small[64];
    if (const int length = smallDecimalText(small, mostPlaces))
        return QString::fromLatin1(small, length);
    const std::optional<int> places = decimalPlaces();
    QString text = fixedText(places ? std::min(*places, mostPlaces) : mostPlaces);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

bool ExactAmount::isWhole() const
{
    return _big ? _big->get_den() == 1 : _denominator == 1;
}

std::optional<int> ExactAmount::decimalPlaces() const
{
    if (!_big) {
        auto rest = quint64(_denominator);
        const int twos = std::countr_zero(rest);
        rest >>= twos;
        int fives = 0;
        while (rest % 5 == 0) {
            rest /= 5;
            ++fives;
        }
        if (rest != 1)
            return std::nullopt;
        return std::max(twos, fives);
    }
    mpz_class rest = _big->get_den();
    const unsigned long twos = mpz_scan1(rest.get_mpz_t(), 0);
    mpz_fdiv_q_2exp(rest.get_mpz_t(), rest.get_mpz_t(), twos);
    const mpz_class five(5);
    const unsigned long fives = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), five.get_mpz_t());
    if (rest != 1)
        return std::nullopt;
    return int(std::max(twos, fives));
}

ExactAmount ExactAmount::roundedTo(int places) const
{
    if (!_big && places >= 0 && places <= mostSmallPlaces) {
        const UWide rounded = smallRoundedScaled(_numerator, _denominator, places);
        return fromWide(_numerator < 0 ? -Wide(rounded) : Wide(rounded), tenTo[places]);
    }
    mpz_class rounded = roundedScaled(value(), places);
    if (sign() < 0)
        rounded = -rounded;
    return ExactAmount(mpq_class(rounded, powerOfTen((unsigned long)places)));
}

qint64 ExactAmount::roundedWhole() const
{
    if (!_big) {
        // Below 2^63 by the small form's bounds, also after rounding up.
        const auto rounded = qint64(smallRoundedScaled(_numerator, _denominator, 0));
        return _numerator < 0 ? -rounded : rounded;
    }
    mpz_class rounded = roundedScaled(*_big, 0);
    if (sign() < 0)
        rounded = -rounded;
    if (rounded > mpz_class(long(std::numeric_limits<qint64>::max())))
        return std::numeric_limits<qint64>::max();
    if (rounded < mpz_class(long(std::numeric_limits<qint64>::min())))
        return std::numeric_limits<qint64>::min();
    return qint64(rounded.get_si());
}

ExactAmount ExactAmount::floor() const
{
    if (!_big) {
        qint64 whole = _numerator / _denominator;
        if (_numerator % _denominator != 0 && _numerator < 0)
            --whole;
        return whole;
    }
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), _big->get_num_mpz_t(), _big->get_den_mpz_t());
    return ExactAmount(mpq_class(whole));
}

ExactAmount ExactAmount::abs() const
{
    if (!_big)
        return fromLowestTerms(qint64(magnitude(_numerator)), quint64(_denominator));
    return fromCanonical(::abs(*_big));
}

ExactAmount operator-(const ExactAmount &a)
{
    if (!a._big)
        return ExactAmount::fromLowestTerms(-Wide(a._numerator), quint64(a._denominator));
    return ExactAmount::fromCanonical(-*a._big);
}

std::strong_ordering operator<=>(const ExactAmount &a, const ExactAmount &b)
{
    if (!a._big && !b._big)
        return Wide(a._numerator) * b._denominator <=> Wide(b._numerator) * a._denominator;
    const int order = cmp(a.value(), b.value());
    return order < 0   ? std::strong_ordering::less
           : order > 0 ? std::strong_ordering::greater
                       : std::strong_ordering::equal;
}

ExactAmount &ExactAmount::operator+=(const ExactAmount &other)
{
    if (!_big && !other._big) {
        // Knuth's sum of fractions in lowest terms: the common factor of the
        // denominators is divided out first, so that the products stay small.
        const auto b = quint64(_denominator);
        const auto d = quint64(other._denominator);
        const quint64 common = gcd(b, d);
        if (common == 1) {
            // Coprime denominators give a sum already in lowest terms.
            *this =
                fromLowestTerms(Wide(_numerator) * Wide(d) + Wide(other._numerator) * Wide(b), UWide(b) * d);
            return *this;
        }
        const Wide sum = Wide(_numerator) * Wide(d / common) + Wide(other._numerator) * Wide(b / common);
        if (sum == 0)
            return *this = ExactAmount();
        const UWide size = magnitude(sum);
        const quint64 rest =
            size <= std::numeric_limits<quint64>::max() ? quint64(size) % common : quint64(size % common);
        const quint64 shared = gcd(rest, common);
        *this = fromLowestTerms(shared == 1 ? sum : sum / Wide(shared), UWide(b / common) * (d / shared));
        return *this;
    }
    *this = fromCanonical(value() + other.value());
    return *this;
}

ExactAmount &ExactAmount::operator-=(const ExactAmount &other)
{
    if (!other._big)
        return *this += fromLowestTerms(-Wide(other._numerator), quint64(other._denominator));
    *this = fromCanonical(value() - other.value());
    return *this;
}

ExactAmount &ExactAmount::operator*=(const ExactAmount &other)
{
    if (!_big && !other._big) {
        // Each numerator's common factor with the other's denominator divided out first
        // leaves the product in lowest terms.
        const quint64 left = gcd(magnitude(_numerator), quint64(other._denominator));
        const quint64 right = gcd(magnitude(other._numerator), quint64(_denominator));
        *this = fromLowestTerms(Wide(_numerator / qint64(left)) * (other._numerator / qint64(right)),
                                UWide(quint64(_denominator) / right) * (quint64(other._denominator) / left));
        return *this;
    }
    *this = fromCanonical(value() * other.value());
    return *this;
}

ExactAmount &ExactAmount::operator/=(const ExactAmount &other)
{
    if (!other._big && other._numerator != 0) {
        // Times the reciprocal, its sign on the numerator.
        const qint64 numerator = other._numerator < 0 ? -other._denominator : other._denominator;
        return *this *= fromLowestTerms(numerator, magnitude(other._numerator));
    }
    *this = fromCanonical(value() / other.value());
    return *this;
}

ExactAmount min(const ExactAmount &a, const ExactAmount &b)
{
    return b < a ? b : a;
}

ExactAmount max(const ExactAmount &a, const ExactAmount &b)
{
    return a < b ? b : a;
}

ExactAmount clamp(const ExactAmount &amount, const ExactAmount &low, const ExactAmount &high)
{
    return amount < low ? low : high < amount ? high : amount;
}

} // namespace tessaro
