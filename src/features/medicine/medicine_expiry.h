#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

namespace tessaro {

// An expiry date as the screens show it: an ISO date (with or without a time) as
// 13-12-2026, "—" for none, any other text unchanged.
QString formatExpiry(const std::optional<QString> &text);

// The whole days from `now` until the expiry `text` names, cut toward zero, so an
// expiry that began earlier today gives 0 and one of yesterday -1. A bare date means
// local midnight at its start, as MedicineItem::isExpired reads it. None when the text
// is absent, empty or no ISO date.
std::optional<qint64> wholeDaysUntilExpiry(const std::optional<QString> &text, const QDateTime &now);

} // namespace tessaro
