/*
 * Builds a TopMedicinesReport from the server reply, keeping both of its lists as raw rows.
 */
#include "features/reports/top_medicines_report.h"

namespace tessaro {

TopMedicinesReport TopMedicinesReport::fromJson(const QJsonObject &data)
{
    TopMedicinesReport report;
    report.topSelling = reportjson::rows(data, QStringLiteral("topSelling"));
    report.doctorSales = reportjson::rows(data, QStringLiteral("doctorSales"));
    // The grouping's value is discarded. The call is made only for the checks it runs on the
    // reply.
    reportjson::periodGrouping(data);
    return report;
}

} // namespace tessaro
