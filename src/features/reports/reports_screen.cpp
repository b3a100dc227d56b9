/*
 * Builds the reports page: a header with the period, grouping segments and the period and export
 * buttons, a tab bar for the role's tabs, and a stacked body. The body shows progress, an error
 * panel or the current tab's report view. Tabs, segments and retry call the ReportsNotifier, and
 * its changed signal runs render, which reapplies the whole state to the widgets. A new notifier
 * is made for each new session key of user, tenant and effective role, and for each new clock;
 * replacing it starts the page over on the role's default tab. The date dialog and the PDF preview
 * are reached through providers in the container.
 */
#include "features/reports/reports_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/state/provider_container.h"
#include "features/auth/auth_state_notifier.h"
#include "features/reports/report_format.h"
#include "features/reports/report_preview_opener.h"
#include "features/reports/report_repository.h"
#include "features/reports/gst_report_view.h"
#include "features/reports/sales_report_view.h"
#include "features/reports/stock_report_view.h"
#include "features/reports/top_medicines_view.h"
#include "shared/theme/palette.h"
#include "shared/widgets/date_range_dialog.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// The teal used for selection, the export button, the tab icons and the date dialog.
const QColor accent = palette::teal700;
const QColor errorRed(0xdc, 0x26, 0x26);

// The return after the switch serves a value outside the four tabs.
LineIcon tabIcon(ReportTab tab)
{
    switch (tab) {
    case ReportTab::sales:
        return LineIcon::Analytics;
    case ReportTab::gst:
        return LineIcon::LongReceipt;
    case ReportTab::stock:
        return LineIcon::InventoryBox;
    case ReportTab::topMedicines:
        return LineIcon::Medication;
    }
    return LineIcon::Analytics;
}

QString tabStyle(bool selected)
{
    if (selected)
        return QStringLiteral(
            "QToolButton { background: rgba(15,118,110,0.10); border: 1px solid rgba(15,118,110,0.30);"
            " border-radius: 10px; color: #0f766e; font-weight: bold; padding: 8px; }");
    return QStringLiteral("QToolButton { background: #f8fafc; border: 1px solid #e2e8f0; border-radius: 10px;"
                          " color: #64748b; padding: 8px; }");
}

QString segmentStyle(bool selected)
{
    if (selected)
        return QStringLiteral(
            "QToolButton { background: #0f766e; color: white; border: none; border-radius: 8px;"
            " padding: 6px 14px; font-weight: 600; }");
    return QStringLiteral(
        "QToolButton { background: transparent; color: #64748b; border: none; border-radius: 8px;"
        " padding: 6px 14px; }");
}

// Parallel to groupLabels by index; render checks the segment whose value equals the state's
// grouping, so any other grouping leaves none checked.
const QStringList groupValues{QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("month")};
const QStringList groupLabels{QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")};

} // namespace

ReportsScreen::ReportsScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
{
    setObjectName(QStringLiteral("reportsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(buildHeader());

    _tabBar = new QWidget;
    _tabBar->setObjectName(QStringLiteral("reportTabBar"));
    _tabBar->setAccessibleName(QStringLiteral("Reports"));
    _tabLayout = new QHBoxLayout(_tabBar);
    _tabLayout->setContentsMargins(0, 0, 0, 0);
    _tabLayout->setSpacing(10);
    layout->addWidget(_tabBar);

    _body = new QStackedWidget;
    _body->setObjectName(QStringLiteral("reportBody"));
    _progress = new QWidget;
    auto *progressLayout = new QVBoxLayout(_progress);
    auto *bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("reportProgress"));
    bar->setAccessibleName(QStringLiteral("Loading report"));
    // A range of 0 to 0 makes Qt draw a busy indicator with no percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(160);
    progressLayout->addWidget(bar, 0, Qt::AlignCenter);
    // The progress page and the error panel stay in the stack for good; report views are added and
    // removed beside them by renderBody.
    _body->addWidget(_progress);
    _errorPanel = buildErrorPanel();
    _body->addWidget(_errorPanel);
    layout->addWidget(_body, 1);

    // Set before the notifier is made, because the notifier's default tab comes from the key's
    // role.
    _key = currentKey();
    makeNotifier();
    // A renewed token publishes a new session of the same user: the page keeps its state
    // then, and starts afresh only for another user, tenant or role.
    container.listen(authStateProvider, this, [this] { onSessionChanged(); });
    render();
    // The first frame shows the default tab's empty view, then the load starts.
    QTimer::singleShot(0, this, [this] { _notifier->load(); });
}

ReportsScreen::~ReportsScreen() = default;

ReportsScreen::SessionKey ReportsScreen::currentKey() const
{
    // Compared in onSessionChanged; the role part is the effective role, which also picks the
    // visible tabs and the default tab.
    const AuthSession &session = _container.read(authStateProvider).state();
    return {session.userName, session.tenantId, reporttabs::effectiveRole(session.role)};
}

void ReportsScreen::makeNotifier()
{
    // Disconnected first, so a load of the old notifier that resumes later cannot call render on
    // this page.
    if (_notifier)
        _notifier->disconnect(this);
    // The old state goes later: a load of it may still be resuming.
    if (_notifier)
        _notifier.release()->deleteLater();
    // An empty _clock makes the notifier fall back to the current date.
    _notifier = std::make_unique<ReportsNotifier>(_container.readShared(reportRepositoryProvider),
                                                  reporttabs::defaultTab(_key.role), _clock);
    connect(_notifier.get(), &ReportsNotifier::changed, this, [this] { render(); });
}

void ReportsScreen::setClock(ReportsNotifier::Clock today)
{
    // A fresh notifier lets the clock set its starting range too; the state held so far is
    // dropped, and nothing is loaded here.
    _clock = std::move(today);
    makeNotifier();
    render();
}

void ReportsScreen::onSessionChanged()
{
    const SessionKey key = currentKey();
    if (key == _key)
        return;
    // For another user, tenant or role, the page starts over on that role's default tab and loads
    // it at once.
    _key = key;
    makeNotifier();
    render();
    _notifier->load();
}

QWidget *ReportsScreen::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("reportsHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    auto *badge = plainLabel();
    badge->setFixedSize(44, 44);
    badge->setAlignment(Qt::AlignCenter);
    // Drawn at the widget's device pixel ratio so the icon stays sharp on high-density screens.
    badge->setPixmap(lineIconPixmap(LineIcon::Analytics, 24, Qt::white, devicePixelRatioF()));
    badge->setStyleSheet(QStringLiteral("background: #0f766e; border-radius: 10px;"));
    badge->setAccessibleName(QStringLiteral("Reports"));
    row->addWidget(badge);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = plainLabel(QStringLiteral("Reports"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 900; color: #0f172a;"));
    _periodText = plainLabel();
    _periodText->setObjectName(QStringLiteral("reportPeriod"));
    _periodText->setStyleSheet(QStringLiteral("font-size: 12px; color: #64748b;"));
    texts->addWidget(title);
    texts->addWidget(_periodText);
    row->addLayout(texts, 1);

    _grouping = new QFrame;
    _grouping->setObjectName(QStringLiteral("reportGrouping"));
    _grouping->setAccessibleName(QStringLiteral("Grouping"));
    _grouping->setStyleSheet(QStringLiteral("#reportGrouping { background: #f1f5f9; border-radius: 10px; }"));
    auto *segments = new QHBoxLayout(_grouping);
    segments->setContentsMargins(3, 3, 3, 3);
    segments->setSpacing(2);
    // One checkable segment per grouping; render sets their checked state and style from the
    // notifier's grouping.
    for (int i = 0; i < groupValues.size(); ++i) {
        auto *segment = new QToolButton;
        segment->setObjectName(QStringLiteral("grouping_") + groupValues.at(i));
        segment->setText(groupLabels.at(i));
        segment->setAccessibleName(groupLabels.at(i));
        segment->setCheckable(true);
        segment->setCursor(Qt::PointingHandCursor);
        // A tap on the grouping already chosen sets its range again and reloads.
        connect(segment, &QToolButton::clicked, this,
                [this, value = groupValues.at(i)] { _notifier->setGroupBy(value); });
        segments->addWidget(segment);
        _groupingButtons.append(segment);
    }
    row->addWidget(_grouping);

    _changePeriod = new QPushButton(lineIconAsIcon(LineIcon::CalendarMonth, palette::slate800),
                                    QStringLiteral("Change period"));
    _changePeriod->setObjectName(QStringLiteral("changePeriod"));
    _changePeriod->setAccessibleName(QStringLiteral("Change period"));
    connect(_changePeriod, &QPushButton::clicked, this, [this] { changePeriod(); });
    row->addWidget(_changePeriod);

    _exportPdf = new QPushButton(lineIconAsIcon(LineIcon::Document, accent), QStringLiteral("Export PDF"));
    _exportPdf->setObjectName(QStringLiteral("exportPdf"));
    _exportPdf->setAccessibleName(QStringLiteral("Export PDF"));
    _exportPdf->setStyleSheet(
        QStringLiteral("QPushButton { color: #0f766e; border: 1px solid #0f766e; border-radius: 8px;"
                       " padding: 7px 14px; background: white; }"
                       "QPushButton:focus { border-width: 2px; padding: 6px 13px; background: #ccfbf1; }"
                       "QPushButton:disabled { color: #94a3b8; border-color: #cbd5e1; }"));
    connect(_exportPdf, &QPushButton::clicked, this, [this] { exportPdf(); });
    row->addWidget(_exportPdf);
    return header;
}

QWidget *ReportsScreen::buildErrorPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("reportError"));
    auto *layout = new QVBoxLayout(panel);
    layout->addStretch(1);
    auto *icon = plainLabel();
    icon->setPixmap(lineIconPixmap(LineIcon::Error, 56, errorRed, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    icon->setAccessibleName(QStringLiteral("Error"));
    auto *heading = plainLabel(QStringLiteral("Failed to load report"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: #0f172a;"));
    _errorMessage = plainLabel();
    _errorMessage->setObjectName(QStringLiteral("reportErrorMessage"));
    _errorMessage->setAlignment(Qt::AlignCenter);
    _errorMessage->setWordWrap(true);
    _errorMessage->setStyleSheet(QStringLiteral("font-size: 12px; color: #64748b;"));
    auto *retry = new QPushButton(lineIconAsIcon(LineIcon::Refresh, Qt::white), QStringLiteral("Retry"));
    retry->setObjectName(QStringLiteral("reportRetry"));
    retry->setAccessibleName(QStringLiteral("Retry"));
    retry->setStyleSheet(QStringLiteral("QPushButton { background: #0f766e; color: white; border: none;"
                                        " border-radius: 8px; padding: 8px 18px; }"));
    // Retry loads whatever tab is current, with the period, grouping and switch held in the state.
    connect(retry, &QPushButton::clicked, this, [this] { _notifier->load(); });
    layout->addWidget(icon);
    layout->addWidget(heading);
    layout->addWidget(_errorMessage);
    layout->addSpacing(8);
    layout->addWidget(retry, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return panel;
}

void ReportsScreen::rebuildTabBar()
{
    // Buttons are rebuilt only when the role changes, so the render that runs on each state change
    // keeps the same buttons; the first render builds them because the list is empty then.
    if (_tabRole == _key.role && !_tabButtons.isEmpty())
        return;
    _tabRole = _key.role;
    // Deleting a button also takes it out of the layout.
    for (const auto &[tab, button] : _tabButtons)
        delete button;
    _tabButtons.clear();
    for (ReportTab tab : reporttabs::visibleTabs(_key.role)) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("reportTab_") + reporttabs::reportTypeString(tab));
        button->setText(reporttabs::label(tab));
        button->setAccessibleName(reporttabs::label(tab));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Expanding, together with stretch 1, shares the bar's width equally among the role's
        // tabs.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        // A tap on the selected tab reloads it.
        connect(button, &QToolButton::clicked, this, [this, tab] { _notifier->setTab(tab); });
        _tabLayout->addWidget(button, 1);
        _tabButtons.append({tab, button});
    }
}

void ReportsScreen::render()
{
    const ReportsState &state = _notifier->state();
    // Shows the range set in the state, which may be ahead of the report on show while a load runs
    // or after it failed.
    _periodText->setText(reportformat::headerPeriodText(state.dateRange.start, state.dateRange.end));
    _grouping->setVisible(state.tab == ReportTab::sales);
    for (int i = 0; i < _groupingButtons.size(); ++i) {
        const bool selected = groupValues.at(i) == state.groupBy;
        _groupingButtons.at(i)->setChecked(selected);
        _groupingButtons.at(i)->setStyleSheet(segmentStyle(selected));
    }
    // Enabled exactly when the notifier would hand out an export: not while loading, and only once
    // the current tab holds a report.
    _exportPdf->setEnabled(_notifier->exportRequest().has_value());
    rebuildTabBar();
    // Checked state, style and icon colour are reset on each render, so a tab shows as selected
    // only while it is the state's tab.
    for (const auto &[tab, button] : _tabButtons) {
        const bool selected = tab == state.tab;
        button->setChecked(selected);
        button->setStyleSheet(tabStyle(selected));
        button->setIcon(lineIconAsIcon(tabIcon(tab), selected ? accent : palette::slate500));
    }
    renderBody();
}

void ReportsScreen::renderBody()
{
    const ReportsState &state = _notifier->state();
    // Loading takes precedence over an error and a report: the progress stays until the newest
    // load ends.
    if (state.loading) {
        _body->setCurrentWidget(_progress);
        return;
    }
    if (state.error) {
        _errorMessage->setText(*state.error);
        _errorMessage->setAccessibleName(*state.error);
        _body->setCurrentWidget(_errorPanel);
        return;
    }
    // The notifier is part of the key so that a new session's state, whose revision may equal the
    // old one's, still gets a new view. The revision changes with each stored reply, and the
    // low-stock flag keeps the switch in step with the current setting.
    const ViewKey key{_notifier.get(), state.tab, state.revision, state.lowStockOnly};
    if (!_view || _viewKey != key) {
        QWidget *view = nullptr;
        switch (state.tab) {
        case ReportTab::sales:
            // A view made with a null report shows only its "No data" placeholder.
            view = new SalesReportView(state.sales ? &state.sales->report : nullptr);
            break;
        case ReportTab::gst:
            view = new GstReportView(state.gst ? &state.gst->report : nullptr);
            break;
        case ReportTab::stock:
            view = new StockReportView(state.stock ? &state.stock->report : nullptr, state.lowStockOnly,
                                       [this] { _notifier->toggleLowStock(); });
            break;
        case ReportTab::topMedicines:
            view = new TopMedicinesView(state.topMedicines ? &state.topMedicines->report : nullptr);
            break;
        }
        // The old view is taken out of the stack and deleted later, because this can run inside
        // that view's own callback, as when the stock switch is toggled.
        if (_view) {
            _body->removeWidget(_view);
            _view->deleteLater();
        }
        _view = view;
        _viewKey = key;
        _body->addWidget(view);
    }
    _body->setCurrentWidget(_view);
}

QCoro::Task<void> ReportsScreen::changePeriod()
{
    QPointer<ReportsScreen> self(this);
    // Only the address is kept, to tell after the dialog whether the notifier was replaced
    // meanwhile.
    const ReportsNotifier *asked = _notifier.get();
    const DateRange initial = _notifier->state().dateRange;
    DateRangeDialogOptions options;
    // The dialog's today follows the page clock when one was set.
    if (_clock)
        options.today = _clock();
    options.accent = accent;
    const std::optional<DateRange> picked =
        co_await _container.read(dateRangePickerProvider).pick(this, initial, options);
    // Nothing changes when the dialog was closed, or when another user's state took the
    // place of the one it was opened for.
    if (!self || !picked || _notifier.get() != asked)
        co_return;
    _notifier->setDateRange(*picked);
}

void ReportsScreen::exportPdf()
{
    const std::optional<ReportExport> request = _notifier->exportRequest();
    // The same check that disables the export button: nothing is opened while loading or when the
    // tab holds no report.
    if (!request)
        return;
    _container.read(reportPreviewOpenerProvider).open(this, *request);
}

} // namespace tessaro
