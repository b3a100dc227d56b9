/*
 * Keeps the reports page state and fetches one tab's report at a time from the repository,
 * emitting changed whenever the published state differs. Each setter publishes its change first
 * and then awaits load, which builds its request from that published state. A load takes a ticket
 * from the counter shared by all tabs and one from its own tab's counter. The tab's ticket decides
 * whether the reply is stored; the shared one decides whether it ends the progress and sets the
 * error. Stored reports keep the request they were fetched with, for the export.
 */
#include "features/reports/reports_notifier.h"

#include <QPointer>

#include "base/app_error.h"
#include "features/reports/report_format.h"
#include "features/reports/report_repository.h"

namespace tessaro {

// Returns none while the tab holds no report; the last return covers a value outside the four
// tabs.
std::optional<ReportRequest> ReportsState::heldRequest(ReportTab of) const
{
    switch (of) {
    case ReportTab::sales:
        return sales ? std::optional(sales->request) : std::nullopt;
    case ReportTab::gst:
        return gst ? std::optional(gst->request) : std::nullopt;
    case ReportTab::stock:
        return stock ? std::optional(stock->request) : std::nullopt;
    case ReportTab::topMedicines:
        return topMedicines ? std::optional(topMedicines->request) : std::nullopt;
    }
    return std::nullopt;
}

ReportsNotifier::ReportsNotifier(std::shared_ptr<ReportRepository> repository, ReportTab defaultTab,
                                 Clock today, QObject *parent)
    : QObject(parent)
    , _repository(std::move(repository))
    , _today(today ? std::move(today) : Clock([] { return QDate::currentDate(); }))
{
    _state.tab = defaultTab;
    const QDate now = _today();
    _state.dateRange = {now, now};
}

// Six days back plus today makes a week of 7 days, and 29 back plus today makes 30 days; "day" and
// any other value give today alone.
DateRange ReportsNotifier::groupingRange(const QString &groupBy, QDate today)
{
    // Calendar days, not 24-hour periods: across a change to summer time the first day
    // must still be a whole week back.
    if (groupBy == QStringLiteral("week"))
        return {today.addDays(-6), today};
    if (groupBy == QStringLiteral("month"))
        return {today.addDays(-29), today};
    return {today, today};
}

void ReportsNotifier::publish(ReportsState state)
{
    // A reply equal to the report on show redraws nothing.
    if (state == _state)
        return;
    _state = std::move(state);
    emit changed();
}

QCoro::Task<void> ReportsNotifier::load()
{
    const ReportTab tab = _state.tab;
    const GenerationCounter::Ticket started = _started.next();
    const GenerationCounter::Ticket ofTab = _applied[std::size_t(tab)].next();
    ReportsState next = _state;
    next.loading = true;
    next.error.reset();
    publish(std::move(next));

    // Read after the publish above, so it carries the range, grouping and switch the caller just
    // set.
    const ReportRequest request{_state.dateRange, _state.groupBy, _state.lowStockOnly};
    const QString start = _state.startStr();
    const QString end = _state.endStr();
    // Held by the task, so that a page closed meanwhile does not take it away.
    const std::shared_ptr<ReportRepository> repository = _repository;
    // The screen may delete the notifier while the fetch waits; the pointer is checked before any
    // member is touched again.
    QPointer<ReportsNotifier> self(this);

    std::optional<SalesReport> sales;
    std::optional<GstReport> gst;
    std::optional<StockReport> stock;
    std::optional<TopMedicinesReport> topMedicines;
    std::optional<QString> failure;
    try {
        switch (tab) {
        case ReportTab::sales:
            sales = co_await repository->fetchSalesReport(start, end, request.groupBy);
            break;
        case ReportTab::gst:
            gst = co_await repository->fetchGstReport(start, end);
            break;
        case ReportTab::stock:
            stock = co_await repository->fetchStockReport(request.lowStockOnly);
            break;
        case ReportTab::topMedicines:
            topMedicines = co_await repository->fetchTopMedicinesReport(start, end);
            break;
        }
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    if (!self)
        co_return;

    // Copied after the await, so a tab, period or switch change made while waiting is kept.
    ReportsState after = _state;
    bool changedAny = false;
    // For example, with two sales loads A then B where B answers first, B is stored, and A
    // arriving later is refused by the tab's counter. A failure stores nothing.
    if (!failure && _applied[std::size_t(tab)].tryApply(ofTab)) {
        if (sales)
            after.sales = HeldReport<SalesReport>{std::move(*sales), request};
        if (gst)
            after.gst = HeldReport<GstReport>{std::move(*gst), request};
        if (stock)
            after.stock = HeldReport<StockReport>{std::move(*stock), request};
        if (topMedicines)
            after.topMedicines = HeldReport<TopMedicinesReport>{std::move(*topMedicines), request};
        // Every stored reply raises the revision, which the screen uses to decide when to rebuild
        // its view.
        ++after.revision;
        changedAny = true;
    }
    // Only the newest load started, on any tab, ends the progress and sets the error; an older one
    // finishing leaves the newer one's progress in place.
    if (_started.isCurrent(started)) {
        after.loading = false;
        after.error = failure;
        changedAny = true;
    }
    if (changedAny)
        publish(std::move(after));
}

QCoro::Task<void> ReportsNotifier::setTab(ReportTab tab)
{
    ReportsState next = _state;
    next.tab = tab;
    publish(std::move(next));
    co_await load();
}

QCoro::Task<void> ReportsNotifier::setDateRange(DateRange range)
{
    ReportsState next = _state;
    next.dateRange = range;
    publish(std::move(next));
    co_await load();
}

QCoro::Task<void> ReportsNotifier::setGroupBy(QString value)
{
    ReportsState next = _state;
    next.groupBy = value;
    next.dateRange = groupingRange(value, _today());
    publish(std::move(next));
    co_await load();
}

QCoro::Task<void> ReportsNotifier::toggleLowStock()
{
    ReportsState next = _state;
    next.lowStockOnly = !next.lowStockOnly;
    publish(std::move(next));
    co_await load();
}

std::optional<ReportExport> ReportsNotifier::exportRequest() const
{
    if (_state.loading)
        return std::nullopt;
    // The period line uses the held report's own range, so after a failed reload it still names
    // the report on show, not the period just set.
    const std::optional<ReportRequest> request = _state.heldRequest(_state.tab);
    if (!request)
        return std::nullopt;
    ReportExport result;
    result.reportType = reporttabs::reportTypeString(_state.tab);
    result.periodText = reportformat::documentPeriodText(request->range.start, request->range.end,
                                                         _state.tab == ReportTab::stock);
    if (_state.sales)
        result.sales = _state.sales->report;
    if (_state.gst)
        result.gst = _state.gst->report;
    if (_state.stock) {
        result.stock = _state.stock->report;
        // Taken from the stock report's own request, which may differ from the current switch
        // after a reload with the other setting failed.
        result.lowStockOnly = _state.stock->request.lowStockOnly;
    }
    if (_state.topMedicines)
        result.topMedicines = _state.topMedicines->report;
    return result;
}

} // namespace tessaro
