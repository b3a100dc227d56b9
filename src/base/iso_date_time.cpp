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
    // Written here rather than by QDateTime::toString(), which goes through a printf of
    // its own for every bill queued; the text is the same, byte for byte. Qt writes a
    // year beyond four digits otherwise, and an invalid moment as nothing: those go to
    // Qt as they are.
    const QDateTime utc = moment.toUTC();
    int year = 0;
    int month = 0;
    int day = 0;
    utc.date().getDate(&year, &month, &day);
    if (!utc.isValid() || year < 1 || year > 9999)
        return utc.toString(Qt::ISODateWithMs);
    const QTime time = utc.time();
    char text[] = "0000-00-00T00:00:00.000Z";
    const auto put = [&text](int at, int number, int digits) {
        for (int i = at + digits - 1; i >= at; --i, number /= 10)
            text[i] = char('0' + number % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, time.hour(), 2);
    put(14, time.minute(), 2);
    put(17, time.second(), 2);
    put(20, time.msec(), 3);
    return QString::fromLatin1(text, sizeof text - 1);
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
