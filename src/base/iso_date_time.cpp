#include "base/iso_date_time.h"

namespace tessaro {

namespace {

const QString dayPattern = QStringLiteral("dd-MM-yyyy");

// "2026-12-14" alone: a calendar day, with no time of day to show.
bool isPlainDay(const QString &text)
{
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    if (parsed.timeSpec() == Qt::LocalTime)
        return parsed;
    return parsed.toLocalTime();
}

QString utcTimestamp(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QString localDateText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(dayPattern);
}

QString localDateTimeText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(dayPattern + QStringLiteral(" HH:mm"));
}

QString localTimeText(const QDateTime &moment)
{
    return moment.toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString dayText(QDate day)
{
    return day.toString(dayPattern);
}

QString dayRangeText(QDate start, QDate end)
{
    return dayText(start) + QStringLiteral(" \u2013 ") + dayText(end);
}

QString serverDateTimeText(const QString &text)
{
    const std::optional<QDateTime> moment = parseIsoDateTime(text.trimmed());
    if (!moment)
        return text;
    return isPlainDay(text.trimmed()) ? localDateText(*moment) : localDateTimeText(*moment);
}

QString serverDateText(const QString &text)
{
    const std::optional<QDateTime> moment = parseIsoDateTime(text.trimmed());
    return moment ? localDateText(*moment) : text;
}

} // namespace tessaro
