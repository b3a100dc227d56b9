#include "base/rupee_format.h"

#include <cmath>
#include <optional>

#include <QByteArray>

#include "base/money_rounding.h"

namespace tessaro {

namespace {

const QString rupeeSign = QStringLiteral("\u20B9");

// The decimal a double stands for: its fifteen leading significant digits, which a
// double holds for certain; what lies past them is the noise of binary fractions. None
// for infinity and NaN.
std::optional<ExactAmount> decimalOf(double amount)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    const auto decimal = ExactAmount::fromDecimalText(QByteArray::number(amount, 'g', 15).toStdString());
    return decimal ? *decimal : ExactAmount::fromNumber(amount);
}

} // namespace

QString indianGrouping(const QString &digits)
{
    if (digits.size() <= 3)
        return digits;
    QString head = digits.left(digits.size() - 3);
    const QString lastThree = digits.right(3);
    QString grouped;
    // Groups of two from the right of what stands before the last three digits.
    while (head.size() > 2) {
        grouped.prepend(QLatin1Char(',') + head.right(2));
        head.chop(2);
    }
    return head + grouped + QLatin1Char(',') + lastThree;
}

QString formatRupee(double amount)
{
    if (std::isnan(amount))
        return rupeeSign + QStringLiteral("NaN");
    if (std::isinf(amount))
        return (amount < 0 ? QStringLiteral("-") : QString()) + rupeeSign + QStringLiteral("\u221E");
    return formatRupee(decimalOf(amount).value_or(ExactAmount()));
}

QString formatRupee(const ExactAmount &amount)
{
    const QString fixed = amountText(amount);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? fixed.mid(1) : fixed;
    const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + rupeeSign + indianGrouping(magnitude.left(point))
           + magnitude.mid(point);
}

QString formatRupeeUngrouped(double amount)
{
    const QString fixed = amountText(amount);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    return (negative ? QStringLiteral("-") : QString()) + rupeeSign + (negative ? fixed.mid(1) : fixed);
}

QString formatRupeeUngrouped(const ExactAmount &amount)
{
    const QString fixed = amountText(amount);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    return (negative ? QStringLiteral("-") : QString()) + rupeeSign + (negative ? fixed.mid(1) : fixed);
}

QString amountText(double amount)
{
    const std::optional<ExactAmount> decimal = decimalOf(amount);
    return decimal ? amountText(*decimal) : QString::number(amount, 'f', 2);
}

QString amountText(const ExactAmount &amount)
{
    return roundToPaisa(amount).fixedText(2);
}

QString formatPlainAmount(double amount)
{
    return QStringLiteral("INR ") + amountText(amount);
}

QString formatPlainAmount(const ExactAmount &amount)
{
    return QStringLiteral("INR ") + amountText(amount);
}

} // namespace tessaro
