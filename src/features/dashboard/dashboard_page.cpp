/*
 * Builds the dashboard and keeps it up to date: a scrolling column with a loading bar, an error
 * strip, revenue and inventory tiles, an activity feed and the seven-day sales chart. The
 * constructor builds the widgets once through dashboard(), starts the summary and trend loads, and
 * listens to the summary, realtime and medicine-list holders. Each publication goes through
 * render, which draws at once when the page is visible and otherwise sets a pending flag that
 * showEvent acts on. renderNow fills the tiles and rows from the three holders and reloads the
 * trend when the summary moves into loading. The trend's changed signal redraws only the chart,
 * through renderChart.
 */
#include "features/dashboard/dashboard_page.h"

#include <algorithm>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "core/state/provider_container.h"
#include "features/dashboard/dashboard_realtime_notifier.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/dashboard/dashboard_activity_row.h"
#include "features/dashboard/dashboard_bar_chart.h"
#include "features/dashboard/dashboard_sales_trend.h"
#include "features/dashboard/dashboard_summary_loader.h"
#include "base/rupee_format.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/kpi_stat_card.h"
#include "shared/widgets/page_redraw.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

const QColor sky{0x03, 0x69, 0xa1};
const QColor teal = palette::teal700;
const QColor amber{0xb4, 0x53, 0x09};
const QColor red{0xb9, 0x1c, 0x1c};
const QColor green{0x15, 0x80, 0x3d};
const QColor indigo{0x43, 0x38, 0xca};

constexpr int sectionGap = 22;
constexpr int tileGap = 14;

// The style is scoped by object name, so the background, border and radius apply to this frame and
// not to any QFrame placed inside it.
QFrame *card(const QString &objectName, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }")
            .arg(objectName, theme::surface.name(), theme::border.name()));
    return frame;
}

QLabel *label(const QString &text, int pixelSize, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *result = plainLabel(text, parent);
    QFont font = result->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    result->setFont(font);
    // Colour is set through the style sheet with a transparent background, so the label shows the
    // card behind it.
    result->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    // The initial text becomes the accessible name; a label whose text changes later, such as the
    // chart note, must set it again.
    result->setAccessibleName(text);
    return result;
}

} // namespace

DashboardPage::DashboardPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _trend(new DashboardSalesTrend(container, this))
{
    setObjectName(QStringLiteral("dashboardPage"));
    setAccessibleName(tr("Dashboard"));
    _redraw = new PageRedraw(this, [this] { renderNow(); });
    // The widgets must exist before renderNow runs below, since it writes into every tile and row.
    dashboard();

    // Asking for the summary starts its first load; the chart's days load alongside it.
    DashboardSummaryLoader &summary = _container.read(dashboardSummaryProvider);
    summary.ensureLoaded();
    // Recording whether the summary is already loading keeps the first renderNow from seeing a
    // fresh start and reloading the trend right after the reload below.
    _summaryWasLoading = summary.state().loading;
    _trend->reload();
    // All three holders go through render, which may defer; the trend has its own signal and
    // redraws only the chart.
    _container.listen(dashboardSummaryProvider, this, [this] { render(); });
    _container.listen(dashboardRealtimeProvider, this, [this] { render(); });
    _container.listen(medicineListProvider, this, [this] { render(); });
    connect(_trend, &DashboardSalesTrend::changed, this, &DashboardPage::renderChart);
    // Drawn directly rather than through render, so the page holds its values even before it is
    // first shown.
    renderNow();
    renderChart();
}

void DashboardPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A publication that arrived while the page was hidden is drawn on the next show.
    if (_renderPending)
        renderNow();
}

void DashboardPage::dashboard()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    scroll->setAccessibleName(tr("Dashboard"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal scrollbar, the content is fitted to the viewport's width and the tile
    // rows share that width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("dashboardContent"));
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    // Neither the content nor the viewport paints a background, so the page's own background shows
    // in the gaps between cards.
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);

    _progress = new QProgressBar(content);
    _progress->setObjectName(QStringLiteral("dashboardProgress"));
    _progress->setAccessibleName(tr("Loading dashboard summary"));
    // A range of 0 to 0 makes the bar an endless busy indicator with no percentage.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(3);
    _progress->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                            "QProgressBar::chunk { background: %2; }")
                                 .arg(theme::border.name(), teal.name()));
    // The bar keeps its place when hidden, so the page does not jump as loads come and go.
    QSizePolicy progressPolicy = _progress->sizePolicy();
    progressPolicy.setRetainSizeWhenHidden(true);
    _progress->setSizePolicy(progressPolicy);
    list->addWidget(_progress);
    list->addSpacing(12);

    _strip = statusStrip();
    list->addWidget(_strip);
    _stripGap = new QWidget(content);
    _stripGap->setFixedHeight(16);
    // The gap starts hidden and renderNow shows it together with the strip, so the space under the
    // strip exists only while the error shows.
    _stripGap->hide();
    list->addWidget(_stripGap);

    list->addWidget(sectionTitle(tr("Revenue")));
    auto *revenue = new QHBoxLayout;
    revenue->setSpacing(tileGap);
    _totalSales = tile(QStringLiteral("dashboardTotalSales"), tr("Total sales"),
                       lineIconAsIcon(LineIcon::Payments, sky), sky);
    _today = tile(QStringLiteral("dashboardToday"), tr("Today"), lineIconAsIcon(LineIcon::Today, teal), teal);
    _thisMonth = tile(QStringLiteral("dashboardThisMonth"), tr("This month"),
                      lineIconAsIcon(LineIcon::CalendarMonth, amber), amber);
    for (KpiStatCard *card : {_totalSales, _today, _thisMonth})
        revenue->addWidget(card);
    list->addLayout(revenue);
    list->addSpacing(sectionGap);

    list->addWidget(sectionTitle(tr("Inventory & operations")));
    auto *inventory = new QHBoxLayout;
    inventory->setSpacing(tileGap);
    _lowStock = tile(QStringLiteral("dashboardLowStock"), tr("Low stock"),
                     lineIconAsIcon(LineIcon::Warning, red), red);
    _expiryAlerts = tile(QStringLiteral("dashboardExpiryAlerts"), tr("Expiry alerts"),
                         lineIconAsIcon(LineIcon::EventBusy, green), green);
    _medicineSkus = tile(QStringLiteral("dashboardMedicineSkus"), tr("Medicine SKUs"),
                         lineIconAsIcon(LineIcon::Medication, indigo), indigo);
    _liveInvoices = tile(QStringLiteral("dashboardLiveInvoices"), tr("Live invoices"),
                         lineIconAsIcon(LineIcon::Bolt, teal), teal);
    for (KpiStatCard *card : {_lowStock, _expiryAlerts, _medicineSkus, _liveInvoices})
        inventory->addWidget(card);
    list->addLayout(inventory);
    list->addSpacing(sectionGap);

    _refreshAll = new QToolButton(content);
    _refreshAll->setObjectName(QStringLiteral("dashboardRefreshAll"));
    _refreshAll->setAccessibleName(tr("Refresh all"));
    _refreshAll->setToolTip(tr("Refresh all"));
    _refreshAll->setIcon(lineIconAsIcon(LineIcon::Refresh, theme::textPrimary));
    _refreshAll->setIconSize(QSize(20, 20));
    _refreshAll->setAutoRaise(true);
    _refreshAll->setCursor(Qt::PointingHandCursor);
    connect(_refreshAll, &QToolButton::clicked, this, &DashboardPage::refreshAll);
    list->addWidget(sectionTitle(tr("Activity feed"), _refreshAll));
    QFrame *activity = card(QStringLiteral("dashboardActivityCard"), content);
    auto *rows = new QVBoxLayout(activity);
    rows->setContentsMargins(16, 4, 16, 4);
    rows->setSpacing(0);
    // Both feed rows start with empty text; renderNow fills them.
    _invoiceRow = activityRow(teal, lineIconAsIcon(LineIcon::Receipt, teal), QString(), QString());
    _invoiceRow->setObjectName(QStringLiteral("dashboardLiveInvoiceRow"));
    rows->addWidget(_invoiceRow);
    auto *divider = new QFrame(activity);
    divider->setObjectName(QStringLiteral("dashboardActivityDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::border.name()));
    rows->addWidget(divider);
    _medicineRow = activityRow(indigo, lineIconAsIcon(LineIcon::InventoryBox, indigo), QString(), QString());
    _medicineRow->setObjectName(QStringLiteral("dashboardMedicineCacheRow"));
    rows->addWidget(_medicineRow);
    list->addWidget(activity);
    list->addSpacing(sectionGap);

    list->addWidget(sectionTitle(tr("Sales Performance")));
    list->addWidget(dashboardChart());
    list->addStretch();
}

QWidget *DashboardPage::sectionTitle(const QString &title, QWidget *trailing)
{
    // "Inventory & operations" gives "dashboardSectionInventoryoperations".
    QString key;
    // Only letters go into the key, so spaces, punctuation and digits drop out.
    for (const QChar c : title) {
        if (c.isLetter())
            key.append(c);
    }
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("dashboardSection") + key);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 0, 10);
    QLabel *heading = label(title, 16, QFont::Bold, theme::textStrong, row);
    heading->setObjectName(QStringLiteral("dashboardSectionTitle") + key);
    layout->addWidget(heading);
    layout->addStretch();
    if (trailing) {
        // The trailing widget is moved into the row, so it is laid out and deleted with it.
        trailing->setParent(row);
        layout->addWidget(trailing);
    }
    return row;
}

DashboardActivityRow *DashboardPage::activityRow(const QColor &color, const QIcon &icon,
                                                  const QString &subtitle, const QString &title)
{
    return new DashboardActivityRow(color, icon, subtitle, title, this);
}

QLabel *DashboardPage::statusStrip()
{
    const QString text = tr("Could not load dashboard summary from server. Showing cached counts.");
    QLabel *strip = label(text, 13, QFont::Medium, red, this);
    strip->setObjectName(QStringLiteral("dashboardStatusStrip"));
    strip->setWordWrap(true);
    strip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: #fef2f2; border: 1px solid #fca5a5;"
                                        " border-radius: 8px; padding: 10px 14px; }")
                             .arg(red.name()));
    // Built hidden; renderNow shows it only while the summary has an error.
    strip->hide();
    return strip;
}

QWidget *DashboardPage::dashboardChart()
{
    QFrame *frame = card(QStringLiteral("dashboardSalesCard"), this);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(14);
    auto *header = new QHBoxLayout;
    QLabel *title = label(tr("Sales Revenue Trend"), 14, QFont::Bold, theme::textStrong, frame);
    title->setObjectName(QStringLiteral("dashboardChartTitle"));
    header->addWidget(title);
    header->addStretch();
    _chartNote = label(QString(), 12, QFont::Normal, red, frame);
    _chartNote->setObjectName(QStringLiteral("dashboardChartNote"));
    // The note starts empty and hidden; renderChart shows it only when earlier chart figures
    // remain after a failed reload.
    _chartNote->hide();
    header->addWidget(_chartNote);
    header->addSpacing(10);
    QLabel *range = label(tr("Last 7 Days"), 12, QFont::Normal, theme::textMuted, frame);
    range->setObjectName(QStringLiteral("dashboardChartRange"));
    header->addWidget(range);
    layout->addLayout(header);
    _chart = new DashboardBarChart(frame);
    layout->addWidget(_chart);
    return frame;
}

KpiStatCard *DashboardPage::tile(const QString &objectName, const QString &label, const QIcon &icon,
                                 const QColor &color)
{
    // Tiles start with a dash, since money with no amount gives "-".
    auto *card = new KpiStatCard(label, money(std::nullopt), icon, color, this);
    card->setObjectName(objectName);
    return card;
}

QString DashboardPage::money(const std::optional<ExactAmount> &amount)
{
    // A missing amount shows as a dash rather than zero, so a figure that has not loaded is not
    // read as a zero figure.
    return amount ? formatPlainAmount(*amount) : QStringLiteral("-");
}

QString DashboardPage::count(std::optional<qint64> count)
{
    return count ? QString::number(*count) : QStringLiteral("-");
}

std::optional<DashboardSummary> DashboardPage::shownSummary() const
{
    // The holder keeps the last good figures through reloads and failed reloads, and
    // drops them when the user signs out.
    return _container.read(dashboardSummaryProvider).state().value;
}

void DashboardPage::render()
{
    // Showing the summary loads it when it was marked stale; while another page is on
    // show, that load waits until this page shows again.
    if (!isVisible()) {
        _redraw->woken();
        // Only a flag is set while hidden, so several publications during that time cost a single
        // draw on the next show.
        _renderPending = true;
        return;
    }
    renderNow();
}

void DashboardPage::renderNow()
{
    _redraw->ran();
    _renderPending = false;
    DashboardSummaryLoader &loader = _container.read(dashboardSummaryProvider);
    loader.ensureLoaded();
    const AsyncValue<DashboardSummary> &summary = loader.state();
    // Every reload of the summary ("Refresh all", the shell's refresh, a manual sync)
    // reloads the chart's days with it.
    const bool startedLoading = summary.loading && !_summaryWasLoading;
    _summaryWasLoading = summary.loading;
    // Hiding the bar keeps its space, because of the size policy set when it was built.
    _progress->setVisible(summary.loading);
    // The strip shows whenever the summary has an error, even while earlier figures are still on
    // the tiles.
    _strip->setVisible(summary.hasError());
    _stripGap->setVisible(summary.hasError());

    const std::optional<DashboardSummary> figures = shownSummary();
    // The lambdas take a member pointer, so each tile line names its field once and gets none when
    // there are no figures.
    const auto amount = [&figures](ExactAmount DashboardSummary::*field) -> std::optional<ExactAmount> {
        return figures ? std::optional<ExactAmount>((*figures).*field) : std::nullopt;
    };
    const auto number = [&figures](qint64 DashboardSummary::*field) -> std::optional<qint64> {
        return figures ? std::optional<qint64>((*figures).*field) : std::nullopt;
    };
    _totalSales->setValue(money(amount(&DashboardSummary::totalSales)));
    _today->setValue(money(amount(&DashboardSummary::todayRevenue)));
    _thisMonth->setValue(money(amount(&DashboardSummary::monthlyRevenue)));
    _lowStock->setValue(count(number(&DashboardSummary::lowStockCount)));
    _expiryAlerts->setValue(count(number(&DashboardSummary::expiryAlertCount)));

    const MedicineListState &medicines = _container.read(medicineListProvider).state();
    std::optional<qint64> skus = number(&DashboardSummary::medicineCount);
    // Without any summary, the medicine list's total is used for the SKU count, but only once the
    // list holds items; when a summary exists, its own count is used.
    if (!figures && !medicines.items.isEmpty())
        skus = medicines.total;
    _medicineSkus->setValue(count(skus));

    const DashboardRealtimeState &live = _container.read(dashboardRealtimeProvider).state();
    // This tile never shows a dash: the realtime state's counter is always a number.
    _liveInvoices->setValue(QString::number(live.invoicesReceived));
    // Until the first realtime invoice arrives, the row shows a fixed text instead of an invoice
    // number.
    _invoiceRow->setTitle(live.lastInvoiceNumber.value_or(tr("No live invoice yet")));
    _invoiceRow->setSubtitle(QString::number(live.invoicesReceived) + tr(" events on realtime channel"));

    _medicineRow->setTitle(QString::number(medicines.items.size()) + tr(" medicines in cache"));
    // When the medicine list has an error, its text replaces the synced message as the row's
    // subtitle.
    _medicineRow->setSubtitle(medicines.error.value_or(tr("Stock list synced from server")));

    if (startedLoading)
        _trend->reload();
}

void DashboardPage::renderChart()
{
    const AsyncValue<QList<DashboardSalesDay>> &trend = _trend->state();
    DashboardBarPainter painter;
    if (trend.value) {
        // The default locale gives the day labels as short weekday names in the user's language.
        const QLocale locale;
        for (const DashboardSalesDay &day : *trend.value) {
            // The bar's height is a place on the chart, where a double is close enough;
            // the amount read out is the exact sum, rounded once.
            const double height = day.revenue.toDouble();
            painter.data.append(
                QVariantMap{{painter.labelKey, locale.toString(day.date, QStringLiteral("ddd"))},
                            {painter.valueKey, height},
                            {painter.amountKey, amountText(day.revenue)}});
            // The tallest day sets the scale and fills the bar area. With days of 200, 500 and 0,
            // the scale is 500 and the 200 day stands at 40% of the area.
            painter.maxValue = std::max(painter.maxValue, height);
        }
    }
    _chart->setPainter(painter);

    QString message;
    // The checks run in order. An error with no earlier days reports the failure, and no days
    // without an error means still loading. Days whose highest value is not above zero report no
    // sales, and any positive day shows no message.
    if (!trend.value && trend.hasError())
        message = tr("Could not load daily sales from server.");
    else if (!trend.value)
        message = tr("Loading daily sales…");
    else if (!(painter.maxValue > 0))
        message = tr("No sales in the last 7 days");
    _chart->setMessage(message);

    // Stale means earlier days are still drawn after a later load failed; the chart keeps those
    // bars and the header carries the note.
    const bool stale = trend.value && trend.hasError();
    _chartNote->setText(stale ? tr("Could not refresh; showing earlier figures") : QString());
    _chartNote->setAccessibleName(_chartNote->text());
    _chartNote->setVisible(stale);
}

void DashboardPage::refreshAll()
{
    // This marks the summary stale; the next renderNow's ensureLoaded then loads it, and that move
    // into loading also reloads the chart's days.
    _container.invalidate(dashboardSummaryProvider);
    // Not awaited: the list shows its own loading and error states.
    _container.read(medicineListProvider).refresh();
}

} // namespace tessaro
