/*
 * Turns a batch's expiry text into the grid's warning level by counting whole days from now to the
 * expiry and comparing them with the 30- and 90-day thresholds.
 */
#include "features/wholesale_counter/expiry_mark.h"

namespace tessaro {

namespace {

constexpr qint64 msPerDay = 24 * 60 * 60 * 1000;
constexpr qint64 urgentDays = 30;
constexpr qint64 nearDays = 90;

std::optional<QDateTime> readExpiry(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A full timestamp is tried first; only when it fails is the text read as a date alone.
    const QDateTime withTime = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (withTime.isValid())
        return withTime;
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return date.startOfDay();
    return std::nullopt;
}

} // namespace

ExpiryMark expiryMarkFor(const std::optional<QString> &expiryDate, const QDateTime &now)
{
    if (!expiryDate)
        return {};
    const std::optional<QDateTime> expiry = readExpiry(*expiryDate);
    if (!expiry)
        return {};
    // Integer division cuts toward zero, as whole days of a time difference do.
    const qint64 days = now.msecsTo(*expiry) / msPerDay;
    const QString mark = QStringLiteral(" \u26A0");
    // Example: 29.9 days ahead counts as 29 and is urgent, as is any expired date; 89.9 days
    // counts as 89 and is near.
    if (days < urgentDays)
        return {ExpiryLevel::Urgent, mark};
    if (days < nearDays)
        return {ExpiryLevel::Near, mark};
    return {};
}

} // namespace tessaro
