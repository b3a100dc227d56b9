#include "base/rupee_format.h"

#include <cmath>

#include "base/money_rounding.h"

namespace tessaro {

namespace {

const QString rupeeSign = QStringLiteral("\u20B9");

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

    // Qt's own currency format writes negatives in brackets, so the sign is put in
    // front of the symbol here and only the absolute value is formatted.
    const double rounded = roundToPaisa(amount);
    const QString fixed = QString::number(std::abs(rounded), 'f', 2);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString whole = fixed.left(point);
    const QString decimals = fixed.mid(point + 1);
    const QString sign = rounded < 0 ? QStringLiteral("-") : QString();
    return sign + rupeeSign + indianGrouping(whole) + QLatin1Char('.') + decimals;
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
    const double rounded = roundToPaisa(amount);
    const QString fixed = QString::number(std::abs(rounded), 'f', 2);
    return (rounded < 0 ? QStringLiteral("-") : QString()) + rupeeSign + fixed;
}

QString formatRupeeUngrouped(const ExactAmount &amount)
{
    const QString fixed = amountText(amount);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    return (negative ? QStringLiteral("-") : QString()) + rupeeSign + (negative ? fixed.mid(1) : fixed);
}

QString amountText(double amount)
{
    return QString::number(roundToPaisa(amount), 'f', 2);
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
