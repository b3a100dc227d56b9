/*
 * The provider builds the repository on the container's shared ApiClient. Each fetch copies that
 * client pointer, sends one GET to a "/reports/..." path with its query, and parses the reply
 * envelope's data into the matching report type; an exception from the request or the parse
 * reaches the caller unchanged.
 */
#include "features/reports/report_repository.h"

#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

const Provider<ReportRepository>
    reportRepositoryProvider("reportRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<ReportRepository>(c.readShared(apiClientProvider));
    });

namespace {

// Both dates are always sent under these names, even when a text is empty; the server is left to
// judge them.
QueryParams rangeQuery(const QString &startDate, const QString &endDate)
{
    return {{QStringLiteral("startDate"), startDate}, {QStringLiteral("endDate"), endDate}};
}

} // namespace

ReportRepository::ReportRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

QCoro::Task<SalesReport> ReportRepository::fetchSalesReport(QString startDate, QString endDate,
                                                            QString groupBy)
{
    // The client stays alive for as long as the request is under way.
    const std::shared_ptr<ApiClient> client = _client;
    QueryParams query = rangeQuery(startDate, endDate);
    // Appended after the two dates, so the query reads startDate, endDate, groupBy.
    query.append({QStringLiteral("groupBy"), groupBy});
    const ApiResponse response = co_await client->get(QStringLiteral("/reports/sales"), query);
    co_return SalesReport::fromJson(envelope::requiredData(response.body));
}

QCoro::Task<GstReport> ReportRepository::fetchGstReport(QString startDate, QString endDate)
{
    // Copied for the same reason as in fetchSalesReport: the coroutine outlives this call.
    const std::shared_ptr<ApiClient> client = _client;
    const ApiResponse response =
        co_await client->get(QStringLiteral("/reports/gst"), rangeQuery(startDate, endDate));
    co_return GstReport::fromJson(envelope::requiredData(response.body));
}

QCoro::Task<StockReport> ReportRepository::fetchStockReport(bool lowStockOnly)
{
    const std::shared_ptr<ApiClient> client = _client;
    QueryParams query;
    // When false the parameter is left out entirely rather than sent as "false".
    if (lowStockOnly)
        query.append({QStringLiteral("lowStockOnly"), QStringLiteral("true")});
    const ApiResponse response = co_await client->get(QStringLiteral("/reports/stock"), query);
    co_return StockReport::fromJson(envelope::requiredData(response.body));
}

QCoro::Task<TopMedicinesReport> ReportRepository::fetchTopMedicinesReport(QString startDate, QString endDate)
{
    const std::shared_ptr<ApiClient> client = _client;
    const ApiResponse response =
        co_await client->get(QStringLiteral("/reports/top-medicines"), rangeQuery(startDate, endDate));
    co_return TopMedicinesReport::fromJson(envelope::requiredData(response.body));
}

} // namespace tessaro
