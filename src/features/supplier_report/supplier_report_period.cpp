/*
 * Turns the two optional ends of a report period into the toolbar's button captions and the
 * document's range text, with its own wording for each end left unset.
 */
#include "features/supplier_report/supplier_report_period.h"

#include "base/iso_date_time.h"

namespace tessaro {

QString SupplierReportPeriod::fromButtonText() const
{
    return from ? QStringLiteral("From: ") + dayText(*from) : QStringLiteral("From Date");
}

QString SupplierReportPeriod::toButtonText() const
{
    return to ? QStringLiteral("To: ") + dayText(*to) : QStringLiteral("To Date");
}

QString SupplierReportPeriod::rangeText() const
{
    // Both ends are checked first, so a period that has both shows them joined.
    if (from && to)
        return dayText(*from) + QStringLiteral(" to ") + dayText(*to);
    if (from)
        return QStringLiteral("From ") + dayText(*from);
    if (to)
        return QStringLiteral("Up to ") + dayText(*to);
    return QStringLiteral("All Time");
}

} // namespace tessaro
