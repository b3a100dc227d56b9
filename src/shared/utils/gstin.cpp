/*
 * Checks a GSTIN as typed: trimmed and upper-cased first, then its length, its pattern and its
 * two-digit state code, in that order, each failure with its own message.
 */
#include "shared/utils/gstin.h"

#include <QRegularExpression>

namespace tessaro {

namespace {

constexpr int gstinLength = 15;

bool isStateCode(int code)
{
    return (code >= 1 && code <= 38) || code == 97 || code == 99;
}

} // namespace

QString normalisedGstin(const QString &text)
{
    return text.trimmed().toUpper();
}

std::optional<QString> gstinError(const QString &text)
{
    const QString number = normalisedGstin(text);
    // A blank field is no error.
    if (number.isEmpty())
        return std::nullopt;
    if (number.size() != gstinLength)
        return QStringLiteral("GSTIN must be 15 characters (e.g. 29ABCDE1234F1Z5)");
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9]{2}[A-Z]{5}[0-9]{4}[A-Z][1-9A-Z]Z[0-9A-Z]$"));
    if (!pattern.match(number).hasMatch())
        return QStringLiteral("GSTIN is not in the official format (e.g. 29ABCDE1234F1Z5)");
    // The pattern has made the first two characters digits, so toInt reads them; "00" gives 0,
    // which isStateCode refuses.
    if (!isStateCode(number.left(2).toInt()))
        return QStringLiteral("GSTIN starts with an unknown state code");
    return std::nullopt;
}

} // namespace tessaro
