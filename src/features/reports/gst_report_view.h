#pragma once

#include <QJsonObject>
#include <QList>

#include "features/reports/gst_report.h"
#include "features/reports/report_view.h"

namespace tessaro {

class GstReportView : public ReportView
{
    Q_OBJECT

public:
    explicit GstReportView(const GstReport *report, QWidget *parent = nullptr);

    static QList<QJsonObject> monthlyRows(const GstReport &report);
};

} // namespace tessaro
