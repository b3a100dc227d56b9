#include "features/medicine/medicine_expiry.h"

#include "base/iso_date_time.h"

namespace tessaro {

namespace {

constexpr qint64 msecsPerDay = 24LL * 60 * 60 * 1000;

} // namespace

QString formatExpiry(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return QStringLiteral("\u2014");
    const std::optional<QDateTime> moment = parseIsoDateTime(*text);
    return moment ? dayText(moment->date()) : *text;
}

std::optional<qint64> wholeDaysUntilExpiry(const std::optional<QString> &text, const QDateTime &now)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<QDateTime> moment = parseIsoDateTime(*text);
    if (!moment)
        return std::nullopt;
    // Integer division cuts toward zero, as the rule wants for past moments too.
    return now.msecsTo(*moment) / msecsPerDay;
}

} // namespace tessaro
