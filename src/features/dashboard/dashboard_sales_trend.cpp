/*
 * Turns a day-grouped sales report into seven daily buckets, and runs the asynchronous load that
 * fills the chart's state. Each reload() and clear() takes or voids a GenerationCounter ticket. A
 * load publishes its days or its error only if its ticket is still current when the fetch returns.
 */
#include "features/dashboard/dashboard_sales_trend.h"

#include <QJsonArray>
#include <QJsonObject>

#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/network/reply_envelope.h"
#include "features/reports/report_format.h"
#include "features/reports/report_repository.h"

namespace tessaro {

namespace {

const QString dayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

DashboardSalesTrend::DashboardSalesTrend(ProviderContainer &container, QObject *parent)
    : QObject(parent)
    , _container(&container)
{}

// requiredData() throws when the envelope has no "data", so the whole reply is refused instead of
// showing empty days.
QList<DashboardSalesDay> DashboardSalesTrend::daysFromReply(const QJsonValue &body, QDate today)
{
    return daysFromReport(SalesReport::fromJson(envelope::requiredData(body)), today);
}

QList<DashboardSalesDay> DashboardSalesTrend::daysFromReport(const SalesReport &report, QDate today)
{
    QList<DashboardSalesDay> days;
    // With back running from 6 down to 0, days[0] is six days before today and days[6] is today,
    // each with zero revenue.
    for (int back = dayCount - 1; back >= 0; --back)
        days.append({today.addDays(-back), ExactAmount()});
    const QDate first = days.first().date;
    for (const SalesDataPoint &point : report.grouped) {
        const std::optional<QDate> date = reportformat::periodDay(point.period);
        // Rows outside the week asked for (or keys of another grouping) are not days of
        // this chart.
        if (!date || *date < first || *date > today)
            continue;
        // Added as the decimals they are.
        days[first.daysTo(*date)].revenue += point.revenue;
    }
    return days;
}

void DashboardSalesTrend::reload()
{
    // Only the loading flag changes, so the days already shown stay while the new ones load.
    _state.loading = true;
    emit changed();
    load(_loads.next(), QDate::currentDate());
}

void DashboardSalesTrend::clear()
{
    // Any load in flight now holds a stale ticket, and its result is dropped at the check after
    // the fetch.
    _loads.invalidateAll();
    _state = AsyncValue<QList<DashboardSalesDay>>::loadingValue();
    emit changed();
}

QCoro::Task<void> DashboardSalesTrend::load(GenerationCounter::Ticket ticket, QDate today)
{
    // The guard tells whether the object was destroyed during the co_await; members are touched
    // only after it is checked.
    QPointer<DashboardSalesTrend> self(this);
    std::optional<QList<DashboardSalesDay>> days;
    QString failure;
    try {
        if (!_container)
            throw AppError(QStringLiteral("The application is closing."));
        const auto repository = _container->readShared(reportRepositoryProvider);
        const SalesReport report =
            co_await repository->fetchSalesReport(today.addDays(-(dayCount - 1)).toString(dayFormat),
                                                  today.toString(dayFormat), QStringLiteral("day"));
        days = daysFromReport(report, today);
    } catch (...) {
        // Every exception, from the network or from parsing the report, becomes the error text.
        failure = currentExceptionText(std::current_exception());
    }
    if (!self || !_loads.isCurrent(ticket))
        co_return;
    _state.loading = false;
    if (days) {
        _state.value = std::move(*days);
        _state.error.reset();
    } else {
        debugLine(QStringLiteral("Dashboard sales trend failed: ") + failure);
        // The error is set but the earlier days stay in value.
        _state.error = failure;
    }
    emit changed();
}

} // namespace tessaro
