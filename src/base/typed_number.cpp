#include "base/typed_number.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <QVarLengthArray>

namespace tessaro {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<double> readTypedDecimal(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // The text is checked against the form character by character and copied as ASCII
    // for std::from_chars, which reads the same way whatever the locale.
    QVarLengthArray<char, 64> ascii;
    qsizetype at = 0;
    const auto take = [&] { ascii.append(char(trimmed.at(at++).unicode())); };
    const auto digitsHere = [&] {
        const qsizetype start = at;
        while (at < trimmed.size() && isAsciiDigit(trimmed.at(at)))
            take();
        return at - start;
    };

    if (trimmed.at(at) == u'-')
        take();
    else if (trimmed.at(at) == u'+')
        ++at; // std::from_chars takes no plus sign
    qsizetype mantissaDigits = digitsHere();
    if (at < trimmed.size() && trimmed.at(at) == u'.') {
        take();
        mantissaDigits += digitsHere();
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (at < trimmed.size() && (trimmed.at(at) == u'e' || trimmed.at(at) == u'E')) {
        take();
        if (at < trimmed.size() && (trimmed.at(at) == u'+' || trimmed.at(at) == u'-'))
            take();
        if (digitsHere() == 0)
            return std::nullopt;
    }
    if (at != trimmed.size())
        return std::nullopt;

    double value = 0;
    const char *const last = ascii.data() + ascii.size();
    const auto [end, error] = std::from_chars(ascii.data(), last, value);
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    // Adding 0.0 turns a negative zero into 0, which is what "-0" means to a clerk.
    return value + 0.0;
}

std::optional<qint64> readTypedWhole(const QString &text)
{
    const std::optional<double> value = readTypedDecimal(text);
    if (!value || *value != std::trunc(*value))
        return std::nullopt;
    // 2^63 is the first double past qint64; everything below it converts exactly.
    constexpr double limit = 9223372036854775808.0;
    if (*value >= limit)
        return std::numeric_limits<qint64>::max();
    if (*value < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(*value);
}

std::optional<QString> typedFigureProblem(const QString &label, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || readTypedDecimal(trimmed))
        return std::nullopt;
    // One call: the typed text may itself hold "%1".
    return QStringLiteral("%1 must be a number: \"%2\" is not one.").arg(label, trimmed);
}

double typedNumber(const QString &text)
{
    return readTypedDecimal(text).value_or(0.0);
}

} // namespace tessaro
