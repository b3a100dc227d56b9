#pragma once

#include <optional>

#include <QColor>
#include <QIcon>
#include <QWidget>

#include "features/dashboard/dashboard_summary.h"

class QLabel;
class QProgressBar;
class QToolButton;

namespace tessaro {

class DashboardActivityRow;
class DashboardBarChart;
class DashboardSalesTrend;
class KpiStatCard;
class PageRedraw;
class ProviderContainer;

// Page 0 of the shell: the server's figures, the live counters and the sales chart.
// It keeps no state of its own: it shows the dashboard summary, the realtime counters
// and the medicine list, and is brought up to date whenever any of them changes.
class DashboardPage : public QWidget
{
    Q_OBJECT

public:
    explicit DashboardPage(ProviderContainer &container, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void dashboard();
    QWidget *sectionTitle(const QString &title, QWidget *trailing = nullptr);
    DashboardActivityRow *activityRow(const QColor &color, const QIcon &icon, const QString &subtitle,
                                       const QString &title);
    QLabel *statusStrip();
    QWidget *dashboardChart();
    KpiStatCard *tile(const QString &objectName, const QString &label, const QIcon &icon,
                      const QColor &color);

    static QString money(const std::optional<ExactAmount> &amount);
    static QString count(std::optional<qint64> count);

    void render();
    void renderNow();
    void renderChart();
    std::optional<DashboardSummary> shownSummary() const;
    void refreshAll();

    ProviderContainer &_container;
    DashboardSalesTrend *_trend;
    bool _summaryWasLoading = false;
    bool _renderPending = false;

    QProgressBar *_progress = nullptr;
    QLabel *_strip = nullptr;
    QWidget *_stripGap = nullptr;
    KpiStatCard *_totalSales = nullptr;
    KpiStatCard *_today = nullptr;
    KpiStatCard *_thisMonth = nullptr;
    KpiStatCard *_lowStock = nullptr;
    KpiStatCard *_expiryAlerts = nullptr;
    KpiStatCard *_medicineSkus = nullptr;
    KpiStatCard *_liveInvoices = nullptr;
    QToolButton *_refreshAll = nullptr;
    DashboardActivityRow *_invoiceRow = nullptr;
    DashboardActivityRow *_medicineRow = nullptr;
    DashboardBarChart *_chart = nullptr;
    QLabel *_chartNote = nullptr;
    PageRedraw *_redraw = nullptr;
};

} // namespace tessaro
