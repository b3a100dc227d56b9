#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

namespace tessaro {

// How near a batch is to its expiry, as the grid's Expiry cell shows it.
enum class ExpiryLevel {
    // Far enough away, or unknown: grey, no mark.
    Plain,
    // 30 to 89 days: amber, with the mark.
    Near,
    // Under 30 days, or expired: red, with the mark.
    Urgent,
};

struct ExpiryMark
{
    ExpiryLevel level = ExpiryLevel::Plain;
    // " ⚠" for a near or urgent expiry, else empty.
    QString mark;

    bool operator==(const ExpiryMark &) const = default;
};

// The mark of an expiry date (an ISO-8601 date, with or without a time; a date alone
// is midnight local time) seen at `now`. Days count whole days from now, cut toward
// zero. No date, or one that does not read as a date, gives the plain mark.
ExpiryMark expiryMarkFor(const std::optional<QString> &expiryDate, const QDateTime &now);

} // namespace tessaro
