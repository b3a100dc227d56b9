#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

namespace tessaro {

// Reads an ISO-8601 date or date-time as the server writes it ("2024-01-05",
// "2024-01-05T10:00:00.123Z", "2024-01-05T10:00:00+05:30"). Every moment comes back in
// local time, the same instant as written: its date() is the store's calendar day (a
// bill made at 02:00 in India belongs to that day, not to the UTC day before). Text
// that is no such date gives none.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

// The UTC ISO-8601 text with milliseconds and a trailing "Z" that the client writes
// into its own tables ("2024-01-05T04:30:00.125Z").
QString utcTimestamp(const QDateTime &moment);

// How the client shows a calendar day and a moment, on every screen and paper alike:
// "dd-MM-yyyy" and "dd-MM-yyyy HH:mm" (a 24-hour clock), a moment in the store's local
// time. Digits are always Latin, whatever the language.
QString localDateText(const QDateTime &moment);
QString localDateTimeText(const QDateTime &moment);
// The time of day of a moment, "HH:mm", where the day goes without saying.
QString localTimeText(const QDateTime &moment);
// A calendar day as picked or as the server names it, with no time zone to apply.
QString dayText(QDate day);
// Two days as one span, "dd-MM-yyyy – dd-MM-yyyy" (an en dash between blanks).
QString dayRangeText(QDate start, QDate end);

// A date or time text from the server as the client shows it: a plain day
// ("2026-12-14") as that day, a moment as localDateTimeText (or, for serverDateText,
// as its local day). Text that is no date comes back unchanged, so nothing is lost.
QString serverDateTimeText(const QString &text);
QString serverDateText(const QString &text);

} // namespace tessaro
