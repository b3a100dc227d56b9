#pragma once

#include <algorithm>
#include <memory>
#include <optional>

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "base/exact_amount.h"
#include "core/state/generation_counter.h"
#include "features/billing/invoice_record.h"

namespace tessaro {

class BillingRepository;

// The Invoices page's list: the server's bills twenty at a time, the filters that
// narrow them and today's totals. Nothing here is stored locally.
struct HistoryState
{
    QList<InvoiceRecord> records;
    qint64 total = 0;
    int page = 1;
    bool isLoading = false;
    bool isLoadingMore = false;
    std::optional<QString> error;
    QString search;
    std::optional<QString> statusFilter; // "posted" or "cancelled"
    std::optional<QString> typeFilter;   // "b2c_retail" or "b2b_tax"
    std::optional<QDate> startDate;
    std::optional<QDate> endDate;
    ExactAmount todaySales;
    qint64 todayCount = 0;
    bool summaryLoaded = false;
    // The last load-more added no row that was not listed already: the server has
    // nothing further to give for now, so the list stops filling itself.
    bool stalled = false;

    bool hasMore() const { return records.size() < total; }
    // The bills found as the page counts them: the server's total, never fewer than the
    // bills listed (a reply without a total counts as none).
    qint64 billCount() const { return std::max<qint64>(total, records.size()); }
    bool operator==(const HistoryState &) const = default;
};

// Loads pages and today's summary through the billing repository. Owned by the page
// and released with it. Loads overlap freely; the newest applied answer wins (a
// failure counts as applied), and a load-more is dropped once any newer load started.
class HistoryNotifier : public QObject
{
    Q_OBJECT

public:
    static constexpr int pageSize = 20;

    // Starts the first load at once.
    explicit HistoryNotifier(std::shared_ptr<BillingRepository> repository, QObject *parent = nullptr);

    const HistoryState &state() const { return _state; }

    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    void setSearch(const QString &text);
    void setDates(std::optional<QDate> start, std::optional<QDate> end);
    void setStatus(std::optional<QString> status);
    void setType(std::optional<QString> type);

signals:
    void changed();

private:
    QCoro::Task<void> load(bool reset);
    QCoro::Task<void> loadSummary();
    void publish(HistoryState next);
    bool applies(GenerationCounter::Ticket ticket, bool reset);

    std::shared_ptr<BillingRepository> _repository;
    HistoryState _state;
    GenerationCounter _generations;
    bool _summaryRunning = false;
};

// The chips of the filter row.
enum class HistoryChip {
    Today,
    AllBills,
    Retail,
    Wholesale,
    Posted,
    Cancelled,
    DateRange,
};

bool historyChipSelected(const HistoryState &state, HistoryChip chip, const QDate &today);
// "1 bill found", "45 bills found".
QString billCountText(qint64 total);
// "Date Range", or "3 Mar – 10 Mar" (the start twice when there is no end).
QString dateChipLabel(const std::optional<QDate> &start, const std::optional<QDate> &end);
// The range the picker opens on: the seven calendar days before today, and today.
struct HistoryPickerRange
{
    QDate start;
    QDate end;
};
HistoryPickerRange historyPickerRange(const QDate &today);

} // namespace tessaro
