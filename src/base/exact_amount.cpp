#include "base/exact_amount.h"

#include <charconv>
#include <cmath>
#include <limits>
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

} // namespace

ExactAmount::ExactAmount(int whole)
    : _value(whole)
{}

ExactAmount::ExactAmount(qint64 whole)
    : _value(mpz_class(long(whole)))
{}

ExactAmount::ExactAmount(mpq_class value)
    : _value(std::move(value))
{
    _value.canonicalize();
}

std::optional<ExactAmount> ExactAmount::fromDecimalText(std::string_view text)
{
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;
    std::string digits;
    long places = 0;
    const auto takeDigits = [&](bool fraction) {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            digits.push_back(text[at++]);
            if (fraction)
                ++places;
        }
        return at - start;
    };
    std::size_t count = takeDigits(false);
    if (at < text.size() && text[at] == '.') {
        ++at;
        count += takeDigits(true);
    }
    if (count == 0)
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

    const long shift = exponent - places;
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
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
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
    return ExactAmount(mpq_class(mpz_class(long(numerator)), mpz_class(long(denominator))));
}

double ExactAmount::toDouble() const
{
    // The nearest double is read from decimal text by from_chars, which rounds
    // correctly: a decimal exactly, any other fraction from enough of its digits.
    const std::optional<int> places = decimalPlaces();
    const int written = places ? *places : 40;
    std::string text = withPoint(roundedScaled(_value, written).get_str(), written);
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
    const mpz_class rounded = roundedScaled(_value, places);
    std::string text = withPoint(rounded.get_str(), places);
    if (sign() < 0 && rounded != 0)
        text.insert(0, 1, '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString ExactAmount::decimalText(int mostPlaces) const
{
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
    return _value.get_den() == 1;
}

std::optional<int> ExactAmount::decimalPlaces() const
{
    mpz_class rest = _value.get_den();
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
    mpz_class rounded = roundedScaled(_value, places);
    if (sign() < 0)
        rounded = -rounded;
    return ExactAmount(mpq_class(rounded, powerOfTen((unsigned long)places)));
}

qint64 ExactAmount::roundedWhole() const
{
    mpz_class rounded = roundedScaled(_value, 0);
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
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), _value.get_num_mpz_t(), _value.get_den_mpz_t());
    return ExactAmount(mpq_class(whole));
}

ExactAmount ExactAmount::abs() const
{
    return ExactAmount(mpq_class(::abs(_value)));
}

ExactAmount &ExactAmount::operator+=(const ExactAmount &other)
{
    _value += other._value;
    return *this;
}

ExactAmount &ExactAmount::operator-=(const ExactAmount &other)
{
    _value -= other._value;
    return *this;
}

ExactAmount &ExactAmount::operator*=(const ExactAmount &other)
{
    _value *= other._value;
    return *this;
}

ExactAmount &ExactAmount::operator/=(const ExactAmount &other)
{
    _value /= other._value;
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
