/*
 * Declares the stock report view, built from a report, the current low-stock flag and a callback
 * run when the low-stock box is clicked.
 */
#pragma once

#include <functional>

#include "features/reports/report_view.h"
#include "features/reports/stock_report.h"

class QCheckBox;

namespace tessaro {

class StockReportView : public ReportView
{
    Q_OBJECT

public:
    StockReportView(const StockReport *report, bool lowStockOnly, std::function<void()> onToggleLowStock,
                    QWidget *parent = nullptr);

    // Null when the view was built without a report.
    QCheckBox *lowStockSwitch() const { return _switch; }

private:
    QCheckBox *_switch = nullptr;
};

} // namespace tessaro
