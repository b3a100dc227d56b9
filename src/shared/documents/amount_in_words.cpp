#include "shared/documents/amount_in_words.h"

#include <array>
#include <cmath>

#include <QStringList>

#include "base/money_rounding.h"

namespace tessaro::documents {

namespace {

const std::array<const char *, 20> onesWords = {
    "",         "One",     "Two",     "Three",     "Four",     "Five",     "Six",
    "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",   "Thirteen",
    "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen",
};

const std::array<const char *, 10> tensWords = {
    "", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety",
};

// Words of 1..999; `hundredAnd` puts "and" between the hundreds and the rest.
QString belowThousand(int n, bool hundredAnd)
{
    QStringList words;
    if (n >= 100) {
        words << QString::fromLatin1(onesWords.at(n / 100)) + QStringLiteral(" Hundred");
        n %= 100;
        if (n > 0 && hundredAnd)
            words << QStringLiteral("and");
    }
    if (n >= 20) {
        words << QString::fromLatin1(tensWords.at(n / 10));
        n %= 10;
    }
    if (n > 0)
        words << QString::fromLatin1(onesWords.at(n));
    return words.join(QLatin1Char(' '));
}

// Words of a whole number given as its decimal digits (no sign, no leading zeros), so
// that amounts past the range of any integer type are still read group by group and
// no table is ever indexed with more than one digit pair. Empty for zero.
QString wholeWords(const QString &digits, bool hundredAnd)
{
    QString trimmed = digits;
    while (trimmed.startsWith(QLatin1Char('0')))
        trimmed.remove(0, 1);
    if (trimmed.isEmpty())
        return QString();
    if (trimmed.size() > 7) {
        const QString crores = wholeWords(trimmed.left(trimmed.size() - 7), hundredAnd);
        const QString rest = wholeWords(trimmed.right(7), hundredAnd);
        return rest.isEmpty() ? crores + QStringLiteral(" Crore") : crores + QStringLiteral(" Crore ") + rest;
    }
    int n = trimmed.toInt();
    QStringList words;
    const auto group = [&](int size, const char *name) {
        if (n >= size) {
            words << belowThousand(n / size, hundredAnd) + QLatin1Char(' ') + QLatin1String(name);
            n %= size;
        }
    };
    group(100000, "Lakh");
    group(1000, "Thousand");
    if (n > 0)
        words << belowThousand(n, hundredAnd);
    return words.join(QLatin1Char(' '));
}

QString integralDigits(double value)
{
    return QString::number(std::trunc(value), 'f', 0);
}

} // namespace

QString convertNumberToWords(double amount)
{
    if (!std::isfinite(amount))
        return QString();
    if (amount == 0)
        return QStringLiteral("Rupees Zero Only");
    const bool negative = amount < 0;
    // Rounded once, by the rule that printed the figure beside the words, so that the
    // words name that figure: 0.995 prints and reads as one rupee.
    const double absolute = std::fabs(roundToPaisa(amount));
    const double rupees = std::trunc(absolute);
    const double paise = std::round((absolute - rupees) * 100);
    QString words = wholeWords(integralDigits(rupees), true);
    if (words.isEmpty())
        words = QStringLiteral("Zero");
    QString line = QStringLiteral("Amount in Words: ");
    // An amount that rounds to nothing has no sign to read.
    if (negative && (rupees > 0 || paise > 0))
        line += QStringLiteral("Minus ");
    line += QStringLiteral("Rupees ") + words;
    if (paise >= 1)
        line += QStringLiteral(" and Paise ") + wholeWords(QString::number(int(paise)), true);
    return line + QStringLiteral(" Only");
}

QString numberToWords(double amount)
{
    if (!std::isfinite(amount))
        return QString();
    // The whole rupees of the figure as it prints: 982.995 prints 983.00 and reads 983.
    const QString words = wholeWords(integralDigits(std::fabs(roundToPaisa(amount))), false);
    if (words.isEmpty())
        return QStringLiteral("Zero Rupees Only");
    return (amount < 0 ? QStringLiteral("Minus Rs. ") : QStringLiteral("Rs. ")) + words
           + QStringLiteral(" Only");
}

} // namespace tessaro::documents
