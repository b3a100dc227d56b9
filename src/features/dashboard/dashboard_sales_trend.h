#pragma once

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "base/exact_amount.h"
#include "core/state/async_value.h"
#include "core/state/generation_counter.h"
#include "features/reports/sales_report.h"

namespace tessaro {

class ProviderContainer;

// One day of the dashboard's sales chart.
struct DashboardSalesDay
{
    QDate date;
    // Rupees, the sum of the day's figures as the server wrote them.
    ExactAmount revenue;

    bool operator==(const DashboardSalesDay &) const = default;
};

// The daily sales revenue of the last seven days (today included), for the dashboard's
// chart. It asks the sales report for those days grouped by day, the one report that
// carries revenue per day, through the reports' repository.
class DashboardSalesTrend : public QObject
{
    Q_OBJECT

public:
    static constexpr int dayCount = 7;

    explicit DashboardSalesTrend(ProviderContainer &container, QObject *parent = nullptr);

    // Loading until the first load ends. A failed reload keeps the days loaded before,
    // next to the error.
    const AsyncValue<QList<DashboardSalesDay>> &state() const { return _state; }

    // Asks the server for the seven days ending today by the local clock, keeping the
    // current days on show while it loads; a load still under way is dropped.
    void reload();
    // Forgets the days and any load under way (the user who saw them signed out).
    void clear();

    // The seven days ending `today`, oldest first, from a sales report reply grouped by
    // day. The reply's shapes are strict ("data" an object, "grouped" a list of objects,
    // a day's "period" text, the "period" object's texts), its figures lenient (a number
    // or numeric text, else 0). A day the reply does not list sold nothing.
    static QList<DashboardSalesDay> daysFromReply(const QJsonValue &body, QDate today);
    // The same from the report read by ReportRepository::fetchSalesReport.
    static QList<DashboardSalesDay> daysFromReport(const SalesReport &report, QDate today);

signals:
    void changed();

private:
    QCoro::Task<void> load(GenerationCounter::Ticket ticket, QDate today);

    QPointer<ProviderContainer> _container;
    AsyncValue<QList<DashboardSalesDay>> _state;
    GenerationCounter _loads;
};

} // namespace tessaro
