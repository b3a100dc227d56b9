#pragma once

#include <memory>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/reports/gst_report.h"
#include "features/reports/sales_report.h"
#include "features/reports/stock_report.h"
#include "features/reports/top_medicines_report.h"

namespace tessaro {

class ApiClient;

// The four server-computed reports, read-only. Nothing is cached: every call asks the
// server. Dates are "yyyy-MM-dd" texts. A failed request throws the client's
// ApiException; a reply of the wrong shape throws TypeError and no partial report is
// returned.
class ReportRepository
{
public:
    explicit ReportRepository(std::shared_ptr<ApiClient> client);

    // `groupBy` is "day", "week" or "month"; all three parameters are always sent.
    QCoro::Task<SalesReport> fetchSalesReport(QString startDate, QString endDate, QString groupBy);
    QCoro::Task<GstReport> fetchGstReport(QString startDate, QString endDate);
    // The stock as it is now: no dates; "lowStockOnly=true" only when asked for.
    QCoro::Task<StockReport> fetchStockReport(bool lowStockOnly);
    QCoro::Task<TopMedicinesReport> fetchTopMedicinesReport(QString startDate, QString endDate);

private:
    std::shared_ptr<ApiClient> _client;
};

extern const Provider<ReportRepository> reportRepositoryProvider;

} // namespace tessaro
