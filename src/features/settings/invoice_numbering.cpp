/*
 * Derives the April-to-March year label and the preview of the first invoice number: the prefix,
 * that label and the fixed serial 00001.
 */
#include "features/settings/invoice_numbering.h"

namespace tessaro {

QString financialYear(const QDate &date)
{
    const int start = date.month() <= 3 ? date.year() - 1 : date.year();
    // mid(2) keeps the last two digits of the closing year: a start of 2029 gives "2029-30".
    return QString::number(start) + QLatin1Char('-') + QString::number(start + 1).mid(2);
}

QString invoiceNumberPreview(const QString &typedPrefix, const QDate &today)
{
    const QString prefix = typedPrefix.isEmpty() ? QStringLiteral("INV") : typedPrefix.trimmed().toUpper();
    return prefix + QLatin1Char('/') + financialYear(today) + QStringLiteral("/00001");
}

} // namespace tessaro
