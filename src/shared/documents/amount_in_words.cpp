#include "shared/documents/amount_in_words.h"

#include <array>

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

// The whole rupees and the paise of an amount rounded once to the paisa, as it prints
// beside its words (0.995 prints and reads as one rupee), without its sign.
struct RupeesAndPaise
{
    QString rupees;
    int paise = 0;
};

RupeesAndPaise rupeesAndPaise(const ExactAmount &amount)
{
    const QString text = roundToPaisa(amount).abs().fixedText(2);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return RupeesAndPaise{text.left(point), text.mid(point + 1).toInt()};
}

} // namespace

QString convertNumberToWords(const ExactAmount &amount)
{
    if (amount.isZero())
        return QStringLiteral("Rupees Zero Only");
    const RupeesAndPaise figure = rupeesAndPaise(amount);
    QString words = wholeWords(figure.rupees, true);
    const bool noRupees = words.isEmpty();
    if (noRupees)
        words = QStringLiteral("Zero");
    QString line = QStringLiteral("Amount in Words: ");
    // An amount that rounds to nothing has no sign to read.
    if (amount.sign() < 0 && (!noRupees || figure.paise > 0))
        line += QStringLiteral("Minus ");
    line += QStringLiteral("Rupees ") + words;
    if (figure.paise > 0)
        line += QStringLiteral(" and Paise ") + wholeWords(QString::number(figure.paise), true);
    return line + QStringLiteral(" Only");
}

QString numberToWords(const ExactAmount &amount)
{
    // The whole rupees of the figure as it prints: 982.995 prints 983.00 and reads 983.
    const QString words = wholeWords(rupeesAndPaise(amount).rupees, false);
    if (words.isEmpty())
        return QStringLiteral("Zero Rupees Only");
    return (amount.sign() < 0 ? QStringLiteral("Minus Rs. ") : QStringLiteral("Rs. ")) + words
           + QStringLiteral(" Only");
}

} // namespace tessaro::documents
