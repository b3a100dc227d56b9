#pragma once

#include <compare>
#include <memory>
#include <optional>
#include <string_view>

#include <gmpxx.h>

#include <QString>
#include <QtGlobal>

namespace tessaro {

// An amount of money, a quantity or a percent held exactly, as a fraction: the decimal a
// clerk typed or the server wrote, and every sum, product and quotient of them, without
// the binary noise of a double (0.1 + 0.2 is 0.3 here, and 64.25 less 2.5 % is
// 62.64375). A price divided by its pack (a loose tablet of a strip of 15) stays the
// exact fraction it is. Nothing is rounded here: money is rounded once, to the paisa,
// by roundToPaisa() (base/money_rounding.h) where it is shown, sent or printed.
class ExactAmount
{
public:
    ExactAmount() = default;
    // A whole number.
    ExactAmount(int whole);
    ExactAmount(qint64 whole);
    explicit ExactAmount(mpq_class value);
    ExactAmount(const ExactAmount &other);
    ExactAmount(ExactAmount &&other) noexcept = default;
    ExactAmount &operator=(const ExactAmount &other);
    ExactAmount &operator=(ExactAmount &&other) noexcept = default;
    ~ExactAmount();

    // A decimal written as text: an optional "-", digits with at most one decimal point
    // and at least one digit, and an optional exponent ("1.5e-7"), as JSON writes numbers.
    // None for anything else.
    static std::optional<ExactAmount> fromDecimalText(std::string_view text);
    // A number the server sent, read from its decimal text: a JSON number reaches us as
    // the double nearest to it, whose shortest round-trip text is the text the server
    // wrote for any decimal of up to 15 significant digits (12.05 reads as 12.05, not as
    // 12.050000000000000710...). NaN and infinity, which JSON cannot carry, read as 0.
    static ExactAmount fromNumber(double number);
    // A number the client itself sent as an exact quotient that no decimal writes (a
    // strip's price over its pack: 180.85 / 15 went as 12.056666666666667), read back as
    // that quotient: the simplest fraction the double stands for, also when the quotient
    // went as seventeen digits of decimal text (JsonTextWriter::figure()). A number of up
    // to 12 significant digits, a price as written, reads as fromNumber() does.
    static ExactAmount fromSentQuotient(double number);
    // numerator / denominator; the denominator must not be 0.
    static ExactAmount fraction(qint64 numerator, qint64 denominator);

    // The amount as a GMP fraction (made on each call: most amounts are not held as one).
    mpq_class value() const;

    // The double nearest to the amount, for what takes doubles (a QJsonValue, a widget).
    // A decimal of up to 15 significant digits is written back by JSON as that decimal.
    // Infinity beyond the doubles.
    double toDouble() const;
    // The amount as plain decimal text with `places` decimals, the last rounded half away
    // from zero ("-0.00" never: a text that rounds to nothing carries no sign).
    QString fixedText(int places) const;
    // The exact decimal ("12.5", "-3", "0.005") when the amount is one with at most
    // `mostPlaces` decimals; otherwise fixedText(mostPlaces) with its trailing zeros and
    // point dropped.
    QString decimalText(int mostPlaces = 6) const;

    int sign() const { return _big ? sgn(*_big) : (_numerator > 0) - (_numerator < 0); }
    bool isZero() const { return sign() == 0; }
    bool isWhole() const;
    // How many decimals the amount needs when it is a decimal; none when it is a
    // fraction no decimal writes (1/3).
    std::optional<int> decimalPlaces() const;
    // The amount rounded to `places` decimals, halves away from zero.
    ExactAmount roundedTo(int places) const;
    // The nearest whole number, halves away from zero; the ends of qint64 beyond them.
    qint64 roundedWhole() const;
    // The largest whole number not above the amount (for whole strips of tablets).
    ExactAmount floor() const;
    ExactAmount abs() const;

    ExactAmount &operator+=(const ExactAmount &other);
    ExactAmount &operator-=(const ExactAmount &other);
    ExactAmount &operator*=(const ExactAmount &other);
    // The divisor must not be 0.
    ExactAmount &operator/=(const ExactAmount &other);

    friend ExactAmount operator+(ExactAmount a, const ExactAmount &b) { return a += b; }
    friend ExactAmount operator-(ExactAmount a, const ExactAmount &b) { return a -= b; }
    friend ExactAmount operator*(ExactAmount a, const ExactAmount &b) { return a *= b; }
    friend ExactAmount operator/(ExactAmount a, const ExactAmount &b) { return a /= b; }
    friend ExactAmount operator-(const ExactAmount &a);

    // Each amount has one form (the small one whenever it fits), so equal amounts hold
    // equal parts.
    friend bool operator==(const ExactAmount &a, const ExactAmount &b)
    {
        if (!a._big && !b._big)
            return a._numerator == b._numerator && a._denominator == b._denominator;
        return a._big && b._big && *a._big == *b._big;
    }
    friend std::strong_ordering operator<=>(const ExactAmount &a, const ExactAmount &b);

private:
    friend class ExactSum;
    friend class JsonTextWriter;

    // numerator / denominator, the denominator positive, in lowest terms or not.
    static ExactAmount fromWide(__int128 numerator, unsigned __int128 denominator);
    // The same already in lowest terms.
    static ExactAmount fromLowestTerms(__int128 numerator, unsigned __int128 denominator);
    // A GMP fraction in lowest terms, in the small form when it fits.
    static ExactAmount fromCanonical(mpq_class value);
    // decimalText(mostPlaces) written into `text` (64 characters), its length returned;
    // 0 when the amount needs GMP for it.
    int smallDecimalText(char *text, int mostPlaces) const;

    // Nearly every amount (prices, quantities, percents, their sums, products and
    // quotients) is a fraction of two 64-bit integers: held so, with no allocation and no
    // GMP call. Only a fraction beyond them is held as a GMP fraction, in _big. The small
    // form is in lowest terms over a positive denominator, its numerator never the least
    // qint64 (so that its negation fits); whatever fits it is held in it.
    qint64 _numerator = 0;
    qint64 _denominator = 1;
    std::unique_ptr<mpq_class> _big;
};

ExactAmount min(const ExactAmount &a, const ExactAmount &b);
ExactAmount max(const ExactAmount &a, const ExactAmount &b);
// `amount` within low to high.
ExactAmount clamp(const ExactAmount &amount, const ExactAmount &low, const ExactAmount &high);

} // namespace tessaro
