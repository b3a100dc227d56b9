/*
 * Declares the top-medicines view and the row limit that chartRowsOf applies to its bar chart.
 */
#pragma once

#include <QJsonObject>
#include <QList>

#include "features/reports/report_view.h"
#include "features/reports/top_medicines_report.h"

namespace tessaro {

class TopMedicinesView : public ReportView
{
    Q_OBJECT

public:
    // The most best sellers the bar chart shows; chartRowsOf cuts the list to this count.
    static constexpr int chartRows = 10;

    explicit TopMedicinesView(const TopMedicinesReport *report, QWidget *parent = nullptr);

    static QList<QJsonObject> chartRowsOf(const TopMedicinesReport &report);
};

} // namespace tessaro
