#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "features/reports/gst_report.h"
#include "features/reports/report_tab.h"
#include "features/reports/sales_report.h"
#include "features/reports/stock_report.h"
#include "features/reports/top_medicines_report.h"
#include "shared/widgets/date_range_picker_state.h"

namespace tessaro {

// What a report was asked for with, kept beside it: the document names the period of
// the report it prints, not the period picked since.
struct ReportRequest
{
    DateRange range;
    QString groupBy;
    bool lowStockOnly = false;

    bool operator==(const ReportRequest &) const = default;
};

template <typename Report> struct HeldReport
{
    Report report;
    ReportRequest request;

    bool operator==(const HeldReport &) const = default;
};

// The reports page's state. A report once received stays for the state's life, also
// while a later load of its tab runs or has failed.
struct ReportsState
{
    ReportTab tab = ReportTab::stock;
    DateRange dateRange;
    // Grouping of the sales report: "day", "week" or "month".
    QString groupBy = QStringLiteral("day");
    // The newest load started is still running.
    bool loading = false;
    // Why the newest load failed.
    std::optional<QString> error;
    std::optional<HeldReport<SalesReport>> sales;
    std::optional<HeldReport<GstReport>> gst;
    std::optional<HeldReport<StockReport>> stock;
    std::optional<HeldReport<TopMedicinesReport>> topMedicines;
    bool lowStockOnly = false;
    // Counts the reports stored, so that the page builds a view again only for a new one.
    quint64 revision = 0;

    QString startStr() const { return dateRange.start.toString(QStringLiteral("yyyy-MM-dd")); }
    QString endStr() const { return dateRange.end.toString(QStringLiteral("yyyy-MM-dd")); }
    // The request of the held report of `tab`, none when none is held.
    std::optional<ReportRequest> heldRequest(ReportTab of) const;

    bool operator==(const ReportsState &) const = default;
};

} // namespace tessaro
