#include "features/supplier_report/supplier_report_period.h"

namespace tessaro {

namespace {

QString shortDate(const QDate &date)
{
    return QStringLiteral("%1-%2-%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString paddedDate(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

} // namespace

QString SupplierReportPeriod::fromButtonText() const
{
    return from ? QStringLiteral("From: ") + shortDate(*from) : QStringLiteral("From Date");
}

QString SupplierReportPeriod::toButtonText() const
{
    return to ? QStringLiteral("To: ") + shortDate(*to) : QStringLiteral("To Date");
}

QString SupplierReportPeriod::rangeText() const
{
    if (from && to)
        return paddedDate(*from) + QStringLiteral(" to ") + paddedDate(*to);
    if (from)
        return QStringLiteral("From ") + paddedDate(*from);
    if (to)
        return QStringLiteral("Up to ") + paddedDate(*to);
    return QStringLiteral("All Time");
}

} // namespace tessaro
