#include "features/dashboard/dashboard_sales_trend.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "shared/utils/app_error.h"
#include "shared/utils/debug_log.h"
#include "shared/utils/iso_date_time.h"
#include "shared/utils/json_read.h"

namespace tessaro {

namespace {

const QString dayFormat = QStringLiteral("yyyy-MM-dd");

// A day's key as the server writes it: a plain date, or a date-time whose local date
// is the day (a zone designator is honoured).
std::optional<QDate> periodDate(const QString &period)
{
    const QDate plain = QDate::fromString(period, dayFormat);
    if (plain.isValid())
        return plain;
    if (const auto moment = parseIsoDateTime(period))
        return moment->toLocalTime().date();
    return std::nullopt;
}

// The reply's own "period" object: its texts must be texts, though none is used here.
void checkReplyPeriod(const QJsonObject &data)
{
    const auto period = json::optionalObject(data, QStringLiteral("period"));
    if (!period)
        return;
    for (const QString key : {QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("groupBy")})
        json::optionalString(*period, key);
}

} // namespace

DashboardSalesTrend::DashboardSalesTrend(ProviderContainer &container, QObject *parent)
    : QObject(parent)
    , _container(&container)
{}

QList<DashboardSalesDay> DashboardSalesTrend::daysFromReply(const QJsonValue &body, QDate today)
{
    const QJsonObject data = envelope::requiredData(body);
    checkReplyPeriod(data);
    const QJsonArray grouped = json::optionalArray(data, QStringLiteral("grouped")).value_or(QJsonArray());

    QList<DashboardSalesDay> days;
    for (int back = dayCount - 1; back >= 0; --back)
        days.append({today.addDays(-back), 0.0});
    const QDate first = days.first().date;
    for (const QJsonValue &element : grouped) {
        const QJsonObject point = json::requireObject(element, QStringLiteral("sales data point"));
        const QString period = json::optionalString(point, QStringLiteral("period")).value_or(QString());
        const double revenue = json::lenientDouble(point.value(QStringLiteral("revenue")));
        const std::optional<QDate> date = periodDate(period);
        // Rows outside the week asked for (or keys of another grouping) are not days of
        // this chart.
        if (!date || *date < first || *date > today)
            continue;
        days[first.daysTo(*date)].revenue += revenue;
    }
    return days;
}

void DashboardSalesTrend::reload()
{
    _state.loading = true;
    emit changed();
    load(_loads.next(), QDate::currentDate());
}

void DashboardSalesTrend::clear()
{
    _loads.invalidateAll();
    _state = AsyncValue<QList<DashboardSalesDay>>::loadingValue();
    emit changed();
}

QCoro::Task<void> DashboardSalesTrend::load(GenerationCounter::Ticket ticket, QDate today)
{
    QPointer<DashboardSalesTrend> self(this);
    std::optional<QList<DashboardSalesDay>> days;
    QString failure;
    try {
        if (!_container)
            throw AppError(QStringLiteral("The application is closing."));
        const auto client = _container->readShared(apiClientProvider);
        const QString path = QStringLiteral("/reports/sales");
        const QueryParams query{
            {QStringLiteral("startDate"), today.addDays(-(dayCount - 1)).toString(dayFormat)},
            {QStringLiteral("endDate"), today.toString(dayFormat)},
            {QStringLiteral("groupBy"), QStringLiteral("day")}};
        const ApiResponse response = co_await client->get(path, query);
        days = daysFromReply(response.body, today);
    } catch (...) {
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
        _state.error = failure;
    }
    emit changed();
}

} // namespace tessaro
