#include "shared/utils/rupee_format.h"

#include <cmath>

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
    // front of the symbol here and only the absolute value is formatted. The 'f'
    // conversion rounds the exact binary value to two decimals.
    const QString fixed = QString::number(std::abs(amount), 'f', 2);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString whole = fixed.left(point);
    const QString decimals = fixed.mid(point + 1);
    const bool zero = fixed == QLatin1String("0.00");
    const QString sign = amount < 0 && !zero ? QStringLiteral("-") : QString();
    return sign + rupeeSign + indianGrouping(whole) + QLatin1Char('.') + decimals;
}

QString formatRupeeUngrouped(double amount)
{
    const QString fixed = QString::number(std::abs(amount), 'f', 2);
    const bool negative = amount < 0 && fixed != QLatin1String("0.00");
    return (negative ? QStringLiteral("-") : QString()) + rupeeSign + fixed;
}

QString amountText(double amount)
{
    const QString digits = QString::number(amount, 'f', 2);
    // A refund of a fraction of a paisa rounds to nothing, which has no sign.
    return digits == QLatin1String("-0.00") ? QStringLiteral("0.00") : digits;
}

QString formatPlainAmount(double amount)
{
    return QStringLiteral("INR ") + amountText(amount);
}

} // namespace tessaro
