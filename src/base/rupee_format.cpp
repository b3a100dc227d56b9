/*
 * Turns exact amounts into money text. amountText rounds once to the paisa and writes two
 * decimals. The other three formatters start from that text and split off a leading minus so the
 * sign comes before "₹" or after "INR ". formatRupee also groups the whole part the Indian way.
 */
#include "base/rupee_format.h"

#include "base/money_rounding.h"

namespace tessaro {

namespace {

const QString rupeeSign = QStringLiteral("\u20B9");

} // namespace

QString indianGrouping(const QString &digits)
{
    if (digits.size() <= 3)
        return digits;
    // Example "1234567": head "1234" and lastThree "567". The loop makes grouped ",34" and leaves
    // head "12", so the result is "12,34,567".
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

QString formatRupee(const ExactAmount &amount)
{
    const QString fixed = amountText(amount);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? fixed.mid(1) : fixed;
    // The split at the point keeps the paise out of the grouping: only the whole part is grouped.
    const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + rupeeSign + indianGrouping(magnitude.left(point))
           + magnitude.mid(point);
}

QString formatRupeeUngrouped(const ExactAmount &amount)
{
    const QString fixed = amountText(amount);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    return (negative ? QStringLiteral("-") : QString()) + rupeeSign + (negative ? fixed.mid(1) : fixed);
}

QString amountText(const ExactAmount &amount)
{
    return roundToPaisa(amount).fixedText(2);
}

QString formatPlainAmount(const ExactAmount &amount)
{
    return QStringLiteral("INR ") + amountText(amount);
}

} // namespace tessaro
