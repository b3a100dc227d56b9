/*
 * Reads ISO-8601 text with optional milliseconds, keeping zoneless times local and turning zoned
 * ones into UTC, and writes any moment as UTC.
 */
#include "shared/utils/iso_date_time.h"

namespace tessaro {

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    if (parsed.timeSpec() == Qt::LocalTime)
        return parsed;
    return parsed.toUTC();
}

QString utcTimestamp(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace tessaro
