#include "base/gstin.h"

#include <QRegularExpression>

namespace tessaro {

namespace {

constexpr int gstinLength = 15;

bool isStateCode(int code)
{
    return (code >= 1 && code <= 38) || code == 97 || code == 99;
}

// The check character of the published rule: the first 14 characters read as base-36
// digits, weighted 1, 2, 1, 2... from the left; each product counts as the sum of its
// two base-36 digits. It catches every single mistyped character, the state code's too,
// which would otherwise switch a sale between IGST and CGST + SGST.
QChar checkCharacter(const QString &number)
{
    static const QString alphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    constexpr int base = 36;
    int sum = 0;
    for (int i = 0; i < gstinLength - 1; ++i) {
        const int product = int(alphabet.indexOf(number.at(i))) * (i % 2 == 0 ? 1 : 2);
        sum += product / base + product % base;
    }
    return alphabet.at((base - sum % base) % base);
}

} // namespace

QString normalisedGstin(const QString &text)
{
    return text.trimmed().toUpper();
}

std::optional<QString> gstinError(const QString &text)
{
    const QString number = normalisedGstin(text);
    if (number.isEmpty())
        return std::nullopt;
    if (number.size() != gstinLength)
        return QStringLiteral("GSTIN must be 15 characters (e.g. 29ABCDE1234F1ZW)");
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]$"));
    if (!pattern.match(number).hasMatch())
        return QStringLiteral("GSTIN is not in the official format (e.g. 29ABCDE1234F1ZW)");
    if (!isStateCode(number.left(2).toInt()))
        return QStringLiteral("GSTIN starts with an unknown state code");
    if (number.at(gstinLength - 1) != checkCharacter(number))
        return QStringLiteral(
            "The GSTIN's check character does not match: please check it for a typing error.");
    return std::nullopt;
}

} // namespace tessaro
