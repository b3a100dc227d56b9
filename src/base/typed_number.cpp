/*
 * Reads typed text into exact amounts. readTypedFigure checks the text character by character and
 * builds an ASCII copy for ExactAmount::fromDecimalText. readTypedField applies the checks for
 * each kind (size, decimals, sign, wholeness) to that value. readNonNegativeMoney and
 * readTypedQuantity add one check each after it. readTypedDecimal, readTypedWhole and typedNumber
 * turn the same figure into a double or a qint64.
 */
#include "base/typed_number.h"

#include <algorithm>
#include <cmath>

#include <QVarLengthArray>

#include "base/typed_figure_bound.h"

namespace tessaro {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString negativeProblem(const QString &label, const QString &text)
{
    // One call: the typed text may itself hold "%1".
    return QStringLiteral("%1 cannot be negative: \"%2\" is below 0.").arg(label, text.trimmed());
}

} // namespace

const ExactAmount &tooLargeFigure()
{
    // Ten to the power mostTypedWholeDigits (10^15), built once on first use. Any figure whose
    // absolute value reaches it has sixteen or more whole digits.
    static const ExactAmount least = [] {
        ExactAmount power(1);
        for (int digit = 0; digit < mostTypedWholeDigits; ++digit)
            power *= 10;
        return power;
    }();
    return least;
}

std::optional<ExactAmount> readTypedFigure(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // The text is checked against the form character by character and copied as ASCII.
    QVarLengthArray<char, 64> ascii;
    qsizetype at = 0;
    // The cast to char keeps only the low byte. That is enough here because only '-', '.' and
    // ASCII digits are ever taken.
    const auto take = [&] { ascii.append(char(trimmed.at(at++).unicode())); };
    const auto digitsHere = [&] {
        const qsizetype start = at;
        while (at < trimmed.size() && isAsciiDigit(trimmed.at(at)))
            take();
        return at - start;
    };

    // trimmed is not empty here, so at(0) is in range. A '+' is skipped and not copied, so "+5"
    // reads as "5".
    if (trimmed.at(at) == u'-')
        take();
    else if (trimmed.at(at) == u'+')
        ++at;
    qsizetype digits = digitsHere();
    if (at < trimmed.size() && trimmed.at(at) == u'.') {
        take();
        digits += digitsHere();
    }
    // digits counts both sides of the point, so "." alone is refused while "15." and ".5" pass.
    // Any character left over fails the second test: "1,500" stops at the comma with at 1.
    if (digits == 0 || at != trimmed.size())
        return std::nullopt;
    const std::optional<ExactAmount> value =
        ExactAmount::fromDecimalText(std::string_view(ascii.data(), std::size_t(ascii.size())));
    // A negative zero is 0, which is what "-0" means to a clerk; ExactAmount has no other.
    return value;
}

std::optional<ExactAmount> readTypedMoney(const QString &text)
{
    std::optional<ExactAmount> value = readTypedFigure(text);
    // When decimalPlaces() gives no value, the 3 counts it as more than two decimals, so the
    // figure is refused.
    if (value && value->decimalPlaces().value_or(3) > 2)
        return std::nullopt;
    return value;
}

TypedField readTypedField(const QString &label, const QString &text, TypedKind kind)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<ExactAmount> value = readTypedFigure(trimmed);
    // One call each: the typed text may itself hold "%1".
    if (!value)
        return {{}, QStringLiteral("%1 must be a number: \"%2\" is not one.").arg(label, trimmed)};
    // The checks run in a fixed order (number, size, decimals, sign, wholeness), and only the
    // first failure is told. So "-1.5" as a Count is reported as negative, not as not whole.
    if (value->abs() >= tooLargeFigure())
        return {{},
                QStringLiteral("%1 is too large: \"%2\" has more than %3 digits before the decimal point.")
                    .arg(label, trimmed, QString::number(mostTypedWholeDigits))};
    if (kind == TypedKind::Money && value->decimalPlaces().value_or(3) > 2)
        return {{},
                QStringLiteral("%1 must be in rupees and paise: \"%2\" has more than two decimals.")
                    .arg(label, trimmed)};
    if ((kind == TypedKind::Count || kind == TypedKind::Quantity) && value->sign() < 0)
        return {{}, negativeProblem(label, trimmed)};
    if (kind == TypedKind::Count && !value->isWhole())
        return {{}, QStringLiteral("%1 must be a whole number: \"%2\" is not one.").arg(label, trimmed)};
    return {*value, std::nullopt};
}

TypedField readNonNegativeMoney(const QString &label, const QString &text)
{
    const TypedField field = readTypedField(label, text, TypedKind::Money);
    // Runs only when readTypedField found no problem, so a figure that is both too precise and
    // negative is told as too precise.
    if (!field.problem && field.value.sign() < 0)
        return {{}, negativeProblem(label, text)};
    return field;
}

TypedField readTypedQuantity(const QString &label, const QString &text, qint64 tabletsPerUnit)
{
    TypedField read = readTypedField(label, text, TypedKind::Quantity);
    if (read.problem)
        return read;
    // A tabletsPerUnit of zero or below counts as 1. Example: "1.5" strips of 10 gives 15 tablets
    // and is taken, while "1.25" gives 12.5 and is refused.
    if (!(read.value * ExactAmount(std::max<qint64>(tabletsPerUnit, 1))).isWhole())
        return {{},
                QStringLiteral("%1 must come to whole tablets: \"%2\" leaves part of one.")
                    .arg(label, text.trimmed())};
    return read;
}

QString nothingTypedProblem(const QString &label)
{
    return label + QStringLiteral(" must be greater than zero");
}

std::optional<double> readTypedDecimal(const QString &text)
{
    const std::optional<ExactAmount> value = readTypedFigure(text);
    if (!value)
        return std::nullopt;
    const double number = value->toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    // Adding 0.0 turns a negative zero into 0.
    return number + 0.0;
}

std::optional<qint64> readTypedWhole(const QString &text)
{
    const std::optional<ExactAmount> value = readTypedFigure(text);
    if (!value || !value->isWhole())
        return std::nullopt;
    return value->roundedWhole();
}

std::optional<QString> typedFigureProblem(const QString &label, const QString &text)
{
    return readTypedField(label, text, TypedKind::Figure).problem;
}

double typedNumber(const QString &text)
{
    return readTypedDecimal(text).value_or(0.0);
}

} // namespace tessaro
