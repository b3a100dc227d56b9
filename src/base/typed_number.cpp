#include "base/typed_number.h"

#include <cmath>

#include <QVarLengthArray>

namespace tessaro {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<ExactAmount> readTypedFigure(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // The text is checked against the form character by character and copied as ASCII.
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
        ++at;
    qsizetype digits = digitsHere();
    if (at < trimmed.size() && trimmed.at(at) == u'.') {
        take();
        digits += digitsHere();
    }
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
    // One call: the typed text may itself hold "%1".
    if (!value)
        return {{}, QStringLiteral("%1 must be a number: \"%2\" is not one.").arg(label, trimmed)};
    if (kind == TypedKind::Money && value->decimalPlaces().value_or(3) > 2)
        return {{},
                QStringLiteral("%1 must be in rupees and paise: \"%2\" has more than two decimals.")
                    .arg(label, trimmed)};
    return {*value, std::nullopt};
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
