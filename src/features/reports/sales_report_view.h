#pragma once

#include <QJsonObject>
#include <QList>

#include "features/reports/report_view.h"
#include "features/reports/sales_report.h"

namespace tessaro {

class SalesReportView : public ReportView
{
    Q_OBJECT

public:
    explicit SalesReportView(const SalesReport *report, QWidget *parent = nullptr);

    // The trend rows: one per period, its label for the grouping and its revenue.
    static QList<QJsonObject> trendRows(const SalesReport &report);
};

} // namespace tessaro
