/*
 * HistoryNotifier owns the history page's HistoryState and is the only code that changes it. Each
 * filter setter copies the state, changes one field, publishes it and restarts the list with
 * load(true); loadMore bumps the page and calls load(false). Every load takes a generation ticket,
 * and a reply is applied only if applies allows it, so late replies cannot overwrite newer lists.
 * Further pages are merged without duplicate ids, and after a good list load today's summary is
 * fetched until it succeeds. Free functions derive the chip states, count text, date chip label
 * and picker range from the state.
 */
#include "features/invoice_history/invoice_history_state.h"

#include <QPointer>
#include <QSet>

#include "base/app_error.h"
#include "base/iso_date_time.h"
#include "features/billing/billing_repository.h"

namespace tessaro {

namespace {

// Formats as zero-padded year-month-day; no date gives no parameter.
std::optional<QString> dayText(const std::optional<QDate> &date)
{
    if (!date)
        return std::nullopt;
    return date->toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

HistoryNotifier::HistoryNotifier(std::shared_ptr<BillingRepository> repository, QObject *parent)
    : QObject(parent)
    , _repository(std::move(repository))
{
    load(true);
}

void HistoryNotifier::publish(HistoryState next)
{
    // An answer that matches the list on show redraws nothing.
    if (next == _state)
        return;
    _state = std::move(next);
    emit changed();
}

QCoro::Task<void> HistoryNotifier::refresh()
{
    co_await load(true);
}

QCoro::Task<void> HistoryNotifier::loadMore()
{
    // While a first page is on its way the list shown is the old one: a further page
    // of it would be added to the new list.
    if (_state.isLoading || _state.isLoadingMore || !_state.hasMore())
        co_return;
    // The bumped page is published first, because load copies _state and sends its page number;
    // page 2 becomes a request for page 3.
    HistoryState next = _state;
    ++next.page;
    publish(next);
    co_await load(false);
}

void HistoryNotifier::setSearch(const QString &text)
{
    HistoryState next = _state;
    next.search = text;
    publish(next);
    load(true);
}

void HistoryNotifier::setDates(std::optional<QDate> start, std::optional<QDate> end)
{
    HistoryState next = _state;
    next.startDate = start;
    // An end date without a start is dropped.
    next.endDate = start ? end : std::nullopt;
    publish(next);
    load(true);
}

void HistoryNotifier::setStatus(std::optional<QString> status)
{
    HistoryState next = _state;
    next.statusFilter = std::move(status);
    publish(next);
    load(true);
}

void HistoryNotifier::setType(std::optional<QString> type)
{
    HistoryState next = _state;
    next.typeFilter = std::move(type);
    publish(next);
    load(true);
}

bool HistoryNotifier::applies(GenerationCounter::Ticket ticket, bool reset)
{
    // An older first page may still show while a newer one is on its way; a further
    // page only extends the list it was asked for, so any newer load makes it stale.
    if (!reset && !_generations.isCurrent(ticket))
        return false;
    return _generations.tryApply(ticket);
}

QCoro::Task<void> HistoryNotifier::load(bool reset)
{
    // The ticket is taken before anything awaits, so the request's order among loads is fixed
    // here.
    const auto ticket = _generations.next();
    HistoryState started = _state;
    if (reset) {
        started.isLoading = true;
        started.page = 1;
        started.error.reset();
        // A load-more still waiting belongs to the old list; its rows are dropped.
        started.isLoadingMore = false;
        started.stalled = false;
    } else {
        started.isLoadingMore = true;
    }
    publish(started);

    QPointer<HistoryNotifier> self(this);
    auto repository = _repository;
    // The page is fixed now; later changes to _state do not alter this request.
    const int page = started.page;
    try {
        const InvoiceListResult result = co_await repository->fetchInvoices(
            page, pageSize, started.search, dayText(started.startDate), dayText(started.endDate),
            started.statusFilter, started.typeFilter);
        if (!self)
            co_return;
        if (!applies(ticket, reset))
            co_return;
        HistoryState next = _state;
        if (reset) {
            // A reset reply replaces the list outright.
            next.records = result.data;
            next.page = 1;
        } else {
            // Sales made meanwhile shift the server's pages: a row already listed
            // comes again on the next page and is not added twice.
            QSet<qint64> listed;
            for (const auto &record : next.records)
                listed.insert(record.id);
            int added = 0;
            for (const auto &record : result.data) {
                if (!listed.contains(record.id)) {
                    listed.insert(record.id);
                    next.records.append(record);
                    ++added;
                }
            }
            // Example: a further page of rows that are all already listed adds 0, which sets
            // stalled and stops range-change loads until the user scrolls.
            next.stalled = added == 0;
        }
        next.total = result.total;
        next.isLoadingMore = false;
        // A reply applied while a newer load is still pending leaves isLoading set, so the spinner
        // stays for that newer load.
        if (_generations.isCurrent(ticket))
            next.isLoading = false;
        publish(next);
        // The summary is first asked for after the first good list load, and again after each
        // later one until it loads.
        if (!_state.summaryLoaded)
            loadSummary();
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        if (!applies(ticket, reset))
            co_return;
        HistoryState next = _state;
        if (_generations.isCurrent(ticket))
            next.isLoading = false;
        next.isLoadingMore = false;
        next.error = QStringLiteral("Could not load invoices: ") + errorText(error);
        publish(next);
    }
}

QCoro::Task<void> HistoryNotifier::loadSummary()
{
    // Only one summary request runs at a time.
    if (_summaryRunning)
        co_return;
    _summaryRunning = true;
    QPointer<HistoryNotifier> self(this);
    auto repository = _repository;
    try {
        const InvoiceSummary summary = co_await repository->fetchInvoiceSummary();
        if (!self)
            co_return;
        HistoryState next = _state;
        next.todaySales = summary.totalSales;
        next.todayCount = summary.invoiceCount;
        next.summaryLoaded = true;
        _summaryRunning = false;
        publish(next);
    } catch (const std::exception &) {
        // Asked again after the next good list load.
        if (self)
            _summaryRunning = false;
    }
}

// Today and Date Range are exclusive: a start date equal to today checks Today, any other start
// checks Date Range, and no start checks neither.
bool historyChipSelected(const HistoryState &state, HistoryChip chip, const QDate &today)
{
    const bool todaySelected = state.startDate && *state.startDate == today;
    switch (chip) {
    case HistoryChip::Today:
        return todaySelected;
    case HistoryChip::AllBills:
        return !state.typeFilter && !state.statusFilter;
    case HistoryChip::Retail:
        return state.typeFilter == QStringLiteral("b2c_retail");
    case HistoryChip::Wholesale:
        return state.typeFilter == QStringLiteral("b2b_tax");
    case HistoryChip::Posted:
        return state.statusFilter == QStringLiteral("posted");
    case HistoryChip::Cancelled:
        return state.statusFilter == QStringLiteral("cancelled");
    case HistoryChip::DateRange:
        return state.startDate && !todaySelected;
    }
    return false;
}

QString billCountText(qint64 total)
{
    // A total of 1 gives "1 bill found"; 0 or 2 give "0 bills found" and "2 bills found".
    return QStringLiteral("%1 bill%2 found").arg(total).arg(total == 1 ? QString() : QStringLiteral("s"));
}

QString dateChipLabel(const std::optional<QDate> &start, const std::optional<QDate> &end)
{
    if (!start)
        return QStringLiteral("Date Range");
    // A missing end is shown as a single-day range on the start day.
    return dayRangeText(*start, end.value_or(*start));
}

HistoryPickerRange historyPickerRange(const QDate &today)
{
    // The picker opens on the seven days before today through today.
    return {today.addDays(-7), today};
}

} // namespace tessaro
