#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QDate>
#include <QObject>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "features/reports/reports_state.h"

namespace tessaro {

class ReportRepository;

// What "Export PDF" hands to the preview: the report type, the period line of the report
// on show and every report held.
struct ReportExport
{
    QString reportType;
    QString periodText;
    std::optional<SalesReport> sales;
    std::optional<GstReport> gst;
    std::optional<StockReport> stock;
    std::optional<TopMedicinesReport> topMedicines;
    // The stock report on show lists only the items low in stock.
    bool lowStockOnly = false;
};

// The state of the reports page; it lives as long as the page and the signed-in user,
// tenant and role it was made for.
//
// Loads may overlap (a tab or period change while one waits). Per tab the newest reply
// applied wins: an older reply arriving later is dropped. The progress and the error
// follow the newest load started, whichever tab it is for.
class ReportsNotifier : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDate()>;

    // `today` gives the local calendar date; the current date when not given.
    ReportsNotifier(std::shared_ptr<ReportRepository> repository, ReportTab defaultTab, Clock today = {},
                    QObject *parent = nullptr);

    const ReportsState &state() const { return _state; }

    // Loads the report of the current tab.
    QCoro::Task<void> load();
    QCoro::Task<void> setTab(ReportTab tab);
    // A custom period; the grouping stays.
    QCoro::Task<void> setDateRange(DateRange range);
    // "week": the last 7 days, "month": the last 30 days, anything else today alone;
    // today included, counted in calendar days.
    QCoro::Task<void> setGroupBy(QString value);
    QCoro::Task<void> toggleLowStock();

    // The export of the report on show; none while loading or while the tab has none.
    std::optional<ReportExport> exportRequest() const;

    static DateRange groupingRange(const QString &groupBy, QDate today);

signals:
    void changed();

private:
    void publish(ReportsState state);

    std::shared_ptr<ReportRepository> _repository;
    Clock _today;
    ReportsState _state;
    GenerationCounter _started;
    std::array<GenerationCounter, 4> _applied;
};

} // namespace tessaro
