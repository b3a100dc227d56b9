#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

namespace tessaro {

// Reads an ISO-8601 date or date-time as the server writes it ("2024-01-05",
// "2024-01-05T10:00:00.123Z", "2024-01-05T10:00:00+05:30"). A time with a zone
// designator comes back in UTC, one without as local time; text that is no such date
// gives none.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

// The UTC ISO-8601 text with milliseconds and a trailing "Z" that the client writes
// into its own tables ("2024-01-05T04:30:00.125Z").
QString utcTimestamp(const QDateTime &moment);

} // namespace tessaro
